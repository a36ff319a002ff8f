// The patcher's "script" message: a running patch names, makes, joins,
// moves, hides, replaces and deletes its boxes by their scripting names.
// Scripting changes the model directly and records no undo.
#include "patcher/oldtext/patcher_script.h"

#include <cstring>
#include <vector>

#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/obex_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/contents/patcher_boxmessages.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/record/patcher_dict.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/inout.h"
#include "tyx/jbox.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"
#include "tyx/dispatch.h"
#include "tyx/dictionary.h"


namespace {

// gensym gives the same pointer for the same text, which is why the commands here can be compared
// with == against sym("disconnect").
symbol *sym(const char *s) { return gensym(s); }

// The class name and its arguments sent to the patcher (its box creators, or
// any box class through the new-object receiver); what the method returned.
void *send_to_patcher(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv)
{
    // typedmess takes a 16-bit count, so a longer list is cut to its first 32767 atoms. Without
    // the limit the cast would wrap: 65537 atoms would arrive as 1.
    if (argc > INT16_MAX)
        argc = INT16_MAX;
    return typedmess(&x->ob, s, static_cast<int16_t>(argc), argv);
}

// The leading atoms have the types given (A_LONG, A_FLOAT, A_SYM) and there
// are at least as many atoms.
bool has(t_atom_long argc, const atom *argv, std::initializer_list<int> types)
{
    // The count is tested before an atom is read, so a short or null list is refused without
    // touching argv. Atoms beyond the listed types are allowed.
    if (argc < static_cast<t_atom_long>(types.size()) || !argv)
        return false;
    t_atom_long i = 0;
    // Types must match exactly and nothing is converted: "move b 10. 20." fails the A_LONG test
    // and does nothing. Once this returns true, callers read a_w.w_sym or a_w.w_long directly.
    for (int t : types)
        if (argv[i++].a_type != t)
            return false;
    return true;
}

// An atom that is not a symbol gives null just as a failed lookup does, so callers need a single
// null test.
t_jbox *named(t_jpatcher *x, const atom &a)
{
    return a.a_type == A_SYM ? jpatcher_getnamedbox(x, a.a_w.w_sym) : nullptr;
}

// "connect", "connectcolor", "disconnect".
void script_connect(t_jpatcher *x, symbol *cmd, t_atom_long argc, atom *argv, bool hidden)
{
    // The order is source name, outlet, destination name, inlet, so "a 0 b 1" joins outlet 0 of a
    // to inlet 1 of b.
    if (!has(argc, argv, {A_SYM, A_LONG, A_SYM, A_LONG}))
        return;
    t_jbox *b1 = named(x, argv[0]);
    t_jbox *b2 = named(x, argv[2]);
    t_atom_long outletnum = argv[1].a_w.w_long, inletnum = argv[3].a_w.w_long;
    // The same four arguments go on with the names turned into box pointers. A missing box ends
    // quietly here, while "connect" posts an error for it.
    if (cmd == sym("disconnect")) {
        if (!b1 || !b2)
            return;
        atom av[4];
        atom_setobj(av, b1);
        atom_setlong(av + 1, outletnum);
        atom_setobj(av + 2, b2);
        atom_setlong(av + 3, inletnum);
        jpatcher_disconnect(x, cmd, 4, av);
        return;
    }
    // "connectcolor" needs an integer colour as its fifth atom; without one no cord is made and no
    // error is posted.
    bool color = cmd == sym("connectcolor");
    if (color && (argc < 5 || argv[4].a_type != A_LONG))
        return;
    // The tests run left to right, so the compatibility check never gets a null box or a negative
    // number. It takes the destination box before the source box, but the outlet number before the
    // inlet number.
    if (outletnum >= 0 && inletnum >= 0 && b1 && b2 &&
        jbox_outletcanconnecttoinlet(b2, b1, outletnum, inletnum)) {
        atom av[5];
        atom_setobj(av, b1);
        atom_setlong(av + 1, outletnum);
        atom_setobj(av + 2, b2);
        atom_setlong(av + 3, inletnum);
        // n counts the atoms filled in. The fifth holds either the colour or -1 for a hidden cord,
        // and the colour wins: "hidden connectcolor" sends no -1.
        t_atom_long n = 4;
        if (color)
            atom_setlong(av + n++, argv[4].a_w.w_long);
        else if (hidden)
            atom_setlong(av + n++, -1);
        // Zero means the cord was made. Only then is the source outlet looked up and notified.
        if (jpatcher_connect(x, sym("connect"), n, av) == 0) {
            if (auto *o = static_cast<outlet *>(jbox_getoutlet(b1, outletnum)))
                outlet_notify(o);
            else
                object_error(&x->ob, "%s", "script connect: NULL outlet returned");
        }
        return;
    }
    // If this very cord already exists the request is met, so repeating a "connect" posts no
    // error.
    if (b1 && b2 && jpatcher_getpatchline(x, b1, outletnum, b2, inletnum))
        return;
    // The names are printed from the arguments, not from the boxes, because either box may be null
    // here.
    object_error(&x->ob, "script connect: can't make connection (%s %ld -> %s %ld)",
                 argv[0].a_w.w_sym->s_name, static_cast<long>(outletnum), argv[2].a_w.w_sym->s_name,
                 static_cast<long>(inletnum));
}

// "new" name class args...
void script_new(t_jpatcher *x, t_atom_long argc, atom *argv, bool hidden)
{
    if (!has(argc, argv, {A_SYM, A_SYM}))
        return;
    symbol *name = argv[0].a_w.w_sym;
    // "#P" is bound to this patcher while the class's creator runs. The previous binding is kept,
    // since another patcher may be in the middle of using it.
    symbol *pp = sym("#P");
    object *prev = pp->s_thing;
    t_atom_long prevhide = x->hidenewboxes;
    pp->s_thing = &x->ob;
    // Cleared first, so that a value found here after the message can only come from this creation
    // and not from an earlier one.
    g_tyx_newest = nullptr;
    if (hidden)
        x->hidenewboxes = 1;
    // The scripting name is held back and the class becomes the message: "new foo button 5" sends
    // "button" with the single atom 5.
    void *made = send_to_patcher(x, argv[1].a_w.w_sym, argc - 2, argv + 2);
    // Both values are restored before the first return below, so a failed creation leaves neither
    // the binding nor the hidden flag behind.
    pp->s_thing = prev;
    x->hidenewboxes = prevhide;
    // A creator may return nothing although it made an object; the newest object then stands in
    // for the result.
    if (!made)
        made = g_tyx_newest;
    if (!made)
        return;
    // The pointer is an untyped method result, so it is tested before it is cast to an object.
    if (!object_isobject(made)) {
        object_error(&x->ob, "instantiating object via scripting: name=%s", name->s_name);
        return;
    }
    // Only a box can take the scripting name; any other object stays unnamed.
    if (t_jbox *b = jpatcher_asbox(static_cast<object *>(made)))
        jpatcher_forceboxname(x, b, name);
}

// "newdefault" name [x y] class args...: the box dictionary is built entry
// by entry, so that nothing a patch supplies (a "%", a space, an "@", a
// quote or a backslash in the name or the text) is read as a format or as
// further attributes.
void script_newdefault(t_jpatcher *x, t_atom_long argc, atom *argv, bool hidden)
{
    // The position must be two integers or two floats. A mixed pair such as "foo 10 20.5 button"
    // fits neither form, nor the one without a position, and makes nothing.
    bool placed = has(argc, argv, {A_SYM, A_LONG, A_LONG, A_SYM}) ||
                  has(argc, argv, {A_SYM, A_FLOAT, A_FLOAT, A_SYM});
    if (!placed && !has(argc, argv, {A_SYM, A_SYM}))
        return;
    symbol *name = argv[0].a_w.w_sym;
    // Index of the class atom: 3 after name, x and y, or 1 after the name alone. Everything from
    // there on becomes the box's text.
    t_atom_long first = placed ? 3 : 1; // the class
    dictionary *box = dictionary_new();
    if (!box)
        return;
    dictionary_appendsym(box, sym("tyxclass"), sym("newobj"));
    dictionary_appendsym(box, sym("varname"), name);
    dictionary_appendlong(box, sym("hidden"), hidden ? 1 : 0);
    if (placed) {
        atom pos[2];
        // atom_getfloat also converts integers, so both accepted forms store the position as
        // floats.
        atom_setfloat(pos, atom_getfloat(argv + 1));
        atom_setfloat(pos + 1, atom_getfloat(argv + 2));
        dictionary_appendatoms(box, sym("patching_position"), 2, pos);
    }
    t_atom_long textsize = 0;
    char *text = nullptr;
    // Starting from size 0 and a null pointer makes atom_gettext allocate the buffer, which is why
    // it is freed here. If it fails, the box dictionary simply has no "text" entry.
    if (atom_gettext(argc - first, argv + first, &textsize, &text, 0) == 0 && text) {
        dictionary_appendstring(box, sym("text"), text);
        sysmem_freeptr(text);
    }
    dictionary *outer = dictionary_new();
    if (!outer) {
        // The inner dictionary has no owner yet, so it must be freed by hand. Once appended below
        // it belongs to outer, and freeing outer frees both.
        object_free(box);
        return;
    }
    dictionary_appenddictionary(outer, sym("box"), reinterpret_cast<object *>(box));
    atom a, rv;
    atom_setobj(&a, outer);
    jpatcher_newobject(x, sym("newobject"), 1, &a, &rv);
    object_free(outer);
}

// "replace" name class args...: a temporary box of the new class, written
// into a dictionary and put in the old box's place by the patcher's own
// "replace", which keeps the old box's id, place and cords.
void script_replace(t_jpatcher *x, t_atom_long argc, atom *argv)
{
    if (!has(argc, argv, {A_SYM, A_SYM}))
        return;
    t_jbox *old = named(x, argv[0]);
    if (!old)
        return;
    // A log that is already running belongs to someone else, so logging records whether this call
    // started one and must end it.
    bool logging = !x->newobjects;
    if (logging)
        jpatcher_beginlognewobjects(x);
    send_to_patcher(x, argv[1].a_w.w_sym, argc - 2, argv + 2);
    void *first = x->newobjects ? linklist_getindex(x->newobjects, 0) : nullptr;
    auto *temp = first ? static_cast<t_jbox *>(first) : nullptr;
    // The old box's name is touched only after this test, so when no new box appears the old one
    // stays as it was.
    if (!temp || temp == old) {
        if (logging)
            jpatcher_endlognewobjects(x);
        return;
    }
    symbol *name = argv[0].a_w.w_sym;
    // The name leaves the old box before the temporary one takes it, so two boxes never claim it
    // at once, and the dictionary written next describes a box that already bears the name.
    jpatcher_deleteboxname(x, old);
    jpatcher_forceboxname(x, temp, name);
    dictionary *d = dictionary_new();
    if (d) {
        atom ref;
        atom_setsym(&ref, temp->b_id);
        jpatcher_appendboxestodictionary(x, d, 1, &ref);
    }
    if (logging)
        jpatcher_endlognewobjects(x);
    // This must follow the writing of the dictionary, which reads the temporary box.
    jpatcher_deleteobj(x, temp);
    if (!d)
        return;
    atom av[2];
    atom_setobj(av, d);
    atom_setobj(av + 1, old);
    // The dictionary remains this function's own and is freed after the replacement.
    jpatcher_replace(x, sym("replace"), 2, av);
    object_free(d);
}

// Moves the top left corner and passes the present width and height back, so the size does not
// change.
void set_rect_origin(t_jbox *b, double left, double top)
{
    t_rect r = b->b_patching_rect;
    jbox_setrect(b, sym("patching_rect"), left, top, r.width, r.height);
}

} // namespace

