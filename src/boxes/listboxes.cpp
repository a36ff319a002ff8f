// The list and ordering boxes: pack combines the values of its inlets into
// one list, unpack spreads a list over its outlets, swap exchanges two
// numbers, trigger sends one input out of every outlet right to left, each
// converted to its element's kind, and bangbang turns any message into
// bangs. A box that sends several messages stops when a receiver frees it.
#include "boxes/listboxes_internal.h"

#include <cstdint>
#include <cstring>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/proxy.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

// The classes, made at start-up; the built-in classes' shut-down puts them
// back.
struct listbox_classes {
    // Each constructor passes new_box the address of its own slot here, together with the setup
    // function that builds the class. swap and fswap go through the same slot, so they share one
    // class.
    mclass *pack_class = nullptr;
    mclass *unpack_class = nullptr;
    mclass *swap_class = nullptr;
    mclass *trigger_class = nullptr;
    mclass *bangbang_class = nullptr;
};
listbox_classes s_listboxes;

using gimme_fn = void *(*)(void *, symbol *, intptr_t, atom *);
using Watch = tyx::inout::Watch;

// Atoms copied out of a box before they go out of it.
using AtomCopy = SendCopy<atom, 32>;

// The symbol is looked up on the first call and kept, so element_from_argument compares pointers
// instead of text. sym_f does the same for "f".
symbol *sym_i()
{
    static symbol *const s = gensym("i");
    return s;
}
symbol *sym_f()
{
    static symbol *const s = gensym("f");
    return s;
}

// An argument of pack and unpack as an element: "i" an int 0, "f" a float
// 0.0, any other symbol itself, a number itself; other atoms an int 0.
atom element_from_argument(const atom &a)
{
    // The result fixes more than a starting value: pack keeps the atom's type for the element's
    // lifetime, and unpack copies it as the type of the outlet. The arguments "i f foo 5" give int
    // 0, float 0.0, the symbol foo and int 5.
    atom e;
    if (a.a_type == A_SYM && a.a_w.w_sym == sym_i())
        atom_setlong(&e, 0);
    else if (a.a_type == A_SYM && a.a_w.w_sym == sym_f())
        atom_setfloat(&e, 0.0);
    else if (a.a_type == A_LONG || a.a_type == A_FLOAT || a.a_type == A_SYM)
        e = a;
    else
        atom_setlong(&e, 0);
    return e;
}

// Element counts are kept in 16 bits. 40000 arguments are cut to 32767, where a plain cast would
// give -25536; the arguments past the limit are ignored. Callers pass at least 1, so there is no
// lower bound here.
int16_t clamp_count(t_atom_long n) { return int16_t(n > INT16_MAX ? INT16_MAX : n); }

// ---- pack

struct pack {
    object ob;
    int16_t count;
    // Owned by the box and released in pack_free. pack_new sets the type of each atom; after that
    // the put functions write the value word and leave the type alone.
    atom *elements;
    void **proxies;   // count - 1 of them, for inlets 1 on
    // The proxies get this field's address in pack_new. The handlers read it through pack_inlet to
    // learn which element a message is meant for.
    int32_t inletnum; // the inlet of the message being handled
};

// The conversions into an element, which keeps its type.
void put_long(atom &e, t_atom_long n)
{
    // An incoming 5 is stored as 5 in an int element, as 5.0 in a float element, and as the empty
    // symbol in a symbol element. The type must stay as it is, because pack_output and pack_nth
    // choose the kind of message from it.
    if (e.a_type == A_LONG)
        e.a_w.w_long = n;
    else if (e.a_type == A_FLOAT)
        e.a_w.w_float = float(n);
    else
        e.a_w.w_sym = sym_empty();
}

void put_float(atom &e, double f)
{
    // The element's type decides, not the value's: an int element drops the fraction through
    // truncate, and a symbol element ends up with the empty symbol instead of keeping its old one.
    if (e.a_type == A_LONG)
        e.a_w.w_long = truncate(f);
    else if (e.a_type == A_FLOAT)
        e.a_w.w_float = float(f);
    else
        e.a_w.w_sym = sym_empty();
}

void put_symbol(atom &e, symbol *s)
{
    // A symbol has no numeric value, so it resets a number element: foo sent to an element holding
    // 7 leaves 0 there, not 7.
    if (e.a_type == A_SYM)
        e.a_w.w_sym = s;
    else if (e.a_type == A_LONG)
        e.a_w.w_long = 0;
    else
        e.a_w.w_float = 0.0f;
}

void put_atom(atom &e, const atom &a)
{
    // Conversion takes two steps: the type of the incoming atom picks the put function, and that
    // function looks at the type of the element.
    if (a.a_type == A_LONG)
        put_long(e, a.a_w.w_long);
    else if (a.a_type == A_FLOAT)
        put_float(e, a.a_w.w_float);
    else if (a.a_type == A_SYM)
        put_symbol(e, a.a_w.w_sym);
    else
        put_symbol(e, sym_empty()); // 0, 0.0 or the empty symbol
}

int32_t pack_inlet(pack *x) { return x->inletnum; }

