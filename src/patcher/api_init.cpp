// The patcher model's start-up step: its shared symbols, its classes in their
// order, and the hooks it registers into the kernel.
#include "files/json/jsonreader_internal.h"
#include "files/json/jsonwriter_internal.h"
#include "files/loading/loader_hooks.h"
#include "graphics/frontends/frontend_hooks.h"
#include "graphics/frontends/mgraphics_internal.h"
#include "graphics/frontends/qd_internal.h"
#include "graphics/images/images_internal.h"
#include "graphics/input/boxviews_internal.h"
#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/hooks.h"
#include "kernel/objects/obex_internal.h"
#include "patcher/box/boxlayer_internal.h"
#include "patcher/modelboxes/bpatcher_internal.h"
#include "patcher/modelboxes/preset_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/record/patcher_parts.h"
#include "patcher/patcher_hooks.h"
#include "patcher/modelboxes/placeholder_internal.h"
#include "patcher/editing/clipboard_internal.h"
#include "patcher/putback.h"
#include "platform/putback.h"
#include "patcher/modelboxes/portboxes_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/jvalues.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

// The names the patcher model compares often, interned once.
const char *const k_syms[] = {"object",
                              "patcher",
                              "jpatcher",
                              "jpatchline",
                              "patcherview",
                              "juiobject",
                              "patchernotify",
                              "boxnotify",
                              "linenotify",
                              "user",
                              "rect",
                              "free",
                              "imbed",
                              "unimbed",
                              "snaptogrid",
                              "invis",
                              "toolbarvisible",
                              "newobject",
                              "redraw",
                              "redrawcontents",
                              "textchanged",
                              "grabfocus",
                              "bfixwidth",
                              "fontchanged",
                              "inletoutlet",
                              "linechanged",
                              "box",
                              "count",
                              "locked",
                              "firstobject",
                              "lastobject",
                              "firstline",
                              "firstview",
                              "title",
                              "name",
                              "filepath",
                              "savefilepath",
                              "filename",
                              "dirty",
                              "bglocked",
                              "bghidden",
                              "fghidden",
                              "showcaption",
                              "hidecaption",
                              "font",
                              "bgcolor",
                              "gridsize",
                              "controller",
                              "tyxclass",
                              "parentclass",
                              "parentpatcher",
                              "toppatcher",
                              "scrolloffset",
                              "scrollorigin",
                              "wind",
                              "noedit",
                              "collective",
                              "cansave",
                              "newdefault",
                              "connect",
                              "hiddenconnect",
                              "disconnect",
                              "apply",
                              "applydeep",
                              "applyif",
                              "applydeepif",
                              "remove",
                              "getnamed",
                              "getlogical",
                              "bringtofront",
                              "sendtoback",
                              "unlockedinteraction",
                              "presentation_rect",
                              "patching_rect",
                              "position",
                              "presentation_position",
                              "patching_position",
                              "size",
                              "presentation_size",
                              "patching_size",
                              "hint",
                              "fontname",
                              "fontsize",
                              "fontface",
                              "textcolor",
                              "hidden",
                              "nextobject",
                              "prevobject",
                              "varname",
                              "id",
                              "canhilite",
                              "zorder",
                              "color",
                              "background",
                              "ignoreclick",
                              "hide",
                              "show",
                              "move",
                              "offset",
                              "respondtoclick",
                              "drawfirstin",
                              "outline",
                              "growy",
                              "growboth",
                              "nogrow",
                              "drawinlast",
                              "transparent",
                              "mousedragdelta",
                              "textfield",
                              "opaque",
                              "useimagebuffer",
                              "message",
                              "help",
                              "subpatcher",
                              "understands",
                              "startpoint",
                              "endpoint",
                              "pending",
                              "nummidpoints",
                              "midpoints",
                              "box1",
                              "outletnum",
                              "box2",
                              "inletnum",
                              "boundingbox",
                              "straightthresh",
                              "straightstart",
                              "straightend",
                              "nextline",
                              "visible",
                              "presentation",
                              "zoomfactor",
                              "nextview",
                              "jgraphics",
                              "insertsegment",
                              "removesegment",
                              "setmidpoint",
                              "completeconnection",
                              "focusgained",
                              "focuslost",
                              "key",
                              "keyfilter",
                              "mouseenter",
                              "mousemove",
                              "mousedown",
                              "mousedrag",
                              "mouseup",
                              "mousedoubleclick",
                              "mousewheel",
                              "mouseleave",
                              "dropfiles",
                              "moved",
                              "resized",
                              "vis",
                              "bcut",
                              "bcopy",
                              "bpaste",
                              "bpastepic",
                              "bclear",
                              "bundo",
                              "bredo",
                              "owner",
                              "textmargins",
                              "editonclick",
                              "selectallonedit",
                              "noactivate",
                              "readonly",
                              "wordwrap",
                              "useellipsis",
                              "autoscroll",
                              "wantsreturn",
                              "wantstab",
                              "underline",
                              "autofixwidth",
                              "emptytext",
                              "red",
                              "green",
                              "blue",
                              "alpha",
                              "rgba",
                              "set",
                              "defaultname",
                              "varname_set",
                              "varname_unset"};

