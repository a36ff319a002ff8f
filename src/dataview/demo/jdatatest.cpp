// The demonstration box "jdatatest": a five-column table showing every kind
// of cell (painted text, the client's own painting, a check box column and
// per-row cell components) and answering messages that edit its columns,
// rows and scroll bars. Its rows are the numbers 1, 2, 3 ... themselves.
#include <cinttypes>
#include <cstdio>

#include "dataview/demo/demo_internal.h"
#include "dataview/jdataview_internal.h"
#include "patcher/patcher_hooks.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/inout.h"
#include "tyx/jbox.h"
#include "tyx/jgraphics.h"
#include "tyx/jpatcher.h"
#include "tyx/jpath.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Puts a jdataview inside a patcher box and acts as that view's client. jdatatest_initclass
// registers the handlers by message name; jdatatest_new then makes the view, names this box as its
// client and gives the columns the names of the messages they use. Since a row reference is the
// row number itself, the cell handlers compute their answers from it and look up no row record.
// Check marks, the values of "five" and the sort record live in g_test, so a change made through
// one box is seen by every other. The editing messages go the opposite way, from the patcher to
// the view.
struct t_jdatatest {
    t_jbox box;
    outlet *out;
    object *dv;
    linklist *list; // made and kept, not used
    // The highest row number handed out so far; jdatatest_addrow counts it up, so the numbers it
    // gives out are not reused.
    t_atom_long rows;
};

// The size of the check array: rows 0 to 49 have a stored flag, and has_flag must guard each index
// into it.
constexpr int k_flags = 50;

// Shared by every "jdatatest".
struct jdatatest_state {
    // Set only after the class has been registered; while it is null jdatatest_new makes nothing.
    mclass *cls = nullptr;
    char checks[k_flags];
    t_atom_long five[2] = {1, 0}; // the stored values of rows 1 and 3 of "five"
    bool editable = false;        // row 2's answer, alternating
    // The record last passed to jdatatest_sortdata, null until then; jdatatest_sort3 reads the
    // direction from it.
    t_sortrecord *sort = nullptr;
    jdatatest_state()
    {
        // Odd rows start checked: of the first four rows, 1 and 3 are on and 2 and 4 are off.
        for (int i = 0; i < k_flags; ++i)
            checks[i] = static_cast<char>(i % 2);
    }
};
jdatatest_state g_test;

symbol *sym(const char *s) { return gensym(s); }

// The pointer is a number in disguise and must not be dereferenced. row_of is the inverse, so row
// 3 travels through the view as the pointer value 3.
t_atom_long row_number(void *row)
{
    return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(row));
}

// Number 0 would become a null pointer, which is one reason the rows count from 1.
void *row_of(t_atom_long n) { return reinterpret_cast<void *>(static_cast<intptr_t>(n)); }

// Symbols are compared by address, which works because gensym returns the same pointer for the
// same name. Columns other than the first three, "four" and "five" included, give 0.
int column_number(symbol *column)
{
    if (column == sym("one"))
        return 1;
    if (column == sym("two"))
        return 2;
    if (column == sym("three"))
        return 3;
    return 0;
}

// Tells whether the row has a slot in g_test.checks. Rows come from outside as opaque pointers, so
// both ends of the range are tested.
bool has_flag(void *row) { return row_number(row) >= 0 && row_number(row) < k_flags; }

// Gives null for a null name, so the callers need one test for both a missing name and an unknown
// column.
object *column_named(t_jdatatest *x, symbol *name)
{
    return name ? jdataview_getnamedcolumn(x->dv, name) : nullptr;
}

