// Shortcuts that build an atom list from plain values or a source, then send
// it as a typed message, call a method function directly with it, or make an
// object with it, and free what they built.
#include <cstdarg>
#include <vector>

#include "kernel/attributes/attr_internal.h"
#include "kernel/messages/callthunks.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"

namespace {

// Up to this many atoms are built on the stack.
constexpr t_atom_long kStackAtoms = 2048;

// The atoms of a plain array in a stack array, or for longer arrays in an
// exact block freed afterwards; use() gets (count, atoms).
template <class T, class Conv, class Use>
t_max_err with_array(t_atom_long count, const T *vals, Conv conv, Use use)
{
    // A null array counts as empty whatever count says, so count 5 with null vals still reaches
    // use() as (0, nullptr): the message goes out without atoms instead of being dropped.
    if (count < 0 || !vals)
        count = 0;
    // The whole array is part of the frame even for a single value, and it stays there while use()
    // runs. A method that sends another array from inside the call therefore adds a second one to
    // the same stack.
    atom stack[kStackAtoms];
    std::vector<atom> heap;
    atom *atoms = stack;
    // 2048 values still fit the stack array; 2049 go to the heap block, sized to exactly 2049
    // atoms.
    if (count > kStackAtoms) {
        heap.resize(static_cast<size_t>(count));
        atoms = heap.data();
    }
    // Count is given twice, once for the atoms and once for the values, because both arrays have
    // the same length here. With count 0 the conversion still runs, and vals may then be null.
    conv(count, atoms, count, vals);
    // use() has to finish before this returns, because both possible homes of the atoms end with
    // this frame. A receiver that wants the values later must copy them. An empty list is passed
    // as a null pointer, not as the unfilled stack array.
    return use(count, count ? atoms : nullptr);
}

} // namespace

// ---- one value

t_max_err object_method_char(void *x, symbol *s, unsigned char v, atom *rv)
{
    atom a;
    // The unsigned type keeps bytes above 127 positive: 200 arrives as the integer 200, not as
    // -56. The receiver sees an ordinary integer atom and cannot tell it from one sent by
    // object_method_long.
    atom_setlong(&a, v);
    return object_method_typed(x, s, 1, &a, rv);
}

t_max_err object_method_long(void *x, symbol *s, t_atom_long v, atom *rv)
{
    atom a;
    atom_setlong(&a, v);
    // The atom lives in this frame, so the pointer the receiver gets is good only until the call
    // returns. The same holds for the other one-value shortcuts.
    return object_method_typed(x, s, 1, &a, rv);
}

t_max_err object_method_float(void *x, symbol *s, float v, atom *rv)
{
    atom a;
    // The same setter serves float and double, so both variants deliver the same kind of atom.
    atom_setfloat(&a, v);
    return object_method_typed(x, s, 1, &a, rv);
}

t_max_err object_method_double(void *x, symbol *s, double v, atom *rv)
{
    atom a;
    atom_setfloat(&a, v);
    return object_method_typed(x, s, 1, &a, rv);
}

t_max_err object_method_sym(void *x, symbol *s, symbol *v, atom *rv)
{
    atom a;
    // v goes into the atom without a null check, so a caller that may hold a null symbol has to
    // test it first.
    atom_setsym(&a, v);
    return object_method_typed(x, s, 1, &a, rv);
}

t_max_err object_method_obj(void *x, symbol *s, void *v, atom *rv)
{
    atom a;
    // Only the pointer v is handed on. The object must stay alive for the whole call, and nothing
    // here releases it afterwards.
    atom_setobj(&a, v);
    return object_method_typed(x, s, 1, &a, rv);
}

// ---- arrays

#define TYX_SEND_ARRAY(suffix, type, conv)                                                         \
    t_max_err object_method_##suffix##_array(void *x, symbol *s, t_atom_long count, const type *v, \
                                             atom *rv)                                             \
    {                                                                                              \
        return with_array(count, v, conv, [&](t_atom_long n, atom *a) {                            \
            return object_method_typed(x, s, n, a, rv);                                            \
        });                                                                                        \
    }                                                                                              \
    t_max_err call_method_##suffix##_array(method m, void *x, symbol *s, t_atom_long count,        \
                                           const type *v, atom *rv)                                \
    {                                                                                              \
        return with_array(count, v, conv, [&](t_atom_long n, atom *a) {                            \
            return call_method_typed(m, x, s, n, a, rv);                                           \
        });                                                                                        \
    }

// Each of these lines defines two functions, here object_method_char_array and
// call_method_char_array. They convert the values in the same way and differ in the last step: the
// first sends s to x, the second calls m.
TYX_SEND_ARRAY(char, unsigned char, atom_setchar_array)
TYX_SEND_ARRAY(long, t_atom_long, atom_setlong_array)
TYX_SEND_ARRAY(float, float, atom_setfloat_array)
TYX_SEND_ARRAY(double, double, atom_setdouble_array)

