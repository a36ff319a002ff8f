// The demonstration box "fcb": a grid of numbers (10 by 10 to begin with,
// the cell in row i and column j holding i × j + 20, from 0) in which one
// cell at a time is selected and painted so by the client. Its rows are the
// numbers 1, 2, 3 ...; its columns are named "c 0", "c 1" ...
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "dataview/demo/demo_internal.h"
#include "dataview/jdataview_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/inout.h"
#include "tyx/jbox.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Holds a grid of numbers and a parallel grid of selection marks, from which a data view model
// asks its cells by message. fcb_new fills both grids, makes the model with this box as its
// client, then adds the columns and rows. The model's messages name a cell by column name and row
// reference, which column_index and row_index turn into positions from 0. Messages from the
// patcher use positions directly and redraw by reference, one higher. Both vectors must hold rows
// × columns cells whenever at() is used.
struct t_fcb {
    t_jbox box;
    outlet *out;
    object *dv;
    // The layout of both vectors depends on columns, so changing it means moving the cells, as
    // fcb_addcolumn does.
    t_atom_long rows, columns;
    // Both vectors are held by pointer because object_alloc runs no C++ constructors: fcb_new
    // makes them and fcb_free deletes them.
    std::vector<double> *values; // row-major
    std::vector<char> *selected; // the same layout
};

struct fcb_state {
    // Null until fcb_initclass has registered the class; fcb_new makes nothing while it is.
    mclass *cls = nullptr;
};
fcb_state g_fcb;

symbol *sym(const char *s) { return gensym(s); }

// The number itself is stored in the pointer, which points at no memory. Counting from 1 keeps the
// first row's reference from being null.
void *row_of(t_atom_long n) { return reinterpret_cast<void *>(static_cast<intptr_t>(n)); }

// The grid's row of a row reference, the column of a name; -1 outside.
t_atom_long row_index(t_fcb *x, void *row)
{
    // With 10 rows, reference 1 gives 0 and 10 gives 9, while null and 11 fall outside and give
    // -1.
    auto r = static_cast<t_atom_long>(reinterpret_cast<intptr_t>(row)) - 1;
    return r >= 0 && r < x->rows ? r : -1;
}

t_atom_long column_index(t_fcb *x, symbol *column)
{
    if (!column || !column->s_name[0])
        return -1;
    // Skips the leading letter, and atol skips the space: "c 3" gives 3. The test for an empty
    // name above keeps the + 1 inside the string.
    t_atom_long c = static_cast<t_atom_long>(std::atol(column->s_name + 1));
    return c >= 0 && c < x->columns ? c : -1;
}

// With 10 columns, row 2 and column 3 give 23. Nothing is checked here, so callers must pass
// positions inside the grid.
size_t at(t_fcb *x, t_atom_long r, t_atom_long c)
{
    return static_cast<size_t>(r * x->columns + c);
}

// The number in the name must be the column's position, since column_index reads it back from
// there. x->columns is left to the caller.
void add_column(t_fcb *x, t_atom_long j)
{
    char name[32];
    std::snprintf(name, sizeof name, "c %" PRId32, j);
    object *c = jdataview_addcolumn(x->dv, sym(name), nullptr, 0);
    jcolumn_setsortable(c, 0);
    jcolumn_sethideable(c, 0);
    jcolumn_setdraggable(c, 0);
    jcolumn_setvaluemsg(c, sym("setcellvalue"), nullptr, nullptr);
}

void select_only(t_fcb *x, t_atom_long r, t_atom_long c)
{
    for (char &s : *x->selected)
        s = 0;
    (*x->selected)[at(x, r, c)] = 1;
}

void *fcb_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!d || !g_fcb.cls)
        return nullptr;
    auto *x = static_cast<t_fcb *>(object_alloc(g_fcb.cls));
    if (!x)
        return nullptr;
    // Cleared before anything can fail, so that fcb_free finds either null or a valid pointer.
    x->out = nullptr;
    x->dv = nullptr;
    x->values = nullptr;
    x->selected = nullptr;
    if (jbox_new(&x->box, 0x47, argc, argv) != 0) {
        jbox_free(&x->box);
        object_free(x);
        return nullptr;
    }
    x->box.b_object = &x->box.b_ob;
    x->rows = x->columns = 10;
    x->values = new std::vector<double>(100);
    x->selected = new std::vector<char>(100, 0);
    // The cell in row 3 and column 4 starts as 3 × 4 + 20 = 32.
    for (t_atom_long i = 0; i < x->rows; ++i)
        for (t_atom_long j = 0; j < x->columns; ++j)
            (*x->values)[at(x, i, j)] = static_cast<double>(i * j + 20);
    attr_dictionary_process(x, d);
    x->dv = jdataview_new();
    jdataview_setclient(x->dv, &x->box.b_ob);
    // Turns off the table's own selection fill, which would cover the whole row; fcb_getcellcolor
    // marks the single cell instead.
    jdataview_setcustomselectcolor(x->dv, 1);
    jdataview_setborderthickness(x->dv, 1);
    for (t_atom_long j = 0; j < x->columns; ++j)
        add_column(x, j);
    for (t_atom_long r = 1; r <= x->rows; ++r)
        jdataview_addrow(x->dv, row_of(r));
    x->out = outlet_new(x, nullptr);
    jbox_ready(&x->box);
    return x;
}