void *jdatatest_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<t_jdatatest *>(g_test.cls ? object_alloc(g_test.cls) : nullptr);
    if (!x)
        return nullptr;
    // Cleared before jbox_new because the failure path below calls object_free, which runs
    // jdatatest_free, and that reads dv and list.
    x->out = nullptr;
    x->dv = nullptr;
    x->list = nullptr;
    x->rows = 0;
    if (jbox_new(&x->box, 0x147, argc, argv) != 0) {
        jbox_free(&x->box);
        object_free(x);
        return nullptr;
    }
    x->box.b_object = &x->box.b_ob;
    x->list = linklist_new();
    x->out = outlet_new(x, nullptr);
    object *dv = jdataview_new();
    x->dv = dv;
    // From here on the view addresses this box: the cell messages it sends are answered by the
    // methods registered in jdatatest_initclass.
    jdataview_setclient(dv, &x->box.b_ob);
    jdataview_setcolumnheaderheight(dv, 40);
    object *c = jdataview_addcolumn(dv, sym("one"), nullptr, 0);
    jcolumn_setlabel(c, sym("one"));
    c = jdataview_addcolumn(dv, sym("two"), nullptr, 0);
    jcolumn_setlabel(c, sym("two"));
    jcolumn_setnumeric(c, 1);
    jcolumn_setinitiallysorted(c, 1);
    c = jdataview_addcolumn(dv, sym("three"), nullptr, 0);
    jcolumn_setlabel(c, sym("three"));
    // The column stores a message name, not a function. It must match a name in the table of
    // jdatatest_initclass, as must "check4", "rowcomp5" and "value5" below; renaming one side
    // alone breaks the link.
    jcolumn_setcustompaint(c, sym("paint3"));
    jcolumn_setsortable(c, 0);
    jcolumn_sethideable(c, 1);
    c = jdataview_addcolumn(dv, sym("four"), nullptr, 0);
    // The label differs from the name here. The handlers compare the column's name, so they test
    // for "four" and not for "checked?".
    jcolumn_setlabel(c, sym("checked?"));
    jcolumn_setcheckbox(c, sym("check4"));
    c = jdataview_addcolumn(dv, sym("five"), nullptr, 0);
    jcolumn_setlabel(c, sym("five"));
    jcolumn_setrowcomponentmsg(c, sym("rowcomp5"));
    jcolumn_setvaluemsg(c, sym("value5"), nullptr, nullptr);
    jcolumn_setdraggable(c, 0);
    jdataview_setoverridefocus(dv, 1);
    for (t_atom_long r = 1; r <= 4; ++r)
        jdataview_addrow(dv, row_of(r));
    // Must agree with the loop above: the next jdatatest_addrow makes row 5, and a smaller count
    // would hand out a reference the view already has.
    x->rows = 4;
    if (object *p = jbox_get_patcher(&x->box))
        jpatcher_addboxlistener(p, &x->box.b_ob);
    // Comes last, when the view, its columns and its first rows are in place.
    jbox_ready(&x->box);
    return x;
}

// Undoes jdatatest_new. The listener is detached while the box can still name its patcher, so this
// must come before jbox_free. The null tests cover a box whose construction stopped before the
// view or the list was made.
void jdatatest_free(t_jdatatest *x)
{
    if (object *p = jbox_get_patcher(&x->box))
        jpatcher_removeboxlistener(p, &x->box.b_ob);
    jbox_free(&x->box);
    if (x->dv)
        object_free(x->dv);
    x->dv = nullptr;
    if (x->list)
        object_free(x->list);
    x->list = nullptr;
}

// ---- the views and the cells

void jdatatest_newpatcherview(t_jdatatest *x, object *view) { jdataview_patchervis(x->dv, view); }

// The counterpart of jdatatest_newpatcherview: the view is told of each patcher view that goes, as
// it was told when it came.
void jdatatest_freepatcherview(t_jdatatest *x, object *view)
{
    jdataview_patcherinvis(x->dv, view);
}

