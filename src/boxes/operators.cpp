// The two-operand boxes: a number in the left inlet replaces the left
// operand and sends the result, one in the right inlet replaces the right
// operand silently. Each operator has an integer class and, unless it works
// on bits or truth values only, a float class; the first creation argument
// chooses. Integer arithmetic is 32-bit two's complement and wraps, and no
// operand makes it trap.
#include "boxes/operators_internal.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

// State of a box of an integer class. The object header must stay first, since the object system
// works on the same pointer. For "/" and "%" binop_new and int_right keep right from being 0.
struct ibinop {
    object ob;
    t_atom_long left;
    t_atom_long right;
};

// State of a box of a float class. For "/" right holds the reciprocal of the operand, not the
// operand; code that reads or sets it must know the operator.
struct fbinop {
    object ob;
    double left;
    double right;
};

// Chooses the arithmetic at compile time, as a template argument. The OP_ constants further down
// index the table at run time; the two are not interchangeable.
enum class Op { add, sub, mul, div, gt, ge, lt, le, eq, ne, band, bor, land, lor, mod, shl, shr };

// ---- results

inline t_atom_long wrap(uint32_t v) { return static_cast<t_atom_long>(v); }

// Decides both how int_result computes and, through sends_float leaving these out, that the float
// classes send them as integers.
template <Op K> constexpr bool is_comparison()
{
    return K == Op::gt || K == Op::ge || K == Op::lt || K == Op::le || K == Op::eq || K == Op::ne;
}

// The comparisons send 1 or 0 for integer and float operands alike.
template <Op K, typename T> inline t_atom_long compare(T l, T r)
{
    // The last branch stands for "!=" alone. Without this check any other operator would compile
    // here and quietly compare for inequality.
    static_assert(is_comparison<K>());
    if constexpr (K == Op::gt)
        return l > r;
    else if constexpr (K == Op::ge)
        return l >= r;
    else if constexpr (K == Op::lt)
        return l < r;
    else if constexpr (K == Op::le)
        return l <= r;
    else if constexpr (K == Op::eq)
        return l == r;
    else
        return l != r;
}

// Shift counts are taken modulo 32, as a count of 32 or more is undefined in C++: 1 << 33 shifts
// by 1 and gives 2. The right shift works on the signed value and so keeps the sign: -8 >> 1 is
// -4.
template <Op K> inline t_atom_long int_result(t_atom_long l, t_atom_long r)
{
    // Unsigned copies, because signed overflow is undefined in C++ while unsigned arithmetic
    // wraps: 65536 * 65536 gives 0.
    const uint32_t ul = static_cast<uint32_t>(l), ur = static_cast<uint32_t>(r);
    if constexpr (K == Op::add)
        return wrap(ul + ur);
    else if constexpr (K == Op::sub)
        return wrap(ul - ur);
    else if constexpr (K == Op::mul)
        return wrap(ul * ur);
    else if constexpr (K == Op::div) {
        // The right operand is never 0 here, but a damaged one must not trap;
        // the smallest value divided by -1 wraps to itself.
        if (r == 0)
            return 0;
        // The quotient of the smallest value and -1 does not fit and can trap the processor, so
        // this case is a subtraction from 0.
        if (r == -1)
            return wrap(0u - ul);
        // Rounds toward 0: -7 / 2 is -3.
        return l / r;
    } else if constexpr (K == Op::mod) {
        // Every remainder by -1 is 0, and computing it for the smallest value could trap as the
        // division does.
        if (r == 0 || r == -1)
            return 0;
        // The remainder takes the sign of the left operand: -7 % 3 is -1.
        return l % r;
    } else if constexpr (is_comparison<K>())
        return compare<K>(l, r);
    else if constexpr (K == Op::band)
        return l & r;
    else if constexpr (K == Op::bor)
        return l | r;
    else if constexpr (K == Op::land)
        return l != 0 && r != 0;
    else if constexpr (K == Op::lor)
        return l != 0 || r != 0;
    else if constexpr (K == Op::shl)
        return wrap(ul << (ur & 31u));
    else
        return l >> (ur & 31u);
}

