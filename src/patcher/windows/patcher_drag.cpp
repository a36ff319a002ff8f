// Drag and drop onto a patcher: whether a drag is accepted, the drop actions
// offered by the drag's role, and what each action makes. Every patcher of
// this edition runs locked, so every drag is refused; the actions stay
// patcher messages that can be sent directly.
//
// The drag object is the patcher view's ("jdrag"), reached through the
// model's drag hooks (patcher_hooks.h): the role test, the actions added,
// the items' names and objects, the boxes made at the drop and the drop
// itself. What a dropped name becomes is built as typed values (a
// dictionary entry, one argument) and never as text to be read again, so a
// name holding quotes, at signs, semicolons, commas or dollars stays one
// name.
#include "patcher/windows/patcher_drag.h"

#include <string>
#include <vector>

#include "kernel/objects/classes_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/record/patcher_parts.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace {

// Turns a dragged item into boxes or an opened window, driven by a constant table of roles and the
// actions each one offers. jpatcher_offerdrag puts the actions of the first matching row on the
// drag. A chosen action comes back by name, as a class message or through
// jpatcher_dragdrop_action, and both ways end in run. The branches that make a box fill a
// dictionary, which create hands to the drag and then frees. Nothing is kept here between calls:
// what changes lives in the drag and in the patcher, whose newestbox is read again right after a
// box is made.
symbol *sym(const char *s) { return gensym(s); }

// The message string has three uses: the name put on the drag, the class message registered below,
// and the key compared in run. It has to be spelled alike in all three.
struct action {
    const char *message;
    const char *description; // %s: the item string
    const char *word;        // the message box's command, or null
};

// Rows shorter than the arrays are filled up with null pointers, which the loops take as "no
// entry". The "patcher" row uses all five actions and so has no null at its end; there the array
// bound ends the loop. A sixth action needs a larger array.
struct role_table {
    const char *roles[2];
    action actions[5];
};

// Row order decides: the first row with a matching role wins. "file" stands last so that a drag
// matching both "audiofile" and "file" is offered the audio actions and the word "open", not the
// plain "read".
const role_table k_roles[] = {
    {{"attribute", nullptr},
     {{"drag_attr_dollarargs", "Create a message box with this attribute", nullptr},
      {"drag_attr_values", "Create a message box with this attribute's current values", nullptr}}},
    {{"patcher", "helpfile"},
     {{"drag_patcher_abstraction", "Create an instance of %s as an abstraction", nullptr},
      {"drag_patcher_subpatcher", "Create a subpatcher with the contents of %s", nullptr},
      {"drag_patcher_insert", "Insert the contents of %s into the patcher", nullptr},
      {"drag_patcher_bpatcher", "Create a bpatcher with the contents of %s", nullptr},
      {"drag_patcher_open", "Open %s in a new window", nullptr}}},
    {{"object", nullptr}, {{"drag_object_new", "Create a new instance of %s", nullptr}}},
    {{"prototype", nullptr},
     {{"drag_prototype", "Create a new instance of the %s prototype", nullptr}}},
    {{"clipping", nullptr},
     {{"drag_clipping_patcher", "Insert the contents of %s into the patcher", nullptr},
      {"drag_clipping_bpatcher", "Create a bpatcher with the contents of %s", nullptr},
      {"drag_clipping_open", "Open %s in a new window", nullptr}}},
    {{"imagefile", nullptr},
     {{"drag_file_message", "Create a message box with 'read %s'", "read"},
      {"drag_image_fpic", "Create an fpic object that loads %s", nullptr},
      {"drag_image_embedded", "Create an embedded image from %s", nullptr}}},
    {{"audiofile", nullptr},
     {{"drag_file_message", "Create a message box with 'open %s'", "open"},
      {"drag_audiofile_sfplay", "Create an sfplay~ object with %s", nullptr},
      {"drag_audiofile_buffer", "Create a buffer~ object with %s", nullptr}}},
    {{"audioplugin", nullptr},
     {{"drag_file_message", "Create a message box with 'plug %s'", "plug"},
      {"drag_audioplugin_vst", "Create a vst~ object with %s", nullptr}}},
    {{"moviefile", nullptr},
     {{"drag_file_message", "Create a message box with 'read %s'", "read"},
      {"drag_movie_imovie", "Create an imovie object with %s", nullptr},
      {"drag_movie_qtmovie", "Create an kro.qt.movie object that loads %s", nullptr}}},
    {{"javascript", nullptr},
     {{"drag_javascript_jsui", "Create a jsui object that loads %s", nullptr},
      {"drag_javascript_js", "Create a js object that loads %s", nullptr}}},
    {{"textfile", nullptr},
     {{"drag_file_message", "Create a message box with 'read %s'", "read"},
      {"drag_text_text", "Create a text object that loads %s", nullptr}}},
    {{"shader", nullptr},
     {{"drag_file_message", "Create a message box with 'read %s'", "read"},
      {"drag_shader_shader", "Create a kro.gl.shader object that loads %s", nullptr},
      {"drag_shader_slab", "Create a kro.gl.slab object that loads %s", nullptr}}},
    {{"webpage", nullptr},
     {{"drag_webpage_jweb", "Create a web browser object that loads %s", nullptr}}},
    {{"folder", nullptr},
     {{"drag_folder_umenu", "Create a umenu object populated with the contents of %s", nullptr},
      {"drag_folder_folder", "Create a folder object that loads %s", nullptr}}},
    {{"file", nullptr}, {{"drag_file_message", "Create a message box with 'read %s'", "read"}}},
};

