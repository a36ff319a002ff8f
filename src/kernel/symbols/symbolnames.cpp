// Symbols by their names: a name made from a dollar argument, and comparing
// and sorting by name.
#include <cstdio>
#include <cstring>

#include "kernel/symbols/symbols_internal.h"
#include "tyx/atoms.h"
#include "tyx/linklist.h"
#include "tyx/symbols.h"

extern "C" symbol *getdollsym(symbol *s, int16_t argc, atom *argv)
{
    if (!s || !s->s_name || argc <= 0 || !argv)
        return nullptr;
    // Only a leading decimal digit selects an argument; any other first byte
    // would otherwise pick an unrelated argument far into a long array.
    char first = s->s_name[0];
    if (first < '0' || first > '9')
        return nullptr;
    int k = first - '0';
    if (k >= argc)
        return nullptr;
    char buf[1024];
    std::snprintf(buf, sizeof buf, "%s%s", atom_string(&argv[k]), s->s_name + 1);
    return gensym(buf);
}

extern "C" t_atom_long symbol_compare(void *a, void *b)
{
    auto *x = static_cast<symbol *>(a);
    auto *y = static_cast<symbol *>(b);
    return std::strcmp(x->s_name, y->s_name) <= 0 ? 1 : 0;
}

extern "C" t_atom_long symbolarray_sort(t_atom_long n, symbol **array)
{
    if (n <= 0 || !array)
        return 0;
    linklist *list = linklist_new();
    if (!list)
        return -1;
    linklist_flags(list, 2); // plain data: the symbols are never freed
    for (t_atom_long i = 0; i < n; ++i) {
        if (linklist_append(list, array[i]) < 0) {
            linklist_chuck(list);
            return -1;
        }
    }
    linklist_sort(list, symbol_compare);
    linklist_makearray(list, reinterpret_cast<void **>(array), n);
    linklist_chuck(list);
    return 0;
}
