// The data box of the "Parameter Objects" window, class "param_hub_windata"
// in "box": the client of a data-view model whose rows are the hub's records
// themselves and whose columns are the records' attributes. Every cell is
// read from the record and every edit goes through the record's own
// setters; the table follows the hub's "param_add", "param_remove" and
// "param_modify".
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "dataview/jdataview_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "parameter/paramrecord_internal.h"
#include "parameter/windows/paramwindow_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jdataview.h"
#include "tyx/jrgba.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

using tyx::parameter::as_record;

namespace {

// Fills and edits a table in which a row's handle is the record pointer itself, so no separate
// copy of the data is kept. The class set-up registers one shared pair of row-component and
// set-value methods under a name for each editable column, and the constructor builds a data-view
// model whose columns ask for those same names. Reading goes from the model through the cell
// methods to cell_atoms; writing goes through windata_setvalue to the record's attributes. Nothing
// is redrawn at the point of an edit: the change comes back as a hub message to the notify method,
// which redraws the cells concerned. The class must be registered before a box can be made, and
// the box must be attached to the hub, which param_hub_window_new does, before changes reach it.
struct windata_state {
    mclass *cls = nullptr;
} g_windata;

// gensym gives one symbol for each spelling, which is why columns, messages and names are compared
// by pointer throughout.
symbol *S(const char *s) { return gensym(s); }

// The row-component kinds of the data views.
enum : t_atom_long { kind_plain = 0, kind_check = 1, kind_text = 2, kind_menu = 5 };

// The columns in their order. The row-component and set-value messages are
// the short name followed by "_rowcomponent" and "_setvalue"; those of
// "lmin" and "lmax" name no method, so their cells are plain text.
struct column_spec {
    // Both the column's name in the data view and the record attribute it reads and writes, so the
    // two cannot differ.
    const char *name;
    const char *shortname;
    const char *caption;
    t_atom_long width;              // 0: the data view's default
    t_atom_long minwidth, maxwidth; // 0: the data view's default
    bool sortable;
    // Also decides whether the column can be edited: kind_plain gets no methods in
    // windata_initclass, and windata_setvalue drops an edit to it.
    t_atom_long kind;
};
// The columns are added to the view in this order. Both windata_initclass and
// param_hub_windata_initdataview walk this table, so a new row gets its column and its methods
// together; windata_setvalue needs a branch as well unless the attribute takes a whole number.
constexpr column_spec k_columns[] = {
    {"parameter_order", "order", "Order", 50, 0, 0, true, kind_text},
    {"parameter_longname", "longname", "Name", 120, 0, 0, true, kind_text},
    {"parameter_shortname", "shortname", "Short Name", 50, 0, 0, true, kind_text},
    {"parameter_type", "type", "Type", 50, 0, 0, true, kind_menu},
    {"parameter_range", "range", "Range", 60, 0, 0, true, kind_text},
    {"parameter_mval", "mval", "Value", 50, 0, 0, true, kind_text},
    {"parameter_lmin", "lmin", "SaMin.", 40, 0, 0, false, kind_plain},
    {"parameter_lmax", "lmax", "SaMax.", 40, 0, 0, false, kind_plain},
    {"parameter_lval", "lval", "SaValue", 50, 0, 0, true, kind_text},
    {"parameter_initial_enable", "initial_enable", "", 20, 20, 20, true, kind_check},
    {"parameter_initial", "initial", "Initial Val.", 50, 0, 0, true, kind_text},
    {"parameter_scalemode", "scalemode", "Scaling", 50, 0, 0, true, kind_menu},
    {"parameter_scaleval", "scaleval", "Exponent", 50, 0, 0, true, kind_text},
    {"parameter_steps", "steps", "Steps", 50, 0, 0, true, kind_text},
    {"parameter_speedlim", "speedlim", "Speedlim", 50, 0, 0, true, kind_text},
    {"parameter_units", "units", "Units", 50, 0, 0, true, kind_text},
    {"parameter_info", "info", "Info", 50, 0, -1, true, kind_text},
};

// Gives null for a symbol that names no column, so callers test the result before reading the
// kind.
const column_spec *spec_of(symbol *column)
{
    for (const column_spec &c : k_columns)
        if (column == S(c.name))
            return &c;
    return nullptr;
}

// The position is the stored value: cell_atoms indexes the list with the record's type, and
// value_of writes the position back. Reordering the names would change the meaning of values
// already in records.
const char *const k_types[] = {"Float", "Int", "Enum"};
// Indexed by the record's scale mode in the same way, so "Exponential" stands for 1 and
// "Logarithmic" for 2.
const char *const k_scalemodes[] = {"Linear (No Scaling)", "Exponential", "Logarithmic"};

// The name of a value, the empty text for one outside the list.
const char *name_of(const char *const (&names)[3], t_atom_long v)
{
    // The lists are taken as references to arrays of exactly three, so a list of another length
    // fails to compile instead of being read past its end here.
    return v >= 0 && v < 3 ? names[v] : "";
}

// The value of a name, 0 for any other atom.
t_atom_long value_of(const char *const (&names)[3], t_atom_long argc, const atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_SYM)
        return 0;
    for (t_atom_long i = 0; i < 3; ++i)
        if (argv[0].a_w.w_sym == S(names[i]))
            return i;
    return 0;
}