bool matches(object *drag, const char *role)
{
    return tyx::patcher::drag_matchdragrole(drag, sym(role), 0) != 0;
}

// Interned, so that the name can go into an atom or a dictionary entry as it is. Callers read
// s_name from the result without a null test.
symbol *item_string(object *drag, t_atom_long index)
{
    return sym(tyx::patcher::drag_getitemstring(drag, index));
}

// Puts the item's name in place of the first "%s": "Open %s in a new window" with foo gives "Open
// foo in a new window". The format never goes through printf, so a percent sign in a name is plain
// text. The attribute descriptions hold no "%s" and come back unchanged.
std::string described(const char *format, symbol *item)
{
    std::string s = format;
    size_t at = s.find("%s");
    if (at != std::string::npos)
        s.replace(at, 2, item->s_name);
    return s;
}

// A box dictionary handed to the drag object, which places it at the drop in
// the view.
void create(object *drag, object *view, dictionary *d)
{
    // Takes over the dictionary: it is freed here once the drag has used it, so a caller must not
    // touch or free it afterwards.
    if (!d)
        return;
    tyx::patcher::drag_createobject(drag, view, d);
    object_free(d);
}

// A box's text entry: the atoms written as text, each symbol quoted and
// escaped where it needs to be, so that the box reads each back as one atom
// (a box takes its text from a text or a single symbol).
void append_text(dictionary *d, const std::vector<atom> &atoms)
{
    // Size 0 and a null pointer leave the allocation to atom_gettext, and the buffer is freed here
    // after the dictionary has been given the text. If the conversion fails, the dictionary simply
    // gets no "text" entry.
    t_atom_long size = 0;
    char *text = nullptr;
    if (atom_gettext(static_cast<t_atom_long>(atoms.size()), atoms.data(), &size, &text, 0) == 0 &&
        text) {
        dictionary_appendstring(d, sym("text"), text);
        sysmem_freeptr(text);
    }
}

// Starts a box dictionary with its class entry. Null when no dictionary could be made, so callers
// test the result before adding to it.
dictionary *of_class(const char *cls)
{
    dictionary *d = dictionary_new();
    if (d)
        dictionary_appendsym(d, sym("tyxclass"), sym(cls));
    return d;
}

// An object box of the class with these arguments, each one atom of its
// text.
void create_newobj(object *drag, object *view, const char *cls,
                   std::initializer_list<atom> args = {})
{
    dictionary *d = of_class("newobj");
    if (!d)
        return;
    // The class name is the first atom of the text and the arguments follow in order: "buffer~"
    // with foo, foo and -1 reads as buffer~ foo foo -1.
    std::vector<atom> av(1);
    atom_setsym(av.data(), sym(cls));
    av.insert(av.end(), args);
    append_text(d, av);
    create(drag, view, d);
}

