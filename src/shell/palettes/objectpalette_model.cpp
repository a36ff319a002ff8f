// The object palette's model: its categories and the order of their entries,
// "Recent", the hidden prototype categories and the icon grid. Entries are
// shared: a file's entry lies in "All" and in each category it names, a
// class's own entry also in its prototype category; "All" owns the file
// entries and each prototype category its prototype entries.
#include <cstring>

#include "files/loading/prototypes_internal.h"
#include "shell/palettes/objectpalette_internal.h"
#include "tyx/atoms.h"
#include "tyx/atomarray.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"

namespace tyx::shell {

namespace {

// Symbols are interned, so the code below compares names by pointer instead of by text.
symbol *sym(const char *s) { return gensym(s); }

symbol *entry_sym(dictionary *e, const char *key)
{
    symbol *s = nullptr;
    return dictionary_getsym(e, sym(key), &s) == 0 ? s : nullptr;
}

// A missing key, a value that is no number and a stored 0 all read as 0, so a caller can't tell
// them apart; a float is read through atom_getlong.
t_atom_long entry_long(dictionary *e, const char *key)
{
    atom a;
    if (dictionary_getatom(e, sym(key), &a) != 0)
        return 0;
    return a.a_type == A_LONG || a.a_type == A_FLOAT ? atom_getlong(&a) : 0;
}

// -1 marked "first", 1 marked "last", 0 neither.
int mark_of(dictionary *e)
{
    // An absent mark or any text other than the two gives null or a different symbol, and so
    // counts as unmarked.
    symbol *m = entry_sym(e, "palette_order");
    if (m == sym("first"))
        return -1;
    if (m == sym("last"))
        return 1;
    return 0;
}

const char *name_of(symbol *s) { return s ? s->s_name : ""; }

t_palettecategory *category_new(symbol *name, t_atom_long flags)
{
    mclass *c = palette_category_class();
    auto *k = c ? static_cast<t_palettecategory *>(object_alloc(c)) : nullptr;
    if (!k)
        return nullptr;
    k->name = name;
    k->entries = linklist_new();
    // The list only refers to its entries, since one dictionary may stand in several categories at
    // once.
    linklist_flags(k->entries, OBJ_FLAG_REF);
    k->flags = flags;
    return k;
}

// Runs as the class's free method. The list goes without its entries being touched, because by
// then they may already have been freed, as palette_free_model does.
void category_free(t_palettecategory *k)
{
    if (k->entries)
        linklist_chuck(k->entries);
    k->entries = nullptr;
}

dictionary *entry_at(t_palettecategory *k, t_atom_long i)
{
    return static_cast<dictionary *>(linklist_getindex(k->entries, i));
}

// The prototype entries of a hidden category freed and the list emptied.
void free_prototype_entries(t_palettecategory *k)
{
    // A hidden category may also hold the class's own entry, which "All" owns; the isproto test
    // spares it. The list is emptied only after the loop, so the indexes stay valid while entries
    // are freed.
    for (t_atom_long i = 0, n = linklist_getsize(k->entries); i < n; ++i) {
        dictionary *e = entry_at(k, i);
        if (e && palette_entry_isproto(e))
            object_free(e);
    }
    linklist_clear(k->entries);
}

} // namespace

mclass *palette_category_class()
{
    // Classes go with the kernel's shut-down: each start makes it again.
    if (mclass *c = class_findbyname(sym("nobox"), sym("palettecategory")))
        return c;
    mclass *c = class_new("palettecategory", nullptr, TYX_METHOD(category_free),
                          static_cast<t_atom_long>(sizeof(t_palettecategory)), nullptr, 0);
    // An unregistered class would not be found by the next call, so it is freed and null returned;
    // category_new then makes no category.
    if (c && class_register(sym("nobox"), c) != 0) {
        class_free(c);
        c = nullptr;
    }
    return c;
}

symbol *palette_entry_action(dictionary *e) { return e ? entry_sym(e, "palette_action") : nullptr; }

t_atom_long palette_entry_isproto(dictionary *e) { return e ? entry_long(e, "isproto") : 0; }

// The order is entries marked "first", then unmarked ones, then those marked "last". Inside each
// group numbered entries come before unnumbered ones, and the unnumbered go by action name in byte
// order, so "Zoo" precedes "apple".
bool palette_entry_before(dictionary *a, dictionary *b)
{
    int ma = mark_of(a), mb = mark_of(b);
    if (ma == -1 && mb != -1)
        return true;
    if (mb == -1 && ma != -1)
        return false;
    if (ma == 1 && mb != 1)
        return false;
    if (mb == 1 && ma != 1)
        return true;
    t_atom_long na = entry_long(a, "palette_numerical_order");
    t_atom_long nb = entry_long(b, "palette_numerical_order");
    // 0 means no number. Equal numbers answer true in both directions, so this suits the insertion
    // in palette_category_insert but is no strict ordering for a library sort.
    if (na)
        return !(nb && nb < na);
    if (nb)
        return false;
    return std::strcmp(name_of(palette_entry_action(a)), name_of(palette_entry_action(b))) < 0;
}

t_palettecategory *palette_category_find(t_objectpalette *x, symbol *name, bool create,
                                         t_atom_long flags)
{
    if (!x || !name)
        return nullptr;
    // While x->all is still null the name is looked up in the list like any other.
    if (name == sym("All") && x->all)
        return x->all;
    for (t_atom_long i = 0, n = linklist_getsize(x->categories); i < n; ++i) {
        auto *k = static_cast<t_palettecategory *>(linklist_getindex(x->categories, i));
        if (k && k->name == name)
            return k;
    }
    if (!create)
        return nullptr;
    // The flags count only here; a category that already exists keeps its own. New ones go to the
    // end, so the tabs follow the order in which categories were first named.
    t_palettecategory *k = category_new(name, flags);
    if (k)
        linklist_append(x->categories, k);
    return k;
}

void palette_category_insert(t_palettecategory *c, dictionary *entry)
{
    if (!c || !entry)
        return;
    // The new entry goes ahead of the first one it precedes. With entries numbered 2 and 5, a new
    // 5 fails against the 2, passes against the old 5 and lands at index 1, so the newest of equal
    // numbers comes first. Unnumbered entries with equal names keep their order of arrival.
    for (t_atom_long i = 0, n = linklist_getsize(c->entries); i < n; ++i)
        if (palette_entry_before(entry, entry_at(c, i))) {
            linklist_insertindex(c->entries, entry, i);
            return;
        }
    linklist_append(c->entries, entry);
}

void palette_append_entry(t_objectpalette *x, dictionary *entry)
{
    x->entrycount++;
    t_atom_long n = 0;
    atom *av = nullptr;
    // An entry without categories skips this block and lies in "All" alone.
    if (dictionary_getatoms(entry, sym("palette_category"), &n, &av) == 0) {
        for (t_atom_long i = 0; av && i < n; ++i) {
            symbol *name = nullptr;
            if (av[i].a_type == A_SYM)
                name = atom_getsym(av + i);
            else if (atomisstring(av + i))
                name = sym(string_getptr(static_cast<t_string *>(atom_getobj(av + i))));
            // "All" is skipped because every entry is put there once below; naming it in a file
            // would otherwise insert the entry twice.
            if (!name || !name->s_name[0] || name == sym("All"))
                continue;
            palette_category_insert(palette_category_find(x, name, true, 0), entry);
        }
    }
    palette_category_insert(x->all, entry);
}

// Needs x->all to be set. The first match in palette order wins when several entries share an
// action.
dictionary *palette_all_entry(t_objectpalette *x, symbol *action)
{
    for (t_atom_long i = 0, n = linklist_getsize(x->all->entries); i < n; ++i)
        if (palette_entry_action(entry_at(x->all, i)) == action)
            return entry_at(x->all, i);
    return nullptr;
}

void palette_add_prototypes(t_objectpalette *x, symbol *classname)
{
    // The category is made even when the class turns out to have no prototypes, and then stays
    // empty.
    t_palettecategory *k = palette_category_find(x, classname, true, category_hidden);
    if (!k)
        return;
    int16_t path = 0;
    t_atom_long n = 0;
    atom *names = nullptr;
    // The name array belongs to this function, so it is released on the early return too.
    if (prototype_getlist(classname, &path, &n, &names) != 0 || n <= 0 || !names) {
        if (names)
            sysmem_freeptr(names);
        return;
    }
    // The class's own entry is only shared here, so that the plain object can be chosen beside its
    // prototypes.
    if (dictionary *own = palette_all_entry(x, classname))
        palette_category_insert(k, own);
    for (t_atom_long i = 0; i < n; ++i) {
        symbol *name = atom_getsym(names + i);
        dictionary *e = name && name->s_name[0] ? dictionary_new() : nullptr;
        if (!e)
            continue;
        dictionary_appendsym(e, sym("tyxclass"), sym("fpic"));
        dictionary_appendsym(e, sym("palette_action"), name);
        // This mark makes free_prototype_entries free the entry; without it the entry would be
        // taken for one that "All" owns.
        dictionary_appendlong(e, sym("isproto"), 1);
        dictionary_appendsym(e, sym("palette_caption"), name);
        // Puts the prototypes behind the class's own entry unless that is marked "last" as well.
        // Among themselves they have equal marks and no numbers, so their names decide.
        dictionary_appendsym(e, sym("palette_order"), sym("last"));
        dictionary *proto = nullptr;
        object *image = nullptr;
        prototype_getdictionary(classname, name, &proto);
        if (proto && dictionary_getatomarray(proto, sym("preview_image"), &image) == 0 && image) {
            // The image moves: taken out of the prototype without being freed.
            dictionary_chuckentry(proto, sym("preview_image"));
            dictionary_appendatomarray(e, sym("previewimagedata"), image);
        } else {
            dictionary_appendsym(e, sym("pic"), sym("generic.svg"));
        }
        if (proto)
            object_free(proto);
        palette_category_insert(k, e);
    }
    sysmem_freeptr(names);
}

// The old entries must go first, since palette_add_prototypes only adds and would double them.
// Emptying the list also drops the class's own entry, which the refill looks up again.
void palette_reset_prototypes(t_objectpalette *x, symbol *classname)
{
    t_palettecategory *k = palette_category_find(x, classname, true, category_hidden);
    if (!k)
        return;
    free_prototype_entries(k);
    palette_add_prototypes(x, classname);
}

void palette_add_recent(t_objectpalette *x, symbol *action)
{
    t_palettecategory *r = x->recent;
    dictionary *first = entry_at(r, 0);
    if (!action || (first && palette_entry_action(first) == action))
        return;
    // Only entries of "All" are taken, so freeing prototype entries leaves nothing stale here; an
    // action found only among prototypes is ignored.
    dictionary *e = palette_all_entry(x, action);
    if (!e)
        return;
    // Taken out without being freed, so a repeated choice moves to the front instead of appearing
    // twice. The insertion at 0 bypasses the palette order on purpose: the latest choice leads.
    linklist_chuckobject(r->entries, e);
    linklist_insertindex(r->entries, e, 0);
}

// Looks for large square cells, at most 64 wide, that hold n entries. With n 20, a 554 by 256 area
// and spacing 12 and 40, A is 542 and B 196. One row of 64 gives 8 columns, two give 16, three
// give 24, so the result is 8 columns, pitch 64 and icons of 52.
palette_grid palette_grid_for(t_atom_long n, double w, double h, double sx, double sy)
{
    const double A = w - sx > 10 ? w - sx : 10;
    const double B = h - sy - 20 > 10 ? h - sy - 20 : 10;
    double rows = 1, s = 0;
    t_atom_long columns = 0;
    for (bool sized = false; !sized;) {
        s = B / rows < 64 ? B / rows : 64;
        for (;;) {
            columns = static_cast<t_atom_long>(A / s);
            if (rows * static_cast<double>(columns) >= static_cast<double>(n)) {
                sized = true;
                break;
            }
            bool more = false;
            do {
                s -= 1;
                // The cell shrinks until another row fits or the present rows may suffice. B /
                // (rows + 1) is positive, so a row is added before s could reach 0 as a divisor.
                // The outer loop then sets s anew, possibly larger than the shrunken value.
                if (B / (rows + 1) >= s) {
                    rows += 1;
                    more = true;
                    break;
                }
            } while (static_cast<double>(n) > (A / s) * rows);
            if (more)
                break;
        }
    }
    palette_grid g{s - sx, columns, s, s};
    // Two rows were reached though one can hold everything, so the entries are spread over the
    // width. With A 5000, B 41 and 240 entries, s is 20.5 and gives 243 columns; the grid becomes
    // 240 columns with a pitch of about 20.83. The cap at B keeps an icon within the height.
    if (rows == 2 && n < columns && n > 0) {
        g.columns = n;
        g.colpitch = A / static_cast<double>(n) > B ? B : A / static_cast<double>(n);
        g.iconsize = g.colpitch - sx;
    }
    return g;
}

t_rect palette_icon_rect(const palette_grid &g, t_atom_long index, double sx, double sy)
{
    // An empty category in a very narrow palette can yield 0 columns, which would divide by zero
    // below.
    t_atom_long columns = g.columns > 0 ? g.columns : 1;
    // Cells fill row by row from index 0. With 8 columns, pitch 64 and spacing 12 and 40, index 10
    // is column 2 of row 1, at x 140 and y 104.
    return {static_cast<double>(index % columns) * g.colpitch + sx,
            static_cast<double>(index / columns) * g.rowpitch + sy, g.iconsize, g.iconsize};
}

void palette_free_model(t_objectpalette *x)
{
    // The prototype entries must go before those of "All": free_prototype_entries reads the
    // isproto key of each entry in a hidden category, including the class's own, which the next
    // step frees.
    if (x->categories) {
        for (t_atom_long i = 0, n = linklist_getsize(x->categories); i < n; ++i) {
            auto *k = static_cast<t_palettecategory *>(linklist_getindex(x->categories, i));
            if (k && (k->flags & category_hidden))
                free_prototype_entries(k);
        }
    }
    if (x->all) {
        for (t_atom_long i = 0, n = linklist_getsize(x->all->entries); i < n; ++i)
            object_free(entry_at(x->all, i));
        linklist_clear(x->all->entries);
    }
    // The list owns the categories, "All" and "Recent" among them.
    if (x->categories)
        object_free(x->categories);
    x->categories = nullptr;
    // With the pointers cleared, a second call does nothing.
    x->all = x->recent = nullptr;
}

} // namespace tyx::shell
