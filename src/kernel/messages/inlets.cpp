// Inlets: the extra inputs of a box, the owner's inlet chain, and the
// standard receiver methods that spread a list over a box's inputs.
#include <atomic>
#include <mutex>

#include "kernel/atoms/numconvert.h"
#include "kernel/console/post_internal.h"
#include "kernel/messages/dispatch_internal.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/objects/putback.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The inlet class, made on first use; the kernel's shut-down puts it back.
struct inlet_classes {
    mclass *cls = nullptr;
    // call_once marks this done even when class_new fails, so a failure leaves cls null and the
    // class is not tried again while the flag stays set.
    std::once_flag once{};
};
inlet_classes s_inlets;

using fn0 = void *(*)(void *);
using fn_long = void *(*)(void *, intptr_t);
using fn_long2 = void *(*)(void *, intptr_t, intptr_t);
using fn_double = void *(*)(void *, double);
using fn_gimme = void *(*)(void *, symbol *, intptr_t, atom *);

symbol *sym_fixfix()
{
    // Looked up at the first call, not at program load, and then kept.
    static symbol *s = gensym("fixfix");
    return s;
}

symbol *sym_container()
{
    static symbol *s = gensym("obex_container");
    return s;
}

const char *name_of(symbol *s) { return s ? s->s_name : "(null)"; }

// The first entry of an object's inlet chain, null for short-header objects.
inlet *chain_head(object *x) { return (x && !tyx::inout::short_header(x)) ? x->o_inlet : nullptr; }

bool is_placeholder(const inlet *x)
{
    // The real inlet class is ruled out by pointer first; only other objects pay for the class
    // name comparison. A match has the inlet layout, so callers may read its i_obex and i_next.
    return x && !tyx::inout::is_inlet(x) &&
           object_classname_compare(const_cast<inlet *>(x), sym_container());
}

// ---- the inlet class methods

void *inlet_bang(inlet *x)
{
    // A typed inlet calls the function that make_inlet looked up, without a new search. The other
    // typed paths below do the same.
    if (x->i_selector == ps_bang)
        return reinterpret_cast<fn0>(x->i_method)(x->i_receiver);
    // A null selector means the inlet passes on any message. getfn searches the receiver's class
    // at each send and gives nullfn when it finds nothing, so the result can be called unchecked.
    // The receiver's own result is dropped.
    if (!x->i_selector) {
        if (x->i_receiver)
            reinterpret_cast<fn0>(getfn(x->i_receiver, ps_bang))(x->i_receiver);
        return nullptr;
    }
    object_error(x->i_owner, "inlet: bang: wrong message %s", name_of(x->i_selector));
    return nullptr;
}

void *inlet_int(inlet *x, intptr_t n)
{
    if (x->i_selector == ps_int)
        return reinterpret_cast<fn_long>(x->i_method)(x->i_receiver, t_atom_long(n));
    // A float inlet takes an int by widening it: 5 reaches the method as 5.0. The cast to
    // fn_double matters, because i_method expects a double argument here.
    if (x->i_selector == ps_float)
        return reinterpret_cast<fn_double>(x->i_method)(x->i_receiver, double(t_atom_long(n)));
    if (!x->i_selector) {
        if (x->i_receiver)
            reinterpret_cast<fn_long>(getfn(x->i_receiver, ps_int))(x->i_receiver, t_atom_long(n));
        return nullptr;
    }
    object_error(x->i_owner, "inlet: int: wrong message or type %s", name_of(x->i_selector));
    return nullptr;
}

void *inlet_float(inlet *x, double f)
{
    if (x->i_selector == ps_float)
        return reinterpret_cast<fn_double>(x->i_method)(x->i_receiver, f);
    // The reverse conversion: an int inlet gets the float as a whole number, since its method
    // takes an intptr_t.
    if (x->i_selector == ps_int)
        return reinterpret_cast<fn_long>(x->i_method)(x->i_receiver,
                                                      tyx::numbers::float_to_long(f));
    if (!x->i_selector) {
        if (x->i_receiver)
            reinterpret_cast<fn_double>(getfn(x->i_receiver, ps_float))(x->i_receiver, f);
        return nullptr;
    }
    object_error(x->i_owner, "inlet: float: wrong message or type %s", name_of(x->i_selector));
    return nullptr;
}