// The float operators that send a float; the comparisons send 1 or 0.
template <Op K> constexpr bool sends_float()
{
    return K == Op::add || K == Op::sub || K == Op::mul || K == Op::div || K == Op::mod;
}

// Instantiated for the operators of sends_float, so the last branch is "%" alone. For "/" with the
// operand 4, right is 0.25 and a left of 10 gives 2.5. For "%", 5.5 and 2 give 1.5, again with the
// sign of the left operand.
template <Op K> inline double float_result(double l, double r)
{
    if constexpr (K == Op::add)
        return l + r;
    else if constexpr (K == Op::sub)
        return l - r;
    else if constexpr (K == Op::mul)
        return l * r;
    else if constexpr (K == Op::div)
        return l * r; // r holds the reciprocal of the right operand
    else
        return std::fmod(l, r);
}


// 1 divided by f; 0 gives an infinity of its sign.
inline double reciprocal(double f) { return f == 0.0 ? std::copysign(INFINITY, f) : 1.0 / f; }

// The right operand as the integer "/" and "%" keep it: never 0.
template <Op K> inline t_atom_long int_right(t_atom_long n)
{
    // A 0 becomes 1, so dividing by it returns the left operand and the remainder is 0.
    if constexpr (K == Op::div || K == Op::mod)
        return n == 0 ? 1 : n;
    else
        return n;
}

// ---- integer methods

template <Op K> void ib_bang(ibinop *x)
{
    // Computes again from the stored operands, so a bang after "set" or a new right operand sends
    // the result that those changed silently.
    outlet_int(x->ob.o_outlet, int_result<K>(x->left, x->right));
}

// The left operand is stored before the outlet sends, so a bang that comes back during the sending
// already finds the new value.
template <Op K> void ib_int(ibinop *x, t_atom_long n)
{
    x->left = n;
    outlet_int(x->ob.o_outlet, int_result<K>(n, x->right));
}

// The fraction is dropped before the calculation, so the box keeps and sends integers.
template <Op K> void ib_float(ibinop *x, double f) { ib_int<K>(x, truncate(f)); }

// Stores without sending. Only the right operand depends on the operator, so this needs no
// template.
void ib_set(ibinop *x, t_atom_long n) { x->left = n; }

// Goes through int_right, so that the right inlet cannot bring in the 0 that binop_new keeps out.
template <Op K> void ib_in1(ibinop *x, t_atom_long n) { x->right = int_right<K>(n); }

// ---- float methods

template <Op K> void fb_bang(fbinop *x)
{
    // The comparisons leave through outlet_int, also when both operands are floats: 2.5 > 1.0
    // sends 1.
    if constexpr (sends_float<K>())
        outlet_float(x->ob.o_outlet, float_result<K>(x->left, x->right));
    else
        outlet_int(x->ob.o_outlet, compare<K>(x->left, x->right));
}

template <Op K> void fb_float(fbinop *x, double f)
{
    // Storing first is required here, as fb_bang takes the left operand from x.
    x->left = f;
    fb_bang<K>(x);
}

template <Op K> void fb_int(fbinop *x, t_atom_long n) { fb_float<K>(x, double(n)); }

void fb_set(fbinop *x, double f) { x->left = f; }

// For "/" the division is done once, when the operand arrives, and each result is a
// multiplication. An operand of 0 is kept as an infinity, so a left of 1 gives infinity and a left
// of 0 gives NaN.
template <Op K> void fb_ft1(fbinop *x, double f)
{
    if constexpr (K == Op::div)
        x->right = reciprocal(f);
    else
        x->right = f;
}

// ---- the operator table

