// thispatcher forwards any message to the patcher that holds it; pcontrol
// opens, closes and enables the subpatchers connected to it and loads
// patchers by name. Both do their work on the main thread, deferred.
#include "boxes/controlboxes_internal.h"

#include <cstddef>
#include <initializer_list>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/loader.h"
#include "tyx/lockout.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// The classes, made at start-up, and the outlets a forwarded message may
// answer through, published while it runs; the built-in classes' shut-down
// puts them back.
struct patcherbox_state {
    // Filled in through new_box, which gets this field's address together with thispatcher_setup;
    // pcontrol below works the same way with its own setup.
    mclass *thispatcher = nullptr;
    // The forwarding hooks point at this field and not at the outlet itself, so a reader of the
    // hook follows one pointer more. It is null except while thispatcher_forward runs.
    outlet *out = nullptr;
    outlet *out2 = nullptr;
    mclass *pcontrol = nullptr;
};
patcherbox_state s_patcherboxes;

using namespace tyx::boxes;

// Brings a count into the 16 bits the deferring calls take: 40000 becomes 32767 and -1 becomes 0,
// where a plain cast could turn a large count negative.
int16_t short_count(t_atom_long n)
{
    return static_cast<int16_t>(n < 0 ? 0 : n > 32767 ? 32767 : n);
}

// "#P" is read at construction time, so both constructors keep the result in their patcher field;
// the binding may be another one by the time a message arrives.
object *patcher_being_built() { return gensym("#P")->s_thing; }

// ---- thispatcher

struct thispatcher {
    object ob;
    void *obex; // the extension: the box holding it, its patcher
    // Taken from "#P" when the box is made. When null, forwarded messages are dropped and saving
    // writes no window data.
    object *patcher;
    outlet *left;
    outlet *right;
    int16_t savewindow;
};

// The symbol "#Q" is bound to the newest thispatcher from the end of its constructor until its
// "end" message or its freeing, so that saved lines addressed to "#Q" reach it.
symbol *pound_q() { return gensym("#Q"); }

// Runs deferred, from thispatcher_anything. The order matters: both outlets are published before
// the message is sent, since the patcher may answer while handling it, and are withdrawn
// afterwards.
void thispatcher_forward(thispatcher *x, symbol *s, int16_t argc, atom *argv)
{
    if (!x->patcher)
        return;
    static symbol *const s_hook = gensym("g_thispatcher_out");
    static symbol *const s_hook2 = gensym("g_thispatcher_out2");
    s_patcherboxes.out = x->left;
    s_patcherboxes.out2 = x->right;
    s_hook->s_thing = reinterpret_cast<object *>(&s_patcherboxes.out);
    s_hook2->s_thing = reinterpret_cast<object *>(&s_patcherboxes.out2);
    typedmess(x->patcher, s, argc, argv);
    // Only the record is touched after the send, not x, because the message may have led to the
    // box being freed. The hooks stay bound to the two fields, which now read null.
    s_patcherboxes.out = nullptr;
    s_patcherboxes.out2 = nullptr;
}

// Does no work itself but chooses the queue. The four selectors below go to the low one, except
// that "window" takes the medium one while this box is still bound to "#Q", which is the case
// between its creation and its "end" message.
void thispatcher_anything(thispatcher *x, symbol *s, t_atom_long argc, atom *argv)
{
    static symbol *const s_replace = gensym("replace");
    static symbol *const s_patcher = gensym("patcher");
    static symbol *const s_wclose = gensym("wclose");
    static symbol *const s_window = gensym("window");
    bool low = s == s_replace || s == s_patcher || s == s_wclose ||
               (s == s_window && pound_q()->s_thing != &x->ob);
    if (low)
        defer_low(x, TYX_METHOD(thispatcher_forward), s, short_count(argc), argv);
    else
        defer_medium(x, TYX_METHOD(thispatcher_forward), s, short_count(argc), argv);
}

void thispatcher_savewindow(thispatcher *x, t_atom_long on) { x->savewindow = on ? 1 : 0; }

