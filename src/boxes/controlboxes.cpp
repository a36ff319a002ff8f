// loadbang, closebang and freebang turn a patcher's load, close and free into
// bangs; print writes what it receives to the console; error turns the
// console's errors back into messages.
#include "boxes/controlboxes_internal.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

using namespace tyx::boxes;

namespace {

// The classes, made at start-up, and what the key entry points registered;
// the built-in classes' shut-down puts them back.
struct controlbox_state {
    // Atomic because set_loadbang_keysdown may swap the function in one thread while a loadbang
    // reads it in another.
    std::atomic<keysdown_fn> keysdown{nullptr};
    mclass *loadbang = nullptr;
    mclass *closebang = nullptr;
    mclass *freebang = nullptr;
    mclass *print = nullptr;
    mclass *error = nullptr;
};
controlbox_state s_controlboxes;

bool keys_hold_back_loadbang()
{
    // The pointer is loaded once into a local, so the null test and the call use the same function
    // even if another is registered in between.
    keysdown_fn fn = s_controlboxes.keysdown.load(std::memory_order_acquire);
    return fn && fn();
}

// ---- loadbang, closebang, freebang: one bang outlet each

struct banger {
    object ob;
    void *obex; // the extension: the box holding it, its patcher
};

// Serves "bang" and "dblclick" of loadbang, "bang" of closebang and "freebang" of freebang. The
// struct keeps no outlet pointer, so the outlet is looked up by its index, 0.
void banger_bang(banger *x) { outlet_bang(outlet_nth(x, 0)); }

// Only the "loadbang" message asks about the keys. "bang" and "dblclick" lead straight to
// banger_bang, so a box whose load bang was held back can still be fired by hand.
void loadbang_loadbang(banger *x)
{
    if (!keys_hold_back_loadbang())
        banger_bang(x);
}

void loadbang_assist(banger *, void *, t_atom_long, t_atom_long, char *text)
{
    assist_text(text, "%s", " Outputs bang When Patcher Window is Loaded");
}

void closebang_assist(banger *, void *, t_atom_long, t_atom_long, char *text)
{
    assist_text(text, "%s", " Sends bang When Patcher Window Is Closed");
}

void freebang_assist(banger *, void *, t_atom_long, t_atom_long, char *text)
{
    assist_text(text, "%s", " Sends bang When Patcher Is Freed");
}

// Makes the part of the class that the three boxes share; each set-up then adds its own messages
// to the class returned, or passes a null on. The constructor and the free routine stay null:
// banger_new creates the boxes, and a banger has no clean-up of its own.
mclass *banger_class(const char *name, bool inlet, method assist)
{
    mclass *c = class_new(name, nullptr, nullptr, sizeof(banger), nullptr, 0);
    if (!c)
        return nullptr;
    // Tells the class where in the struct the extension pointer lies; offsetof keeps this right
    // when fields are moved.
    class_obexoffset_set(c, offsetof(banger, obex));
    if (!inlet)
        c->c_noinlet = 1; // a box without a leftmost inlet
    class_addmethod(c, assist, "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

mclass *loadbang_setup()
{
    mclass *c = banger_class("loadbang", true, TYX_METHOD(loadbang_assist));
    if (c) {
        class_addmethod(c, TYX_METHOD(loadbang_loadbang), "loadbang", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(banger_bang), "bang", 0);
        class_addmethod(c, TYX_METHOD(banger_bang), "dblclick", A_CANT, 0);
    }
    return c;
}

mclass *closebang_setup()
{
    mclass *c = banger_class("closebang", false, TYX_METHOD(closebang_assist));
    if (c)
        class_addmethod(c, TYX_METHOD(banger_bang), "bang", 0);
    return c;
}

mclass *freebang_setup()
{
    mclass *c = banger_class("freebang", false, TYX_METHOD(freebang_assist));
    if (c)
        class_addmethod(c, TYX_METHOD(banger_bang), "freebang", A_CANT, 0);
    return c;
}

// The number of inlets must agree with the flag the set-up gave to banger_class: 1 with true for
// loadbang, 0 with false for the other two.
void *banger_new(mclass **holder, mclass *(*setup)(), t_atom_long inlets)
{
    auto *x = static_cast<banger *>(new_box(holder, setup));
    if (!x)
        return nullptr;
    bangout(x);
    return finish_box(x, 1, inlets);
}

// ---- print

struct printer {
    object ob;
    void *obex; // the extension: the box holding it, its patcher
    atom name;
};

// Every line is the text of the message, posted as data: a '%' in what
// arrives is shown as itself.
void print_line(printer *x, const char *text) { object_post(x, "%s", text); }

void print_bang(printer *x) { print_line(x, "bang"); }

void print_int(printer *x, t_atom_long n)
{
    // The longest 64-bit number, -9223372036854775808, takes 20 characters and a closing zero, so
    // 32 are enough. The cast below makes the argument match %lld whatever the width of
    // t_atom_long.
    char t[32];
    std::snprintf(t, sizeof t, "%lld", static_cast<long long>(n));
    print_line(x, t);
}

void print_float(printer *x, double f)
{
    char t[TYX_POST_BUFSIZE];
    std::snprintf(t, sizeof t, "%f", f);
    print_line(x, t);
}

// The atoms as text with symbols unquoted, after the prefix, cut to the
// console's line.
void print_atoms(printer *x, const char *prefix, t_atom_long argc, atom *argv)
{
    char line[TYX_POST_BUFSIZE];
    size_t used = std::strlen(prefix);
    // A prefix that would fill the line is cut to leave one byte for the closing zero, which also
    // keeps room below at 1 or more.
    if (used >= sizeof line)
        used = sizeof line - 1;
    std::memcpy(line, prefix, used);
    // Ends the line for the case without atoms; otherwise the atoms' text starts on this byte.
    line[used] = 0;
    if (argc > 0 && argv) {
        char *rest = line + used;
        t_atom_long room = static_cast<t_atom_long>(sizeof line - used);
        atom_gettext(argc, argv, &room, &rest, ATOM_TEXT_PLAIN_SYMBOLS);
    }
    print_line(x, line);
}

// The empty prefix leaves the selector out: the list 1 2 prints as "1 2".
void print_list(printer *x, symbol *, t_atom_long argc, atom *argv)
{
    print_atoms(x, "", argc, argv);
}

// The selector goes first with a space after it: "foo 1 2" prints as it came, and "foo" alone
// prints with a trailing space.
void print_anything(printer *x, symbol *s, t_atom_long argc, atom *argv)
{
    char prefix[TYX_POST_BUFSIZE];
    std::snprintf(prefix, sizeof prefix, "%s ", s ? s->s_name : "");
    print_atoms(x, prefix, argc, argv);
}

void print_dblclick(printer *) { post_show(); }

void print_postname(printer *x, symbol **out)
{
    if (!out)
        return;
    static symbol *const s_print_name = gensym("print");
    const atom &a = x->name;
    // The default name and a typed "print" look the same here, and both give the empty symbol.
    // Other symbols are handed out as they are.
    if (a.a_type == A_SYM) {
        *out = a.a_w.w_sym == s_print_name ? gensym("") : a.a_w.w_sym;
    } else if (a.a_type == A_LONG || a.a_type == A_FLOAT) {
        char t[64] = "";
        t_atom_long size = sizeof t;
        char *p = t;
        atom_gettext(1, &x->name, &size, &p, 0);
        *out = gensym(t);
    } else {
        *out = gensym("");
    }
}

void print_assist(printer *, void *, t_atom_long, t_atom_long, char *text)
{
    assist_text(text, "%s", " Anything to be Printed in Tyx Window");
}

mclass *print_setup()
{
    mclass *c =
        class_new("print", TYX_METHOD(print_new), nullptr, sizeof(printer), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_obexoffset_set(c, offsetof(printer, obex));
    class_addmethod(c, TYX_METHOD(print_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(print_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(print_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(print_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(print_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(print_dblclick), "dblclick", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(print_postname), "postname", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(print_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- error

struct errorbox {
    object ob;
    void *obex; // the extension: the box holding it, its patcher
    // 1 while the box is on the console's list; error_int and error_free rely on it to match each
    // subscription with one removal.
    int32_t subscribed;
};

// Acts only when the state changes: 1, 5, 0 subscribes at the 1, ignores the 5 and unsubscribes at
// the 0.
void error_int(errorbox *x, t_atom_long n)
{
    if (n && !x->subscribed) {
        error_subscribe(x);
        x->subscribed = 1;
    } else if (!n && x->subscribed) {
        error_unsubscribe(x);
        x->subscribed = 0;
    }
}

// The fraction is dropped first, so 0.5 counts as 0 and turns listening off.
void error_float(errorbox *x, double f) { error_int(x, truncate(f)); }

void error_error(errorbox *x, symbol *, t_atom_long argc, atom *argv)
{
    static symbol *const s_error_sel = gensym("error");
    // outlet_anything takes a 16-bit count, so a longer message is cut to 32767 atoms. Without the
    // limit, 40000 would turn into -25536 in the cast.
    outlet_anything(outlet_nth(x, 0), s_error_sel,
                    static_cast<int16_t>(argc > 32767 ? 32767 : argc), argv);
}

void error_free(errorbox *x)
{
    // A box still listening must leave the console's list before its memory goes, or the list
    // would keep a pointer to a freed object.
    if (x->subscribed)
        error_unsubscribe(x);
    x->subscribed = 0;
}

void error_assist(errorbox *, void *, t_atom_long io, t_atom_long, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, "%s", " 1 Turns Error Listening On, 0 Turns It Off");
    else
        assist_text(text, "%s", " Error Message Output");
}

mclass *error_setup()
{
    mclass *c = class_new("error", TYX_METHOD(error_new), TYX_METHOD(error_free), sizeof(errorbox),
                          nullptr, A_DEFLONG, 0);
    if (!c)
        return nullptr;
    class_obexoffset_set(c, offsetof(errorbox, obex));
    class_addmethod(c, TYX_METHOD(error_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(error_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(error_error), "error", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(error_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

// The order here has no effect on the receiver, which looks entries up by name and follows its own
// order. Each type list ends with a 0.
const registry_entry k_entries[] = {
    {"loadbang", TYX_METHOD(loadbang_new), {0}},
    {"closebang", TYX_METHOD(closebang_new), {0}},
    {"freebang", TYX_METHOD(freebang_new), {0}},
    {"print", TYX_METHOD(print_new), {A_GIMME, 0}},
    {"pcontrol", TYX_METHOD(pcontrol_new), {A_GIMME, 0}},
    {"thispatcher", TYX_METHOD(thispatcher_new), {A_GIMME, 0}},
    {"error", TYX_METHOD(error_new), {A_DEFLONG, 0}},
};

} // namespace

extern "C" {

void *loadbang_new(void) { return banger_new(&s_controlboxes.loadbang, loadbang_setup, 1); }
void *closebang_new(void) { return banger_new(&s_controlboxes.closebang, closebang_setup, 0); }
void *freebang_new(void) { return banger_new(&s_controlboxes.freebang, freebang_setup, 0); }

void *print_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<printer *>(new_box(&s_controlboxes.print, print_setup));
    if (!x)
        return nullptr;
    if (argc > 0 && argv)
        x->name = argv[0];
    else
        atom_setsym(&x->name, gensym("print"));
    return finish_box(x, 0, 1);
}

void *error_new(t_atom_long on)
{
    auto *x = static_cast<errorbox *>(new_box(&s_controlboxes.error, error_setup));
    if (!x)
        return nullptr;
    // error_int reads this field, so it must hold 0 before the call below.
    x->subscribed = 0;
    outlet_new(x, nullptr);
    // Subscribing waits until the box is finished, so a box that fails here has not been put on
    // the console's list.
    if (!finish_box(x, 1, 1))
        return nullptr;
    error_int(x, on);
    return x;
}

} // extern "C"

namespace tyx::boxes {

const registry_entry *controlboxes_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

// Returns the function registered before, so that a caller can put it back later; null takes the
// question away again.
keysdown_fn set_loadbang_keysdown(keysdown_fn fn)
{
    return s_controlboxes.keysdown.exchange(fn, std::memory_order_acq_rel);
}

} // namespace tyx::boxes

void controlboxes_putback() { tyx::putback(s_controlboxes); }
