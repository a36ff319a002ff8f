// Argument replacement in the atoms stored under a key, as abstractions fill
// in their arguments.
#include "kernel/dictionaries/dictionary_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "kernel/containers/stringobject_internal.h"
#include "kernel/containers/linklist_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "tyx/atoms.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "kernel/atoms/atoms_internal.h"

namespace {

const char *text_of(const atom *a)
{
    if (atom_holds_string(a)) {
        const char *p = string_getptr(reinterpret_cast<t_string *>(a->a_w.w_obj));
        return p ? p : "";
    }
    return atom_string(a);
}

symbol *symbol_of_string(const atom &a)
{
    const char *p = string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj));
    return gensym(p ? p : "");
}

// Whether atom_replacearg may replace the atom: a name or string beginning
// with the marker and a digit, or with the marker '$' a dollar atom.
bool may_replace(const atom &a, char marker)
{
    if (marker == '\0')
        return false;
    const char *text = nullptr;
    if (a.a_type == A_SYM && a.a_w.w_sym)
        text = a.a_w.w_sym->s_name;
    else if (atomisstring(&a))
        text = string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj));
    if (text)
        return text[0] == marker && text[1] >= '0' && text[1] <= '9';
    return marker == '$' && (a.a_type == A_DOLLAR || a.a_type == A_DOLLSYM);
}

} // namespace

bool dictionary_mayreplaceargs(dictionary *d, char marker, symbol *const *skip, int nskip)
{
    if (!d || !d->entries)
        return false;
    bool found = false;
    linklist_critical_enter(d->entries);
    for (llelem *n = d->entries->l_head; n && !found; n = n->next) {
        const auto *e = static_cast<const dictionary_entry *>(n->thing);
        if (std::find(skip, skip + nskip, e->key) != skip + nskip)
            continue;
        if (atom_holds_atomarray(&e->value)) {
            const auto *arr = reinterpret_cast<const atomarray *>(e->value.a_w.w_obj);
            found = arr->av && std::any_of(arr->av, arr->av + arr->ac, [marker](const atom &a) {
                        return may_replace(a, marker);
                    });
        } else {
            found = may_replace(e->value, marker);
        }
    }
    linklist_critical_exit(d->entries);
    return found;
}

t_atom_long dictionary_replaceargs(dictionary *d, symbol *key, t_atom_long argc, atom *argv,
                                   char marker, t_atom_long keepunresolved, t_atom_long *count,
                                   atom **atoms)
{
    t_atom_long n = 0;
    atom *stored = nullptr;
    if (dictionary_getatoms_ext(d, key, 0, &n, &stored) != 0 || n <= 0)
        return 0;
    // Most entries hold nothing to replace: they are left as they are, with
    // nothing copied.
    if (std::none_of(stored, stored + n,
                     [marker](const atom &a) { return may_replace(a, marker); })) {
        if (count && atoms) {
            *count = 0;
            *atoms = nullptr;
        }
        return 0;
    }
    // The atoms as they were: the caller's copy when it asks for one, and in
    // every case what the old texts are compared with and where the replaced
    // strings are freed from.
    std::vector<atom> before(stored, stored + n);
    t_atom_long changed = 0;
    for (t_atom_long i = 0; i < n; ++i) {
        if (!atom_replacearg(stored + i, argc, argv, marker, keepunresolved, 1))
            continue;
        atom &old = before[static_cast<size_t>(i)];
        if (atom_holds_string(&old)) {
            auto *s = old.a_w.w_obj;
            atom_setsym(&old, symbol_of_string(old));
            object_free(s);
        }
        if (!(old.a_type == A_SYM && old.a_w.w_sym &&
              std::strcmp(old.a_w.w_sym->s_name, text_of(stored + i)) == 0))
            changed = 1;
    }
    if (!count || !atoms)
        return changed;
    *count = 0;
    *atoms = nullptr;
    if (!changed)
        return 0;
    // Strings that were not replaced still belong to the stored atoms.
    for (atom &a : before)
        if (atom_holds_string(&a))
            atom_setsym(&a, symbol_of_string(a));
    auto *copy = static_cast<atom *>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(atom))));
    if (copy) {
        std::memcpy(copy, before.data(), static_cast<size_t>(n) * sizeof(atom));
        *count = n;
        *atoms = copy;
    }
    return changed;
}