struct opdef {
    // The class name, which both classes of the operator share, and also the key by which
    // operator_filename searches.
    const char *name;
    const char *filename;
    // The same constructor for both classes; binop_new picks the class from the argument.
    method ctor;
    bool has_float;    // a float class exists
    bool float_outlet; // the float class's outlet is a float outlet
    // Adds the methods instantiated for this operator; float_methods is null where has_float is
    // false and must not be called then.
    void (*int_methods)(mclass *);
    void (*float_methods)(mclass *);
    // Null until obj2_init has run and again after operators_putback. float_class stays null where
    // has_float is false.
    mclass *int_class;
    mclass *float_class;
};

// "in1" is the message of the right inlet that intin(x, 1) makes in binop_new; the two belong
// together.
template <Op K> void add_int_methods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(ib_int<K>), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(ib_bang<K>), "bang", 0);
    class_addmethod(c, TYX_METHOD(ib_set), "set", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(ib_float<K>), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(ib_in1<K>), "in1", A_LONG, 0);
}

// Here the right inlet comes from floatin(x, 1), so its message is "ft1".
template <Op K> void add_float_methods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(fb_int<K>), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(fb_bang<K>), "bang", 0);
    class_addmethod(c, TYX_METHOD(fb_set), "set", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(fb_float<K>), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(fb_ft1<K>), "ft1", A_FLOAT, 0);
}

// OP_BOTH fills both method fields and OP_INT only the first, which is why the integer-only rows
// end in three nulls and the others in two.
#define OP_INT(k) add_int_methods<Op::k>
#define OP_BOTH(k) add_int_methods<Op::k>, add_float_methods<Op::k>

// The rows must stand in the order of the OP_ constants, since the constructors find their row by
// index.
opdef s_ops[] = {
    {"+", "plus", TYX_METHOD(plus_new), true, true, OP_BOTH(add), nullptr, nullptr},
    {"-", "minus", TYX_METHOD(minus_new), true, true, OP_BOTH(sub), nullptr, nullptr},
    {"*", "times", TYX_METHOD(thymes_new), true, true, OP_BOTH(mul), nullptr, nullptr},
    {"/", "div", TYX_METHOD(div_new), true, true, OP_BOTH(div), nullptr, nullptr},
    {">", "greaterthan", TYX_METHOD(gt_new), true, false, OP_BOTH(gt), nullptr, nullptr},
    {">=", "greaterthaneq", TYX_METHOD(ge_new), true, false, OP_BOTH(ge), nullptr, nullptr},
    {"<", "lessthan", TYX_METHOD(lt_new), true, false, OP_BOTH(lt), nullptr, nullptr},
    {"<=", "lessthaneq", TYX_METHOD(le_new), true, false, OP_BOTH(le), nullptr, nullptr},
    {"==", "equals", TYX_METHOD(ee_new), true, false, OP_BOTH(eq), nullptr, nullptr},
    {"!=", "notequals", TYX_METHOD(ne_new), true, false, OP_BOTH(ne), nullptr, nullptr},
    {"&", "bitand", TYX_METHOD(ba_new), false, false, OP_INT(band), nullptr, nullptr, nullptr},
    {"|", "bitor", TYX_METHOD(bo_new), false, false, OP_INT(bor), nullptr, nullptr, nullptr},
    {"&&", "logand", TYX_METHOD(la_new), false, false, OP_INT(land), nullptr, nullptr, nullptr},
    {"||", "logor", TYX_METHOD(lo_new), false, false, OP_INT(lor), nullptr, nullptr, nullptr},
    {"%", "modulo", TYX_METHOD(pc_new), true, false, OP_BOTH(mod), nullptr, nullptr},
    {"<<", "shiftleft", TYX_METHOD(ls_new), false, false, OP_INT(shl), nullptr, nullptr, nullptr},
    {">>", "shiftright", TYX_METHOD(rs_new), false, false, OP_INT(shr), nullptr, nullptr, nullptr},
};

#undef OP_INT
#undef OP_BOTH

constexpr size_t kOps = sizeof s_ops / sizeof s_ops[0];