void *inlet_fixfix(inlet *x, intptr_t a, intptr_t b)
{
    if (x->i_selector == sym_fixfix())
        return reinterpret_cast<fn_long2>(x->i_method)(x->i_receiver, t_atom_long(a),
                                                       t_atom_long(b));
    if (!x->i_selector) {
        if (x->i_receiver)
            reinterpret_cast<fn_long2>(getfn(x->i_receiver, sym_fixfix()))(
                x->i_receiver, t_atom_long(a), t_atom_long(b));
        return nullptr;
    }
    object_error(x->i_owner, "inlet: fixfix: wrong message or type %s", name_of(x->i_selector));
    return nullptr;
}

void *inlet_list(inlet *x, symbol *s, intptr_t argc, atom *argv)
{
    // The method gets ps_list as its selector whatever s was, so it can rely on that name.
    if (x->i_selector == ps_list)
        return reinterpret_cast<fn_gimme>(x->i_method)(x->i_receiver, ps_list, argc, argv);
    if (!x->i_selector) {
        if (x->i_receiver)
            typedmess(x->i_receiver, ps_list, int16_t(argc), argv);
        return nullptr;
    }
    object_error(x->i_owner, "inlet: list: wrong message or type");
    return nullptr;
}

void *inlet_anything(inlet *x, symbol *s, intptr_t argc, atom *argv)
{
    // Reached for selectors without a method of their own in this class. A typed inlet lets
    // through just its own selector, with the atoms unconverted; an untyped one forwards the
    // selector as it came.
    if (x->i_selector) {
        if (s == x->i_selector)
            return reinterpret_cast<fn_gimme>(x->i_method)(x->i_receiver, s, argc, argv);
        object_error(x->i_owner, "inlet: wrong message or type");
        return nullptr;
    }
    if (x->i_receiver)
        typedmess(x->i_receiver, s, int16_t(argc), argv);
    return nullptr;
}

// 0 accepts a connection from an outlet of the given type.
intptr_t inlet_checkin(inlet *x, symbol *type)
{
    symbol *sel = x->i_selector;
    // An untyped inlet accepts every outlet. A typed one needs the same type or one of the pairs
    // below: an int outlet fits a float inlet, while a bang outlet on an int inlet falls through
    // to 1, a refusal.
    if (!sel || type == sel)
        return 0;
    if (type == ps_int && sel == ps_float)
        return 0;
    if (type == ps_float && sel == ps_int)
        return 0;
    if (type == ps_list && (sel == ps_int || sel == ps_float))
        return 0;
    return 1;
}

void make_class()
{
    std::call_once(s_inlets.once, [] {
        mclass *c = class_new("inlet", nullptr, reinterpret_cast<method>(inlet_free), sizeof(inlet),
                              nullptr, 0);
        if (!c)
            return;
        // Marks instances as having the short header that struct inlet begins with. short_header()
        // is then true for an inlet, and chain_head() won't look for an o_inlet word in it.
        c->c_tiny = 1;
        class_addmethod(c, reinterpret_cast<method>(inlet_bang), "bang", 0);
        class_addmethod(c, reinterpret_cast<method>(inlet_int), "int", A_LONG, 0);
        class_addmethod(c, reinterpret_cast<method>(inlet_float), "float", A_FLOAT, 0);
        class_addmethod(c, reinterpret_cast<method>(inlet_fixfix), "fixfix", A_LONG, A_LONG, 0);
        class_addmethod(c, reinterpret_cast<method>(inlet_list), "list", A_GIMME, 0);
        class_addmethod(c, reinterpret_cast<method>(inlet_anything), "anything", A_GIMME, 0);
        class_addmethod(c, reinterpret_cast<method>(inlet_checkin), "checkin", A_SYM, 0);
        // Published last, with release order, because is_inlet and inlet_getclass read the pointer
        // without passing through call_once. A thread that sees it there also sees the methods
        // added above.
        __atomic_store_n(&s_inlets.cls, c, __ATOMIC_RELEASE);
    });
}