void jdatatest_getcelltext(t_jdatatest *, symbol *column, void *row, char *text, t_atom_long size)
{
    t_atom_long r = row_number(row);
    // Numbers outside 1 to 4 are written as 0, so row 5 of column "one" reads "1--0".
    if (r < 1 || r > 4)
        r = 0;
    // Column "two" shows a bare number, 6 for row 3. The others show column number and row, so
    // "three" in row 3 reads "3--3" and "five" in row 3 reads "0--3".
    if (column == sym("two"))
        std::snprintf(text, static_cast<size_t>(size), "%" PRId32, 2 * r);
    else
        std::snprintf(text, static_cast<size_t>(size), "%d--%" PRId32, column_number(column), r);
}

// Writes one atom and sets the count to 1 for the cells that have a value. For others, such as
// column "one" or row 2 of "five", neither count nor argv is touched, so the caller's own initial
// values stand.
void jdatatest_getcellvalue(t_jdatatest *, symbol *column, void *row, t_atom_long *count,
                            atom *argv)
{
    t_atom_long r = row_number(row);
    if (column == sym("two")) {
        atom_setlong(argv, 2 * r);
        *count = 1;
    } else if (column == sym("four") && has_flag(row)) {
        atom_setlong(argv, g_test.checks[r]);
        *count = 1;
    } else if (column == sym("five") && (r == 1 || r == 3)) {
        // Slot 0 belongs to row 1 and slot 1 to row 3; jdatatest_value5 uses the same mapping when
        // it stores.
        atom_setlong(argv, g_test.five[r == 1 ? 0 : 1]);
        *count = 1;
    }
}

void jdatatest_getcellcolor(t_jdatatest *, symbol *column, void *, t_atom_long odd, t_jrgba *c)
{
    if (column == sym("one"))
        *c = {0.776, 0.776, 0.776, 1};
    else if (column == sym("two"))
        *c = {0.843, 0.910, 0.537, 1};
    else if (column == sym("three"))
        *c = {0.725, 0.808, 0.886, 1};
    else
        *c = {0.937, 0.827, 0.882, 1};
    // Odd rows are a tenth darker: the 0.776 grey of column "one" becomes about 0.698. Alpha is
    // left at 1.
    if (odd) {
        c->red *= 0.9;
        c->green *= 0.9;
        c->blue *= 0.9;
    }
}

// Asking changes the answer for row 2: the first question yields 1, the second 0, and so on. The
// toggle is shared, so questions from several boxes advance the same sequence.
t_atom_long jdatatest_getcelleditable(t_jdatatest *, symbol *, void *row)
{
    if (row_number(row) != 2)
        return 1;
    g_test.editable = !g_test.editable;
    return g_test.editable ? 1 : 0;
}

// Receives the new state of a check box in column "four" and keeps it where jdatatest_getcellvalue
// finds it. An empty argument list or a row past 49 leaves the flags alone.
void jdatatest_check4(t_jdatatest *, symbol *, void *row, t_atom_long count, atom *argv)
{
    if (has_flag(row) && count > 0)
        g_test.checks[row_number(row)] = static_cast<char>(atom_getlong(argv));
}

// Answers for column "five" with the row number as the kind, so rows 1 to 4 each get a different
// one; any other row or column gets 0.
void jdatatest_rowcomp5(t_jdatatest *, symbol *column, void *row, t_atom_long *kind,
                        t_atom_long *options)
{
    t_atom_long r = row_number(row);
    *kind = column == sym("five") && r >= 1 && r <= 4 ? r : 0;
    *options = 0;
}

void jdatatest_value5(t_jdatatest *, symbol *, void *row, t_atom_long count, atom *argv)
{
    t_atom_long r = row_number(row);
    if (r == 1 || r == 3) {
        post(r == 1 ? "row one value5" : "row three value5");
        // Only rows 1 and 3 have storage. A message without arguments is posted but leaves the
        // stored value as it was.
        if (count > 0)
            g_test.five[r == 1 ? 0 : 1] = atom_getlong(argv);
    } else {
        post("some other value row %lx",
             static_cast<unsigned long>(reinterpret_cast<uintptr_t>(row)));
    }
}