// True for an object that begins with the box record.
bool is_box(void *x)
{
    // Both tests are needed before a cast to t_jbox. The flag says the class is a user interface
    // class, and the size says its objects are large enough to hold the whole box record; a
    // smaller object would be read past its end. Null, or an object without a class, is no box.
    mclass *c = x ? object_class(x) : nullptr;
    return c && class_is_ui(c) && c->c_size >= static_cast<int32_t>(sizeof(t_jbox));
}

// The object an object box holds, for the kernel's dispatch through boxes.
object *box_object(object *box)
{
    // The kernel may pass any object here, so the cast is made only after is_box. Null therefore
    // has two meanings: the object is not a box, or it is a box that holds nothing at the moment.
    return is_box(box) ? reinterpret_cast<t_jbox *>(box)->b_object : nullptr;
}

// The patcher a box lies in; objects that are not boxes lie in none
// themselves (the kernel then asks for the box of the object).
void *patcher_of(void *x) { return is_box(x) ? jbox_patcher(static_cast<t_jbox *>(x)) : nullptr; }

// The second half of the pair given to post_setobtrusive: patcher_of finds the patcher, and this
// function gets it back as an untyped pointer. The cast relies on that pairing, so a change to
// what patcher_of returns has to be made here as well.
void show_obtrusive(void *patcher, void *x, const char *text)
{
    jpatcher_error_obtrusive(static_cast<t_jpatcher *>(patcher), x, text);
}

// The loader's question: the folder of the patcher's file, as a path name.
bool patcher_folder(void *p, char *out, size_t capacity)
{
    // path_topathname is not told how large the buffer is, so the room is checked beforehand. A
    // caller with fewer than TYX_PATH_CHARS characters is refused, even if the folder's name would
    // have fitted.
    if (!jpatcher_is_patcher(p) || capacity < TYX_PATH_CHARS)
        return false;
    auto *x = static_cast<t_jpatcher *>(p);
    // A patcher with no path, no file name or an empty one has no file to take a folder from. The
    // answer is then false and the buffer is left untouched.
    if (!x->path || !x->filename || !x->filename->s_name[0])
        return false;
    // The empty file name makes the result the folder itself and not the patcher's file. The path
    // call answers 0 for success, hence the comparison; after a false answer the caller must not
    // use the buffer.
    return path_topathname(x->path, "", out) == 0;
}

// The loader's object prototype of patchers loaded from memory: a table of
// attribute values every new patcher copies. Anything else clears it.
void patcher_prototype(void *prototype)
{
    // The order of the tests matters: the pointer has to be non-null and a live object before its
    // class name can be asked. Names are compared as symbols, which works because gensym gives the
    // same pointer for the same text.
    bool table =
        prototype && object_isobject(prototype) && object_classname(prototype) == gensym("hashtab");
    // A null prototype and an object of another class end the same way, with null handed on, so no
    // table from an earlier load stays in force for the patchers made next.
    jpatcher_setobexprototype(table ? static_cast<hashtab *>(prototype) : nullptr);
}

} // namespace

// The results are dropped on purpose of the table alone: after this pass each name exists as a
// symbol, and a later gensym finds it instead of making it. Running it twice is harmless. No
// pointers are stored, so code that compares a name often still has to keep its own.
void jpatcher_syms_init(void)
{
    for (const char *s : k_syms)
        gensym(s);
}

namespace {
// Whether the step ran; the patcher model's shut-down puts it back.
bool s_apiinit_done = false;

// What the drawing layer asks of a box when it sets cursors and moves the
// mouse: its rectangle in a view and the views of its patcher.
const tyx::graphics::boxview_links k_boxview_links = {
    [](object *box, object *view, t_rect *r) {
        // Unlike the functions above, the links cast without asking is_box first. The drawing
        // layer has to pass a real box here, and an object of any other class would be read as
        // one.
        return jbox_get_rect_for_view(reinterpret_cast<t_jbox *>(box), view, r);
    },
    [](object *box) { return jpatcher_getnumviews(jbox_patcher(reinterpret_cast<t_jbox *>(box))); },
    [](object *box, t_atom_long index) {
        return jpatcher_getnthview(jbox_patcher(reinterpret_cast<t_jbox *>(box)), index);
    },
};
} // namespace