atom A(symbol *s)
{
    atom a;
    atom_setsym(&a, s);
    return a;
}

atom A(const char *s) { return A(sym(s)); }

// A message box holding these atoms.
void create_message(object *drag, object *view, std::vector<atom> atoms)
{
    dictionary *d = of_class("message");
    if (!d)
        return;
    append_text(d, atoms);
    create(drag, view, d);
}

// The patcher holds its controller under another type. A null one stays null through the cast, and
// run tests for it before use.
t_jpatchercontroller *controller_of(t_jpatcher *x)
{
    return reinterpret_cast<t_jpatchercontroller *>(x->controller);
}

// Asks for the method first, so a view without "dragactive" is left alone, as is a null view. The
// flag is widened to pointer size because object_method passes its arguments untyped.
void send_view(object *view, t_atom_long active)
{
    if (view && zgetfn(view, sym("dragactive")))
        object_method(view, sym("dragactive"),
                      reinterpret_cast<void *>(static_cast<intptr_t>(active)));
}

// Builds the message from the attribute's own answers. With values set, an attribute named foo
// whose current value is 1 0 gives "foo 1 0"; without it, the name comes from "getmsgname" and the
// atoms from "getformat". The word "sendbox" goes in front when the attribute answers
// "sendboxattr" with non-zero.
void attr_message(object *drag, object *view, bool values)
{
    // The attribute being dragged is the drag's first item's object.
    object *attr = tyx::patcher::drag_getobject(drag, 0);
    if (!attr)
        return;
    std::vector<atom> text;
    if (object_method(attr, sym("sendboxattr")))
        text.push_back(A("sendbox"));
    // Without a name there is no message to make, so nothing is created, even if "sendbox" was
    // already added.
    auto *name = static_cast<symbol *>(object_method(attr, sym(values ? "getname" : "getmsgname")));
    if (!name)
        return;
    text.push_back(A(name));
    t_atom_long n = 0;
    atom *av = nullptr;
    object_method(attr, sym(values ? "getcurrentvalue" : "getformat"), &n, &av);
    for (t_atom_long i = 0; i < n && av; ++i)
        text.push_back(av[i]);
    // The atom array filled in by the attribute is freed here; its atoms were copied into the
    // vector before that.
    if (av)
        sysmem_freeptr(av);
    create_message(drag, view, text);
}

// Makes no box: it sends "openfile" to the object bound to the symbol "tyx", and does nothing when
// none is bound. The first argument is a newly generated symbol, so no two calls share it.
void patcher_open(symbol *item)
{
    object *app = sym("tyx")->s_thing;
    if (!app)
        return;
    atom av[2] = {A(symbol_unique()), A(item)};
    object_method_typed(app, sym("openfile"), 2, av, nullptr);
}

// Shared by the patcher and the clipping actions. The item goes in as the "name" entry, not as box
// text.
void bpatcher_of(object *drag, object *view, symbol *item)
{
    dictionary *d = of_class("bpatcher");
    if (!d)
        return;
    dictionary_appendlong(d, sym("embed"), 1);
    dictionary_appendsym(d, sym("name"), item);
    create(drag, view, d);
}

void file_message(object *drag, object *view, symbol *item, const char *word)
{
    create_message(drag, view, {A(word), A(item)});
}

// The word of a "drag_file_message" comes from the role the drag matches.
const char *file_word(object *drag)
{
    // Looks the word up again from the table, as the action's handler is not passed one. Rows are
    // tried in the same order as in jpatcher_offerdrag, so an "audioplugin" drag gives "plug". A
    // matching row without a word does not end the search.
    for (const role_table &t : k_roles)
        for (const char *r : t.roles)
            if (r && matches(drag, r))
                for (const action &a : t.actions)
                    if (a.message && a.word && std::string(a.message) == "drag_file_message")
                        return a.word;
    // Reached when the action is sent directly for a drag whose roles have no word, such as one
    // matching just "folder".
    return "read";
}