void pack_output(pack *x)
{
    // The elements are copied before the send because a receiver may send back into this box and
    // change them, or free the box, while the message is still travelling. Nothing of x is read
    // after the send.
    AtomCopy copy(x->elements, size_t(x->count));
    if (!copy.size())
        return;
    atom *av = copy.data();
    // A symbol in front becomes the name of the message and the rest its arguments: the elements
    // foo 1 2 go out as the message foo with 1 and 2. With a number in front, the whole copy goes
    // out as a list.
    if (av[0].a_type == A_SYM)
        outlet_anything(x->ob.o_outlet, av[0].a_w.w_sym, int16_t(x->count - 1), av + 1);
    else
        outlet_list(x->ob.o_outlet, sym_list(), x->count, av);
}

void pack_bang(pack *x)
{
    // The left inlet alone triggers output; a bang in another inlet does nothing.
    if (pack_inlet(x) == 0)
        pack_output(x);
}

void pack_int(pack *x, t_atom_long n)
{
    // pack_float and pack_symbol follow the same pattern: find the element of the inlet, convert
    // the value into it, and send the list if the inlet was the left one. The range check must
    // come before the element is touched.
    int32_t i = pack_inlet(x);
    if (i >= x->count)
        return;
    put_long(x->elements[i], n);
    if (i == 0)
        pack_output(x);
}

void pack_float(pack *x, double f)
{
    int32_t i = pack_inlet(x);
    if (i >= x->count)
        return;
    put_float(x->elements[i], f);
    if (i == 0)
        pack_output(x);
}

void pack_symbol(pack *x, symbol *s)
{
    int32_t i = pack_inlet(x);
    if (i >= x->count)
        return;
    put_symbol(x->elements[i], s);
    if (i == 0)
        pack_output(x);
}

// The atoms into elements i, i + 1, ... up to the last; the rest is dropped.
void pack_store(pack *x, int32_t i, t_atom_long argc, const atom *argv)
{
    // The test on i + k keeps the writes inside the elements. With three elements, the list 7 8 9
    // in inlet 1 puts 7 in the second and 8 in the third, and 9 is dropped. An inlet number past
    // the end stores nothing, so pack_list and pack_set need no check of their own.
    for (t_atom_long k = 0; k < argc && i + k < x->count; ++k)
        put_atom(x->elements[i + k], argv[k]);
}

void pack_list(pack *x, symbol *, t_atom_long argc, atom *argv)
{
    int32_t i = pack_inlet(x);
    pack_store(x, i, argc, argv);
    // An empty list in the left inlet stores nothing but still gets here, so it acts like a bang.
    if (i == 0)
        pack_output(x);
}

void pack_set(pack *x, symbol *, t_atom_long argc, atom *argv)
{
    // Stores as pack_list does, but sends nothing, even from the left inlet.
    pack_store(x, pack_inlet(x), argc, argv);
}

void pack_anything(pack *x, symbol *s, t_atom_long argc, atom *argv)
{
    // A list that arrives here is passed on, so that the word "list" is not itself stored as an
    // element.
    if (s == sym_list()) {
        pack_list(x, s, argc, argv);
        return;
    }
    int32_t i = pack_inlet(x);
    if (i >= x->count)
        return;
    // The message's name counts as the first item, so its arguments start one element further on.
    // In a pack of three ints, "foo 1 2" in the left inlet gives 0 1 2, since foo turns into 0 in
    // an int element.
    pack_store(x, i + 1, argc, argv);
    put_symbol(x->elements[i], s);
    if (i == 0)
        pack_output(x);
}

void pack_nth(pack *x, t_atom_long n)
{
    // n counts from 1, unlike the index into elements. A number outside 1 to count sends nothing,
    // and the inlet the message came through plays no part.
    if (n < 1 || n > x->count)
        return;
    // A local copy, so the type tested below and the value sent belong together. A symbol element
    // goes out as a message without arguments.
    const atom e = x->elements[n - 1];
    if (e.a_type == A_LONG)
        outlet_int(x->ob.o_outlet, e.a_w.w_long);
    else if (e.a_type == A_FLOAT)
        outlet_float(x->ob.o_outlet, e.a_w.w_float);
    else if (e.a_type == A_SYM)
        outlet_anything(x->ob.o_outlet, e.a_w.w_sym, 0, nullptr);
}

void pack_send(pack *x, symbol *, t_atom_long argc, atom *argv)
{
    // Ignored in the other inlets, like a bang.
    if (pack_inlet(x) != 0)
        return;
    if (argc < 1 || argv[0].a_type != A_SYM) {
        object_error(x, "missing or incorrect arguments to send");
        return;
    }
    // The argument names the receiver: whatever object is bound to that symbol at this moment.
    // When nothing is bound the message is dropped without an error, unlike a missing or wrong
    // argument.
    object *thing = argv[0].a_w.w_sym->s_thing;
    if (!thing)
        return;
    AtomCopy copy(x->elements, size_t(x->count));
    if (!copy.size())
        return;
    atom *av = copy.data();
    // The same split as in pack_output, but addressed to the object and not to an outlet. In the
    // list case the method is fetched and called directly, so the cast to gimme_fn has to match
    // the arguments given: object, symbol, count, atoms.
    if (av[0].a_type == A_SYM)
        typedmess(thing, av[0].a_w.w_sym, int16_t(x->count - 1), av + 1);
    else
        reinterpret_cast<gimme_fn>(getfn(thing, sym_list()))(thing, sym_list(), x->count, av);
}

