// The atom array: a counted vector of atoms held as one object.
#include "kernel/dictionaries/atomarray_internal.h"

#include <cstring>
#include <vector>

#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "kernel/atoms/atoms_internal.h"

namespace {

// The class, made at start-up; the kernel's shut-down puts it back.
struct atomarray_class_state {
    mclass *cls = nullptr;
};
atomarray_class_state s_atomarrays;

// The most atoms a block may hold: its byte count must fit 32 bits.
constexpr t_atom_long kMaxAtoms = 0x7FFFFFFF / static_cast<t_atom_long>(sizeof(atom));

atom *new_block(t_atom_long count)
{
    if (count <= 0 || count > kMaxAtoms)
        return nullptr;
    return static_cast<atom *>(sysmem_newptr(count * static_cast<t_atom_long>(sizeof(atom))));
}

void copy_atoms(atom *dst, const atom *src, t_atom_long count)
{
    if (count > 0)
        std::memcpy(dst, src, static_cast<size_t>(count) * sizeof(atom));
}

// "setvalueof" takes (count, atoms) like setatoms.
t_max_err setvalueof_method(atomarray *x, t_atom_long count, atom *atoms)
{
    return atomarray_setatoms(x, count, atoms);
}

} // namespace

mclass *atomarray_class(void) { return s_atomarrays.cls; }

bool atom_holds_atomarray(const atom *a)
{
    return a && a->a_type == A_OBJ && a->a_w.w_obj && s_atomarrays.cls &&
           a->a_w.w_obj->o_magic == TYX_OBJECT_MAGIC &&
           object_class(a->a_w.w_obj) == s_atomarrays.cls;
}

