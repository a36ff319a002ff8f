// The kinds of page the documentation window shows ("styles"), each with
// the place its window takes and its background, and the five preferences
// that keep the places between runs.
#include <cmath>
#include <cstring>

#include "docs/docwindow_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// rect is the copy docstyle_take hands to windows, while stored points at the style's row in
// s_styles.stored, which the preferences read and write. Code that changes a row must copy it to
// rect as well, or new windows keep the old place.
struct t_docstyle {
    object ob;
    symbol *name;
    double rect[4];
    int32_t usecount;
    double *stored; // the style's stored rectangle
    double bgcolor[4];
};

struct style_def {
    const char *name, *preference, *label;
    double rect[4];
};

// The position in this table is also the row in s_styles.stored, and docstyle_store relies on
// "document" being 0 and "search" being 4. Reordering the rows would store rectangles under the
// wrong style.
const style_def k_styles[] = {
    {"document", "docwindow_docrect", "Document Window Location", {100, 100, 500, 400}},
    {"toc", "docwindow_tocrect", "TOC Window Location", {100, 100, 500, 400}},
    {"tutorial", "docwindow_tutrect", "Tutorials Window Location", {600, 100, 300, 500}},
    {"reference", "docwindow_refrect", "Reference Window Location", {500, 100, 400, 500}},
    {"search", "docwindow_searchrect", "Search Window Location", {100, 100, 500, 400}},
};
constexpr int k_count = 5;

struct styles_state {
    mclass *cls = nullptr;
    hashtab *table = nullptr; // name -> t_docstyle (owned)
    double stored[k_count][4] = {};
    bool read = false;
};
styles_state s_styles;

int index_of_preference(symbol *name)
{
    for (int i = 0; name && i < k_count; ++i)
        if (std::strcmp(name->s_name, k_styles[i].preference) == 0)
            return i;
    return -1;
}

// An unknown or null name falls back to the "document" record. The answer is null only when there
// is no table or that record is missing from it, so callers must check.
t_docstyle *find(symbol *name)
{
    void *v = nullptr;
    if (s_styles.table && name && hashtab_lookup(s_styles.table, name, &v) == 0 && v)
        return static_cast<t_docstyle *>(v);
    if (s_styles.table && hashtab_lookup(s_styles.table, sym("document"), &v) == 0)
        return static_cast<t_docstyle *>(v);
    return nullptr;
}

t_max_err rect_get(void *, void *attr, t_atom_long *count, atom **atoms)
{
    // One getter serves all five preferences: the attribute's name picks the row, and the object
    // argument is not used.
    int i = index_of_preference(tyx::attrs::ask_name(attr));
    if (i < 0 || !count || !atoms)
        return -1;
    if (tyx::attrs::result_array(4, count, atoms) != 0)
        return -4;
    for (t_atom_long k = 0; k < *count && k < 4; ++k)
        atom_setfloat(*atoms + k, s_styles.stored[i][k]);
    return 0;
}

t_max_err rect_set(void *, void *attr, t_atom_long count, atom *atoms)
{
    int i = index_of_preference(tyx::attrs::ask_name(attr));
    // An unknown preference or fewer than four values changes nothing and still answers 0; values
    // after the fourth are ignored.
    if (i < 0 || count < 4 || !atoms)
        return 0;
    for (int k = 0; k < 4; ++k)
        s_styles.stored[i][k] = atom_getfloat(atoms + k);
    if (t_docstyle *st = find(sym(k_styles[i].name)))
        std::memcpy(st->rect, s_styles.stored[i], sizeof st->rect);
    return 0;
}

} // namespace

