// The editing controller: its record and class, transactions (nested ones
// fold into the one around them; the outermost goes onto the undo stack),
// undo and redo, the dirty flag, the undo history as a dictionary, the
// setters and lookups callers use, and the names of transactions.
#include "patcher/editing/controller_internal.h"

#include <cstring>

#include "kernel/objects/obex_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "kernel/objects/classes_internal.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Records a patcher's edits as groups of undo commands, kept in a list of open transactions with
// the innermost at index 0. Ending a nested group moves it into the one around it, and ending the
// outermost hands it to the undo record and marks the patcher dirty, so a whole edit is undone in
// one step. Cancelling runs the group's commands at once and discards it. The class's messages are
// thin wrappers over the same functions, and Transaction ties begin and end to a C++ scope.
// jpatchercontroller_initclass must succeed before a controller can be made.
struct controller_state {
    mclass *cls = nullptr;
    tyx::patcher::localize_fn localize = nullptr;
    tyx::patcher::commandlabel_fn label = nullptr;
};
controller_state s_controller;

symbol *sym(const char *s) { return gensym(s); }

// Hands over to jpatchercontroller_new, so a controller made through the class and one made
// directly are set up alike.
void *controller_new(t_jpatcher *p) { return jpatchercontroller_new(p); }

// The direct messages, called with the controller and their own arguments.
void *msg_begintransaction(t_jpatchercontroller *x, const char *name)
{
    // These wrappers carry an integer in the pointer they return: an error of -1 arrives as a
    // pointer with all bits set, and the caller casts it back through an integer.
    return reinterpret_cast<void *>(
        static_cast<intptr_t>(jpatchercontroller_begintransaction(x, name)));
}
void *msg_endtransaction(t_jpatchercontroller *x)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(jpatchercontroller_endtransaction(x)));
}
void *msg_canceltransaction(t_jpatchercontroller *x)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(jpatchercontroller_canceltransaction(x)));
}
void *msg_canundo(t_jpatchercontroller *x)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(jpatchercontroller_canundo(x)));
}
void *msg_canredo(t_jpatchercontroller *x)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(jpatchercontroller_canredo(x)));
}
void *msg_topundoname(t_jpatchercontroller *x)
{
    // The const is cast away only to fit the return type; the name is not the caller's to write
    // to.
    return const_cast<char *>(jpatchercontroller_topundoname(x));
}
void *msg_topredoname(t_jpatchercontroller *x)
{
    return const_cast<char *>(jpatchercontroller_topredoname(x));
}
void *msg_undo(t_jpatchercontroller *x)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(jpatchercontroller_undo(x)));
}
void *msg_redo(t_jpatchercontroller *x)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(jpatchercontroller_redo(x)));
}
void msg_copyjundo(t_jpatchercontroller *x) { jpatchercontroller_copyjundo(x); }

t_max_err msg_disableoffset(t_jpatchercontroller *x, symbol *, t_atom_long argc, atom *argv,
                            atom *rv)
{
    // Without arguments the flag becomes 0. Unlike the edits, this message answers with the flag's
    // former value and not with an error.
    t_atom_long flag = argc > 0 && argv ? atom_getlong(argv) : 0;
    atom_setlong(rv, jpatchercontroller_disableoffset(x, flag));
    return 0;
}

// An edit's result as the message's answer.
using edit_fn = t_max_err (*)(t_jpatchercontroller *, symbol *, t_atom_long, atom *, atom *);

void add_edit(mclass *c, edit_fn fn, const char *name)
{
    // The cast hides the signature from the compiler, so edit_fn is what ensures that a handler
    // takes the five arguments A_GIMMEBACK passes.
    class_addmethod(c, reinterpret_cast<method>(fn), name, A_GIMMEBACK, 0);
}

} // namespace

