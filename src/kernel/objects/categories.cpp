// The table of class categories: a read-only list of category records sorted
// by name, each holding a read-only list of class-name symbols sorted by name.
#include "kernel/objects/categories_internal.h"

#include <strings.h>

#include <mutex>
#include <vector>

#include "kernel/containers/linklist_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"

namespace {

struct findcat {
    linklist *classes; // class-name symbols, sorted
    // Compared by address in find(), so two different symbols make two categories even if their
    // names differ only in case.
    symbol *category;
};

// The kernel's shut-down puts it back.
struct categories_state {
    // Stays null until the first class is added; the readers treat null as an empty table.
    linklist *table = nullptr; // findcat records, sorted by category
};
categories_state s_categories;
std::mutex s_lock; // the options object's messages come on the main thread only,
                   // but the readers may run elsewhere

linklist *data_list()
{
    linklist *l = linklist_new();
    if (l) {
        // The items are marked as data, not as objects, so freeing such a list leaves them alone.
        // The symbols are not the table's to free, and categories_putback frees the records
        // itself.
        linklist_flags(l, OBJ_FLAG_DATA);
        linklist_readonly(l, 1);
    }
    return l;
}

// The index before which an item of that name goes: before the first item
// whose name is greater, so that equal names keep their order.
template <class NameOf> t_atom_long sorted_place(linklist *l, const char *name, NameOf name_of)
{
    // For "beta" in alpha, Beta, gamma the test passes over alpha (smaller) and Beta (equal
    // without case) and stops at gamma, giving 2. When no name is greater the result is the size,
    // which insert() takes as "append".
    t_atom_long n = linklist_getsize(l);
    for (t_atom_long i = 0; i < n; i++)
        if (strcasecmp(name_of(linklist_getindex(l, i)), name) > 0)
            return i;
    return n;
}

// Each of these fits one kind of list only: cat_name the table of records, sym_name a list of
// class symbols. The items are untyped, so a mix-up would compile.
const char *cat_name(void *item) { return static_cast<findcat *>(item)->category->s_name; }
const char *sym_name(void *item) { return static_cast<symbol *>(item)->s_name; }

// The caller holds s_lock. The record found stays valid while the lock is held, since records are
// freed only in categories_putback, under the same lock.
findcat *find(symbol *category)
{
    if (!s_categories.table)
        return nullptr;
    for (t_atom_long i = 0, n = linklist_getsize(s_categories.table); i < n; i++) {
        auto *f = static_cast<findcat *>(linklist_getindex(s_categories.table, i));
        if (f->category == category)
            return f;
    }
    return nullptr;
}

void insert(linklist *l, void *item, t_atom_long at)
{
    // An empty list always comes this way, since 0 >= 0.
    if (at >= linklist_getsize(l))
        linklist_append(l, item);
    else
        linklist_insertindex(l, item, at);
}

// The symbols of a list as a new array; the count 0 when it is empty.
void copy_out(linklist *l, t_atom_long *count, symbol ***array)
{
    // Callers hold s_lock. The count becomes n only after the array is filled, so a caller never
    // sees a count without its array. Passing a null array gives count 0, not the number of items.
    t_atom_long n = l ? linklist_getsize(l) : 0;
    if (!count)
        return;
    *count = 0;
    if (n == 0 || !array)
        return;
    auto *out = static_cast<symbol **>(sysmem_newptr(n * t_atom_long(sizeof(symbol *))));
    if (!out)
        return;
    for (t_atom_long i = 0; i < n; i++) {
        void *item = linklist_getindex(l, i);
        // The table holds records, from which the category is taken; the other lists hold the
        // symbols directly. l is not null at this point, so a table not made yet cannot match.
        out[i] = l == s_categories.table ? static_cast<findcat *>(item)->category
                                         : static_cast<symbol *>(item);
    }
    *array = out;
    *count = n;
}

} // namespace