// A new inlet, not yet in its owner's chain; null when the owner has a short
// header (its chain lives in the header words it lacks).
inlet *make_inlet(object *owner, void *receiver, symbol *sel, symbol *msel)
{
    // Tested before anything is allocated. A null owner is allowed and gives an inlet that belongs
    // to no chain.
    if (owner && tyx::inout::short_header(owner)) {
        object_error(owner, "inlet: object has no room for inlets");
        return nullptr;
    }
    make_class();
    if (!s_inlets.cls)
        return nullptr;
    auto *x = static_cast<inlet *>(object_alloc(s_inlets.cls));
    if (!x)
        return nullptr;
    x->i_receiver = receiver;
    x->i_owner = owner;
    x->i_selector = sel;
    // The typed paths call i_method without testing it, so a missing name or receiver gets nullfn,
    // which does nothing and returns null. A name the receiver lacks also ends as nullfn, after
    // getfn has reported it.
    x->i_method = (msel && receiver) ? getfn(receiver, msel) : reinterpret_cast<method>(nullfn);
    x->i_next = nullptr;
    x->i_feeding = nullptr;
    x->i_obex = nullptr;
    x->i_position = 0;
    return x;
}

} // namespace

bool tyx::inout::is_inlet(const void *x)
{
    // Null until the first inlet is made, and then the answer is false for every pointer.
    mclass *c = __atomic_load_n(&s_inlets.cls, __ATOMIC_ACQUIRE);
    return x && c && object_class(const_cast<void *>(x)) == c;
}