t_max_err object_method_sym_array(void *x, symbol *s, t_atom_long count, symbol *const *v, atom *rv)
{
    // Written out because the macro would paste "const symbol * *v", where const falls on the
    // symbol and not on the array's elements. The signature here leaves the array read-only and
    // the symbols themselves plain.
    return with_array(count, v, atom_setsym_array,
                      [&](t_atom_long n, atom *a) { return object_method_typed(x, s, n, a, rv); });
}

t_max_err call_method_sym_array(method m, void *x, symbol *s, t_atom_long count, symbol *const *v,
                                atom *rv)
{
    // A null m is noticed only after the conversion, inside call_method_typed; the atoms are
    // released on that path as well.
    return with_array(count, v, atom_setsym_array,
                      [&](t_atom_long n, atom *a) { return call_method_typed(m, x, s, n, a, rv); });
}

t_max_err object_method_obj_array(void *x, symbol *s, t_atom_long count, void *const *v, atom *rv)
{
    // The void pointers are written out for the same reason as the symbols: const has to apply to
    // the elements of the array.
    return with_array(count, v, atom_setobj_array,
                      [&](t_atom_long n, atom *a) { return object_method_typed(x, s, n, a, rv); });
}

t_max_err call_method_obj_array(method m, void *x, symbol *s, t_atom_long count, void *const *v,
                                atom *rv)
{
    return with_array(count, v, atom_setobj_array,
                      [&](t_atom_long n, atom *a) { return call_method_typed(m, x, s, n, a, rv); });
}

#undef TYX_SEND_ARRAY

// ---- direct calls

t_max_err call_method_typed(method m, void *x, symbol *s, t_atom_long count, atom *atoms, atom *rv)
{
    // The direct calls all come through here, so this one test covers a null m for the plain
    // values, the arrays and the sources. x is not tested; it goes to m as it is.
    if (!m)
        return TYX_ERR_INVALID_PTR;
    // The cast is unchecked: m must really take (x, s, count, atoms, rv) and return an error code.
    // A function with typed arguments, say one taking a bare long, would read the wrong arguments.
    // s is only passed along and selects nothing.
    return tyx::thunks::fn_cast<tyx::thunks::gimmeback_fn>(m)(x, s, count, atoms, rv);
}

t_max_err call_method_char(method m, void *x, symbol *s, unsigned char v, atom *rv)
{
    atom a;
    atom_setlong(&a, v);
    // m gets a list of one atom, not the bare byte, so it must be written for the list form even
    // when it expects a single value.
    return call_method_typed(m, x, s, 1, &a, rv);
}

t_max_err call_method_long(method m, void *x, symbol *s, t_atom_long v, atom *rv)
{
    atom a;
    atom_setlong(&a, v);
    return call_method_typed(m, x, s, 1, &a, rv);
}

t_max_err call_method_float(method m, void *x, symbol *s, float v, atom *rv)
{
    atom a;
    atom_setfloat(&a, v);
    return call_method_typed(m, x, s, 1, &a, rv);
}

t_max_err call_method_double(method m, void *x, symbol *s, double v, atom *rv)
{
    atom a;
    atom_setfloat(&a, v);
    return call_method_typed(m, x, s, 1, &a, rv);
}

t_max_err call_method_sym(method m, void *x, symbol *s, symbol *v, atom *rv)
{
    atom a;
    atom_setsym(&a, v);
    return call_method_typed(m, x, s, 1, &a, rv);
}

t_max_err call_method_obj(method m, void *x, symbol *s, void *v, atom *rv)
{
    atom a;
    atom_setobj(&a, v);
    return call_method_typed(m, x, s, 1, &a, rv);
}

// ---- sources: sends

namespace {

// The atoms of each source, in a new array.
struct source_atoms {
    // Both fields start empty because the functions that fill them are called without looking at
    // their result. If one leaves them untouched, the call goes ahead with count 0 and null atoms.
    t_atom_long count = 0;
    atom *atoms = nullptr;
    // Runs after the return expression of the enclosing function has been evaluated, so the atoms
    // outlive the send, direct call or construction that uses them. The array must come from the
    // sysmem allocator. Do not copy this struct: two copies would free the same array.
    ~source_atoms()
    {
        if (atoms)
            sysmem_freeptr(atoms);
    }
};

} // namespace

t_max_err object_method_parse(void *x, symbol *s, const char *text, atom *rv)
{
    source_atoms a;
    atom_setparse(&a.count, &a.atoms, text);
    // The returned code is that of the send alone; nothing about the parsing is reported through
    // it.
    return object_method_typed(x, s, a.count, a.atoms, rv);
}