// Row numbers in s_ops. A new operator needs its constant at the same place as its row, or the
// constructors after it would build their neighbour.
enum {
    OP_PLUS,
    OP_MINUS,
    OP_TIMES,
    OP_DIV,
    OP_GT,
    OP_GE,
    OP_LT,
    OP_LE,
    OP_EE,
    OP_NE,
    OP_BA,
    OP_BO,
    OP_LA,
    OP_LO,
    OP_PC,
    OP_LS,
    OP_RS
};

// Makes one of the operator's two classes. Name, constructor and the three methods at the end are
// the same for both; the instance size and the operator's methods differ, and must belong to the
// same struct. Null if the class could not be made, which binop_new checks.
mclass *make_class(const opdef &d, bool floating)
{
    mclass *c = class_new(d.name, d.ctor, nullptr, floating ? sizeof(fbinop) : sizeof(ibinop),
                          nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    (floating ? d.float_methods : d.int_methods)(c);
    class_addmethod(c, TYX_METHOD(binop_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(stdinletinfo), "inletinfo", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(binop_opname), "opname", A_CANT, 0);
    register_box_class(c);
    return c;
}

// Whether the classes are made (into s_ops); the built-in classes' shut-down
// puts it and them back.
bool s_made = false;

// Builds the box for one table row. A float as first argument asks for the float class; an
// integer, a symbol or nothing gives the integer class. So "+ 5" is an integer box with right 5,
// "+ 5.0" a float box, and "+" alone an integer box with right 0.
void *binop_new(opdef &d, t_atom_long argc, atom *argv)
{
    // The classes are made on demand, so a constructor may run before obj2_init was called.
    if (!s_made)
        obj2_init();
    const atom *first = (argc > 0 && argv) ? &argv[0] : nullptr;
    if (first && first->a_type == A_FLOAT) {
        // An operator without a float class refuses the argument instead of cutting it: "& 1.5"
        // reports the error and makes no box.
        if (!d.has_float) {
            object_error(box_being_made(), "int only");
            return nullptr;
        }
        auto *x = static_cast<fbinop *>(d.float_class ? object_alloc(d.float_class) : nullptr);
        if (!x)
            return nullptr;
        x->left = 0.0;
        x->right = double(first->a_w.w_float);
        // The row is recognised by its address, so d must be the table's own element and not a
        // copy. This does at creation what fb_ft1 does for the right inlet.
        if (&d == &s_ops[OP_DIV])
            x->right = reciprocal(x->right);
        if (d.float_outlet)
            floatout(x);
        else
            intout(x);
        floatin(x, 1);
        return finish_box(x, 1, 2);
    }
    auto *x = static_cast<ibinop *>(d.int_class ? object_alloc(d.int_class) : nullptr);
    if (!x)
        return nullptr;
    x->left = 0;
    // The integer is read only from an integer atom; a symbol counts as 0.
    x->right = (first && first->a_type == A_LONG) ? first->a_w.w_long : 0;
    // Does the work of int_right, which needs the operator at compile time: "/" without an
    // argument divides by 1.
    if ((&d == &s_ops[OP_DIV] || &d == &s_ops[OP_PC]) && x->right == 0)
        x->right = 1;
    intout(x);
    intin(x, 1);
    return finish_box(x, 1, 2);
}

symbol *sym_textfield()
{
    static symbol *const s = gensym("textfield");
    return s;
}

} // namespace

extern "C" {

void obj2_init(void)
{
    if (s_made)
        return;
    // Set before the loop and whatever its outcome: a class that could not be made stays null, and
    // binop_new returns null for it until operators_putback allows another try.
    s_made = true;
    for (opdef &d : s_ops) {
        d.int_class = make_class(d, false);
        if (d.has_float)
            d.float_class = make_class(d, true);
        // The file name is also the help name (the empty help name).
        nametab_add(gensym(d.name), gensym(d.filename), sym_empty());
    }
}

void *plus_new(symbol *, t_atom_long argc, atom *argv)
{
    return binop_new(s_ops[OP_PLUS], argc, argv);
}
void *minus_new(symbol *, t_atom_long argc, atom *argv)
{
    return binop_new(s_ops[OP_MINUS], argc, argv);
}
void *thymes_new(symbol *, t_atom_long argc, atom *argv)
{
    return binop_new(s_ops[OP_TIMES], argc, argv);
}
void *div_new(symbol *, t_atom_long argc, atom *argv)
{
    return binop_new(s_ops[OP_DIV], argc, argv);
}
void *gt_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_GT], argc, argv); }
void *ge_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_GE], argc, argv); }
void *lt_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_LT], argc, argv); }
void *le_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_LE], argc, argv); }
void *ee_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_EE], argc, argv); }
void *ne_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_NE], argc, argv); }
void *ba_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_BA], argc, argv); }
void *bo_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_BO], argc, argv); }
void *la_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_LA], argc, argv); }
void *lo_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_LO], argc, argv); }
void *pc_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_PC], argc, argv); }
void *ls_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_LS], argc, argv); }
void *rs_new(symbol *, t_atom_long argc, atom *argv) { return binop_new(s_ops[OP_RS], argc, argv); }