// Strips the command and an optional "hidden", then tries the commands with argument forms of
// their own before those that start with one existing box. Each handler checks its own arguments.
void jpatcher_script(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    if (!x || argc < 1 || !argv || argv[0].a_type != A_SYM)
        return;
    symbol *cmd = argv[0].a_w.w_sym;
    ++argv;
    --argc;
    bool hidden = false;
    // The prefix counts only when a symbol follows: "hidden new foo button" leaves the command
    // "new" with the atoms foo and button. A lone "hidden" stays the command itself and ends at
    // the box name test below.
    if (cmd == sym("hidden") && argc > 0 && argv[0].a_type == A_SYM) {
        hidden = true;
        cmd = argv[0].a_w.w_sym;
        ++argv;
        --argc;
    }
    const char *c = cmd->s_name;
    auto is = [c](const char *name) { return std::strcmp(c, name) == 0; };
    if (is("new"))
        return script_new(x, argc, argv, hidden);
    if (is("newdefault"))
        return script_newdefault(x, argc, argv, hidden);
    if (is("newobject")) {
        t_atom_long size = 0;
        char *text = nullptr;
        // All remaining atoms form one box text, with no scripting name split off. The allocated
        // text is freed once the box has been made.
        if (argc > 0 && atom_gettext(argc, argv, &size, &text, 0) == 0 && text) {
            newobject_fromboxtext(x, text);
            sysmem_freeptr(text);
        }
        return;
    }
    if (is("connect") || is("connectcolor") || is("disconnect"))
        return script_connect(x, cmd, argc, argv, hidden);
    if (is("replace"))
        return script_replace(x, argc, argv);
    if (is("class") || is("nth")) {
        // The new scripting name comes first, then the class; "nth" also needs an integer after
        // the class. The name is skipped in the lookup and given to the box that is found.
        if (!has(argc, argv, {A_SYM, A_SYM}) ||
            (is("nth") && !has(argc, argv, {A_SYM, A_SYM, A_LONG})))
            return;
        t_jbox *b = is("nth") ? jpatcher_nthintobox(x, argc - 1, argv + 1)
                              : jpatcher_classintobox(x, argc - 1, argv + 1);
        if (b)
            jpatcher_forceboxname(x, b, argv[0].a_w.w_sym);
        return;
    }
    if (is("offsetfrom")) {
        if (!has(argc, argv, {A_SYM, A_SYM, A_LONG, A_LONG, A_LONG}))
            return;
        t_jbox *b1 = named(x, argv[0]), *b2 = named(x, argv[1]);
        if (!b1 || !b2)
            return;
        // The third argument picks the reference corner: 0 for the other box's top left, anything
        // else for its bottom right. With that box at 10, 20 sized 100 by 22 and offsets 5 and 5,
        // the results are 15, 25 and 115, 47.
        t_rect r2 = b2->b_patching_rect;
        double dx = double(argv[3].a_w.w_long), dy = double(argv[4].a_w.w_long);
        if (argv[2].a_w.w_long == 0)
            set_rect_origin(b1, r2.x + dx, r2.y + dy);
        else
            set_rect_origin(b1, r2.x + r2.width + dx, r2.y + r2.height + dy);
        return;
    }
    // Every other command names one box first.
    if (!has(argc, argv, {A_SYM}))
        return;
    t_jbox *b = named(x, argv[0]);
    if (!b)
        return;
    if (is("delete")) {
        // The name goes first, so it cannot lead to a box that is being deleted.
        jpatcher_deleteboxname(x, b);
        jpatcher_deleteobj(x, b);
    } else if (is("send")) {
        jpatcher_sendobj(x, b, argc - 1, argv + 1);
    } else if (is("sendbox")) {
        jpatcher_sendbox(x, b, argc - 1, argv + 1);
    } else if (is("move") || is("offset") || is("size")) {
        if (!has(argc, argv, {A_SYM, A_LONG, A_LONG}))
            return;
        // The two numbers are a corner for "move", a distance for "offset" and a width and height
        // for "size". For a box at 10, 20 sized 100 by 22, "offset b 5 5" gives the corner 15, 25,
        // while "size b 50 30" keeps the corner.
        double a = double(argv[1].a_w.w_long), d = double(argv[2].a_w.w_long);
        t_rect r = b->b_patching_rect;
        if (is("move"))
            set_rect_origin(b, a, d);
        else if (is("offset"))
            jpatcher_movebox(x, b, sym("patching_rect"), a, d);
        else
            jbox_setrect(b, sym("patching_rect"), r.x, r.y, a, d);
    } else if (is("hide") || is("show")) {
        object_attr_setchar(b, sym("hidden"), is("hide") ? 1 : 0);
    } else if (is("ignoreclick") || is("respondtoclick")) {
        object_attr_setchar(b, sym("ignoreclick"), is("ignoreclick") ? 1 : 0);
    } else if (is("bringtofront") || is("sendtoback")) {
        // Both ordering messages take a list of boxes, so the box is wrapped in a list of one
        // atom.
        atom ref;
        atom_setobj(&ref, b);
        if (is("bringtofront"))
            jpatcher_bringtofront(x, cmd, 1, &ref);
        else
            jpatcher_sendtoback(x, cmd, 1, &ref);
    } else if (is("background")) {
        // Any non-zero number is stored as 1.
        if (has(argc, argv, {A_SYM, A_LONG}))
            object_attr_setchar(b, sym("background"), argv[1].a_w.w_long ? 1 : 0);
    }
}

void jpatcher_addscriptmessages(mclass *c)
{
    // A_GIMME delivers the selector, the count and the atoms unconverted, which matches the
    // signature of jpatcher_script and leaves the type checks to it.
    class_addmethod(c, TYX_METHOD(jpatcher_script), "script", A_GIMME, 0);
}
