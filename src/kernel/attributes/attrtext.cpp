// An attribute's value as text (for the quick reference and the inspector),
// and the template of dollar arguments for its value count.
#include <cstring>
#include <string>

#include "kernel/attributes/attr_internal.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

namespace {

const char kEllipsis[] = " ...";

// Reads the attribute's value through its own "get" (method and filter).
void read_through_attr(void *attr, void *obj, t_atom_long *count, atom **atoms)
{
    *count = 0;
    *atoms = nullptr;
    object_method(attr, sym_get(), obj, count, atoms);
}

// The byte length of the first n characters of a UTF-8 text; the whole
// length when it has no more.
size_t utf8_prefix(const std::string &s, t_atom_long n)
{
    t_atom_long chars = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if ((c & 0xC0) == 0x80)
            continue; // a continuation byte belongs to the character before
        if (chars == n)
            return i;
        ++chars;
    }
    return s.size();
}

} // namespace

t_max_err attr_gettext(t_attr *x, void *obj, t_atom_long *size, char **text, t_atom_long maxatoms,
                       t_atom_long maxchars, t_atom_long flags)
{
    if (!x || !obj || !size || !text)
        return -1;
    vtype t = type_of(ask_type(x));
    t_atom_long count = 0;
    atom *atoms = nullptr;
    if (t != vtype::lng && t != vtype::chr && t != vtype::sym && t != vtype::f32 &&
        t != vtype::f64 && t != vtype::atm)
        return 0;
    read_through_attr(x, obj, &count, &atoms);
    if (count <= 0 || !atoms) {
        if (atoms)
            sysmem_freeptr(atoms);
        return 0;
    }
    bool cut = false;
    t_atom_long used = count;
    if (t != vtype::sym && t != vtype::atm && maxatoms > 0 && maxatoms < count) {
        used = maxatoms;
        cut = true;
    }
    t_atom_long tsize = 0;
    char *made = nullptr;
    atom_gettext(used, atoms, &tsize, &made, flags);
    sysmem_freeptr(atoms);
    std::string s = made ? made : "";
    if (made)
        sysmem_freeptr(made);
    if (maxchars > 0) {
        size_t keep = utf8_prefix(s, maxchars);
        if (keep < s.size()) {
            s.resize(keep);
            cut = true;
        }
    }

    if (*size > 0 && *text) {
        size_t room = static_cast<size_t>(*size) - 1;
        size_t n = s.size() < room ? s.size() : room;
        std::memcpy(*text, s.data(), n);
        if (cut) {
            size_t e = sizeof kEllipsis - 1;
            if (e > room - n)
                e = room - n;
            std::memcpy(*text + n, kEllipsis, e);
            n += e;
        }
        (*text)[n] = '\0';
        return 0;
    }
    t_atom_long bytes = static_cast<t_atom_long>(s.size()) + 1 + (cut ? 5 : 0);
    auto *block = static_cast<char *>(sysmem_newptr(bytes));
    if (!block)
        return TYX_ERR_OUT_OF_MEMORY;
    std::memcpy(block, s.data(), s.size());
    block[s.size()] = '\0';
    if (cut)
        std::strcat(block, kEllipsis);
    *size = bytes;
    *text = block;
    return 0;
}

t_max_err attr_getformat(t_attr *x, void *obj, t_atom_long *count, atom **atoms)
{
    if (!x || !count || !atoms)
        return TYX_ERR_INVALID_PTR;
    t_atom_long n = ask_size(x);
    if (n > 4) {
        t_atom_long vc = 0;
        atom *va = nullptr;
        read_through_attr(x, obj, &vc, &va);
        if (va) {
            if (vc > 0)
                n = vc;
            sysmem_freeptr(va);
        }
    }
    if (n < 1)
        n = 1;
    if (n > 9)
        n = 9;
    // A caller's array too short for the template, or no memory: nothing is
    // written.
    t_max_err err = atom_alloc_array(n, count, atoms, nullptr);
    if (err)
        return err;
    for (t_atom_long i = 0; i < n; ++i) {
        (*atoms)[i].a_type = A_DOLLAR;
        (*atoms)[i].a_pad = 0;
        (*atoms)[i].a_w.w_long = i + 1;
    }
    return 0;
}