// Copies the first word of the box's text, so "+ 5" gives "+". text must have room for kOpnameSize
// bytes. Without a box, a text field or a text it returns -1 and leaves text empty.
t_max_err binop_opname(void *x, char *text)
{
    static symbol *const s_box = gensym("#B");
    static symbol *const s_getptr = gensym("getptr");
    if (!text)
        return -1;
    text[0] = 0;
    void *box = nullptr;
    if (object_obex_lookup(x, s_box, &box) != 0 || !box)
        return -1;
    void *field = object_attr_getobj(box, sym_textfield());
    const char *t = field ? static_cast<const char *>(object_method(field, s_getptr)) : nullptr;
    if (!t || !*t)
        return -1;
    size_t n = 0;
    // Stops one short of kOpnameSize to leave room for the terminator; a longer word is cut.
    while (t[n] && t[n] != ' ' && n + 1 < kOpnameSize)
        ++n;
    std::memcpy(text, t, n);
    text[n] = 0;
    return 0;
}

void binop_assist(void *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET) {
        if (index == 0)
            assist_text(text, "Set Left Operand, Trigger the Calculation");
        else if (index == 1)
            assist_text(text, "Set Right Operand");
        else
            assist_text(text, "%s", "");
        return;
    }
    char name[kOpnameSize];
    // The name is passed as an argument and not built into the format, since for the modulo
    // operator it is itself "%".
    if (binop_opname(x, name) == 0)
        assist_text(text, "Result = Left %s Right", name);
    else
        assist_text(text, "Result");
}

} // extern "C"

namespace tyx::boxes {

// The list is built from the names and constructors alone, so it can be asked for before any class
// exists. It is static: the caller does not free it, and it stays filled after operators_putback.
const registry_entry *operators_registry_entries(size_t *count)
{
    static registry_entry entries[kOps];
    static bool filled = false;
    if (!filled) {
        for (size_t i = 0; i < kOps; ++i)
            entries[i] = registry_entry{s_ops[i].name, s_ops[i].ctor, {A_GIMME, 0}};
        filled = true;
    }
    if (count)
        *count = kOps;
    return entries;
}

// Finds the file name by exact comparison; null for a null name and for one that is not in the
// table.
const char *operator_filename(const char *name)
{
    if (!name)
        return nullptr;
    for (const opdef &d : s_ops)
        if (std::strcmp(d.name, name) == 0)
            return d.filename;
    return nullptr;
}

} // namespace tyx::boxes

void operators_putback()
{
    // Only the pointers are dropped here, not the classes behind them.
    for (opdef &d : s_ops)
        d.int_class = d.float_class = nullptr;
    // Must go down together with the pointers: if it stayed up, binop_new would skip obj2_init and
    // find no class.
    s_made = false;
}