void atomarray_init(void)
{
    if (s_atomarrays.cls)
        return;
    mclass *c = class_new("atomarray", (method)atomarray_new, (method)atomarray_free,
                          sizeof(atomarray), nullptr, A_CANT, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_DO_NOT_ZERO; // the constructor sets both fields
    class_addmethod(c, (method)atomarray_setatoms, "setatoms", A_CANT, 0);
    class_addmethod(c, (method)setvalueof_method, "setvalueof", A_CANT, 0);
    class_addmethod(c, (method)atomarray_getatoms, "getatoms", A_CANT, 0);
    class_addmethod(c, (method)atomarray_copyatoms, "copyatoms", A_CANT, 0);
    class_addmethod(c, (method)atomarray_copyatoms, "getvalueof", A_CANT, 0);
    class_addmethod(c, (method)atomarray_getindex, "getindex", A_CANT, 0);
    class_addmethod(c, (method)atomarray_duplicate, "duplicate", A_CANT, 0);
    class_addmethod(c, (method)atomarray_getsize, "getsize", A_CANT, 0);
    class_addmethod(c, (method)atomarray_clone, "object_clone", A_CANT, 0);
    class_addmethod(c, (method)atomarray_appendatom, "append", A_CANT, 0);
    class_addmethod(c, (method)atomarray_appendatoms, "appendatoms", A_CANT, 0);
    class_addmethod(c, (method)atomarray_chuckindex, "chuckindex", A_CANT, 0);
    class_addmethod(c, (method)atomarray_clear, "clear", A_CANT, 0);
    class_addmethod(c, (method)atomarray_funall, "funall", A_CANT, 0);
    class_register(nullptr, c);
    s_atomarrays.cls = c;
}

atomarray *atomarray_new(t_atom_long count, const atom *atoms)
{
    if (!s_atomarrays.cls)
        atomarray_init();
    auto *x = static_cast<atomarray *>(object_alloc(s_atomarrays.cls));
    if (!x)
        return nullptr;
    x->ac = 0;
    x->av = nullptr;
    if (count > 0 && atoms) {
        if (atom *block = new_block(count)) {
            copy_atoms(block, atoms, count);
            x->av = block;
            x->ac = count;
        }
    }
    return x;
}

void atomarray_free(atomarray *x) { atomarray_clear(x); }

void atomarray_clear(atomarray *x)
{
    if (!x)
        return;
    if (x->av)
        sysmem_freeptr(x->av);
    x->av = nullptr;
    x->ac = 0;
}

t_max_err atomarray_setatoms(atomarray *x, t_atom_long count, const atom *atoms)
{
    if (!x)
        return -1;
    // The new atoms may lie in the old block: copy them out first.
    atom *block = nullptr;
    if (count > 0 && atoms) {
        block = new_block(count);
        if (block)
            copy_atoms(block, atoms, count);
    }
    atomarray_clear(x);
    if (count > 0 && atoms && !block)
        return -1;
    x->av = block;
    x->ac = block ? count : 0;
    return 0;
}

t_max_err atomarray_getatoms(atomarray *x, t_atom_long *count, atom **atoms)
{
    if (!x || !count || !atoms)
        return -1;
    *count = x->ac;
    *atoms = x->av;
    return 0;
}

t_max_err atomarray_copyatoms(atomarray *x, t_atom_long *count, atom **atoms)
{
    if (!x)
        return -1;
    return copyatoms(x->ac, x->av, count, atoms);
}

t_atom_long atomarray_getsize(atomarray *x) { return x ? x->ac : 0; }

t_max_err atomarray_getindex(atomarray *x, t_atom_long index, atom *out)
{
    if (!x || !out || index < 0 || index >= x->ac)
        return -1;
    *out = x->av[index];
    return 0;
}

atomarray *atomarray_duplicate(atomarray *x)
{
    if (!x)
        return nullptr;
    return atomarray_new(x->ac, x->av);
}

atomarray *atomarray_clone(atomarray *x)
{
    if (!x)
        return nullptr;
    atomarray *y = atomarray_new(x->ac, x->av);
    if (!y)
        return nullptr;
    for (t_atom_long i = 0; i < y->ac; ++i) {
        if (y->av[i].a_type != A_OBJ)
            continue;
        void *src = x->av[i].a_w.w_obj;
        void *copy = src ? object_clone(src) : nullptr;
        if (!copy)
            cpost("atomarray_clone: non-clonable entity; class is %s\n",
                  src ? object_classname(src)->s_name : "<NULL>");
        y->av[i].a_w.w_obj = static_cast<object *>(copy);
    }
    return y;
}

void atomarray_appendatom(atomarray *x, const atom *a)
{
    if (a)
        atomarray_appendatoms(x, 1, a);
}

void atomarray_appendatoms(atomarray *x, t_atom_long count, const atom *atoms)
{
    if (!x || count <= 0 || !atoms)
        return;
    if (x->ac == 0 || !x->av) {
        atomarray_setatoms(x, count, atoms);
        return;
    }
    if (count > kMaxAtoms - x->ac)
        return;
    t_atom_long total = x->ac + count;
    // The atoms may lie in the block that is about to move.
    std::vector<atom> incoming(atoms, atoms + count);
    auto *grown = static_cast<atom *>(
        sysmem_resizeptr(x->av, total * static_cast<t_atom_long>(sizeof(atom))));
    if (!grown)
        return;
    copy_atoms(grown + x->ac, incoming.data(), count);
    x->av = grown;
    x->ac = total;
}

void atomarray_chuckindex(atomarray *x, t_atom_long index)
{
    if (!x || index < 0 || index >= x->ac)
        return;
    if (x->ac == 1) {
        atomarray_clear(x);
        return;
    }
    std::memmove(x->av + index, x->av + index + 1,
                 static_cast<size_t>(x->ac - index - 1) * sizeof(atom));
    // Shrinking cannot lose atoms: a block that does not shrink stays as it is.
    if (auto *smaller = static_cast<atom *>(
            sysmem_resizeptr(x->av, (x->ac - 1) * static_cast<t_atom_long>(sizeof(atom)))))
        x->av = smaller;
    x->ac -= 1;
}

void atomarray_funall(atomarray *x, atomarray_fun fun, void *data)
{
    if (!x || !fun)
        return;
    for (t_atom_long i = 0; i < x->ac; ++i)
        fun(x->av + i, data);
}

namespace tyx::values {

void free_owned(atom *a)
{
    if (!a || a->a_type != A_OBJ) {
        return;
    }
    void *o = a->a_w.w_obj;
    a->a_type = A_NOTHING;
    a->a_w.w_obj = nullptr;
    if (!o)
        return;
    atom held{};
    atom_setobj(&held, o);
    if (atom_holds_atomarray(&held)) {
        // Last first: what was made last is then handed out first again.
        auto *arr = static_cast<atomarray *>(o);
        for (t_atom_long i = arr->ac; i-- > 0;)
            free_owned(arr->av + i);
    }
    object_free(o);
}

} // namespace tyx::values

void atomarray_putback(void) { tyx::putback(s_atomarrays); }