t_max_err object_method_binbuf(void *x, symbol *s, binbuf *buf, atom *rv)
{
    source_atoms a;
    atom_setbinbuf(&a.count, &a.atoms, buf);
    // Only the atoms made from buf are freed afterwards; buf itself stays with the caller.
    return object_method_typed(x, s, a.count, a.atoms, rv);
}

t_max_err object_method_attrval(void *x, symbol *s, symbol *attrname, void *source, atom *rv)
{
    source_atoms a;
    // The value comes from source and goes to x. The two are independent arguments and may be the
    // same object, since the atoms are in place before the send starts.
    atom_setattrval(&a.count, &a.atoms, attrname, source);
    return object_method_typed(x, s, a.count, a.atoms, rv);
}

t_max_err object_method_objval(void *x, symbol *s, void *source, atom *rv)
{
    source_atoms a;
    atom_setobjval(&a.count, &a.atoms, source);
    return object_method_typed(x, s, a.count, a.atoms, rv);
}

// rv stands before fmt, unlike in the other sends, because the variable arguments must follow the
// last named parameter, the one given to va_start.
t_max_err object_method_format(void *x, symbol *s, atom *rv, const char *fmt, ...)
{
    source_atoms a;
    va_list ap;
    va_start(ap, fmt);
    atom_setformat_va(&a.count, &a.atoms, fmt, ap);
    // The argument list is used up once the atoms exist, so it is closed before the send, which
    // may run for long or send further messages.
    va_end(ap);
    return object_method_typed(x, s, a.count, a.atoms, rv);
}

// ---- sources: direct calls

t_max_err call_method_parse(method m, void *x, symbol *s, const char *text, atom *rv)
{
    source_atoms a;
    atom_setparse(&a.count, &a.atoms, text);
    // With a null m the source is still read and its atoms built; they are freed when the error
    // returns.
    return call_method_typed(m, x, s, a.count, a.atoms, rv);
}

t_max_err call_method_binbuf(method m, void *x, symbol *s, binbuf *buf, atom *rv)
{
    source_atoms a;
    atom_setbinbuf(&a.count, &a.atoms, buf);
    return call_method_typed(m, x, s, a.count, a.atoms, rv);
}

t_max_err call_method_attrval(method m, void *x, symbol *s, symbol *attrname, void *source,
                              atom *rv)
{
    source_atoms a;
    atom_setattrval(&a.count, &a.atoms, attrname, source);
    return call_method_typed(m, x, s, a.count, a.atoms, rv);
}

t_max_err call_method_objval(method m, void *x, symbol *s, void *source, atom *rv)
{
    source_atoms a;
    atom_setobjval(&a.count, &a.atoms, source);
    return call_method_typed(m, x, s, a.count, a.atoms, rv);
}

t_max_err call_method_format(method m, void *x, symbol *s, atom *rv, const char *fmt, ...)
{
    source_atoms a;
    va_list ap;
    va_start(ap, fmt);
    atom_setformat_va(&a.count, &a.atoms, fmt, ap);
    va_end(ap);
    // As in object_method_format, m sees finished atoms only, never the format or its arguments.
    return call_method_typed(m, x, s, a.count, a.atoms, rv);
}

// ---- sources: new objects

void *object_new_parse(symbol *name_space, symbol *classname, const char *text)
{
    source_atoms a;
    atom_setparse(&a.count, &a.atoms, text);
    // The atoms are freed as soon as the new object is returned, so a constructor must copy what
    // it wants to keep from its arguments.
    return object_new_typed(name_space, classname, a.count, a.atoms);
}

void *object_new_binbuf(symbol *name_space, symbol *classname, binbuf *buf)
{
    source_atoms a;
    atom_setbinbuf(&a.count, &a.atoms, buf);
    return object_new_typed(name_space, classname, a.count, a.atoms);
}

void *object_new_attrval(symbol *name_space, symbol *classname, symbol *attrname, void *source)
{
    source_atoms a;
    atom_setattrval(&a.count, &a.atoms, attrname, source);
    return object_new_typed(name_space, classname, a.count, a.atoms);
}

void *object_new_objval(symbol *name_space, symbol *classname, void *source)
{
    source_atoms a;
    atom_setobjval(&a.count, &a.atoms, source);
    return object_new_typed(name_space, classname, a.count, a.atoms);
}

void *object_new_format(symbol *name_space, symbol *classname, const char *fmt, ...)
{
    source_atoms a;
    va_list ap;
    va_start(ap, fmt);
    atom_setformat_va(&a.count, &a.atoms, fmt, ap);
    va_end(ap);
    // There is no rv here; the object pointer is the only result and is passed back unchanged.
    return object_new_typed(name_space, classname, a.count, a.atoms);
}