// Runs in three stages: the shared symbols and the hooks into kernel, loader and drawing layer,
// then the classes, then the file format. The hooks are set before the model's classes are made,
// so they are in place by the time a first box or patcher can exist.
void jpatcher_api_init(void)
{
    // A second call changes nothing. Without this test the hooks would be set and every class step
    // run again.
    if (s_apiinit_done)
        return;
    // The flag goes up before the work and not after it, so a class step that led back into this
    // function would return at once instead of starting the sequence over.
    s_apiinit_done = true;
    // The flag is a plain bool without a lock, so the whole step depends on being run by one
    // thread.
    tyx::patcher::assert_main_thread("jpatcher_api_init");
    jpatcher_syms_init();
    tyx::hooks::set_box_object(box_object);
    jpatcher_traverse_register();
    // The two functions work together: the first gives the patcher for an object, the second shows
    // the text in it. For something that is not a box the first answers null, and the kernel goes
    // on from the object's box.
    post_setobtrusive(patcher_of, show_obtrusive);
    // The table is a constant with static lifetime, so its functions stay valid for as long as the
    // drawing layer may call them.
    tyx::graphics::boxviews_setlinks(k_boxview_links);
    tyx::loader::set_patcherfolder(patcher_folder);
    tyx::loader::set_prototype(patcher_prototype);
    // The drawing front ends' colours and redraws are the model's.
    tyx::graphics::set_frontend_hooks(
        {set_jrgba_from_palette_index, set_jrgba_from_boxcolor_index, [](void *b) {
             // The front ends hand over an untyped pointer that need not be a box. Anything else
             // is passed over silently, since jbox_redraw would treat it as a box record.
             if (is_box(b))
                 jbox_redraw(static_cast<t_jbox *>(b));
         }});
    // The load-time queue is the built-in classes': they register it into the
    // model and the loader at their own start-up step.
    // The classes in their order. A class of a subsystem not built yet is
    // named where it would be made.
    mgraphics_initclass();
    jgraphics_init();
    jpatcher_initclass(jpatcher_parts());
    // The classes of the layers above, each registered by its own layer.
    using tyx::patcher::class_setup;
    using tyx::patcher::run_class_setup;
    // The slot names a place in the order, while the function behind it comes from the layer that
    // owns the class. The model thus fixes when the class is made without including that layer's
    // header. A layer has to register its function before this step runs, or its turn has passed.
    run_class_setup(class_setup::patcherview);
    run_class_setup(class_setup::jwind);
    sarnwind_initclass();
    jpatchline_initclass();
    jpatchercontroller_initclass();
    jundo_initclass();
    jsonreader_initclass();
    jsonwriter_initclass();
    // localize_init: the shell. jnewobj_initclass: the object box, which the
    // built-in classes register.
    tyx::patcher::newobj_initclass();
    // The text field, which the patcher view registers.
    tyx::patcher::textfield_initclass();
    jinlet_initclass();
    joutlet_initclass();
    clipboard_initclass();
    // Slots and direct calls are mixed from here on because their sequence is the order of the
    // classes. Gathering the run_class_setup calls into one block would change that order.
    run_class_setup(class_setup::jtyxwindow);
    run_class_setup(class_setup::jweb);
    qd_initclass();
    jbpatcher_initclass();
    run_class_setup(class_setup::jpatcherholder);
    // The graphics demonstration box, which the built-in classes register.
    tyx::patcher::tester_initclass();
    run_class_setup(class_setup::jdatatest);
    run_class_setup(class_setup::indexmap);
    run_class_setup(class_setup::jdataview);
    run_class_setup(class_setup::jinspector);
    run_class_setup(class_setup::wiretap);
    run_class_setup(class_setup::jdrag);
    jbogus_initclass();
    run_class_setup(class_setup::jclue);
    run_class_setup(class_setup::docwindow);
    run_class_setup(class_setup::jed);
    jpreset_initclass();
    boxlayer_initclass();
    run_class_setup(class_setup::objectpalette_preferences);
    // Comes after all the class steps and adds no class: it only tells the options object about
    // the file type.
    jpatcher_registerfileformats();
}

// Announces the JSON file type to the object bound to the symbol "tyx". It has external linkage
// and no run-once flag, so each call sends the message again.
void jpatcher_registerfileformats(void)
{
    static symbol *const s_fileformat = gensym("fileformat");
    object *options = gensym("tyx")->s_thing;
    // Both may be missing: no object bound to the name, or one that has no "fileformat" method.
    // Either way the function returns quietly and start-up goes on without the format being
    // announced.
    if (!options || !zgetfn(options, s_fileformat))
        return;
    // Two symbols in a fixed order: the extension with its leading dot, then the name of the
    // format. The array lives on the stack, so the receiver can use it only during the call.
    atom a[2];
    atom_setsym(a, gensym(".json"));
    atom_setsym(a + 1, gensym("JSON"));
    object_method_typed(options, s_fileformat, 2, a, nullptr);
}

// Concerns the flag alone. The hooks and classes set up by jpatcher_api_init are not undone here,
// so a shut-down has to deal with them separately before the step can run afresh.
void apiinit_putback() { tyx::putback(s_apiinit_done); }