// A preset box that is collecting keeps a binbuf in the thing of "_preset":
// one message goes in with the pack, its class name, "list" and every
// element, as they are, however many there are.
void pack_preset(pack *x)
{
    static symbol *const s_preset = gensym("_preset");
    static symbol *const s_binbuf = gensym("binbuf");
    object *b = s_preset->s_thing;
    // The name may be unbound, or bound to an object of another class, so the class is checked
    // before the pointer is treated as a binbuf below.
    if (!b || object_classname(b) != s_binbuf)
        return;
    // Four atoms besides the elements: the box, its class name, "list" and the closing semicolon.
    // Three elements make 7 atoms, with the elements at 3 to 5 and the semicolon at 6.
    size_t n = size_t(x->count) + 4;
    AtomCopy line(n);
    if (!line.size())
        return;
    atom *av = line.data();
    atom_setobj(&av[0], x);
    atom_setsym(&av[1], object_classname(x));
    atom_setsym(&av[2], sym_list());
    std::memcpy(av + 3, x->elements, sizeof(atom) * size_t(x->count));
    // The atom is cleared before its type is set, so the semicolon carries no leftover value.
    av[n - 1] = atom{};
    av[n - 1].a_type = A_SEMI;
    tyx::files::binbuf_addatoms(reinterpret_cast<t_binbuf *>(b), t_atom_long(n), av, true, false);
}

const char *type_name(const atom &e)
{
    switch (e.a_type) {
    case A_LONG:
        return "int";
    case A_FLOAT:
        return "float";
    case A_SYM:
        return "symbol";
    default:
        return "???";
    }
}

void pack_assist(pack *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_OUTLET) {
        assist_text(text, "Combined list from Inputs");
        return;
    }
    if (index < 0 || index >= x->count) {
        assist_text(text, "%s", "");
        return;
    }
    // The text follows the element's type: the second inlet of a pack made with "i f" reads "float
    // to be Element 2 In List". Element numbers in the text start at 1, while index starts at 0.
    const char *t = type_name(x->elements[index]);
    if (index == 0)
        assist_text(text, "%s to be Element 1 In List, Causes Output", t);
    else
        assist_text(text, "%s to be Element %ld In List", t, long(index) + 1);
}

void pack_free(pack *x)
{
    if (x->proxies) {
        // There is one proxy fewer than elements, so the loop ends at i + 1 == count. pack_new
        // leaves count at 0 until both arrays exist, so freeing a half-made box skips this loop
        // and still releases the arrays. The test of each entry covers a proxy that was not made.
        for (int16_t i = 0; i + 1 < x->count; ++i)
            if (x->proxies[i])
                freeobject(x->proxies[i]);
        sysmem_freeptr(x->proxies);
    }
    if (x->elements)
        sysmem_freeptr(x->elements);
}

