// Work across the rows of a model: sorting by a column (by the client's
// values or texts, or by the client's own comparison), finding a row by the
// start of its text as the user types, and the columns' widths kept in a
// dictionary. All on the main thread: the sort record is one for the run and
// valid only while a sort runs.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include <utility>
#include <vector>

#include "dataview/dataview_observer.h"
#include "dataview/jdataview_internal.h"
#include "kernel/atoms/strutil_internal.h"
#include "kernel/containers/linklist_internal.h"
#include "kernel/messages/callthunks.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::dataview;
using tyx::thunks::fn_cast;

namespace {

// Filled at the start of every sort; the comparisons and a client's custom
// sort read it.
t_sortrecord g_sort;

// Room for one cell's text in a comparison or in the type-ahead cache.
constexpr t_atom_long k_celltext = 512;
// The typed text taken into account; what the user types beyond it plays no
// part.
constexpr size_t k_typed = 256;

object *as_object(t_jdataview *dv) { return reinterpret_cast<object *>(dv); }

float cell_number(void *row)
{
    atom a;
    atom_setlong(&a, 0);
    t_atom_long count = 1;
    jdataview_getcellvalue(as_object(g_sort.model), g_sort.column->name, row, &count, &a);
    return count > 0 ? static_cast<float>(atom_getfloat(&a)) : 0.f;
}

t_atom_long compare_numbers(void *a, void *b)
{
    float va = cell_number(a);
    float vb = cell_number(b);
    return g_sort.forward ? vb > va : !(vb > va);
}

t_atom_long compare_texts(void *a, void *b)
{
    char ta[k_celltext], tb[k_celltext];
    ta[0] = tb[0] = 0;
    object *dv = as_object(g_sort.model);
    jdataview_getcelltext(dv, g_sort.column->name, a, ta, k_celltext);
    jdataview_getcelltext(dv, g_sort.column->name, b, tb, k_celltext);
    ta[k_celltext - 1] = tb[k_celltext - 1] = 0;
    int c = g_sort.column->casesensitive ? std::strcmp(ta, tb) : strcasecmp(ta, tb);
    return g_sort.forward ? c <= 0 : c >= 0;
}

// ---- type-ahead

struct t_ncentry {
    char text[32]; // upper-cased, zero-terminated
    void *row;
};

t_atom_long compare_entries(void *a, void *b)
{
    return strcasecmp(static_cast<t_ncentry *>(a)->text, static_cast<t_ncentry *>(b)->text) <= 0;
}

void free_cache(t_jdataview *dv)
{
    if (!dv->typeahead)
        return;
    object_free(dv->typeahead); // with its entries
    dv->typeahead = nullptr;
}

void build_cache(t_jdataview *dv)
{
    object *x = as_object(dv);
    t_atom_long n = jdataview_getnumrows(x);
    if (n <= 0)
        return;
    linklist *list = linklist_new();
    if (!list)
        return;
    linklist_flags(list, OBJ_FLAG_MEMORY);
    char text[k_celltext];
    for (t_atom_long i = 0; i < n; ++i) {
        void *row = jdataview_id2row(x, i);
        jdataview_getcelltext(x, dv->searchcolumn->name, row, text, k_celltext);
        text[k_celltext - 1] = 0;
        auto *e = static_cast<t_ncentry *>(sysmem_newptrclear(sizeof(t_ncentry)));
        if (!e)
            break;
        // The entry starts zeroed: its last byte ends the cut text.
        std::memcpy(e->text, text, std::min(std::strlen(text), sizeof e->text - 1));
        upper_string(e->text);
        e->row = row;
        linklist_append(list, e);
    }
    if (linklist_getsize(list) == 0) {
        object_free(list);
        return;
    }
    linklist_sort(list, compare_entries);
    // Nothing else touches it while a typing sequence lasts.
    linklist_readonly(list, 1);
    dv->typeahead = list;
}

// The state of one search.
struct t_navsearch_iter {
    long best = -1;
    long index = 0;
    long bestlength = 0;
    long typedfirst = 0;
    long previousfirst = 0;
    void *bestrow = nullptr;
    char typed[k_typed];
};

long first_char(const char *s) { return static_cast<signed char>(s[0]); }

void *search_cache(linklist *list, const char *typed)
{
    t_navsearch_iter it;
    std::strncpy(it.typed, typed, sizeof it.typed - 1);
    it.typed[sizeof it.typed - 1] = 0;
    upper_string(it.typed);
    const size_t length = std::strlen(it.typed);
    const t_atom_long n = linklist_getsize(list);
    for (it.index = 0; it.index < n; ++it.index) {
        auto *e = static_cast<t_ncentry *>(linklist_getindex(list, it.index));
        long run = 0;
        bool stop = false;
        // An entry's text ends within its 32 bytes, so the comparison stops
        // there at the latest.
        for (size_t k = 0; k < length; ++k) {
            if (it.typed[k] != e->text[k]) {
                stop = run < it.bestlength;
                break;
            }
            if (++run > it.bestlength) {
                it.best = it.index;
                it.bestrow = e->row;
                it.bestlength = run;
            }
        }
        // Sorted as they are, no later entry can match better.
        if (stop)
            break;
        if (it.index == 0)
            it.typedfirst = first_char(it.typed);
        // The first entry that starts at or after the typed character.
        if (it.index > 0 && it.best < 0 && it.previousfirst <= it.typedfirst &&
            it.typedfirst <= first_char(e->text)) {
            it.best = it.index;
            it.bestrow = e->row;
            it.bestlength = 0;
        }
        it.previousfirst = first_char(e->text);
    }
    if (it.best >= 0)
        return it.bestrow;
    // Typed before every entry: the first row; after every entry (or beside
    // a single one): the last.
    auto *firstentry = static_cast<t_ncentry *>(linklist_getindex(list, 0));
    auto *lastentry = static_cast<t_ncentry *>(linklist_getindex(list, n - 1));
    return first_char(it.typed) < first_char(firstentry->text) ? firstentry->row : lastentry->row;
}

} // namespace