void fcb_free(t_fcb *x)
{
    jbox_free(&x->box);
    if (x->dv)
        object_free(x->dv);
    x->dv = nullptr;
    delete x->values;
    delete x->selected;
    x->values = nullptr;
    x->selected = nullptr;
}

void fcb_newpatcherview(t_fcb *x, object *view) { jdataview_patchervis(x->dv, view); }

void fcb_freepatcherview(t_fcb *x, object *view) { jdataview_patcherinvis(x->dv, view); }

// A cell outside the grid leaves the text buffer as it was. A value of 32 is written as "32.00",
// cut to size if need be.
void fcb_getcelltext(t_fcb *x, symbol *column, void *row, char *text, t_atom_long size)
{
    t_atom_long r = row_index(x, row), c = column_index(x, column);
    if (r >= 0 && c >= 0)
        std::snprintf(text, static_cast<size_t>(size), "%.2f", (*x->values)[at(x, r, c)]);
}

void fcb_getcellvalue(t_fcb *, symbol *, void *, t_atom_long *count, atom *argv)
{
    atom_setlong(argv, 0);
    *count = 1;
}

void fcb_getcellcolor(t_fcb *x, symbol *column, void *row, t_atom_long, t_jrgba *colour)
{
    t_atom_long r = row_index(x, row), c = column_index(x, column);
    // The caller's colour stays for a cell outside the grid.
    if (r < 0 || c < 0)
        return;
    if ((*x->selected)[at(x, r, c)]) {
        *colour = {0.67, 0.67, 0.67, 1};
        return;
    }
    // Row 0 has reference 1 and gets 1.0, row 1 gets 0.8. Odd columns lose 0.1 of red: row 1,
    // column 1 is 0.7, 0.8, 0.8.
    double grey = ((r + 1) % 2) ? 1.0 : 0.8; // by the row's reference
    *colour = {grey - ((c % 2) ? 0.1 : 0), grey, grey, 1};
}

void fcb_setcellvalue(t_fcb *x, symbol *column, void *row, t_atom_long count, atom *argv)
{
    t_atom_long r = row_index(x, row), c = column_index(x, column);
    // The count is tested before argv is read. Only a float atom is stored; an atom of another
    // type changes nothing.
    if (r >= 0 && c >= 0 && count > 0 && argv[0].a_type == A_FLOAT)
        (*x->values)[at(x, r, c)] = atom_getfloat(argv);
}

void fcb_selected(t_fcb *x, symbol *column, void *row)
{
    t_atom_long r = row_index(x, row), c = column_index(x, column);
    if (r < 0 || c < 0 || (*x->selected)[at(x, r, c)])
        return;
    bool sameRow = false;
    // Must come before select_only, which wipes the old mark this loop looks for.
    for (t_atom_long j = 0; j < x->columns; ++j)
        sameRow = sameRow || (*x->selected)[at(x, r, j)];
    select_only(x, r, c);
    if (sameRow)
        jdataview_redrawrow(x->dv, row);
}

// In row-major order a new row lies at the end, so growing the vectors moves no cell's position;
// its cells start at 0. They exist before the model hears of the row, so a request for its cells
// finds them.
void fcb_addrow(t_fcb *x)
{
    x->rows++;
    x->values->resize(static_cast<size_t>(x->rows * x->columns), 0);
    x->selected->resize(static_cast<size_t>(x->rows * x->columns), 0);
    jdataview_addrow(x->dv, row_of(x->rows));
}