mclass *pack_setup()
{
    mclass *c = class_new("pack", TYX_METHOD(pack_new), TYX_METHOD(pack_free), sizeof(pack),
                          nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(pack_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(pack_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(pack_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(pack_symbol), "symbol", A_SYM, 0);
    class_addmethod(c, TYX_METHOD(pack_list), "list", A_GIMME, 0);
    // "set" stores without output and "list" stores with it; they have separate handlers over the
    // same pack_store.
    class_addmethod(c, TYX_METHOD(pack_set), "set", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(pack_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(pack_send), "send", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(pack_nth), "nth", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(pack_preset), "preset", 0);
    class_addmethod(c, TYX_METHOD(pack_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- unpack

struct unpack_element {
    // The atom as it came in, before conversion for the outlet. unpack_bang sends it again, and
    // element_send converts it again. It starts as the element's argument, so a bang has values to
    // send before any input.
    atom last;
    int16_t type; // A_LONG, A_FLOAT, or A_SYM for an element that passes any
    outlet *out;
};

struct unpack {
    object ob;
    int16_t count;
    // Owned by the box and released in unpack_free. Index 0 belongs to the leftmost outlet.
    unpack_element *elements;
};

void element_send(unpack_element &e, const atom &a)
{
    // Stored before the send, because the receiver may free the box, and e lies in the box's
    // memory. Each branch below makes one send and touches e no more after it.
    e.last = a;
    switch (e.type) {
    case A_LONG:
        // The outlet is an int outlet, so it sends an int whatever came in: a float loses its
        // fraction through truncate, and a symbol gives 0. The float case below works the same way
        // and gives 0.0 for a symbol.
        outlet_int(e.out, a.a_type == A_LONG    ? a.a_w.w_long
                          : a.a_type == A_FLOAT ? truncate(a.a_w.w_float)
                                                : 0);
        break;
    case A_FLOAT:
        outlet_float(e.out, a.a_type == A_FLOAT  ? double(a.a_w.w_float)
                            : a.a_type == A_LONG ? double(a.a_w.w_long)
                                                 : 0.0);
        break;
    default:
        // An element made from another symbol has an untyped outlet, so the atom's own type picks
        // the message and nothing is converted.
        if (a.a_type == A_LONG)
            outlet_int(e.out, a.a_w.w_long);
        else if (a.a_type == A_FLOAT)
            outlet_float(e.out, a.a_w.w_float);
        else if (a.a_type == A_SYM)
            outlet_anything(e.out, a.a_w.w_sym, 0, nullptr);
        break;
    }
}

// Elements from..0 receive av[from]..av[0], right to left; stops when a
// receiver frees the box.
void unpack_spread(unpack *x, t_atom_long from, const atom *av)
{
    // from must be below count, and av must hold from + 1 atoms outside the box, as the callers'
    // copies do. The watch is asked after each send, before x->elements is read again.
    Watch alive(x);
    for (t_atom_long k = from; k >= 0; --k) {
        element_send(x->elements[k], av[k]);
        if (!alive.alive())
            return;
    }
}

void unpack_list(unpack *x, symbol *, t_atom_long argc, atom *argv)
{
    // The shorter of the two lengths: with three outlets the list 7 8 sends 8 from the middle
    // outlet, then 7 from the left one. The right outlet stays silent and keeps its last value.
    t_atom_long n = argc < x->count ? argc : x->count;
    if (n <= 0)
        return;
    // The sends may run code that reuses the sender's atoms, so the spread works on a copy.
    AtomCopy copy(argv, size_t(n));
    if (copy.size())
        unpack_spread(x, n - 1, copy.data());
}

void unpack_int(unpack *x, t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    // A single number is for the first element; the others neither send nor change.
    element_send(x->elements[0], a);
}

void unpack_float(unpack *x, double f)
{
    atom a;
    atom_setfloat(&a, f);
    element_send(x->elements[0], a);
}

void unpack_anything(unpack *x, symbol *s, t_atom_long argc, atom *argv)
{
    // The message's name takes the first element, which leaves count - 1 for arguments. With three
    // outlets "foo 1 2 3" becomes foo 1 2, sent as 2, 1, foo; the 3 is dropped.
    t_atom_long n = argc < x->count - 1 ? argc : x->count - 1;
    if (n < 0)
        n = 0;
    AtomCopy copy(size_t(n) + 1);
    if (!copy.size())
        return;
    atom *av = copy.data();
    atom_setsym(&av[0], s);
    for (t_atom_long k = 0; k < n; ++k)
        av[k + 1] = argv[k];
    unpack_spread(x, n, av);
}

void unpack_bang(unpack *x)
{
    // The values are gathered before the first send. If a receiver sends new input to this box on
    // the way, the rest of this pass still uses the values held when the bang came.
    AtomCopy values(size_t(x->count));
    if (!values.size())
        return;
    for (int16_t k = 0; k < x->count; ++k)
        values.data()[k] = x->elements[k].last;
    unpack_spread(x, x->count - 1, values.data());
}

void unpack_assist(unpack *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, "List to be Unpacked");
    else
        assist_text(text, "Element %ld of List", long(index) + 1);
}

void unpack_free(unpack *x)
{
    if (x->elements)
        sysmem_freeptr(x->elements);
}

mclass *unpack_setup()
{
    mclass *c = class_new("unpack", TYX_METHOD(unpack_new), TYX_METHOD(unpack_free), sizeof(unpack),
                          nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(unpack_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(unpack_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(unpack_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(unpack_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(unpack_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(unpack_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- swap

struct swap {
    object ob;
    // left and right are unions without a type of their own: leftfloat and rightfloat tell which
    // member holds the value. Value and flag have to change together, or the bits of one type are
    // read as the other.
    word left;
    word right;
    // The left outlet needs no field: it is made last and is reached through ob.o_outlet.
    outlet *rightout;
    // Set when the box is made, 0 for swap and 1 for fswap, and constant from then on. rightfloat,
    // in contrast, follows the last number received for the right value.
    char leftfloat;
    char rightfloat;
};

void swap_bang(swap *x)
{
    // The left value goes out of the right outlet first, then the right value out of the left
    // outlet: with 3 on the left and 7 on the right, the right outlet sends 3 and the left one 7.
    // The right value is read after the first send, so a receiver that sets it during that send
    // changes what goes out second.
    Watch alive(x);
    if (x->leftfloat)
        outlet_float(x->rightout, x->left.w_float);
    else
        outlet_int(x->rightout, x->left.w_long);
    if (!alive.alive())
        return;
    if (x->rightfloat)
        outlet_float(x->ob.o_outlet, x->right.w_float);
    else
        outlet_int(x->ob.o_outlet, x->right.w_long);
}

void swap_int(swap *x, t_atom_long n)
{
    // The input is converted to the box's left type, not the other way round: 4 is kept as 4.0 in
    // an fswap and as 4 in a swap.
    if (x->leftfloat)
        x->left.w_float = float(n);
    else
        x->left.w_long = n;
    swap_bang(x);
}

void swap_float(swap *x, double f)
{
    if (x->leftfloat)
        x->left.w_float = float(f);
    else
        x->left.w_long = truncate(f);
    swap_bang(x);
}

void swap_in1(swap *x, t_atom_long n)
{
    // Sets the right value without output, and makes it an int even if it was a float before.
    // swap_ft1 is the counterpart.
    x->right.w_long = n;
    x->rightfloat = 0;
}

void swap_ft1(swap *x, double f)
{
    x->right.w_float = float(f);
    x->rightfloat = 1;
}

void swap_assist(swap *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, index == 0 ? " Sets Value for Right Outlet, Causes Output"
                                     : " Sets Value for Left Outlet");
    else
        assist_text(text, index == 0 ? " Value From Right Inlet" : " Value From Left Inlet");
}

mclass *swap_setup()
{
    mclass *c = class_new("swap", TYX_METHOD(swap_new), nullptr, sizeof(swap), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(swap_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(swap_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(swap_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(swap_in1), "in1", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(swap_ft1), "ft1", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(swap_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- trigger

enum : int16_t {
    // Passes the input on with little change. Elements get this kind from an unreplaced
    // placeholder argument, and fire handles it in its default case.
    T_PASS = 0,
    T_CONST_INT = 1,
    T_CONST_FLOAT = 2,
    T_CONST_SYM = 3,
    T_INT = 5,
    T_FLOAT = 6,
    T_SYMBOL = 7,
    T_LIST = 8,
    T_BANG = -1
};

struct trigger_element {
    int16_t kind;
    // Meaningful for the three constant kinds, where kind tells which member is set; zero for the
    // others.
    word constant;
    outlet *out;
};

struct trigger {
    object ob;
    int16_t count;
    // Owned by the box and released in trigger_free. In the order of the arguments, index 0 at the
    // left outlet.
    trigger_element *elements;
};

// What came in: its kind, and N and X, its integer and float values.
enum class Input { integer, real, list, bang, other };

struct incoming {
    Input kind;
    // Both number forms are worked out once, before the sends, so fire picks the one an outlet
    // needs. For a list they come from its first atom; for a bang or another message they are 0.
    t_atom_long n;
    float f;
    symbol *s;
    int16_t argc;
    // Must stay valid until the last outlet has sent, which is why lists and other messages are
    // copied before trigger_fire.
    atom *argv;
};

void fire(const trigger_element &e, const incoming &in)
{
    // One call makes one send, and e is not read after it, so the receiver may free the box during
    // that send.
    outlet *o = e.out;
    const bool number = in.kind == Input::integer || in.kind == Input::real;
    switch (e.kind) {
    case T_INT:
        // A list counts as its first atom: 5 6 7 gives 5. A bang or any other message gives 0.
        outlet_int(o, (number || in.kind == Input::list) ? in.n : 0);
        break;
    case T_FLOAT:
        outlet_float(o, (number || in.kind == Input::list) ? in.f : 0.0);
        break;
    case T_BANG:
        outlet_bang(o);
        break;
    case T_SYMBOL:
        // A number has no symbol form, so it is replaced by the empty symbol. A list keeps its
        // atoms as the arguments of a message named by the empty symbol.
        if (number)
            outlet_anything(o, sym_empty(), 0, nullptr);
        else if (in.kind == Input::list)
            outlet_anything(o, sym_empty(), in.argc, in.argv);
        else if (in.kind == Input::bang)
            outlet_bang(o);
        else
            outlet_anything(o, in.s, in.argc, in.argv);
        break;
    case T_LIST: {
        // A lone number is wrapped as a list of one, so 5 leaves as a list holding 5. A bang stays
        // a bang, and other messages keep their name and arguments.
        atom a;
        if (in.kind == Input::integer) {
            atom_setlong(&a, in.n);
            outlet_list(o, sym_list(), 1, &a);
        } else if (in.kind == Input::real) {
            atom_setfloat(&a, in.f);
            outlet_list(o, sym_list(), 1, &a);
        } else if (in.kind == Input::list) {
            outlet_list(o, sym_list(), in.argc, in.argv);
        } else if (in.kind == Input::bang) {
            outlet_bang(o);
        } else {
            outlet_anything(o, in.s, in.argc, in.argv);
        }
        break;
    }
    case T_CONST_INT:
        outlet_int(o, e.constant.w_long);
        break;
    case T_CONST_FLOAT:
        outlet_float(o, e.constant.w_float);
        break;
    case T_CONST_SYM:
        outlet_anything(o, e.constant.w_sym, 0, nullptr);
        break;
    default: // pass-through
        if (in.kind == Input::integer)
            outlet_int(o, in.n);
        else if (in.kind == Input::real)
            outlet_float(o, in.f);
        else if (in.kind == Input::list) {
            // Reading the first atom needs a list that is not empty; trigger_list makes sure of
            // that. A list led by a number shrinks to that number, so 5 6 7 goes out as 5. One led
            // by a symbol goes out whole under the empty symbol, and with any other first atom
            // nothing is sent.
            int16_t t = in.argv[0].a_type;
            if (t == A_LONG)
                outlet_int(o, in.n);
            else if (t == A_FLOAT)
                outlet_float(o, in.f);
            else if (t == A_SYM)
                outlet_anything(o, sym_empty(), in.argc, in.argv);
        } else if (in.kind == Input::bang)
            outlet_bang(o);
        else
            outlet_anything(o, in.s, in.argc, in.argv);
        break;
    }
}

void trigger_fire(trigger *x, const incoming &in)
{
    // With a single outlet nothing is read from the box after the send, so no watch is needed.
    if (x->count == 1) {
        fire(x->elements[0], in);
        return;
    }
    Watch alive(x);
    // Runs from the last element to the first, which is right to left at the outlets. With a count
    // of 0 the body never runs.
    for (int16_t k = x->count; k-- > 0;) {
        fire(x->elements[k], in);
        if (!alive.alive())
            return;
    }
}

void trigger_int(trigger *x, t_atom_long n)
{
    // The integer is kept beside its float form because a 32-bit float cannot hold every integer:
    // 16777217 becomes 16777216.0. Int outlets send n and lose nothing.
    trigger_fire(x, incoming{Input::integer, n, float(n), sym_int(), 0, nullptr});
}

void trigger_float(trigger *x, double f)
{
    trigger_fire(x, incoming{Input::real, truncate(f), float(f), sym_float(), 0, nullptr});
}

void trigger_bang(trigger *x)
{
    trigger_fire(x, incoming{Input::bang, 0, 0.0f, sym_bang(), 0, nullptr});
}

void trigger_list(trigger *x, symbol *, t_atom_long argc, atom *argv)
{
    // An empty list sends nothing at all. Past this point there is a first atom, which the code
    // below and the pass-through case of fire rely on.
    if (argc <= 0 || !argv)
        return;
    AtomCopy copy(argv, size_t(argc));
    if (!copy.size())
        return;
    const atom &a = copy.data()[0];
    // When the first atom is neither int nor float, both stay 0, and that is what int and float
    // outlets send for such a list.
    t_atom_long n = 0;
    float f = 0.0f;
    if (a.a_type == A_LONG) {
        n = a.a_w.w_long;
        f = float(n);
    } else if (a.a_type == A_FLOAT) {
        f = a.a_w.w_float;
        n = truncate(f);
    }
    trigger_fire(x, incoming{Input::list, n, f, sym_list(), int16_t(copy.size()), copy.data()});
}

void trigger_anything(trigger *x, symbol *s, t_atom_long argc, atom *argv)
{
    // Unlike an empty list, a message without arguments still has its name to send, so an empty
    // copy does not end the call here.
    AtomCopy copy(argv, argv ? size_t(argc) : 0);
    trigger_fire(x, incoming{Input::other, 0, 0.0f, s, int16_t(copy.size()), copy.data()});
}

void trigger_assist(trigger *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET) {
        assist_text(text, "Message to be Fanned to Multiple Outputs");
        return;
    }
    if (index < 0 || index >= x->count) {
        assist_text(text, "%s", "");
        return;
    }
    const trigger_element &e = x->elements[index];
    // Outlets fire right to left, so the numbers run against the index: of three outlets, index 2
    // shows 1 and index 0 shows 3.
    long order = long(x->count - index);
    switch (e.kind) {
    case T_CONST_INT:
        assist_text(text, "Output Order %ld (%ld)", order, long(e.constant.w_long));
        break;
    case T_CONST_FLOAT:
        assist_text(text, "Output Order %ld (%f)", order, double(e.constant.w_float));
        break;
    case T_CONST_SYM:
        assist_text(text, "Output Order %ld (%s)", order, e.constant.w_sym->s_name);
        break;
    default: {
        const char *d = e.kind == T_INT      ? "int"
                        : e.kind == T_FLOAT  ? "float"
                        : e.kind == T_SYMBOL ? "symbol"
                        : e.kind == T_LIST   ? "list"
                        : e.kind == T_BANG   ? "bang"
                                             : "anything";
        assist_text(text, "Output Order %ld (%s)", order, d);
        break;
    }
    }
}

void trigger_free(trigger *x)
{
    if (x->elements)
        sysmem_freeptr(x->elements);
}

mclass *trigger_setup()
{
    mclass *c = class_new("trigger", TYX_METHOD(trigger_new), TYX_METHOD(trigger_free),
                          sizeof(trigger), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(trigger_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(trigger_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(trigger_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(trigger_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(trigger_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(trigger_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// An unreplaced argument placeholder: "#" and one digit.
bool is_placeholder(symbol *s)
{
    const char *n = s->s_name;
    // The tests run in order and stop at the first mismatch, so nothing past the end of a short
    // name is read. "#1" passes; "#" and "#12" do not.
    return n[0] == '#' && n[1] >= '0' && n[1] <= '9' && n[2] == 0;
}

// The element of one argument, and the type of its outlet (null: untyped);
// false for an atom that makes no element.
bool trigger_element_of(const atom &a, trigger_element &e, symbol *&type)
{
    // Defaults for the branches that set neither: constant 0, and an untyped outlet, as for "l",
    // "s" and placeholders.
    e.constant.w_long = 0;
    type = nullptr;
    if (a.a_type == A_LONG) {
        e.kind = T_CONST_INT;
        e.constant.w_long = a.a_w.w_long;
        type = sym_int();
        return true;
    }
    if (a.a_type == A_FLOAT) {
        e.kind = T_CONST_FLOAT;
        e.constant.w_float = a.a_w.w_float;
        type = sym_float();
        return true;
    }
    if (a.a_type != A_SYM || !a.a_w.w_sym)
        return false;
    symbol *s = a.a_w.w_sym;
    const char *n = s->s_name;
    // Single letters choose a conversion. A letter without a case leaves the switch and becomes a
    // constant symbol below, as longer words do.
    if (n[0] && !n[1]) {
        switch (n[0]) {
        case 'i':
            e.kind = T_INT;
            type = sym_int();
            return true;
        case 'f':
            e.kind = T_FLOAT;
            type = sym_float();
            return true;
        case 'l':
            e.kind = T_LIST;
            return true;
        case 's':
            e.kind = T_SYMBOL;
            return true;
        case 'b':
            e.kind = T_BANG;
            type = sym_bang();
            return true;
        default:
            break;
        }
    }
    if (is_placeholder(s)) {
        e.kind = T_PASS;
        return true;
    }
    e.kind = T_CONST_SYM;
    e.constant.w_sym = s;
    // The outlet of a constant symbol is typed with that symbol's name, so "foo" gives an outlet
    // of type foo. Names that begin with "get" are left untyped.
    type = std::strncmp(n, "get", 3) == 0 ? nullptr : s;
    return true;
}

// ---- bangbang

struct bangbang {
    object ob;
    // Owned by the box and released in bangbang_free.
    outlet **outs; // index 0 the rightmost
    t_atom_long count;
};

void bangbang_bang(bangbang *x)
{
    Watch alive(x);
    // Index 0 is the rightmost outlet, so counting upwards sends right to left. The watch ends the
    // loop before x is read again if a receiver has freed the box.
    for (t_atom_long k = 0; k < x->count; ++k) {
        outlet_bang(x->outs[k]);
        if (!alive.alive())
            return;
    }
}

// The value is dropped; each of these handlers exists to match the arguments its message is called
// with.
void bangbang_int(bangbang *x, t_atom_long) { bangbang_bang(x); }
void bangbang_float(bangbang *x, double) { bangbang_bang(x); }
void bangbang_anything(bangbang *x, symbol *, t_atom_long, atom *) { bangbang_bang(x); }

void bangbang_assist(bangbang *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    // Here index counts from the left, the reverse of outs: of three outlets, index 2 fires first
    // and index 0 last. With a single outlet the first test wins, and it reads "First bang
    // Output".
    if (io == ASSIST_INLET)
        assist_text(text, "Any Message, Repeated as One or More bangs");
    else if (index == x->count - 1)
        assist_text(text, "First bang Output");
    else if (index == 0)
        assist_text(text, "Last bang Output");
    else
        assist_text(text, "bang Output After Right Outlet");
}

void bangbang_free(bangbang *x)
{
    if (x->outs)
        sysmem_freeptr(x->outs);
}

mclass *bangbang_setup()
{
    mclass *c = class_new("bangbang", TYX_METHOD(bangbang_new), TYX_METHOD(bangbang_free),
                          sizeof(bangbang), nullptr, A_DEFLONG, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(bangbang_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(bangbang_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(bangbang_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(bangbang_anything), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(bangbang_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    register_box_class(c);
    return c;
}

// Several names lead to one constructor: "list" makes a pack, "t" a trigger and "b" a bangbang.
// "fswap" has its own constructor but makes a box of the swap class.
const registry_entry k_entries[] = {
    {"pack", TYX_METHOD(pack_new), {A_GIMME, 0}},
    {"unpack", TYX_METHOD(unpack_new), {A_GIMME, 0}},
    {"swap", TYX_METHOD(swap_new), {A_GIMME, 0}},
    {"fswap", TYX_METHOD(fswap_new), {A_GIMME, 0}},
    {"trigger", TYX_METHOD(trigger_new), {A_GIMME, 0}},
    {"t", TYX_METHOD(trigger_new), {A_GIMME, 0}},
    {"list", TYX_METHOD(pack_new), {A_GIMME, 0}},
    {"bangbang", TYX_METHOD(bangbang_new), {A_DEFLONG, 0}},
    {"b", TYX_METHOD(bangbang_new), {A_DEFLONG, 0}},
};

// Two int elements 0 and 0, when a box is made without arguments.
const atom k_two_ints[2] = {{A_LONG, 0, {0}}, {A_LONG, 0, {0}}};

} // namespace

extern "C" {

void *pack_new(symbol *, t_atom_long argc, atom *argv)
{
    // Points at the caller's atoms or at the shared default; either way the atoms are just read,
    // and element_from_argument makes the box's own.
    const atom *args = argv;
    if (argc <= 0 || !argv) {
        args = k_two_ints;
        argc = 2;
    }
    int16_t count = clamp_count(argc);
    auto *x = static_cast<pack *>(new_box(&s_listboxes.pack_class, pack_setup));
    if (!x)
        return nullptr;
    // Stays 0 until both arrays exist, so that pack_free, called through freeobject on a failure,
    // does not walk a proxy array that is missing.
    x->count = 0;
    x->elements = static_cast<atom *>(sysmem_newptr(t_atom_long(sizeof(atom)) * count));
    // A pack of one element has no extra inlets, so it needs no proxy array, and null is not a
    // failure then. The array is cleared so that pack_free can tell an entry never filled.
    x->proxies =
        count > 1
            ? static_cast<void **>(sysmem_newptrclear(t_atom_long(sizeof(void *)) * (count - 1)))
            : nullptr;
    if (!x->elements || (count > 1 && !x->proxies)) {
        freeobject(x);
        return nullptr;
    }
    x->count = count;
    for (int16_t i = 0; i < count; ++i)
        x->elements[i] = element_from_argument(args[i]);
    outlet_new(x, nullptr);
    // Proxies stand to the left of those made before them: the last first.
    for (int16_t i = count - 1; i >= 1; --i)
        x->proxies[i - 1] = proxy_new(x, i, &x->inletnum);
    return finish_box(x, 1, count);
}

void *unpack_new(symbol *, t_atom_long argc, atom *argv)
{
    const atom *args = argv;
    if (argc <= 0 || !argv) {
        args = k_two_ints;
        argc = 2;
    }
    int16_t count = clamp_count(argc);
    auto *x = static_cast<unpack *>(new_box(&s_listboxes.unpack_class, unpack_setup));
    if (!x)
        return nullptr;
    x->count = 0;
    x->elements =
        static_cast<unpack_element *>(sysmem_newptr(t_atom_long(sizeof(unpack_element)) * count));
    if (!x->elements) {
        freeobject(x);
        return nullptr;
    }
    x->count = count;
    // Outlets are made right to left, so the last element gets its outlet first. The type is
    // copied from the starting value and stays, although last may later hold an atom of another
    // type.
    for (int16_t i = count - 1; i >= 0; --i) {
        unpack_element &e = x->elements[i];
        e.last = element_from_argument(args[i]);
        e.type = e.last.a_type;
        e.out = outlet_new(x, e.type == A_LONG ? "int" : e.type == A_FLOAT ? "float" : nullptr);
    }
    return finish_box(x, count, 1);
}

void *xswap_new(t_atom_long argc, atom *argv, t_atom_long leftfloat)
{
    // Extra arguments bring a warning, not a refusal: the box is made and the first argument is
    // used.
    if (argc > 1)
        object_warn(nullptr, "swap: too many arguments");
    auto *x = static_cast<swap *>(new_box(&s_listboxes.swap_class, swap_setup));
    if (!x)
        return nullptr;
    x->leftfloat = leftfloat ? 1 : 0;
    if (x->leftfloat)
        x->left.w_float = 0.0f;
    else
        x->left.w_long = 0;
    // The right side starts as int 0 and keeps that when there is no argument or when it is not a
    // number. A float argument such as 2.5 sets value and flag together.
    x->rightfloat = 0;
    x->right.w_long = 0;
    if (argc > 0 && argv && argv[0].a_type == A_LONG) {
        x->right.w_long = argv[0].a_w.w_long;
    } else if (argc > 0 && argv && argv[0].a_type == A_FLOAT) {
        x->right.w_float = argv[0].a_w.w_float;
        x->rightfloat = 1;
    }
    // The right outlet is made before the left one at the end, so that ob.o_outlet refers to the
    // left one, as swap_bang expects.
    x->rightout = outlet_new(x, nullptr);
    // The kind of the right inlet follows the type of the argument and is chosen once, here.
    if (x->rightfloat)
        floatin(x, 1);
    else
        intin(x, 1);
    outlet_new(x, nullptr);
    return finish_box(x, 2, 2);
}

void *swap_new(symbol *, t_atom_long argc, atom *argv) { return xswap_new(argc, argv, 0); }

void *fswap_new(symbol *, t_atom_long argc, atom *argv) { return xswap_new(argc, argv, 1); }

void *trigger_new(symbol *, t_atom_long argc, atom *argv)
{
    atom defaults[2];
    // Remembered because argv is redirected to the defaults below, and the outlet types depend on
    // it later.
    bool bare = argc <= 0 || !argv;
    if (bare) {
        atom_setsym(&defaults[0], sym_i());
        atom_setsym(&defaults[1], sym_i());
        argv = defaults;
        argc = 2;
    }
    // Room for one element per argument; fewer are used when an argument makes none.
    int16_t room = clamp_count(argc);
    auto *x = static_cast<trigger *>(new_box(&s_listboxes.trigger_class, trigger_setup));
    if (!x)
        return nullptr;
    x->count = 0;
    x->elements =
        static_cast<trigger_element *>(sysmem_newptr(t_atom_long(sizeof(trigger_element)) * room));
    if (!x->elements) {
        freeobject(x);
        return nullptr;
    }
    // A temporary list of outlet types. The outlets cannot be made in the loop that reads the
    // arguments: it runs left to right, while outlets are made right to left and after unusable
    // arguments have been skipped.
    symbol **types = static_cast<symbol **>(sysmem_newptr(t_atom_long(sizeof(symbol *)) * room));
    if (!types) {
        freeobject(x);
        return nullptr;
    }
    int16_t count = 0;
    for (int16_t i = 0; i < room; ++i) {
        trigger_element e{};
        symbol *type = nullptr;
        if (!trigger_element_of(argv[i], e, type))
            continue;
        // Without arguments the two "i" elements have untyped outlets.
        types[count] = bare ? nullptr : type;
        // Advances for accepted arguments alone, so elements and types stay packed and share one
        // index. If the second of three arguments is unusable, the third lands at index 1 and the
        // box has two outlets.
        x->elements[count++] = e;
    }
    x->count = count;
    for (int16_t k = count - 1; k >= 0; --k)
        x->elements[k].out = outlet_new(x, types[k] ? types[k]->s_name : nullptr);
    sysmem_freeptr(types);
    return finish_box(x, count, 1);
}

void *bangbang_new(t_atom_long n)
{
    // 0 or a negative number gives 2 outlets, and more than 40 gives 40: 50 becomes 40, while 1
    // stays 1.
    t_atom_long count = n <= 0 ? 2 : (n > 40 ? 40 : n);
    auto *x = static_cast<bangbang *>(new_box(&s_listboxes.bangbang_class, bangbang_setup));
    if (!x)
        return nullptr;
    x->count = 0;
    x->outs = static_cast<outlet **>(sysmem_newptr(t_atom_long(sizeof(outlet *)) * count));
    if (!x->outs) {
        freeobject(x);
        return nullptr;
    }
    x->count = count;
    // The first outlet made is the rightmost one, which gives outs the order that bangbang_bang
    // relies on.
    for (t_atom_long k = 0; k < count; ++k)
        x->outs[k] = bangout(x);
    return finish_box(x, count, 1);
}

} // extern "C"

namespace tyx::boxes {

const registry_entry *listboxes_registry_entries(size_t *count)
{
    // The count is optional: a caller that passes null still gets the table, which is static and
    // stays valid after the call.
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

// The class pointers are handed over together, as the one struct that holds them.
void listboxes_putback() { tyx::putback(s_listboxes); }