namespace tyx::docs {

void docstyles_init()
{
    // A second call would register the class again and put the default rectangles over those
    // already read or stored.
    if (s_styles.cls)
        return;
    mclass *c = class_new("docstyle", nullptr, nullptr, sizeof(t_docstyle), nullptr, 0);
    if (!c)
        return;
    class_register(sym("nobox"), c);
    s_styles.cls = c;
    s_styles.table = hashtab_new(0);
    for (int i = 0; i < k_count; ++i) {
        // Filled before the record is allocated, so the preference has its default even when the
        // allocation fails.
        std::memcpy(s_styles.stored[i], k_styles[i].rect, sizeof s_styles.stored[i]);
        auto *st = static_cast<t_docstyle *>(object_alloc(c));
        if (!st)
            continue;
        st->name = sym(k_styles[i].name);
        std::memcpy(st->rect, k_styles[i].rect, sizeof st->rect);
        st->stored = s_styles.stored[i];
        for (double &b : st->bgcolor)
            b = 1;
        // A record the table did not take has no other owner and is freed here.
        if (!s_styles.table || hashtab_store(s_styles.table, st->name, st) != 0)
            object_free(st);
    }
    // Comes last because rect_get and rect_set work on the rows and the table filled above.
    for (const style_def &d : k_styles)
        preferences_define(d.preference, "atom", d.label, "rect", "", 0,
                           reinterpret_cast<method>(rect_get), reinterpret_cast<method>(rect_set),
                           PREFERENCES_FLAG_INVISIBLE);
}

void docstyle_take(symbol *style, double rect[4], double bgcolor[4])
{
    static const double k_white[4] = {1, 1, 1, 1};
    t_docstyle *st = find(style);
    // Works before docstyles_init too, with the built-in "document" rectangle and white. For an
    // unknown style it is the "document" record whose count goes up.
    std::memcpy(rect, st ? st->rect : k_styles[0].rect, 4 * sizeof(double));
    std::memcpy(bgcolor, st ? st->bgcolor : k_white, 4 * sizeof(double));
    if (st)
        st->usecount++;
}

symbol *docstyle_store(symbol *style, const double rect[4])
{
    int i = 0;
    // No style or "document" is row 0. Any other name starts as row 4 and changes only if it
    // matches rows 1 to 3, so "abc" is stored as "search" and that name is returned.
    if (style && style != sym("document")) {
        i = 4;
        for (int k = 1; k < 4; ++k)
            if (style == sym(k_styles[k].name))
                i = k;
    }
    // Rounded to single precision: 100 stays 100, but 100.1 becomes about 100.0999985.
    for (int k = 0; k < 4; ++k)
        s_styles.stored[i][k] = static_cast<float>(rect[k]);
    if (t_docstyle *st = find(sym(k_styles[i].name)))
        std::memcpy(st->rect, s_styles.stored[i], sizeof st->rect);
    return sym(k_styles[i].name);
}

void docstyles_readonce()
{
    if (s_styles.read)
        return;
    // Set before reading and never retried here, so a later call cannot put old preferences over a
    // rectangle stored since.
    s_styles.read = true;
    for (int i = 0; i < k_count; ++i) {
        t_atom_long n = 0;
        atom *a = nullptr;
        preferences_getatoms(k_styles[i].preference, &n, &a);
        // Only exactly four numbers are accepted; anything else leaves the style's current
        // rectangle in place.
        bool numbers = n == 4 && a;
        for (t_atom_long k = 0; numbers && k < 4; ++k)
            numbers = atom_gettype(a + k) == A_LONG || atom_gettype(a + k) == A_FLOAT;
        if (numbers) {
            // Fractions are dropped toward zero, so 100.7 becomes 100 and -20.7 becomes -20.
            for (int k = 0; k < 4; ++k)
                s_styles.stored[i][k] = std::trunc(atom_getfloat(a + k));
            if (t_docstyle *st = find(sym(k_styles[i].name)))
                std::memcpy(st->rect, s_styles.stored[i], sizeof st->rect);
        }
        sysmem_freeptr(a);
    }
}

t_atom_long docstyle_usecount(symbol *style)
{
    // A name not in the table answers the count of "document", not 0.
    t_docstyle *st = find(style);
    return st ? st->usecount : 0;
}

void docstyles_putback()
{
    if (s_styles.table)
        object_free(s_styles.table);
    tyx::putback(s_styles);
}

} // namespace tyx::docs