void jdatatest_paint3(t_jdatatest *, object *view, symbol *, void *, double width, double height,
                      t_atom_long)
{
    // No graphics context means nothing can be drawn, so the cell is skipped.
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    if (!g)
        return;
    jgraphics_set_source_rgba(g, 0.9, 0.9, 0.9, 1);
    // Inset by 5 on each side: a cell of 100 by 20 gets a grey rectangle of 90 by 10.
    jgraphics_rectangle(g, 5, 5, width - 10, height - 10);
    jgraphics_fill(g);
    jgraphics_set_source_rgba(g, 0, 0, 0, 1);
    jgraphics_set_line_width(g, 1);
    jgraphics_set_line_cap(g, JGRAPHICS_LINE_CAP_SQUARE);
    // Both diagonals are added to one path and stroked together; the second move_to starts a new
    // line without joining it to the first.
    jgraphics_move_to(g, 1, 1);
    jgraphics_line_to(g, width - 1, height - 1);
    jgraphics_move_to(g, width - 1, 1);
    jgraphics_line_to(g, 1, height - 1);
    jgraphics_stroke(g);
}

void jdatatest_sortdata(t_jdatatest *, symbol *, t_sortrecord *record) { g_test.sort = record; }

// A comparison called as a plain function with two rows.
t_atom_long jdatatest_sort3(void *a, void *b)
{
    // Without a sort record the order is ascending.
    bool forward = !g_test.sort || g_test.sort->forward;
    // Nonzero means that a may stay ahead of b. Rows 1 and 3 give 1 going forward and 0 going
    // backward, where 3 has to come first.
    return forward ? row_number(a) < row_number(b) : row_number(a) >= row_number(b);
}

void jdatatest_getdrawparams(t_jdatatest *, object *, t_jboxdrawparams *params)
{
    // Zero alpha in both colours leaves the box without a visible border or body of its own.
    params->d_bordercolor = {0, 0, 0, 0};
    params->d_bodycolor = {0, 0, 0, 0};
}

// ---- editing the table

void jdatatest_addcolumn(t_jdatatest *x, symbol *, t_atom_long argc, atom *argv)
{
    char name[64];
    // The default name counts the column about to be made: with the five initial columns it is
    // "col 6".
    std::snprintf(name, sizeof name, "col %" PRId32, jdataview_getnumcolumns(x->dv) + 1);
    symbol *n = argc > 0 && argv[0].a_type == A_SYM ? atom_getsym(argv) : sym(name);
    // Each argument is optional by position, in the order name, label, width, least width,
    // greatest width and the column to go before. A label that is absent or not a symbol falls
    // back to the name.
    symbol *label = argc > 1 && argv[1].a_type == A_SYM ? atom_getsym(argv + 1) : n;
    t_atom_long width = argc > 2 ? atom_getlong(argv + 2) : 100;
    t_atom_long minwidth = argc > 3 ? atom_getlong(argv + 3) : 50;
    t_atom_long maxwidth = argc > 4 ? atom_getlong(argv + 4) : 200;
    symbol *before = argc > 5 && argv[5].a_type == A_SYM ? atom_getsym(argv + 5) : nullptr;
    // Added hidden and shown only by the last call below, so the column never appears with its
    // label or widths half set.
    object *c = jdataview_addcolumn_hidden(x->dv, n, before, 0);
    if (!c)
        return;
    jcolumn_setlabel(c, label);
    jcolumn_setwidth(c, width);
    jcolumn_setminwidth(c, minwidth);
    jcolumn_setmaxwidth(c, maxwidth);
    jcolumn_setvisible(c, 1);
}

void jdatatest_addrow(t_jdatatest *x)
{
    // Counted up first, so the new row's reference is the new total.
    x->rows++;
    jdataview_addrow(x->dv, row_of(x->rows));
}

void jdatatest_colname(t_jdatatest *x, symbol *)
{
    if (object *c = column_named(x, sym("three")))
        jcolumn_setlabel(c, sym("oof!"));
}