void thispatcher_end(thispatcher *) { pound_q()->s_thing = nullptr; }

// Writes the lines in the order in which they must be read back: "#N thispatcher" makes the box
// and binds "#Q", the optional window lines then address that box through "#Q", and "#Q end"
// releases the binding last.
void thispatcher_save(thispatcher *x, t_binbuf *b)
{
    binbuf_vinsert(b, "ss", gensym("#N"), gensym("thispatcher"));
    if (x->savewindow) {
        // The patcher writes its own window lines here, given "#Q" as their receiver; a patcher
        // whose class has no such method is passed over. The line after it restores the flag, so
        // that the next save writes the window again.
        if (x->patcher && zgetfn(x->patcher, gensym("savewindow")))
            object_method(x->patcher, gensym("savewindow"), b, pound_q());
        binbuf_vinsert(b, "ssl", pound_q(), gensym("savewindow"), t_atom_long(1));
    }
    binbuf_vinsert(b, "ss", pound_q(), gensym("end"));
}

void thispatcher_free(thispatcher *x)
{
    // The newest thispatcher must not outlive itself in "#Q".
    if (pound_q()->s_thing == &x->ob)
        pound_q()->s_thing = nullptr;
}

void thispatcher_assist(thispatcher *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, "%s", " Messages (write,dispose,etc.) to Send to Patcher");
    else if (index == 0)
        assist_text(text, "%s", " Output From window info Messages");
    else
        assist_text(text, "%s", " Pathname If patcher Is a File");
}

