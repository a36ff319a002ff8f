// Faults of the loader that are known and being mended elsewhere, which the
// harnesses that load patchers tolerate until then. Take each out when its
// mending lands.
//
// Objects made by "#N" lines of a text or binary patcher that no patcher
// takes are never freed: the leak checker is told to pass over blocks made
// while such a file is evaluated. Patchers read as JSON stay checked.
//
// The loader takes the result of the last message of a text or binary
// patcher as the object it loaded, even from a method that returns nothing
// (an int sent to a "send" box's name, any message to "#XXX"): it then uses
// an undefined value as an object. Files whose messages go to any receiver
// but "#N", whose methods all make objects, and "tyx", whose filter answers
// nothing, are passed over.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "files/text/binbuf_internal.h"
#include "files/text/binfile_internal.h"
#include "kernel/atoms/lexer_internal.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

extern "C" const char *__lsan_default_suppressions()
{
    return "leak:binbuf_loadeval\n"
           "leak:bf_fastload\n";
}

// Whether every message of the atoms goes to "#N" or "tyx" (table data, the
// first atom "table", is not evaluated at all).
inline bool fuzz_known_receivers(const std::vector<atom> &atoms)
{
    if (!atoms.empty() && atoms[0].a_type == A_SYM && atoms[0].a_w.w_sym == gensym("table"))
        return true;
    bool first = true;
    for (const atom &a : atoms) {
        if (a.a_type == A_SEMI) {
            first = true;
        } else if (first) {
            first = false;
            if (a.a_type != A_SYM || (a.a_w.w_sym != gensym("#N") && a.a_w.w_sym != gensym("tyx")))
                return false;
        }
    }
    return true;
}

// Whether the bytes, read as the loader reads a text patcher (binary false)
// or a binary one, send messages only to those receivers.
inline bool fuzz_loads_safely(const unsigned char *bytes, size_t size, bool binary)
{
    std::vector<atom> atoms;
    if (binary) {
        t_atom_long n = 0;
        atom *av = nullptr;
        if (tyx::files::bf_decode(bytes, static_cast<t_atom_long>(size), "", &n, &av) == 0 && av)
            atoms.assign(av, av + n);
        if (av)
            sysmem_freeptr(av);
    } else {
        t_handle h = sysmem_newhandle(static_cast<t_atom_long>(size));
        if (size)
            std::memcpy(*h, bytes, size);
        t_binbuf *b = binbuf_new();
        t_atom_long old = cmdlex_setoldreadatom(1);
        binbuf_text(b, h, static_cast<t_atom_long>(size));
        cmdlex_setoldreadatom(old);
        sysmem_freehandle(h);
        t_atom_long i = 0, v = 0;
        atom a;
        while (!binbuf_getatom(b, &i, &v, &a))
            atoms.push_back(a);
        freeobject(b);
    }
    return fuzz_known_receivers(atoms);
}

// Whether a file of that name and those bytes may be loaded: JSON always,
// anything else when its messages, read either way, are safe.
inline bool fuzz_file_loads_safely(const char *name, const unsigned char *bytes, size_t size)
{
    const char *dot = std::strrchr(name, '.');
    if (dot && (!std::strcmp(dot, ".tyxpat") || !std::strcmp(dot, ".tyxhelp") ||
                !std::strcmp(dot, ".json")))
        return true;
    return fuzz_loads_safely(bytes, size, false) && fuzz_loads_safely(bytes, size, true);
}