extern "C" {

inlet *c_inlet_new(void *ownerv, void *receiver, symbol *sel, symbol *msel)
{
    auto *owner = static_cast<object *>(ownerv);
    inlet *x = make_inlet(owner, receiver, sel, msel);
    if (!x || !owner)
        return x;
    // New inlets go to the front of the chain, so a box makes its inlets from right to left:
    // intin(x, 2) followed by intin(x, 1) gives the chain in1, in2.
    critical_enter(nullptr);
    if (inlet *first = owner->o_inlet) {
        x->i_obex = first->i_obex;
        // The extension belongs to whichever entry is first, so it moves to the new one. It must
        // be cleared here before the placeholder is freed, or inlet_free would destroy the
        // extension along with it.
        first->i_obex = nullptr;
        if (is_placeholder(first))
            freeobject(first); // its destructor unlinks it from the chain
    }
    // The head is read again instead of using first, which may just have been freed and unlinked.
    x->i_next = owner->o_inlet;
    owner->o_inlet = x;
    critical_exit(nullptr);
    return x;
}

inlet *inlet_append(void *ownerv, void *receiver, symbol *sel, symbol *msel)
{
    auto *owner = static_cast<object *>(ownerv);
    inlet *x = make_inlet(owner, receiver, sel, msel);
    if (!x || !owner)
        return x;
    critical_enter(nullptr);
    inlet *first = owner->o_inlet;
    // The new inlet goes last, so an ordinary first entry stays first and keeps the extension. It
    // moves only when the placeholder holding it is about to go.
    if (is_placeholder(first)) {
        x->i_obex = first->i_obex;
        first->i_obex = nullptr;
        if (first->i_next)
            error("%s: inlet obex_container should be only inlet, but is not",
                  object_classname(owner)->s_name);
        freeobject(first);
    }
    // Walking the links rather than the entries makes an empty chain no special case: at then
    // still points to o_inlet itself.
    inlet **at = &owner->o_inlet;
    while (*at)
        at = &(*at)->i_next;
    *at = x;
    critical_exit(nullptr);
    return x;
}

inlet *inlet_new(void *owner, const char *sel)
{
    // A null name makes an untyped inlet.
    symbol *s = sel ? gensym(sel) : nullptr;
    return c_inlet_new(owner, owner, s, s);
}

inlet *inlet4(void *owner, void *receiver, const char *sel, const char *msel)
{
    // Keeps the accepted message apart from the method called: with sel "int" and msel "in1", an
    // int arriving here calls the receiver's in1 method.
    return c_inlet_new(owner, receiver, sel ? gensym(sel) : nullptr, msel ? gensym(msel) : nullptr);
}

static inlet *numbered_inlet(void *owner, int16_t n, symbol *sel, char prefix0, char prefix1)
{
    // One digit is all the name has room for below, and n also indexes s_names, so this test must
    // come first.
    if (n < 1 || n > 9) {
        // The mark character 0xA5, as UTF-8 so the console row stays valid text.
        post("%s external object error:", "\xC2\xA5");
        post("inlet %ld out of range", long(n));
        return nullptr;
    }
    // "in1" to "in9" and "ft1" to "ft9", looked up once each.
    static std::atomic<symbol *> s_names[2][10];
    // Row 0 holds the "in" names and row 1 the "ft" names. Two threads may both find a slot empty;
    // they store the same symbol, so no lock is needed.
    std::atomic<symbol *> &slot = s_names[prefix0 == 'i' ? 0 : 1][n];
    symbol *name = slot.load(std::memory_order_acquire);
    if (!name) {
        // For n = 3 with 'i' and 'n' this spells "in3", closed by the zero.
        char text[4] = {prefix0, prefix1, char('0' + n), 0};
        name = gensym(text);
        slot.store(name, std::memory_order_release);
    }
    return c_inlet_new(owner, owner, sel, name);
}

inlet *intin(void *owner, int16_t n) { return numbered_inlet(owner, n, ps_int, 'i', 'n'); }

inlet *floatin(void *owner, int16_t n) { return numbered_inlet(owner, n, ps_float, 'f', 't'); }

void inlet_to(inlet *x, void *receiver)
{
    // Changes the receiver alone. i_method stays as make_inlet found it, so a typed inlet calls
    // that same function on the new receiver.
    if (x)
        x->i_receiver = receiver;
}

void inlet_chain(inlet *x)
{
    // Applies just when the inlet's receiver is an outlet, which then remembers this inlet as its
    // feed from outside.
    if (x && tyx::inout::is_outlet(x->i_receiver))
        outlet_setchained(static_cast<outlet *>(x->i_receiver), x);
}

// Frees the extension the inlet holds, leaves every outlet that feeds it (so
// that nothing can call it once it is gone) and unlinks it from its owner.
void inlet_free(inlet *x)
{
    if (x->i_obex) {
        void *ext = x->i_obex;
        // Cleared before the extension is freed, so that code run by its destructor finds no
        // half-destroyed extension in this slot.
        x->i_obex = nullptr;
        freeobject(ext);
    }
    critical_enter(nullptr);
    // The head is read afresh on each pass, because outlet_rm is expected to take the node away.
    // In a feeding list d_method holds the outlet, not a function.
    while (dll *feed = x->i_feeding) {
        auto *from = reinterpret_cast<outlet *>(feed->d_method);
        outlet_rm(from, x);
        // Without this step a node that outlet_rm left in place would stay at the head and the
        // loop would never end.
        if (x->i_feeding == feed) { // the outlet did not list it: drop the node
            x->i_feeding = feed->d_next;
            freeobject(feed);
        }
    }
    if (object *owner = x->i_owner) {
        inlet **at = &owner->o_inlet;
        // Stops at the link that points to x, whether that is o_inlet or another inlet's i_next,
        // so removing the first entry needs no separate case.
        while (*at && *at != x)
            at = &(*at)->i_next;
        if (*at)
            *at = x->i_next;
        else
            bug("inlet: %s: didn't find it", object_classname(owner)->s_name);
    }
    critical_exit(nullptr);
}

t_atom_long inlet_count(void *xv)
{
    auto *x = static_cast<object *>(xv);
    if (!x)
        return 0;
    inlet *head = chain_head(x);
    if (is_placeholder(head))
        return 0;
    mclass *c = object_class(x);
    // The object itself serves as the leftmost inlet unless its class sets c_noinlet. With two
    // entries in the chain the count is 3, or 2 with c_noinlet.
    t_atom_long n = (c && c->c_noinlet) ? 0 : 1;
    for (inlet *i = head; i; i = i->i_next)
        ++n;
    return n;
}

void *inlet_nth(void *xv, t_atom_long n)
{
    auto *x = static_cast<object *>(xv);
    if (!x)
        return nullptr;
    inlet *head = chain_head(x);
    if (is_placeholder(head))
        return nullptr;
    if (n == 0)
        return x;
    if (n < 0)
        return nullptr;
    inlet *i = head;
    // Counts from 1 at the head. For n = 2 the first test lowers n to 1 and steps on, the second
    // lowers it to 0 and stops at the second entry. Running off the end gives null.
    while (i && --n > 0)
        i = i->i_next;
    return i;
}

// Does not make the class, so it gives null before the first inlet exists.
mclass *inlet_getclass(void) { return __atomic_load_n(&s_inlets.cls, __ATOMIC_ACQUIRE); }

// ---- standard receiver methods

void stdlist(void *xv, symbol *s, int16_t argc, atom *argv)
{
    auto *x = static_cast<object *>(xv);
    if (argc <= 0 || !x)
        return;
    if (tyx::inout::short_header(x)) {
        reinterpret_cast<fn_gimme>(getfn(x, ps_list))(x, s, argc, argv);
        return;
    }
    // The object's own list method takes precedence over spreading. zgetfn is used because a
    // missing one is normal here: it gives null and posts nothing.
    if (method m = zgetfn(x, ps_list)) {
        reinterpret_cast<fn_gimme>(m)(x, s, argc, argv);
        return;
    }
    // Spread: atoms 2 on to inlets 1 on, then atom 1 to the object itself.
    // An inlet's method may free the object (and its inlets) or the next
    // inlet: the spread then stops, or walks no further inlets.
    inlet *in = chain_head(x);
    if (is_placeholder(in))
        in = nullptr;
    tyx::inout::Watch box(x);
    // For the list 10 20 30, 20 goes to the first inlet and 30 to the second, and 10 reaches the
    // object last, when the other inputs are set. Atoms beyond the last inlet are dropped, and
    // inlets beyond the last atom get nothing.
    for (int16_t k = 1; k < argc && in; ++k) {
        // Read and watched before the call, since the inlet's method may free in, and its i_next
        // could no longer be read.
        inlet *next = in->i_next;
        tyx::inout::Watch after(next);
        // In the list 1 foo 7, foo sends nothing but still counts for the first inlet, so 7 goes
        // to the second.
        if (argv[k].a_type == A_LONG)
            inlet_int(in, argv[k].a_w.w_long);
        else if (argv[k].a_type == A_FLOAT)
            inlet_float(in, argv[k].a_w.w_float);
        if (!box.alive())
            return;
        in = after.alive() ? next : nullptr; // any other atom uses its inlet up
    }
    // A first atom that is not a number sends nothing to the object, though the inlets have had
    // theirs.
    if (argv[0].a_type == A_LONG)
        reinterpret_cast<fn_long>(getfn(x, ps_int))(x, argv[0].a_w.w_long);
    else if (argv[0].a_type == A_FLOAT)
        reinterpret_cast<fn_double>(getfn(x, ps_float))(x, double(argv[0].a_w.w_float));
}

// Reports every inlet but index 0 as cold and leaves *cold untouched for that one.
void stdinletinfo(void *, void *, t_atom_long index, char *cold)
{
    // The leftmost inlet's answer is the caller's to keep.
    if (cold && index != 0)
        *cold = 1;
}

void stdfloat(void *x, double f)
{
    // Serves as the float method of an object that handles ints. egetfn gives nullfn without a
    // report when there is no int method, so the float is then silently ignored.
    reinterpret_cast<fn_long>(egetfn(x, ps_int))(x, tyx::numbers::float_to_long(f));
}

void nomess(void *x, symbol *s)
{
    // The magic word is checked first because object_error is given x as an object; a bad receiver
    // gets the plain error call instead.
    if (!x || static_cast<object *>(x)->o_magic != TYX_OBJECT_MAGIC) {
        error("bad receiver");
        return;
    }
    if (!s) {
        error("bad message");
        return;
    }
    object_error(x, "doesn't understand \"%s\"", s->s_name);
}

} // extern "C"

// The class pointer and the once flag go back together. With the pointer alone cleared, call_once
// would not run again and make_inlet would return null from then on.
void inlets_putback(void) { tyx::putback(s_inlets); }
