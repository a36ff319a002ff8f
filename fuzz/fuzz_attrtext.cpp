// Texts that become attribute settings: dictionaries from "@name values..."
// text and from box texts, objects made from them and from the parsed atoms
// as creation arguments, the quick reference of the result, and the atoms'
// text read back; what is read is also dumped to the console. Nothing may be
// read or written outside its block, and every object made must go again.
// coverage: src/kernel/dictionaries/dictionary_text.cpp src/kernel/attributes/attrargs.cpp
// coverage: src/kernel/atoms/atomgettext.cpp src/kernel/attributes/quickref.cpp
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "kernel/attributes/attr_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/typedcalls.h"

namespace {

void *tester(t_atom_long count, atom *atoms)
{
    return object_new_typed(gensym("nobox"), gensym("obex_tester"), count, atoms);
}

void look_at(void *x)
{
    symbol *lines[256];
    t_atom_long n = 0;
    object_obex_quickref_extended(x, 11, &n, lines);
    if (n < 0 || n > 256)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 16)
        return 0;
    std::string text(reinterpret_cast<const char *>(data), size);

    if (dictionary *d = dictionary_fromtext(text.c_str())) {
        dictionary_dump(d, 1, 0);
        atom a;
        atom_setobj(&a, d);
        if (void *x = tester(1, &a)) {
            look_at(x);
            object_free(x);
        }
        object_free(d);
    }
    if (dictionary *b = dictionary_fromboxtext(text.c_str()))
        object_free(b);

    t_atom_long n = 0;
    atom *av = nullptr;
    atom_setparse(&n, &av, text.c_str());
    if (void *y = tester(n, av)) {
        attr_args_process(y, static_cast<int16_t>(n > INT16_MAX ? INT16_MAX : n), av);
        look_at(y);
        object_free(y);
    }
    for (t_atom_long flags : {0, 2, 6, 8, 0x10, 0x40}) {
        t_atom_long tsize = 0;
        char *t = nullptr;
        if (atom_gettext(n, av, &tsize, &t, flags) == 0 && t) {
            t_atom_long m = 0;
            atom *again = nullptr;
            atom_setparse(&m, &again, t);
            if (again)
                sysmem_freeptr(again);
            sysmem_freeptr(t);
        }
    }
    if (av)
        sysmem_freeptr(av);
    console_takerows();
    return 0;
}