// The atoms a cell shows: the names of the type and the scaling, the range
// by the type, else the record's attribute of the column's name.
std::vector<atom> cell_atoms(t_param_object *r, symbol *column)
{
    std::vector<atom> out;
    if (column == S("parameter_type") || column == S("parameter_scalemode")) {
        bool type = column == S("parameter_type");
        const char *n = name_of(type ? k_types : k_scalemodes, type ? r->type : r->scalemode);
        out.resize(1);
        atom_setsym(&out[0], S(n));
        return out;
    }
    if (column == S("parameter_range")) {
        // The range has no attribute of its own; it is put together from the fields that set_range
        // writes, chosen by the type the record has now.
        if (r->type == PARAM_TYPE_FLOAT) {
            out.resize(2);
            atom_setfloat(&out[0], static_cast<float>(r->mmin));
            atom_setfloat(&out[1], static_cast<float>(r->mmax));
        } else if (r->type == PARAM_TYPE_INT) {
            out.resize(2);
            // Truncates toward zero: limits of -2.7 and 9.9 show as -2 and 9.
            atom_setlong(&out[0], static_cast<t_atom_long>(std::trunc(r->mmin)));
            atom_setlong(&out[1], static_cast<t_atom_long>(std::trunc(r->mmax)));
        } else if (r->type == PARAM_TYPE_ENUM && r->enum_items) {
            // An Enum shows its whole item list, however long; a record without items falls
            // through to an empty cell.
            out.assign(r->enum_items, r->enum_items + r->enum_count);
        }
        return out;
    }
    t_atom_long n = 0;
    atom *av = nullptr;
    // Starting from a null pointer and a zero count leaves it to the getter to supply the atom
    // array. The atoms are copied out before that array is released.
    if (object_attr_getvalueof(r, column, &n, &av) == 0 && av && n > 0)
        out.assign(av, av + n);
    // Outside the test above, so that an array handed over with an error or a zero count is
    // released too.
    if (av)
        sysmem_freeptr(av);
    return out;
}

// Turns a row handle back into a record. Every caller tests for null before using the result.
t_param_object *row_record(void *row) { return as_record(row); }

// An edit that brings no atoms counts as 0, so an emptied cell stores 0 and does not leave the old
// value.
t_atom_long first_long(t_atom_long argc, const atom *argv)
{
    return argc > 0 && argv ? atom_getlong(argv) : 0;
}

double first_float(t_atom_long argc, const atom *argv)
{
    return argc > 0 && argv ? atom_getfloat(argv) : 0;
}

// Never gives null, so the symbol setters always get a real symbol.
symbol *first_symbol(t_atom_long argc, const atom *argv)
{
    symbol *s = argc > 0 && argv ? atom_getsym(argv) : nullptr;
    return s ? s : S("");
}