void jdatatest_deletecolumn(t_jdatatest *x, symbol *name)
{
    if (object *c = column_named(x, name))
        jdataview_deletecolumn(x->dv, c);
}

// One handler body for all the on/off and width messages. The setter is a template argument, so
// each instance is a separate function whose address class_addmethod can take. An unknown column
// name is ignored.
template <void (*Setter)(object *, t_atom_long)>
void column_setter(t_jdatatest *x, symbol *name, t_atom_long v)
{
    if (object *c = column_named(x, name))
        Setter(c, v);
}

void jdatatest_setcolumnresizable(t_jdatatest *, symbol *, t_atom_long) {}

// The number is the row itself, not its place on screen: 3 means row 3 however the table is
// sorted.
void jdatatest_editcell(t_jdatatest *x, symbol *name, t_atom_long row)
{
    jdataview_editcell(x->dv, name, row_of(row));
}

void jdatatest_scrollstuff(t_jdatatest *x)
{
    // The getter fills all four values and returns 0 on success; only then are they posted.
    double v[4];
    if (jdataview_gethorizscrollvalues(x->dv, v, v + 1, v + 2, v + 3) == 0)
        post("horiz %.2f %.2f %.2f %.2f", v[0], v[1], v[2], v[3]);
    if (jdataview_getvertscrollvalues(x->dv, v, v + 1, v + 2, v + 3) == 0)
        post("vert %.2f %.2f %.2f %.2f", v[0], v[1], v[2], v[3]);
}

void jdatatest_setscroll(t_jdatatest *x, double horizontal, double vertical)
{
    double v[4];
    // Read first because the setter takes two values: the fourth one goes back unchanged while the
    // first is replaced.
    if (jdataview_gethorizscrollvalues(x->dv, v, v + 1, v + 2, v + 3) == 0)
        jdataview_sethorizscrollvalues(x->dv, horizontal, v[3]);
    if (jdataview_getvertscrollvalues(x->dv, v, v + 1, v + 2, v + 3) == 0)
        jdataview_setvertscrollvalues(x->dv, vertical, v[3]);
}

void jdatatest_bang(t_jdatatest *) { post("test"); }

void jdatatest_key(t_jdatatest *) { post("key!"); }

void box_mouse(const char *what, object *box)
{
    post("%s %lx", what, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(box)));
}
void jdatatest_boxmouseenter(t_jdatatest *, object *box) { box_mouse("boxmouseenter", box); }
void jdatatest_boxmousemove(t_jdatatest *, object *box) { box_mouse("boxmousemove", box); }
void jdatatest_boxmouseleave(t_jdatatest *, object *box) { box_mouse("boxmouseleave", box); }

} // namespace

namespace tyx::dataview {

void jdatatest_putback() { tyx::putback(g_test); }

} // namespace tyx::dataview