void fcb_addcolumn(t_fcb *x)
{
    // Row-major: every row grows by one cell at its end.
    std::vector<double> values(static_cast<size_t>(x->rows * (x->columns + 1)), 0);
    std::vector<char> selected(values.size(), 0);
    for (t_atom_long i = 0; i < x->rows; ++i)
        for (t_atom_long j = 0; j < x->columns; ++j) {
            // Going from 10 to 11 columns moves the first cell of row 1 from index 10 to 11, which
            // a plain resize would not do.
            values[static_cast<size_t>(i * (x->columns + 1) + j)] = (*x->values)[at(x, i, j)];
            selected[static_cast<size_t>(i * (x->columns + 1) + j)] = (*x->selected)[at(x, i, j)];
        }
    x->values->swap(values);
    x->selected->swap(selected);
    // The old count is the new column's position: with 10 columns it is named "c 10". Until the
    // count goes up, column_index answers -1 for that name.
    add_column(x, x->columns);
    x->columns++;
}

void fcb_deleterowcolumn(t_fcb *, t_atom_long) {}

// Takes row, column and value, the positions from 0; further atoms are ignored, and a position
// outside the grid changes nothing.
void fcb_setcell(t_fcb *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 3)
        return;
    t_atom_long r = atom_getlong(argv), c = atom_getlong(argv + 1);
    if (r < 0 || r >= x->rows || c < 0 || c >= x->columns)
        return;
    (*x->values)[at(x, r, c)] = atom_getfloat(argv + 2);
    jdataview_redrawrow(x->dv, row_of(r + 1));
}

// Three or more atoms set a cell, two select one and send it out: in the starting grid "2 3" sends
// 2, 3 and 26. Fewer do nothing.
void fcb_list(t_fcb *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (argc >= 3) {
        fcb_setcell(x, s, argc, argv);
        return;
    }
    if (argc < 2)
        return;
    t_atom_long r = atom_getlong(argv), c = atom_getlong(argv + 1);
    if (r < 0 || r >= x->rows || c < 0 || c >= x->columns)
        return;
    atom out[3];
    atom_setlong(out, r);
    atom_setlong(out + 1, c);
    atom_setfloat(out + 2, (*x->values)[at(x, r, c)]);
    outlet_list(x->out, nullptr, 3, out);
    select_only(x, r, c);
    jdataview_redrawrow(x->dv, row_of(r + 1));
}

void fcb_bang(t_fcb *) {}

void fcb_setscroll(t_fcb *x, t_atom_long vertical, t_atom_long horizontal)
{
    jdataview_setscrollvisible(x->dv, vertical, horizontal);
    post("scroller call succeeded");
}

} // namespace

namespace tyx::dataview {

void fcb_putback() { tyx::putback(g_fcb); }

} // namespace tyx::dataview

void fcb_initclass()
{
    // A repeated call keeps the class already registered.
    if (g_fcb.cls)
        return;
    mclass *c = class_new("fcb", TYX_METHOD(fcb_new), TYX_METHOD(fcb_free),
                          static_cast<t_atom_long>(sizeof(t_fcb)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0x102000);
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {TYX_METHOD(fcb_newpatcherview), "newpatcherview"},
        {TYX_METHOD(fcb_freepatcherview), "freepatcherview"},
        {TYX_METHOD(fcb_getcelltext), "getcelltext"},
        {TYX_METHOD(fcb_getcellvalue), "getcellvalue"},
        {TYX_METHOD(fcb_getcellcolor), "getcellcolor"},
        {TYX_METHOD(fcb_setcellvalue), "setcellvalue"},
        {TYX_METHOD(fcb_selected), "selected"},
    };
    // A_CANT marks methods for calls from code, not for messages typed in a patcher; their
    // arguments are not checked against types.
    for (const auto &m : cant)
        class_addmethod(c, m.m, m.name, A_CANT, 0);
    class_addmethod(c, TYX_METHOD(fcb_addrow), "addrow", 0);
    class_addmethod(c, TYX_METHOD(fcb_addcolumn), "addcolumn", 0);
    class_addmethod(c, TYX_METHOD(fcb_deleterowcolumn), "deleterow", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(fcb_deleterowcolumn), "deletecolumn", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(fcb_setcell), "setcell", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(fcb_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(fcb_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(fcb_setscroll), "setscroll", A_LONG, A_LONG, 0);
    // On failure g_fcb.cls stays null, so a later call can try again.
    if (class_register(sym("box"), c) != 0) {
        class_free(c);
        return;
    }
    if (dictionary *proto = dictionary_prototypefromclass(c)) {
        atom r[4];
        // Gives new boxes a default rectangle at 0, 0, 200 wide and 200 high.
        for (int i = 0; i < 4; ++i)
            atom_setfloat(r + i, i < 2 ? 0.0 : 200.0);
        dictionary_appendatoms(proto, sym("patching_rect"), 4, r);
    }
    g_fcb.cls = c;
}