extern "C" {

// Does nothing; classes get into the table through finder_symaddclass.
void finder_addclass(const char *, const char *) {}

t_max_err finder_symaddclass(void *, symbol *category, symbol *classname, symbol *)
{
    if (!category || !classname)
        return 0;
    std::lock_guard<std::mutex> lock(s_lock);
    // Made on the first add. If that fails the table stays null, and the next add tries again.
    if (!s_categories.table && !(s_categories.table = data_list()))
        return 0;
    findcat *f = find(category);
    if (!f) {
        f = static_cast<findcat *>(sysmem_newptr(sizeof(findcat)));
        if (!f)
            return 0;
        f->category = category;
        // The record enters the table only once it has its class list, so the readers can use
        // f->classes without a null test.
        f->classes = data_list();
        if (!f->classes) {
            sysmem_freeptr(f);
            return 0;
        }
        insert(s_categories.table, f, sorted_place(s_categories.table, category->s_name, cat_name));
    }
    // No search for an existing entry is made: a class added twice to a category is listed twice,
    // the later one after the earlier.
    insert(f->classes, classname, sorted_place(f->classes, classname->s_name, sym_name));
    return 0;
}

void finder_getcategories(t_atom_long *count, symbol ***array)
{
    std::lock_guard<std::mutex> lock(s_lock);
    copy_out(s_categories.table, count, array);
}

void finder_getclasses(symbol *category, t_atom_long *count, symbol ***array)
{
    std::lock_guard<std::mutex> lock(s_lock);
    findcat *f = find(category);
    copy_out(f ? f->classes : nullptr, count, array);
}

t_max_err finder_getcategories_forclassname(symbol *classname, t_atom_long *count, symbol ***array)
{
    if (!count || !array)
        return -1;
    *count = 0;
    *array = nullptr;
    std::lock_guard<std::mutex> lock(s_lock);
    if (!s_categories.table)
        return 0;
    // Gathered first so that the array can be allocated at its exact size.
    std::vector<symbol *> found;
    for (t_atom_long i = 0, n = linklist_getsize(s_categories.table); i < n; i++) {
        auto *f = static_cast<findcat *>(linklist_getindex(s_categories.table, i));
        for (t_atom_long k = 0, m = linklist_getsize(f->classes); k < m; k++)
            if (linklist_getindex(f->classes, k) == classname) {
                found.push_back(f->category);
                // One match is enough, so a category appears once in the result even if it lists
                // the class twice.
                break;
            }
    }
    if (found.empty())
        return 0;
    auto *out = static_cast<symbol **>(
        sysmem_newptr(t_atom_long(found.size()) * t_atom_long(sizeof(symbol *))));
    if (!out)
        return 0;
    for (size_t i = 0; i < found.size(); i++)
        out[i] = found[i];
    *array = out;
    *count = t_atom_long(found.size());
    return 0;
}

void finder_test(void)
{
    std::lock_guard<std::mutex> lock(s_lock);
    if (!s_categories.table)
        return;
    for (t_atom_long i = 0, n = linklist_getsize(s_categories.table); i < n; i++) {
        auto *f = static_cast<findcat *>(linklist_getindex(s_categories.table, i));
        post("cat: %s", f->category->s_name);
        for (t_atom_long k = 0, m = linklist_getsize(f->classes); k < m; k++)
            post(" %s", static_cast<symbol *>(linklist_getindex(f->classes, k))->s_name);
    }
}

} // extern "C"

void categories_putback(void)
{
    std::lock_guard<std::mutex> lock(s_lock);
    if (linklist *table = s_categories.table) {
        for (t_atom_long i = 0, n = linklist_getsize(table); i < n; i++) {
            auto *f = static_cast<findcat *>(linklist_getindex(table, i));
            // Frees the list but not the class symbols in it. The list has to go before the
            // record, which holds the only pointer to it.
            object_free(f->classes);
            sysmem_freeptr(f);
        }
        object_free(table);
    }
    // Clears the table pointer, freed just above, before the lock is released, so later readers
    // find no table and a later add makes a new one.
    tyx::putback(s_categories);
}