void jdatatest_initclass()
{
    // A repeated call skips the class once it exists. After a failed registration cls is still
    // null, so a later call tries again.
    if (!g_test.cls) {
        mclass *c = class_new("jdatatest", TYX_METHOD(jdatatest_new), TYX_METHOD(jdatatest_free),
                              static_cast<t_atom_long>(sizeof(t_jdatatest)), nullptr, A_GIMME, 0);
        if (c) {
            c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
            jbox_initclass(c, 0x2000);
            const struct {
                method m;
                const char *name;
            } cant[] = {
                {TYX_METHOD(jdatatest_newpatcherview), "newpatcherview"},
                {TYX_METHOD(jdatatest_freepatcherview), "freepatcherview"},
                {TYX_METHOD(jdatatest_getcelltext), "getcelltext"},
                {TYX_METHOD(jdatatest_getcellvalue), "getcellvalue"},
                {TYX_METHOD(jdatatest_getcellcolor), "getcellcolor"},
                {TYX_METHOD(jdatatest_getcelleditable), "getcelleditable"},
                {TYX_METHOD(jdatatest_check4), "check4"},
                {TYX_METHOD(jdatatest_rowcomp5), "rowcomp5"},
                {TYX_METHOD(jdatatest_value5), "value5"},
                {TYX_METHOD(jdatatest_paint3), "paint3"},
                {TYX_METHOD(jdatatest_sortdata), "sortdata"},
                {TYX_METHOD(jdatatest_sort3), "sort3"},
                {TYX_METHOD(jdatatest_getdrawparams), "getdrawparams"},
                {TYX_METHOD(jdatatest_boxmouseenter), "boxmouseenter"},
                {TYX_METHOD(jdatatest_boxmousemove), "boxmousemove"},
                {TYX_METHOD(jdatatest_boxmouseleave), "boxmouseleave"},
                // The view's key message: its arguments are not read.
                {TYX_METHOD(jdatatest_key), "key"},
            };
            // A_CANT keeps these from being sent as ordinary patcher messages; their arguments are
            // raw pointers and numbers that only C callers can supply.
            for (const auto &m : cant)
                class_addmethod(c, m.m, m.name, A_CANT, 0);
            // From here on come the messages a patcher may send, with argument types checked by
            // the system. A_GIMME passes the list unchecked, hence the tests in
            // jdatatest_addcolumn.
            class_addmethod(c, TYX_METHOD(jdatatest_addcolumn), "addcolumn", A_GIMME, 0);
            class_addmethod(c, TYX_METHOD(jdatatest_addrow), "addrow", 0);
            class_addmethod(c, TYX_METHOD(jdatatest_colname), "colname", A_DEFSYM, 0);
            class_addmethod(c, TYX_METHOD(jdatatest_deletecolumn), "deletecolumn", A_SYM, 0);
            class_addmethod(c, TYX_METHOD(column_setter<jcolumn_setvisible>), "setcolumnvisible",
                            A_SYM, A_LONG, 0);
            class_addmethod(c, TYX_METHOD(column_setter<jcolumn_setdraggable>),
                            "setcolumndraggable", A_SYM, A_LONG, 0);
            class_addmethod(c, TYX_METHOD(column_setter<jcolumn_setsortable>), "setcolumnsortable",
                            A_SYM, A_LONG, 0);
            class_addmethod(c, TYX_METHOD(column_setter<jcolumn_sethideable>), "setcolumnhideable",
                            A_SYM, A_LONG, 0);
            class_addmethod(c, TYX_METHOD(column_setter<jcolumn_setwidth>), "setcolumnwidth", A_SYM,
                            A_LONG, 0);
            class_addmethod(c, TYX_METHOD(jdatatest_setcolumnresizable), "setcolumnresizable",
                            A_SYM, A_LONG, 0);
            class_addmethod(c, TYX_METHOD(jdatatest_editcell), "editcell", A_SYM, A_LONG, 0);
            class_addmethod(c, TYX_METHOD(jdatatest_scrollstuff), "scrollstuff", 0);
            class_addmethod(c, TYX_METHOD(jdatatest_setscroll), "setscroll", A_FLOAT, A_FLOAT, 0);
            class_addmethod(c, TYX_METHOD(jdatatest_bang), "bang", 0);
            if (class_register(sym("box"), c) == 0) {
                // The prototype supplies the default rectangle for new boxes: 320 by 240 at the
                // origin.
                if (dictionary *proto = dictionary_prototypefromclass(c)) {
                    atom r[4];
                    atom_setlong(r, 0);
                    atom_setlong(r + 1, 0);
                    atom_setlong(r + 2, 320);
                    atom_setlong(r + 3, 240);
                    dictionary_appendatoms(proto, sym("rect"), 4, r);
                }
                g_test.cls = c;
            } else {
                class_free(c);
            }
        }
    }
    // Outside the guard, so it runs on every call, whether or not this class could be made.
    fcb_initclass();
}