// For boxes described by entries instead of text. No "text" entry is written, so each value must
// be one the box's class reads from its dictionary.
void dictionary_with(object *drag, object *view, const char *cls,
                     std::initializer_list<std::pair<const char *, symbol *>> syms,
                     std::initializer_list<std::pair<const char *, t_atom_long>> longs = {})
{
    dictionary *d = of_class(cls);
    if (!d)
        return;
    for (const auto &l : longs)
        dictionary_appendlong(d, sym(l.first), l.second);
    for (const auto &s : syms)
        dictionary_appendsym(d, sym(s.first), s.second);
    create(drag, view, d);
}

void run(t_jpatcher *x, const char *message, object *drag, t_atom_long index, object *view)
{
    if (!x || !drag)
        return;
    // A std::string, so that the comparisons below compare characters and not pointers. A name
    // matching no branch does nothing.
    std::string m = message;
    // Attributes come before the item test because they need the first item's object and not its
    // string; an empty string must not stop them.
    if (m == "drag_attr_dollarargs" || m == "drag_attr_values") {
        attr_message(drag, view, m == "drag_attr_values");
        return;
    }
    // From here on each action needs a name, so an item with an empty string ends the call.
    symbol *item = item_string(drag, index);
    if (!item->s_name[0])
        return;
    t_jpatchercontroller *ctrl = controller_of(x);
    if (m == "drag_patcher_abstraction") {
        dictionary *d = of_class("newobj");
        if (d) {
            append_text(d, {A(item)});
            create(drag, view, d);
        }
    } else if (m == "drag_patcher_subpatcher") {
        // The box has to be made first: newestbox is read after it, and the file's contents are
        // pasted into that box's object. Without a controller the "p" box stays as created.
        create_newobj(drag, view, "p", {A(item)});
        if (ctrl)
            if (object *newest =
                    x->newestbox ? reinterpret_cast<t_jbox *>(x->newestbox)->b_object : nullptr)
                jpatchercontroller_pastefileintoobject(ctrl, newest, item);
    } else if (m == "drag_patcher_insert" || m == "drag_clipping_patcher") {
        if (ctrl)
            jpatchercontroller_pastefileat(ctrl, item, 0, 0);
    } else if (m == "drag_patcher_bpatcher" || m == "drag_clipping_bpatcher" ||
               m == "drag_cliping_bpatcher") {
        // The spelling with one "p" arrives here just through jpatcher_dragdrop_action. The class
        // message of that name runs the handler that passes the usual spelling.
        bpatcher_of(drag, view, item);
    } else if (m == "drag_patcher_open" || m == "drag_clipping_open") {
        patcher_open(item);
    } else if (m == "drag_object_new") {
        // A user interface class has its own box class, so its name becomes "tyxclass" directly.
        // Other names, those not found included, become the text of a "newobj" box.
        mclass *c = class_findbyname(sym("box"), item);
        if (c && class_is_ui(c))
            dictionary_with(drag, view, item->s_name, {});
        else
            create_newobj(drag, view, item->s_name, {});
    } else if (m == "drag_prototype") {
        dictionary_with(drag, view, "newobj", {{"prototypename", item}});
    } else if (m == "drag_file_message") {
        file_message(drag, view, item, file_word(drag));
    } else if (m == "drag_image_fpic") {
        dictionary_with(drag, view, "fpic", {{"pic", item}});
    } else if (m == "drag_image_embedded") {
        // Differs from drag_image_fpic by the "embed" entry alone.
        dictionary_with(drag, view, "fpic", {{"pic", item}}, {{"embed", 1}});
    } else if (m == "drag_audiofile_sfplay") {
        // The file is not part of the box's text, which is "sfplay~ 2"; it is sent to the finished
        // object with "open". The class test keeps "open" from reaching some other object that
        // newestbox may hold.
        atom two;
        atom_setlong(&two, 2);
        create_newobj(drag, view, "sfplay~", {two});
        if (x->newestbox)
            if (object *o = reinterpret_cast<t_jbox *>(x->newestbox)->b_object)
                if (object_classname(o) == sym("sfplay~"))
                    object_method(o, sym("open"), item);
    } else if (m == "drag_audiofile_buffer") {
        atom minus;
        atom_setlong(&minus, -1);
        create_newobj(drag, view, "buffer~", {A(item), A(item), minus});
    } else if (m == "drag_audioplugin_vst") {
        create_newobj(drag, view, "vst~", {A(item)});
    } else if (m == "drag_movie_imovie") {
        dictionary_with(drag, view, "imovie", {{"name", item}});
    } else if (m == "drag_movie_qtmovie") {
        create_newobj(drag, view, "kro.qt.movie", {A("@moviename"), A(item)});
    } else if (m == "drag_javascript_jsui") {
        dictionary_with(drag, view, "jsui", {{"filename", item}});
    } else if (m == "drag_javascript_js") {
        create_newobj(drag, view, "js", {A(item)});
    } else if (m == "drag_text_text") {
        create_newobj(drag, view, "text", {A(item)});
    } else if (m == "drag_shader_shader") {
        create_newobj(drag, view, "kro.gl.shader",
                      {A("foo"), A("@name"), A("new_shader"), A("@file"), A(item)});
    } else if (m == "drag_shader_slab") {
        create_newobj(drag, view, "kro.gl.slab", {A("foo"), A("@file"), A(item)});
    } else if (m == "drag_webpage_jweb") {
        dictionary_with(drag, view, "jweb", {{"url", item}});
    } else if (m == "drag_folder_umenu") {
        // The box dictionary ends up with "tyxclass", then "autopopulate" and "depth", then
        // "prefix", since dictionary_with adds the numbers before the symbols.
        dictionary_with(drag, view, "umenu", {{"prefix", item}},
                        {{"autopopulate", 1}, {"depth", 1}});
    } else if (m == "drag_folder_folder") {
        create_newobj(drag, view, "folder", {A(item)});
    }
}

} // namespace