void jpatchercontroller_initclass(void)
{
    if (s_controller.cls)
        return;
    // A_CANT lets the constructor receive the t_jpatcher pointer as it is, without atoms.
    mclass *c = class_new(
        "jpatchercontroller", TYX_METHOD(controller_new), TYX_METHOD(jpatchercontroller_free),
        static_cast<t_atom_long>(sizeof(t_jpatchercontroller)), nullptr, A_CANT, 0);
    if (!c)
        return;
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(t_jpatchercontroller, obex)));
    class_addmethod(c, TYX_METHOD(msg_begintransaction), "begintransaction", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(msg_endtransaction), "endtransaction", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(msg_canceltransaction), "canceltransaction", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(msg_canundo), "canundo", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(msg_canredo), "canredo", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(msg_topundoname), "topundoname", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(msg_topredoname), "topredoname", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(msg_undo), "undo", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(msg_redo), "redo", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(msg_copyjundo), "copyjundo", A_CANT, 0);
    add_edit(c, jpatchercontroller_domoveboxes, "moveboxes");
    add_edit(c, jpatchercontroller_dosizeboxes, "sizeboxes");
    add_edit(c, jpatchercontroller_dosetboxrect, "setboxrect");
    add_edit(c, jpatchercontroller_donewobjects, "newobjects");
    add_edit(c, jpatchercontroller_doremoveobjects, "removeobjects");
    add_edit(c, jpatchercontroller_donewlines, "newlines");
    add_edit(c, jpatchercontroller_doremovelines, "removelines");
    add_edit(c, jpatchercontroller_docompleteconnection, "completeconnection");
    add_edit(c, jpatchercontroller_docopy, "copy");
    add_edit(c, jpatchercontroller_docut, "cut");
    add_edit(c, jpatchercontroller_dopaste, "paste");
    add_edit(c, jpatchercontroller_dopastereplace, "pastereplace");
    add_edit(c, jpatchercontroller_doreplace, "replace");
    add_edit(c, jpatchercontroller_doduplicate, "duplicate");
    add_edit(c, msg_disableoffset, "disableoffset");
    add_edit(c, jpatchercontroller_setdirty, "setdirty");
    add_edit(c, jpatchercontroller_dosetzorder, "setzorder");
    // One handler serves all six names; the symbol it receives as its second argument tells them
    // apart. The flag edits below work the same way.
    for (const char *n :
         {"bringtofront", "sendtoback", "bringforward", "sendbackward", "includebg", "excludebg"})
        add_edit(c, jpatchercontroller_doorder, n);
    add_edit(c, jpatchercontroller_doalignboxes, "alignboxes");
    add_edit(c, jpatchercontroller_doalignlines, "alignlines");
    add_edit(c, jpatchercontroller_doroute, "route");
    add_edit(c, jpatchercontroller_dofixwidth, "fixwidth");
    add_edit(c, jpatchercontroller_doentertext, "entertext");
    for (const char *n : {"hide", "show", "ignoreclick", "respondtoclick", "addtopresentation",
                          "removefrompresentation"})
        add_edit(c, jpatchercontroller_doflagedit, n);
    add_edit(c, jpatchercontroller_dosetattr, "setattr");
    add_edit(c, jpatchercontroller_dosetdefaults, "setdefaults");
    add_edit(c, jpatchercontroller_dosetpatcherattr, "setpatcherattr");
    if (class_register(sym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    // Set only once registration succeeded. Until then jpatchercontroller_new returns null, and
    // another call of this function tries again.
    s_controller.cls = c;
}

void controller_putback() { tyx::putback(s_controller); }

t_jpatchercontroller *jpatchercontroller_new(t_jpatcher *patcher)
{
    if (!s_controller.cls || !patcher)
        return nullptr;
    auto *x = static_cast<t_jpatchercontroller *>(object_alloc(s_controller.cls));
    if (!x)
        return nullptr;
    // The patcher is borrowed: jpatchercontroller_free leaves it alone.
    x->patcher = patcher;
    x->transactions = linklist_new();
    x->undo = jundo_new(&x->ob);
    x->pendingbox = x->pendingtext = nullptr;
    x->view = nullptr;
    x->pasteoffset = {0, 0};
    x->nooffset = x->autoedit = x->keepnewobjects = 0;
    x->protoname = nullptr;
    x->position = {0, 0};
    x->cancelling = 0;
    // Tested only after all fields are set, because object_free runs jpatchercontroller_free,
    // which looks at the list, the undo record and both pending groups and would otherwise free
    // stray pointers.
    if (!x->transactions || !x->undo) {
        object_free(x);
        return nullptr;
    }
    return x;
}

void jpatchercontroller_free(t_jpatchercontroller *x)
{
    if (x->transactions)
        object_free(x->transactions);
    x->transactions = nullptr;
    if (x->undo)
        object_free(x->undo);
    x->undo = nullptr;
    // Walks the fields' addresses, not their values, so that each field can be nulled after its
    // group is freed.
    for (t_jundo_commandgroup **g : {&x->pendingbox, &x->pendingtext}) {
        if (*g)
            object_free(*g);
        *g = nullptr;
    }
}

// ---- names

namespace tyx::patcher {

// Returns the former lookup so that a caller can put it back; null removes it.
localize_fn set_localize_lookup(localize_fn fn)
{
    localize_fn previous = s_controller.localize;
    s_controller.localize = fn;
    return previous;
}

commandlabel_fn set_command_label(commandlabel_fn fn)
{
    commandlabel_fn previous = s_controller.label;
    s_controller.label = fn;
    return previous;
}

} // namespace tyx::patcher

// Falls back to the key's own name when no lookup is set or it finds nothing, so a transaction
// still gets a readable name. A null key gives an empty string.
std::string jpatchercontroller_localized(symbol *key)
{
    std::string out;
    if (!key)
        return out;
    if (s_controller.localize && s_controller.localize(sym("transactions"), key, &out))
        return out;
    return key->s_name;
}

std::string jpatchercontroller_commandlabel(symbol *command)
{
    std::string out;
    if (command && s_controller.label && s_controller.label(command, &out))
        return out;
    // A fresh empty string and not out, which a failed lookup may have written to. There is no
    // fallback to the command's name here, unlike in jpatchercontroller_localized.
    return {};
}

// ---- transactions

t_max_err jpatchercontroller_begintransaction(t_jpatchercontroller *x, const char *name)
{
    if (!x)
        return -1;
    t_jundo_commandgroup *g = jundo_commandgroup_new(name ? name : "");
    if (!g)
        return -1;
    // Index 0 makes the new group the innermost. If the insertion fails, the list has not taken
    // the group, so it is freed here.
    if (linklist_insertindex(x->transactions, g, 0) < 0) {
        object_free(g);
        return -1;
    }
    return 0;
}

t_max_err jpatchercontroller_begintransaction_localized(t_jpatchercontroller *x, symbol *key)
{
    // The temporary string lives until the whole call has returned, so its c_str() stays valid
    // throughout.
    return jpatchercontroller_begintransaction(x, jpatchercontroller_localized(key).c_str());
}

t_max_err jpatchercontroller_begintransaction_command(t_jpatchercontroller *x, symbol *command)
{
    return jpatchercontroller_begintransaction(x, jpatchercontroller_commandlabel(command).c_str());
}

// The group still belongs to the list; the caller must not free it.
t_jundo_commandgroup *jpatchercontroller_toptransaction(t_jpatchercontroller *x)
{
    if (!x || !x->transactions)
        return nullptr;
    return static_cast<t_jundo_commandgroup *>(linklist_getindex(x->transactions, 0));
}

namespace {
// The innermost group, taken off the list (the caller owns it), or null.
t_jundo_commandgroup *take_innermost(t_jpatchercontroller *x)
{
    t_jundo_commandgroup *g = jpatchercontroller_toptransaction(x);
    // Chucking removes the entry without freeing it, which is what passes ownership to the caller.
    if (g)
        linklist_chuckindex(x->transactions, 0);
    return g;
}
} // namespace

t_max_err jpatchercontroller_endtransaction(t_jpatchercontroller *x)
{
    t_jundo_commandgroup *g = x ? take_innermost(x) : nullptr;
    if (!g)
        return -1;
    // A transaction that recorded nothing leaves no undo step and does not touch the dirty flag.
    if (jundo_commandgroup_getsize(g) == 0) {
        object_free(g);
        return 0;
    }
    // The ended group is already off the list, so the top is now its parent. Begin A, begin B,
    // record a command, end B: B becomes an entry of A, and only ending A reaches the undo record.
    if (t_jundo_commandgroup *outer = jpatchercontroller_toptransaction(x)) {
        // Nested transactions fold into the one around them.
        jundo_commandgroup_push(outer, &g->ob);
        return 0;
    }
    object *p = &x->patcher->ob;
    // A clean patcher gets a "setdirty 0" command in the group, so that undoing it makes the
    // patcher clean again. A second edit finds it dirty and adds none, so undoing just that one
    // leaves it dirty. The test has to come before jpatcher_set_dirty below.
    if (!jpatcher_get_dirty(p)) {
        atom zero;
        atom_setlong(&zero, 0);
        if (t_jundo_command *c = jundo_command_new(nullptr, sym("setdirty"), 1, &zero))
            if (jundo_commandgroup_append(g, &c->ob) != 0)
                object_free(c);
    }
    // The context is asked for now and not fixed to undo, since a group can also end while an undo
    // or redo is running.
    t_max_err err = jundo_pushcommand(x->undo, jundo_getcurrentcontext(x->undo), &g->ob);
    if (err != 0)
        object_free(g);
    // Done even when the push failed, because the patcher has been changed by then.
    jpatcher_set_dirty(p, 1);
    return err;
}

// Unlike in jpatchercontroller_endtransaction, the group stays on the list while its commands run,
// so that commands recorded meanwhile find it.
t_max_err jpatchercontroller_canceltransaction(t_jpatchercontroller *x)
{
    t_jundo_commandgroup *g = jpatchercontroller_toptransaction(x);
    if (!g)
        return -1;
    // What was done so far is reverted; the inverses recorded meanwhile go
    // into this same group, and go with it.
    t_atom_long was = x->cancelling;
    // Makes jpatchercontroller_replaying true during the run. The former value is put back, not 0,
    // so a cancel inside another one does not end the outer one's state.
    x->cancelling = 1;
    jundo_commandgroup_execute(g, &x->ob);
    x->cancelling = was;
    // If running the commands left another group on top, removing index 0 would take the wrong
    // one, so the group is then removed by its pointer.
    if (jpatchercontroller_toptransaction(x) == g)
        linklist_chuckindex(x->transactions, 0);
    else
        linklist_chuckobject(x->transactions, g);
    object_free(g);
    return 0;
}

// A missing controller answers 1 here and in redo, where the transaction calls answer -1.
t_max_err jpatchercontroller_undo(t_jpatchercontroller *x) { return x ? jundo_undo(x->undo) : 1; }

t_max_err jpatchercontroller_redo(t_jpatchercontroller *x) { return x ? jundo_redo(x->undo) : 1; }

t_atom_long jpatchercontroller_canundo(t_jpatchercontroller *x)
{
    return x ? jundo_canundo(x->undo) : 0;
}

t_atom_long jpatchercontroller_canredo(t_jpatchercontroller *x)
{
    return x ? jundo_canredo(x->undo) : 0;
}

const char *jpatchercontroller_topundoname(t_jpatchercontroller *x)
{
    return x ? jundo_topname(x->undo, JUNDO_CONTEXT_UNDO) : nullptr;
}

const char *jpatchercontroller_topredoname(t_jpatchercontroller *x)
{
    return x ? jundo_topname(x->undo, JUNDO_CONTEXT_REDO) : nullptr;
}

// True while recorded commands are being run by a cancel, an undo or a redo, as opposed to a new
// edit by a caller.
bool jpatchercontroller_replaying(t_jpatchercontroller *x)
{
    return x && (x->cancelling || (x->undo && (x->undo->insideundo || x->undo->insideredo)));
}

void jpatchercontroller_copyjundo(t_jpatchercontroller *x)
{
    if (!x || !x->undo)
        return;
    dictionary *d = dictionary_new();
    if (!d)
        return;
    jundo_appendtodictionary(x->undo, d);
    // The clipboard is its own class: made when it is registered.
    if (class_getifloaded(sym("nobox"), sym("clipboard")))
        if (auto *clip = static_cast<object *>(object_new(sym("nobox"), sym("clipboard")))) {
            // clip_fromdictionary turns the dictionary into text in the backend before it returns,
            // so both the dictionary and this temporary object can be freed afterwards.
            object_method(clip, sym("fromdictionary"), d);
            object_free(clip);
        }
    object_free(d);
}

t_max_err jpatchercontroller_setdirty(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                      atom *argv, atom *rv)
{
    t_max_err err = -1;
    // Only an integer atom is accepted; a float such as 1.0 is answered with -1. The "setdirty"
    // command recorded by jpatchercontroller_endtransaction has this message's name and passes an
    // integer 0.
    if (x && argc > 0 && argv && argv[0].a_type == A_LONG) {
        jpatcher_set_dirty(&x->patcher->ob, atom_getlong(argv) ? 1 : 0);
        err = 0;
    }
    if (rv)
        atom_setlong(rv, err);
    return 0;
}

// ---- setters and lookups

object *jpatchercontroller_setpatcherview(t_jpatchercontroller *x, object *view)
{
    if (x)
        x->view = view;
    return x ? &x->ob : nullptr;
}

void jpatchercontroller_setautoeditnextbox(t_jpatchercontroller *x)
{
    if (x)
        x->autoedit = 1;
}

void jpatchercontroller_setkeepnewobjects(t_jpatchercontroller *x, t_atom_long flag)
{
    if (x)
        x->keepnewobjects = flag;
}

void jpatchercontroller_setprotoname(t_jpatchercontroller *x, symbol *name)
{
    if (x)
        x->protoname = name;
}

void jpatchercontroller_setposition(t_jpatchercontroller *x, double px, double py)
{
    if (x)
        x->position = {px, py};
}

// Returns the former flag so a caller can switch the offset off for one operation and then pass
// that value back.
t_atom_long jpatchercontroller_disableoffset(t_jpatchercontroller *x, t_atom_long flag)
{
    if (!x)
        return 0;
    t_atom_long previous = x->nooffset;
    x->nooffset = flag;
    return previous;
}

void *jpatchercontroller_boxfromatom(t_jpatchercontroller *x, const atom *a)
{
    // Says nothing about which patcher the box belongs to; controller_box adds that test.
    return x ? jpatcher_boxfromatom(x->patcher, a) : nullptr;
}

void *jpatchercontroller_objectformoniker(t_jpatchercontroller *x, void *moniker)
{
    return x ? jpatcher_objectformoniker(x->patcher, moniker) : nullptr;
}

dictionary *jpatchercontroller_monikerforobject(t_jpatchercontroller *x, void *o)
{
    return x ? jpatcher_monikerforobject(x->patcher, o) : nullptr;
}

// ---- helpers of the edits

namespace tyx::patcher {

// Null for an atom that names no box and for a box of another patcher, so an edit cannot reach
// into a different window. x itself must not be null.
t_jbox *controller_box(t_jpatchercontroller *x, const atom *a)
{
    t_jbox *b = jpatcher_asbox(jpatcher_boxfromatom(x->patcher, a));
    return b && jbox_patcher(b) == x->patcher ? b : nullptr;
}

// Two results are kept apart: the edit's error goes into rv, while the returned 0 says that the
// message was handled.
t_max_err edit_answer(atom *rv, t_max_err err)
{
    if (rv)
        atom_setlong(rv, err);
    return 0;
}

Transaction::Transaction(t_jpatchercontroller *x, const std::string &name) : x_(x), group_(nullptr)
{
    // group_ stays null when the begin fails, for instance with a null controller; the destructor
    // then ends nothing and cannot close a transaction that someone else opened.
    if (jpatchercontroller_begintransaction(x, name.c_str()) == 0)
        group_ = jpatchercontroller_toptransaction(x);
}

Transaction::~Transaction()
{
    if (group_)
        jpatchercontroller_endtransaction(x_);
}

void push_command(t_jundo_commandgroup *g, const char *message, t_atom_long argc, const atom *argv)
{
    t_jundo_command *c = jundo_command_new(nullptr, gensym(message), argc, argv);
    if (!c)
        return;
    // With no group, as after a failed begin, the command is freed and the call has no effect;
    // otherwise the group takes it over.
    if (g)
        jundo_commandgroup_push(g, &c->ob);
    else
        object_free(c);
}

} // namespace tyx::patcher