mclass *thispatcher_setup()
{
    mclass *c = class_new("thispatcher", TYX_METHOD(thispatcher_new), TYX_METHOD(thispatcher_free),
                          sizeof(thispatcher), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_obexoffset_set(c, offsetof(thispatcher, obex));
    class_addmethod(c, TYX_METHOD(thispatcher_anything), "anything", A_GIMME, 0);
    // This message and "end" have methods of their own, so they act on the box and are not
    // forwarded to the patcher as other selectors are.
    class_addmethod(c, TYX_METHOD(thispatcher_savewindow), "savewindow", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(thispatcher_end), "end", 0);
    class_addmethod(c, TYX_METHOD(thispatcher_save), "save", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(thispatcher_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- pcontrol

struct pcontrol {
    object ob;
    void *obex; // the extension: the box holding it, its patcher
    outlet *out;
    // Used just for its class name, which picks out the receivers in pcontrol_send. Without a
    // patcher nothing is sent.
    object *patcher;
};

// To every receiver that is an inlet of a box of the pcontrol's own
// patcher's class (a subpatcher); others are skipped.
void pcontrol_send(pcontrol *x, symbol *s, int16_t argc, atom *argv)
{
    symbol *cls = x->patcher ? object_classname(x->patcher) : nullptr;
    if (cls)
        outlet_msg(x->out, cls, s, argc, argv);
}

// Pads the arguments to the two that "setrock" is sent with: "enable 1" goes out as "setrock 1 0".
void pcontrol_do_enable(pcontrol *x, symbol *, int16_t argc, atom *argv)
{
    atom a[2];
    atom_setlong(a, argc > 0 ? atom_getlong(argv) : 0);
    atom_setlong(a + 1, argc > 1 ? atom_getlong(argv + 1) : 0);
    pcontrol_send(x, gensym("setrock"), 2, a);
}

void pcontrol_do_open(pcontrol *x, symbol *, int16_t, atom *)
{
    pcontrol_send(x, gensym("dblclick"), 0, nullptr);
}

void pcontrol_do_close(pcontrol *x, symbol *, int16_t, atom *)
{
    pcontrol_send(x, gensym("wclose"), 0, nullptr);
}

// Serves three messages, told apart by s. The first flag is false for "shroud" alone and the
// second true for "loadunique" alone. For "load foo 1 2" the name is foo, and the two atoms after
// it go along as arguments.
void pcontrol_do_load(pcontrol *x, symbol *s, int16_t argc, atom *argv)
{
    (void)x;
    if (argc < 1 || !argv || argv[0].a_type != A_SYM)
        return;
    // The previous lockout state is kept and put back, not simply cleared, so a caller that had
    // already set it finds it unchanged.
    int16_t saved = lockout_set(1);
    int16_t result = 0;
    nameload_unique(atom_getsym(argv)->s_name, static_cast<int16_t>(argc - 1), argv + 1,
                    s != gensym("shroud"), s == gensym("loadunique"), &result);
    lockout_set(saved);
}

// The typed arguments are packed into atoms because the deferred method, pcontrol_do_enable, takes
// a count and an atom list.
void pcontrol_enable(pcontrol *x, t_atom_long a, t_atom_long b)
{
    atom av[2];
    atom_setlong(av, a);
    atom_setlong(av + 1, b);
    defer_low(x, TYX_METHOD(pcontrol_do_enable), gensym("enable"), 2, av);
}

void pcontrol_open(pcontrol *x, symbol *s, t_atom_long argc, atom *argv)
{
    defer_low(x, TYX_METHOD(pcontrol_do_open), s, short_count(argc), argv);
}

void pcontrol_close(pcontrol *x, symbol *s, t_atom_long argc, atom *argv)
{
    defer_low(x, TYX_METHOD(pcontrol_do_close), s, short_count(argc), argv);
}

void pcontrol_load(pcontrol *x, symbol *s, t_atom_long argc, atom *argv)
{
    // The selector has to travel with the deferred call, since pcontrol_do_load decides by it how
    // to load.
    defer_low(x, TYX_METHOD(pcontrol_do_load), s, short_count(argc), argv);
}

// Help files open nothing in this edition.
void pcontrol_help(pcontrol *, symbol *) {}

void pcontrol_assist(pcontrol *, void *, t_atom_long io, t_atom_long, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, "%s", " Control Message to Send to Patcher Window");
    else
        assist_text(text, "%s", " Connect to Inlet of Patcher to be Controlled");
}

mclass *pcontrol_setup()
{
    mclass *c = class_new("pcontrol", TYX_METHOD(pcontrol_new), nullptr, sizeof(pcontrol), nullptr,
                          A_GIMME, 0);
    if (!c)
        return nullptr;
    class_obexoffset_set(c, offsetof(pcontrol, obex));
    class_addmethod(c, TYX_METHOD(pcontrol_enable), "enable", A_LONG, A_DEFLONG, 0);
    class_addmethod(c, TYX_METHOD(pcontrol_open), "open", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(pcontrol_close), "close", A_GIMME, 0);
    for (const char *sel : {"load", "shroud", "loadunique"})
        class_addmethod(c, TYX_METHOD(pcontrol_load), sel, A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(pcontrol_help), "help", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(pcontrol_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

} // namespace

extern "C" {

void *thispatcher_new(symbol *, t_atom_long, atom *)
{
    auto *x = static_cast<thispatcher *>(new_box(&s_patcherboxes.thispatcher, thispatcher_setup));
    if (!x)
        return nullptr;
    x->patcher = patcher_being_built();
    x->savewindow = 0;
    // Made from right to left: the right outlet first.
    x->right = outlet_new(x, nullptr);
    x->left = outlet_new(x, nullptr);
    if (!finish_box(x, 2, 1))
        return nullptr;
    // Bound only after finish_box has succeeded, so a box that could not be completed is not left
    // in "#Q". A second thispatcher simply replaces the first there, which is why thispatcher_free
    // checks before clearing.
    pound_q()->s_thing = &x->ob;
    return x;
}

void *pcontrol_new(symbol *, t_atom_long, atom *)
{
    auto *x = static_cast<pcontrol *>(new_box(&s_patcherboxes.pcontrol, pcontrol_setup));
    if (!x)
        return nullptr;
    x->patcher = patcher_being_built();
    x->out = outlet_new(x, nullptr);
    return finish_box(x, 1, 1);
}

} // extern "C"

void patcherboxes_putback() { tyx::putback(s_patcherboxes); }