t_atom_long jpatcher_acceptsdrag(t_jpatcher *x, object *drag, object *view)
{
    (void)view;
    if (!x || !drag)
        return 0;
    // Every patcher and view of this edition is locked, and a locked one
    // refuses: the offer below is never made from a view.
    return 0;
}

// The table is walked from the top and the walk ends at the first row that matches, so a drag
// never gets the actions of two rows.
t_atom_long jpatcher_offerdrag(t_jpatcher *x, object *drag)
{
    if (!x || !drag)
        return 0;
    for (const role_table &t : k_roles) {
        bool hit = false;
        // Either role of a row is enough: "helpfile" gets the same actions as "patcher". The null
        // test skips the unused second place.
        for (const char *r : t.roles)
            hit = hit || (r && matches(drag, r));
        if (!hit)
            continue;
        // The descriptions name the first item, whatever the drag holds beyond it. The action
        // itself is later told which item to use by index.
        symbol *item = item_string(drag, 0);
        for (const action &a : t.actions) {
            // A null message marks the end of a row with fewer than five actions.
            if (!a.message)
                break;
            // The datum of a message box's action is its command.
            tyx::patcher::drag_add(drag, &x->ob, sym(a.message),
                                   described(a.description, item).c_str(),
                                   a.word ? sym(a.word) : nullptr);
        }
        return 1;
    }
    return 0;
}

// Neither the acceptance answer nor the drag's roles are checked on this way in, so an action runs
// even if it was never offered.
void jpatcher_dragdrop_action(t_jpatcher *x, const char *message, object *drag, t_atom_long index,
                              object *view)
{
    run(x, message, drag, index, view);
}