// The range as typed: two values, the smaller the minimum, for Float and
// Int; the items for Enum; fewer than two atoms change nothing.
void set_range(t_param_object *r, t_atom_long argc, atom *argv)
{
    if (argc < 2 || !argv)
        return;
    if (r->type == PARAM_TYPE_FLOAT) {
        // Typing "10 -5" gives a = 10 and b = -5, so the minimum becomes -5 and the maximum 10;
        // the order typed does not matter.
        auto a = static_cast<float>(atom_getfloat(argv)),
             b = static_cast<float>(atom_getfloat(argv + 1));
        object_attr_setfloat(r, S("parameter_mmin"), std::min(a, b));
        object_attr_setfloat(r, S("parameter_mmax"), std::max(a, b));
    } else if (r->type == PARAM_TYPE_INT) {
        t_atom_long a = atom_getlong(argv), b = atom_getlong(argv + 1);
        object_attr_setlong(r, S("parameter_mmin"), std::min(a, b));
        object_attr_setlong(r, S("parameter_mmax"), std::max(a, b));
    } else if (r->type == PARAM_TYPE_ENUM) {
        // Here the atoms are the items themselves, so their order is kept and nothing is sorted.
        object_attr_setvalueof(r, S("parameter_enum"), argc, argv);
    }
}

// ---- the box's methods

void windata_rowcomponent(t_param_hub_windata *, symbol *column, void *, t_atom_long *kind,
                          t_atom_long *options)
{
    const column_spec *c = spec_of(column);
    if (kind)
        *kind = c ? c->kind : kind_plain;
    if (options)
        *options = 0;
}

// The counterpart of windata_rowcomponent, shared by the same columns. The branch taken fixes the
// form in which the value reaches the attribute: a list position, a symbol, a float, a whole
// number or the atoms as they came.
void windata_setvalue(t_param_hub_windata *, symbol *column, void *row, t_atom_long argc,
                      atom *argv)
{
    t_param_object *r = row_record(row);
    if (!r || !column)
        return;
    if (column == S("parameter_type")) {
        object_attr_setlong(r, column, value_of(k_types, argc, argv));
    } else if (column == S("parameter_scalemode")) {
        object_attr_setlong(r, column, value_of(k_scalemodes, argc, argv));
    } else if (column == S("parameter_range")) {
        set_range(r, argc, argv);
    } else if (column == S("parameter_mval")) {
        // All the atoms go through unconverted, unlike the columns below, which take just the
        // first one.
        object_attr_setvalueof(r, column, argc, argv);
    } else if (column == S("parameter_longname") || column == S("parameter_shortname") ||
               column == S("parameter_units") || column == S("parameter_info")) {
        object_attr_setsym(r, column, first_symbol(argc, argv));
    } else if (column == S("parameter_lval") || column == S("parameter_initial") ||
               column == S("parameter_scaleval")) {
        object_attr_setfloat(r, column, static_cast<float>(first_float(argc, argv)));
    } else if (spec_of(column) && spec_of(column)->kind != kind_plain) {
        // The order, the initial switch, the steps and the speed limit.
        object_attr_setlong(r, column, first_long(argc, argv));
    }
}

// The cells a change of the attribute shows in: its own column, and the
// range for the attributes the range is made of.
void redraw_for(t_param_hub_windata *x, t_param_object *r, symbol *name)
{
    jdataview_redrawcell(x->dv, name, r);
    if (name == S("parameter_type") || name == S("parameter_mmin") || name == S("parameter_mmax") ||
        name == S("parameter_enum"))
        jdataview_redrawcell(x->dv, S("parameter_range"), r);
}

// A placeholder's row is shown disabled.
void add_row(t_param_hub_windata *x, t_param_object *r)
{
    // A record already shown (one that registered again) keeps its row.
    if (jdataview_row2id(x->dv, r) >= 0)
        return;
    jdataview_addrow(x->dv, r);
    if (r->bogus)
        jdataview_enablerow(x->dv, r, 0);
}

} // namespace