namespace tyx::dataview {

void typeahead_free(t_jdataview *dv)
{
    if (dv)
        free_cache(dv);
}

} // namespace tyx::dataview

extern "C" {

void jdataview_sort(object *x, symbol *column, t_atom_long forward)
{
    t_jdataview *dv = model_of(x);
    auto *c = reinterpret_cast<t_jcolumn *>(jdataview_getnamedcolumn(x, column));
    if (!dv || !c || !c->sortable)
        return;
    g_sort = {c, static_cast<char>(forward & 0xff), dv->client, dv};
    if (!c->customsort) {
        indexmap_sort(dv->rows, c->numeric ? compare_numbers : compare_texts);
    } else if (method m = dv->client ? zgetfn(dv->client, c->customsort) : nullptr) {
        static symbol *const s_sortdata = gensym("sortdata");
        object_method(dv->client, s_sortdata, c->name, &g_sort);
        // The client's method is the comparison itself, called with two rows
        // and no object.
        if (!c->overridesort)
            indexmap_sort(dv->rows, fn_cast<indexmap_compare>(m));
    }
    c->sortdirection = forward;
    g_sort = {};
}

void jdataview_sortcolumn(object *x, symbol *column, t_atom_long forward)
{
    t_jdataview *dv = model_of(x);
    auto *c = reinterpret_cast<t_jcolumn *>(jdataview_getnamedcolumn(x, column));
    if (!dv || !c)
        return;
    c->sortdirection = forward ? 1 : 0;
    notify(dv, note::sortcolumn, c);
}

void jdataview_resort(object *x)
{
    if (t_jdataview *dv = model_of(x))
        notify(dv, note::resort);
}

t_atom_long jdataview_getsortcolumn(object *x)
{
    observer *v = first_view(model_of(x));
    return v ? v->sort_column() : 0;
}

t_atom_long jdataview_keynavigate(object *x, char *typed)
{
    t_jdataview *dv = model_of(x);
    if (!dv || !dv->searchcolumn)
        return 0;
    if (!typed || !typed[0]) {
        free_cache(dv);
        return 0;
    }
    if (!dv->typeahead)
        build_cache(dv);
    if (!dv->typeahead)
        return 0;
    void *row = search_cache(dv->typeahead, typed);
    // A row the client took out while the user typed is no longer offered.
    if (row && jdataview_row2id(x, row) >= 0) {
        symbol *name = dv->searchcolumn->name;
        jdataview_forcecellvisible(x, name, row);
        jdataview_selectcell(x, name, row);
    }
    return 0;
}

void jdataview_savecolumnwidths(object *x, dictionary **d)
{
    if (!d)
        return;
    *d = dictionary_new();
    t_jdataview *dv = model_of(x);
    if (*d && dv)
        if (observer *v = first_view(dv))
            v->append_column_info(*d);
}

void jdataview_restorecolumnwidths(object *x, dictionary *d)
{
    if (!model_of(x) || !d)
        return;
    // In the dictionary's order of entries; the setters' notifications
    // update the views.
    std::vector<std::pair<symbol *, t_atom_long>> entries;
    dictionary_funall(
        d,
        [](dictionary_entry *e, void *data) {
            atom v;
            dictionary_entry_getvalue(e, &v);
            if (v.a_type == A_LONG || v.a_type == A_FLOAT)
                static_cast<std::vector<std::pair<symbol *, t_atom_long>> *>(data)->push_back(
                    {dictionary_entry_getkey(e), atom_getlong(&v)});
        },
        &entries);
    for (const auto &[name, width] : entries) {
        object *c = jdataview_getnamedcolumn(x, name);
        if (!c)
            continue;
        if (width != 0) {
            jcolumn_setvisible(c, 1);
            jcolumn_setwidth(c, width);
        } else {
            jcolumn_setvisible(c, 0);
        }
    }
}

} // extern "C"