namespace {

// Entering and leaving do no more than switch the view's "dragactive" state. Moves need no work,
// but the message still has a handler.
void patcher_dragenter(t_jpatcher *, object *, object *view) { send_view(view, 1); }
void patcher_dragexit(t_jpatcher *, object *, object *view) { send_view(view, 0); }
void patcher_dragmove(t_jpatcher *, object *, object *) {}

// As a drop target sends it: the drag, the view, the source component (not
// used) and the drop point.
void patcher_dragdrop(t_jpatcher *x, object *drag, object *view, void *, t_atom_long px,
                      t_atom_long py)
{
    if (drag)
        tyx::patcher::drag_process_drop(drag, &x->ob, view, sym("dropaction"),
                                        static_cast<double>(px), static_cast<double>(py));
    // Sent even when there was no drag, so that the 1 sent by dragenter does not outlast the drop.
    send_view(view, 0);
}

// The name is turned into the string run compares, so renaming a handler without its branch in run
// leaves a message that does nothing. A new action needs a table entry, a branch, a handler here
// and an ADD line below.
#define DROP_HANDLER(name)                                                                         \
    void name(t_jpatcher *x, object *drag, t_atom_long index, object *view)                        \
    {                                                                                              \
        run(x, #name, drag, index, view);                                                          \
    }
DROP_HANDLER(drag_attr_dollarargs)
DROP_HANDLER(drag_attr_values)
DROP_HANDLER(drag_patcher_abstraction)
DROP_HANDLER(drag_patcher_subpatcher)
DROP_HANDLER(drag_patcher_insert)
DROP_HANDLER(drag_patcher_bpatcher)
DROP_HANDLER(drag_patcher_open)
DROP_HANDLER(drag_object_new)
DROP_HANDLER(drag_prototype)
DROP_HANDLER(drag_clipping_patcher)
DROP_HANDLER(drag_clipping_bpatcher)
DROP_HANDLER(drag_clipping_open)
DROP_HANDLER(drag_file_message)
DROP_HANDLER(drag_image_fpic)
DROP_HANDLER(drag_image_embedded)
DROP_HANDLER(drag_audiofile_sfplay)
DROP_HANDLER(drag_audiofile_buffer)
DROP_HANDLER(drag_audioplugin_vst)
DROP_HANDLER(drag_movie_imovie)
DROP_HANDLER(drag_movie_qtmovie)
DROP_HANDLER(drag_javascript_jsui)
DROP_HANDLER(drag_javascript_js)
DROP_HANDLER(drag_text_text)
DROP_HANDLER(drag_shader_shader)
DROP_HANDLER(drag_shader_slab)
DROP_HANDLER(drag_webpage_jweb)
DROP_HANDLER(drag_folder_umenu)
DROP_HANDLER(drag_folder_folder)
#undef DROP_HANDLER

} // namespace

void jpatcher_adddragmessages(mclass *c)
{
    // Stays alive until the function returns, so every registration below takes place while it
    // exists.
    undocumented_messages u(c);
    class_addmethod(c, TYX_METHOD(jpatcher_acceptsdrag), "acceptsdrag", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_dragenter), "dragenter", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_dragmove), "dragmove", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_dragexit), "dragexit", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_dragdrop), "dragdrop", A_CANT, 0);
// Uses one name for both the function and its message, which keeps the registered names equal to
// those in the table.
#define ADD(name) class_addmethod(c, TYX_METHOD(name), #name, A_CANT, 0)
    ADD(drag_attr_dollarargs);
    ADD(drag_attr_values);
    ADD(drag_patcher_abstraction);
    ADD(drag_patcher_subpatcher);
    ADD(drag_patcher_insert);
    ADD(drag_patcher_bpatcher);
    ADD(drag_patcher_open);
    ADD(drag_object_new);
    ADD(drag_prototype);
    ADD(drag_clipping_patcher);
    // Registered under both spellings: the table offers the second.
    class_addmethod(c, TYX_METHOD(drag_clipping_bpatcher), "drag_cliping_bpatcher", A_CANT, 0);
    ADD(drag_clipping_bpatcher);
    ADD(drag_clipping_open);
    ADD(drag_file_message);
    ADD(drag_image_fpic);
    ADD(drag_image_embedded);
    ADD(drag_audiofile_sfplay);
    ADD(drag_audiofile_buffer);
    ADD(drag_audioplugin_vst);
    ADD(drag_movie_imovie);
    ADD(drag_movie_qtmovie);
    ADD(drag_javascript_jsui);
    ADD(drag_javascript_js);
    ADD(drag_text_text);
    ADD(drag_shader_shader);
    ADD(drag_shader_slab);
    ADD(drag_webpage_jweb);
    ADD(drag_folder_umenu);
    ADD(drag_folder_folder);
#undef ADD
}