extern "C" {

void *param_hub_windata_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    // Without a dictionary there is nothing to build the box from, and the class pointer stays
    // null until windata_initclass has registered the class.
    if (!d || !g_windata.cls)
        return nullptr;
    auto *x = static_cast<t_param_hub_windata *>(object_alloc(g_windata.cls));
    if (!x)
        return nullptr;
    // Cleared before jbox_new can fail, because param_hub_windata_free tests this field.
    x->dv = nullptr;
    // The fields get their defaults before the dictionary is processed, so attributes given there
    // win. These numbers are repeated as attribute defaults in windata_initclass; change both
    // together.
    const double white[4] = {1, 1, 1, 1}, grey[4] = {0.95, 0.95, 0.95, 1};
    std::copy(white, white + 4, x->brgba);
    std::copy(grey, grey + 4, x->frgba);
    std::fill(x->selectcolor, x->selectcolor + 4, 0.0);
    x->rowheight = 18;
    if (jbox_new(&x->box, 71, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    x->box.b_object = &x->box.b_ob;
    attr_dictionary_process(x, d);
    // Must follow attr_dictionary_process: the model takes its colours and row height from the
    // fields as they are at this point.
    param_hub_windata_initdataview(x);
    jbox_ready(&x->box);
    return x;
}

void param_hub_windata_free(t_param_hub_windata *x)
{
    // The model goes first, while the box it has as its client still stands.
    if (x->dv)
        object_free(x->dv);
    x->dv = nullptr;
    jbox_free(&x->box);
}

void param_hub_windata_initdataview(t_param_hub_windata *x)
{
    object *dv = jdataview_new();
    x->dv = dv;
    if (!dv)
        return;
    jdataview_setclient(dv, &x->box.b_ob);
    jdataview_setautosizeright(dv, 1);
    jdataview_setautosizebottom(dv, 1);
    t_jrgba c1 = {x->brgba[0], x->brgba[1], x->brgba[2], x->brgba[3]};
    t_jrgba c2 = {x->frgba[0], x->frgba[1], x->frgba[2], x->frgba[3]};
    t_jrgba sel = {x->selectcolor[0], x->selectcolor[1], x->selectcolor[2], x->selectcolor[3]};
    jdataview_setrowcolor1(dv, &c1);
    jdataview_setrowcolor2(dv, &c2);
    jdataview_setselectcolor(dv, &sel);
    // The height is a whole number for the model: 18.7 becomes 18.
    jdataview_setheight(dv, static_cast<t_atom_long>(std::trunc(x->rowheight)));
    jdataview_setcolumnheadercluemsg(dv, S("columnclue"));
    char name[64];
    for (const column_spec &s : k_columns) {
        object *c = jdataview_addcolumn(dv, S(s.name), nullptr, 0);
        // A column that cannot be made is left out, and the rest are still added.
        if (!c)
            continue;
        jcolumn_setlabel(c, S(s.caption));
        // Must give the same text as in windata_initclass, or the column would ask for a method
        // the class lacks. The longest, "initial_enable_rowcomponent", has 27 characters, well
        // within the buffer.
        std::snprintf(name, sizeof name, "%s_rowcomponent", s.shortname);
        jcolumn_setrowcomponentmsg(c, S(name));
        std::snprintf(name, sizeof name, "%s_setvalue", s.shortname);
        jcolumn_setvaluemsg(c, S(name), nullptr, nullptr);
        // Zero means the call is left out, so the view's own setting stands. Any other value is
        // passed on, the -1 of the info column included.
        if (s.minwidth)
            jcolumn_setminwidth(c, s.minwidth);
        if (s.maxwidth)
            jcolumn_setmaxwidth(c, s.maxwidth);
        if (s.width)
            jcolumn_setwidth(c, s.width);
        jcolumn_setsortable(c, s.sortable ? 1 : 0);
    }
    // Comes after the loop, since it concerns the rightmost column, which exists only then.
    jdataview_setautosizerightcolumn(dv, 1);
}

// The bulk form of add_row: the records are gathered first and added to the view in one call. The
// window forwards the hub's list here.
void param_hub_windata_addsomerows(t_param_hub_windata *x, t_atom_long n, object **records)
{
    if (!x || !x->dv || n <= 0 || !records)
        return;
    std::vector<void *> rows;
    for (t_atom_long i = 0; i < n; ++i)
        if (t_param_object *r = row_record(records[i]))
            if (jdataview_row2id(x->dv, r) < 0 &&
                std::find(rows.begin(), rows.end(), r) == rows.end())
                rows.push_back(r);
    if (rows.empty())
        return;
    jdataview_addrows(x->dv, static_cast<t_atom_long>(rows.size()), rows.data());
    // Rows can be disabled only once they are in the view, hence the second pass.
    for (void *r : rows)
        if (row_record(r)->bogus)
            jdataview_enablerow(x->dv, r, 0);
}

void param_hub_windata_newpatcherview(t_param_hub_windata *x, object *view)
{
    jdataview_patchervis(x->dv, view);
}

void param_hub_windata_freepatcherview(t_param_hub_windata *x, object *view)
{
    jdataview_patcherinvis(x->dv, view);
}

t_max_err param_hub_windata_notify(t_param_hub_windata *x, symbol *s, symbol *msg, void *sender,
                                   void *data)
{
    if (msg == S("param_modify") && data) {
        // The data is an array of pointers with the record first and the changed attribute's name
        // second.
        void **three = static_cast<void **>(data);
        t_param_object *r = row_record(three[0]);
        auto *name = static_cast<symbol *>(three[1]);
        // This attribute has no column; it switches the whole row, so the row is enabled or
        // disabled and no cell is redrawn.
        if (r && name == S("parameter_bogus"))
            jdataview_enablerow(x->dv, r, r->bogus ? 0 : 1);
        else if (r && name)
            redraw_for(x, r, name);
    } else if (msg == S("param_remove")) {
        // The pointer serves just as the row's handle; the record behind it is not read here.
        if (data)
            jdataview_deleterow(x->dv, data);
    } else if (msg == S("param_add")) {
        if (t_param_object *r = row_record(data))
            add_row(x, r);
    } else if (msg == S("free") && sender) {
        // The sender is going away, so the attachment to it is dropped.
        object_detach_byptr(x, sender);
    }
    // Every message goes on to the box as well, those handled above included, and the box's answer
    // is the result.
    return jbox_notify(&x->box, s, msg, sender, data);
}

void param_hub_windata_getcelltext(t_param_hub_windata *, symbol *column, void *row, char *text,
                                   t_atom_long size)
{
    if (!text || size <= 0)
        return;
    // Set before any test, so each return below leaves an empty text and not the buffer's old
    // content.
    text[0] = 0;
    t_param_object *r = row_record(row);
    if (!r || !column)
        return;
    // At most 256 characters, and never beyond the caller's buffer.
    t_atom_long n = std::min<t_atom_long>(size, 257);
    // The names of the type and the scaling as they stand (one has blanks
    // and parentheses, which the text of an atom would quote).
    if (column == S("parameter_type") || column == S("parameter_scalemode")) {
        bool type = column == S("parameter_type");
        const char *name = name_of(type ? k_types : k_scalemodes, type ? r->type : r->scalemode);
        // The size counts the closing zero, so a limit of 257 leaves room for 256 characters.
        std::snprintf(text, static_cast<size_t>(n), "%s", name);
        return;
    }
    std::vector<atom> av = cell_atoms(r, column);
    if (av.empty())
        return;
    atom_gettext(static_cast<t_atom_long>(av.size()), av.data(), &n, &text, 0);
}

void param_hub_windata_getcellvalue(t_param_hub_windata *, symbol *column, void *row,
                                    t_atom_long *count, atom *atoms)
{
    if (!count)
        return;
    // The count works both ways: on entry the room in the array, on return the number written. It
    // is set to 0 before the tests, so an early return reports no atoms.
    t_atom_long room = atoms ? *count : 0;
    *count = 0;
    t_param_object *r = row_record(row);
    if (!r || !column || room <= 0)
        return;
    std::vector<atom> av = cell_atoms(r, column);
    // A longer value is cut, not refused: an Enum range of five items with room for two gives the
    // first two.
    t_atom_long n = std::min(room, static_cast<t_atom_long>(av.size()));
    std::copy(av.begin(), av.begin() + n, atoms);
    *count = n;
}

void param_hub_windata_getcellmenu(t_param_hub_windata *, symbol *column, void *,
                                   t_atom_long *count, atom *items, char **enabled)
{
    // Stays null for any column without a menu, which ends as a count of 0.
    const char *const *names = nullptr;
    if (column == S("parameter_scalemode"))
        names = k_scalemodes;
    else if (column == S("parameter_type"))
        names = k_types;
    if (!count)
        return;
    // No more items than the caller has room for.
    t_atom_long n = names && items ? std::min<t_atom_long>(*count, 3) : 0;
    *count = 0;
    if (n <= 0)
        return;
    // With room for two, the scaling column offers "Linear (No Scaling)" and "Exponential", and
    // the count returned is 2.
    for (t_atom_long i = 0; i < n; ++i)
        atom_setsym(items + i, S(names[i]));
    *count = n;
    // One byte for each item written, all set to 1, so every entry can be chosen. The block is
    // handed to the caller; nothing here keeps or frees it.
    if (enabled) {
        *enabled = static_cast<char *>(sysmem_newptr(n));
        if (*enabled)
            std::memset(*enabled, 1, static_cast<size_t>(n));
    }
}

// No lookup is needed, since the rows were added under the record pointers.
void *param_hub_windata_getrowobject(t_param_hub_windata *, void *row) { return row; }

} // extern "C"

namespace tyx::parameter {

void windata_initclass()
{
    // param_hub_window_initclass calls this each time it runs, so a second call must not make the
    // class again.
    if (g_windata.cls)
        return;
    mclass *c = class_new(
        "param_hub_windata", TYX_METHOD(param_hub_windata_new), TYX_METHOD(param_hub_windata_free),
        static_cast<t_atom_long>(sizeof(t_param_hub_windata)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    // Goes with param_hub_windata_new, which expects its arguments to hold a dictionary.
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0x2000);
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {TYX_METHOD(param_hub_windata_newpatcherview), "newpatcherview"},
        {TYX_METHOD(param_hub_windata_freepatcherview), "freepatcherview"},
        {TYX_METHOD(jdataview_containersizechange), "containersizechange"},
        {TYX_METHOD(param_hub_windata_notify), "notify"},
        {TYX_METHOD(param_hub_windata_getcelltext), "getcelltext"},
        {TYX_METHOD(param_hub_windata_getcellmenu), "getcellmenu"},
        {TYX_METHOD(param_hub_windata_getcellvalue), "getcellvalue"},
        {TYX_METHOD(param_hub_windata_getrowobject), "getrowobject"},
    };
    // These are called with their own C signatures, not with atoms, so a change to a method's
    // parameters must match what its caller passes.
    for (const auto &m : cant)
        class_addmethod(c, m.m, m.name, A_CANT, 0);
    char name[64];
    for (const column_spec &s : k_columns) {
        // The two plain columns are passed over, so fifteen of the seventeen get a pair of
        // methods.
        if (s.kind == kind_plain)
            continue;
        std::snprintf(name, sizeof name, "%s_rowcomponent", s.shortname);
        class_addmethod(c, TYX_METHOD(windata_rowcomponent), name, A_CANT, 0);
        std::snprintf(name, sizeof name, "%s_setvalue", s.shortname);
        class_addmethod(c, TYX_METHOD(windata_setvalue), name, A_CANT, 0);
    }
    auto off = [](size_t o) { return static_cast<t_atom_long>(o); };
    // Readable from outside but never settable: the box owns the model and frees it, so a replaced
    // pointer would break that ownership.
    class_addattr(c, attr_offset_new("dv", S("object"), ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOSET,
                                     nullptr, TYX_METHOD(tyx::attrs::refuse_set),
                                     off(offsetof(t_param_hub_windata, dv))));
    struct {
        const char *name;
        size_t offset;
        const char *value;
    } const colours[] = {{"brgba", offsetof(t_param_hub_windata, brgba), "1. 1. 1. 1."},
                         {"frgba", offsetof(t_param_hub_windata, frgba), "0.95 0.95 0.95 1."}};
    for (const auto &col : colours) {
        // Each attribute lies directly over the four doubles of its field, which is why the type
        // is float64 and the count 4.
        class_addattr(c, attr_offset_array_new(col.name, S("float64"), 4, 0, nullptr,
                                               TYX_METHOD(jgraphics_attr_setrgba), 0,
                                               off(col.offset)));
        class_attr_addattr_parse(c, col.name, "paint", S("long"), 0, "1");
        class_attr_addattr_parse(c, col.name, "default", S("float64"), 0, col.value);
    }
    class_addattr(c, attr_offset_new("rowheight", S("float64"), 0, nullptr, nullptr,
                                     off(offsetof(t_param_hub_windata, rowheight))));
    class_attr_addattr_parse(c, "rowheight", "default", S("float64"), 0, "18");
    class_attr_addattr_parse(c, "patching_rect", "default", S("float64"), 0, "0. 0. 200. 200.");
    // The class pointer is kept only once registration succeeds. After a failure it stays null,
    // the constructor returns null, and a later call starts again.
    if (class_register(S("box"), c) == 0)
        g_windata.cls = c;
    else
        class_free(c);
}

} // namespace tyx::parameter

// paramwindows_shutdown runs this right after the window's own record is put back.
void tyx::parameter::paramwindata_putback() { tyx::putback(g_windata); }
