// The console's viewer, box class "tyxviewer": the client of a data view
// whose rows are the console sink's kept rows. It turns keeping on while it
// lives, takes new rows in batches of 128 (one call to the data view and one
// scroll a batch), and answers every cell, colour and hint by message.
#include <cstdio>
#include <cstring>

#include "dataview/jdataview_internal.h"
#include "kernel/objects/classes_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jdataview.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/reveal.h"
#include "tyx/symbols.h"

using tyx::console::Row;

namespace {

// This is the size of both the waiting array in the viewer and the local array in flush, so the
// two cannot differ. A full batch is what makes flush act without being forced.
constexpr size_t kBatch = 128;

// One instance is one box. The batch holds pointers to rows the sink owns, so a row must leave it
// before the sink lets that row go, which rows_removing sees to.
struct t_tyxviewer {
    // Must stay the first member: as_viewer turns an object pointer straight into a t_tyxviewer
    // pointer, and the kernel allocates and frees the whole struct through the same address.
    t_jbox box;
    // Even rows whose kind is not 1, 2 or 3; frgba serves the odd rows of those kinds.
    double brgba[4];
    double frgba[4];
    // frgba3, frgba4 and frgba5 are the row colours of kinds 1, 2 and 3. The numbers in the names
    // are therefore two higher than the kinds, and frgba2 is the selection colour instead.
    double frgba3[4];
    double frgba4[4];
    double frgba5[4];
    double frgba2[4];
    double shade; // of the odd rows of kinds 1 to 3
    // Owned by the viewer and freed in viewer_free. It stays null if jdataview_new fails, so each
    // use tests it first.
    object *dv;
    double rowheight;
    const Row *batch[kBatch];
    size_t batchcount;
};

symbol *sym(const char *s) { return gensym(s); }

// The one viewer, the console's.
t_tyxviewer *s_viewer = nullptr;

mclass *viewer_class() { return class_getifloaded(sym("box"), sym("tyxviewer")); }

// Null stands for the console's viewer, which may itself be null. An object of another class gives
// null, as does any object while the class is not loaded, so callers test one pointer for all
// these cases.
t_tyxviewer *as_viewer(object *x)
{
    if (!x)
        return s_viewer;
    mclass *c = viewer_class();
    return c && object_class(x) == c ? reinterpret_cast<t_tyxviewer *>(x) : nullptr;
}

const Row *as_row(void *row) { return static_cast<const Row *>(row); }

// The name a row shows: the patcher class's own name reads as "patcher".
const char *shown_name(const Row *r) { return r->name == "jpatcher" ? "patcher" : r->name.c_str(); }

t_jrgba rgba_of(const double c[4]) { return {c[0], c[1], c[2], c[3]}; }

// Hands the waiting rows to the data view, oldest first, and scrolls to the newest. Unforced, it
// acts only on a full batch: after 300 added rows, two batches of 128 have gone out and 44 wait
// for a forced flush.
void flush(t_tyxviewer *x, bool force)
{
    if (!x->batchcount || (!force && x->batchcount < kBatch))
        return;
    void *rows[kBatch];
    for (size_t i = 0; i < x->batchcount; i++)
        rows[i] = const_cast<Row *>(x->batch[i]);
    size_t n = x->batchcount;
    // The batch is emptied before the data view is called, so a row arriving during those calls
    // starts a new batch at index 0. Without a data view the rows are dropped here, which keeps
    // the array from running over.
    x->batchcount = 0;
    if (!x->dv)
        return;
    jdataview_addrows(x->dv, static_cast<t_atom_long>(n), rows);
    jdataview_showrow(x->dv, rows[n - 1]);
}

// ---- what the sink tells

void row_added(const Row *row)
{
    t_tyxviewer *x = s_viewer;
    if (!x)
        return;
    // There is always a free slot here: the flush that follows empties the batch as soon as the
    // 128th row is in.
    x->batch[x->batchcount++] = row;
    flush(x, false);
}

void row_changed(const Row *row)
{
    t_tyxviewer *x = s_viewer;
    if (!x)
        return;
    // The changed row may still be waiting, and the data view cannot redraw a row it was never
    // given. So everything waiting goes over first.
    flush(x, true);
    if (x->dv)
        jdataview_redrawrow(x->dv, const_cast<Row *>(row));
}

// Sends out a last, partly filled batch, which would otherwise stay unseen until more rows came.
void rows_drained()
{
    if (s_viewer)
        flush(s_viewer, true);
}

// Sorts the leaving rows into two groups, because the data view knows only those that were
// flushed. After this neither the batch nor the data view should hold a pointer to them.
void rows_removing(const Row *const *rows, size_t count)
{
    t_tyxviewer *x = s_viewer;
    if (!x || !count)
        return;
    // Those still waiting leave the batch; the others leave the data view.
    std::vector<void *> shown;
    for (size_t i = 0; i < count; i++) {
        bool waiting = false;
        for (size_t j = 0; j < x->batchcount; j++)
            if (x->batch[j] == rows[i]) {
                // Closes the gap and keeps the order of arrival. With 5 waiting and a match at
                // index 1, the 3 pointers after it move down one place and the count becomes 4.
                std::memmove(x->batch + j, x->batch + j + 1,
                             (x->batchcount - j - 1) * sizeof x->batch[0]);
                --x->batchcount;
                waiting = true;
                break;
            }
        if (!waiting)
            shown.push_back(const_cast<Row *>(rows[i]));
    }
    if (x->dv && !shown.empty())
        jdataview_deleterows(x->dv, static_cast<t_atom_long>(shown.size()), shown.data());
}

// ---- the class

void set_rgba(double c[4], double r, double g, double b, double a)
{
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

// The column name does double duty: the data view passes the same symbol back to the cell methods,
// which compare it by pointer. Renaming a column here means changing those comparisons too.
object *column(object *dv, const char *name, const char *label, t_atom_long width, t_atom_long min,
               t_atom_long max)
{
    object *c = jdataview_addcolumn(dv, sym(name), nullptr, 0);
    if (!c)
        return nullptr;
    jcolumn_setlabel(c, sym(label));
    jcolumn_setmaxwidth(c, max);
    jcolumn_setminwidth(c, min);
    // The width is set after both limits, so it is applied with the final range in place.
    jcolumn_setwidth(c, width);
    jcolumn_setcellcluemsg(c, sym("cellclue"));
    return c;
}

// Copies the font, row height and selection colour from the box once, at build time. It must
// therefore run after the attributes have been read from the dictionary.
void build_dataview(t_tyxviewer *x)
{
    object *dv = jdataview_new();
    if (!dv)
        return;
    x->dv = dv;
    jdataview_setusecharheightfont(dv, 1);
    jdataview_setclient(dv, &x->box.b_ob);
    jdataview_setautosizeright(dv, 1);
    jdataview_setautosizebottom(dv, 1);
    jdataview_setfontname(dv, jbox_get_fontname(&x->box));
    jdataview_setfontsize(dv, jbox_get_fontsize(&x->box));
    jdataview_setheight(dv, static_cast<t_atom_long>(x->rowheight));
    t_jrgba sel = rgba_of(x->frgba2);
    jdataview_setselectcolor(dv, &sel);
    jdataview_setcustomselectcolor(dv, 1);
    jdataview_setdragenabled(dv, 0);
    jdataview_setcanselectmultiple(dv, 1);
    jdataview_setcolumnheadercluemsg(dv, sym("columnclue"));
    jdataview_setenabledeletekey(dv, 1);
    jdataview_setusesystemfont(dv, 0);
    jdataview_setscrollvisible(dv, 1, 0);
    jdataview_setautosizerightcolumn(dv, 1);
    // Hidden at first, but the user may show it. It is numeric, so its content comes from
    // viewer_getcellvalue and not from viewer_getcelltext.
    if (object *c = column(dv, "order", "#", 35, 20, 100)) {
        jcolumn_sethideable(c, 1);
        jcolumn_setvisible(c, 0);
        jcolumn_setnumeric(c, 1);
    }
    if (object *c = column(dv, "object", "Object", 50, 35, 500))
        jcolumn_sethideable(c, 1);
    column(dv, "message", "Message", 250, 35, 2000);
}

void *viewer_new(symbol *, t_atom_long argc, atom *argv)
{
    mclass *c = viewer_class();
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!c || !d)
        return nullptr;
    auto *x = static_cast<t_tyxviewer *>(object_alloc(c));
    if (!x)
        return nullptr;
    // These defaults repeat the texts given to client_colourattr in viewer_initclass, as rowheight
    // repeats its "14". Change both places together.
    set_rgba(x->brgba, 1, 1, 1, 1);
    set_rgba(x->frgba, 0.96, 0.96, 0.96, 1);
    set_rgba(x->frgba3, 1, 0.75, 0.74, 1);
    set_rgba(x->frgba4, 1, 0.87, 0.70, 1);
    set_rgba(x->frgba5, 0.76, 0.87, 1, 1);
    set_rgba(x->frgba2, 0.65, 0.67, 0.75, 1);
    x->dv = nullptr;
    x->rowheight = 14;
    x->batchcount = 0;
    if (jbox_new(&x->box, 0x142, argc, argv) != 0) {
        jbox_free(&x->box);
        object_free(x);
        return nullptr;
    }
    x->box.b_object = &x->box.b_ob;
    x->shade = 0.07;
    // Saved attribute values replace the defaults above, so this has to come after them and before
    // build_dataview reads them.
    attr_dictionary_process(x, d);
    build_dataview(x);
    // Only the first viewer is joined to the sink. A later one still gets a data view, but no
    // rows, while the first lives.
    if (!s_viewer) {
        s_viewer = x;
        // Rows kept already (none from a fresh sink) come first.
        tyx::console::sink_keeprows(true);
        for (size_t i = 0; const Row *r = tyx::console::sink_row(i); i++)
            row_added(r);
        flush(x, true);
        // The listener is set after the kept rows have been replayed, so those rows come before
        // anything the sink reports later.
        tyx::console::sink_setlistener({row_added, row_changed, rows_drained, rows_removing});
    }
    jbox_ready(&x->box);
    return x;
}

void viewer_free(t_tyxviewer *x)
{
    // The sink is cut off before the box and data view go, so that its callbacks cannot reach a
    // viewer half taken down. A viewer that is not the console's leaves the sink alone.
    if (s_viewer == x) {
        tyx::console::sink_setlistener({});
        s_viewer = nullptr;
        tyx::console::sink_keeprows(false);
    }
    jbox_free(&x->box);
    if (x->dv)
        object_free(x->dv);
    x->dv = nullptr;
}

// ---- the client protocol

void viewer_getcelltext(t_tyxviewer *, symbol *column, void *row, char *text, t_atom_long size)
{
    const Row *r = as_row(row);
    if (!r || !text || size <= 0)
        return;
    const char *s = nullptr;
    if (column == sym("object"))
        s = shown_name(r);
    else if (column == sym("message"))
        s = r->text.c_str();
    // Text longer than the buffer is cut and still ends in a zero byte. For the "order" column the
    // buffer is left untouched.
    if (s)
        std::snprintf(text, static_cast<size_t>(size), "%s", s);
}

void viewer_getcellvalue(t_tyxviewer *, symbol *column, void *row, t_atom_long *count, atom *argv)
{
    const Row *r = as_row(row);
    if (!count)
        return;
    // A count of 0 tells the caller there is no value, as for the two text columns.
    if (r && argv && column == sym("order")) {
        atom_setlong(argv, r->order);
        *count = 1;
    } else {
        *count = 0;
    }
}

void viewer_getrowcolor(t_tyxviewer *x, void *row, t_atom_long odd, t_jrgba *c)
{
    const Row *r = as_row(row);
    if (r && c)
        *c = tyx::tablewindows::viewer_rowcolor(&x->box.b_ob, r->kind, odd != 0);
}

void *viewer_getrowobject(t_tyxviewer *, void *)
{
    // The rows are the sink's records, not objects: none to hand out.
    return nullptr;
}

void viewer_nothing(t_tyxviewer *) {}

// Shows the object that posted the row; a row without one does nothing.
void viewer_doubleclick(t_tyxviewer *, symbol *, void *row)
{
    if (object *o = tyx::tablewindows::row_object(as_row(row)))
        object_show(1, &o);
}

void viewer_columnclue(t_tyxviewer *, object *column, t_atom_long, char **headline, char **text,
                       char *ismessage)
{
    symbol *name = column ? jcolumn_getname(column) : nullptr;
    if (!name || !headline || !text || !ismessage)
        return;
    *headline = const_cast<char *>("tyxwindow");
    *text = const_cast<char *>(name->s_name);
    *ismessage = 1;
}

void viewer_cellclue(t_tyxviewer *, symbol *column, void *row, char **headline, char **text,
                     char *ismessage, char *usertext)
{
    const Row *r = as_row(row);
    if (!r || !headline || !text || !ismessage)
        return;
    if (usertext)
        *usertext = 0;
    *ismessage = 0;
    // The clue names the object only while row_object finds one, although the cell itself goes on
    // showing the name. The pointers handed out lead into the row's own strings, so they last no
    // longer than the row.
    if (column == sym("object")) {
        *headline = const_cast<char *>("Name of Object Posting Message");
        *text = const_cast<char *>(tyx::tablewindows::row_object(r) ? shown_name(r) : "");
    } else if (column == sym("message")) {
        *headline = const_cast<char *>("Message");
        *text = const_cast<char *>(r->text.c_str());
    } else if (column == sym("order")) {
        *headline = const_cast<char *>("tyxwindow");
        *text = const_cast<char *>("ordercell");
        *ismessage = 1;
    }
}

} // namespace

namespace tyx::tablewindows {

// May be called again: once the class is loaded it returns at once.
void viewer_initclass()
{
    if (viewer_class())
        return;
    mclass *c = client_newclass("tyxviewer", TYX_METHOD(viewer_new), TYX_METHOD(viewer_free),
                                sizeof(t_tyxviewer), 0x142000);
    if (!c)
        return;
    // The names "columnclue" and "cellclue" must match the symbols given to the data view and its
    // columns when they are built.
    const client_method cant[] = {
        {TYX_METHOD(viewer_getcelltext), "getcelltext"},
        {TYX_METHOD(viewer_getcellvalue), "getcellvalue"},
        {TYX_METHOD(viewer_getrowcolor), "getrowcolor"},
        {TYX_METHOD(viewer_getrowobject), "getrowobject"},
        {TYX_METHOD(viewer_nothing), "getcellmenu"},
        {TYX_METHOD(viewer_nothing), "selected"},
        {TYX_METHOD(viewer_doubleclick), "doubleclick"},
        {TYX_METHOD(viewer_columnclue), "columnclue"},
        {TYX_METHOD(viewer_cellclue), "cellclue"},
    };
    client_addmethods(c, cant);
    client_addviewmethods(c, false);
    client_colourattr(c, "brgba", offsetof(t_tyxviewer, brgba), "1. 1. 1. 1.", false);
    client_colourattr(c, "frgba", offsetof(t_tyxviewer, frgba), "0.96 0.96 0.96 1.", false);
    client_colourattr(c, "frgba3", offsetof(t_tyxviewer, frgba3), "1. 0.75 0.74 1.", false);
    client_colourattr(c, "frgba4", offsetof(t_tyxviewer, frgba4), "1. 0.87 0.70 1.", false);
    client_colourattr(c, "frgba5", offsetof(t_tyxviewer, frgba5), "0.76 0.87 1. 1.", false);
    client_colourattr(c, "frgba2", offsetof(t_tyxviewer, frgba2), "0.65 0.67 0.75 1.", false);
    client_dvattr(c, offsetof(t_tyxviewer, dv));
    client_rowheightattr(c, offsetof(t_tyxviewer, rowheight), "14");
    client_register(c);
}

object *viewer_get() { return s_viewer ? &s_viewer->box.b_ob : nullptr; }

object *viewer_dataview(object *viewer)
{
    t_tyxviewer *x = as_viewer(viewer);
    return x ? x->dv : nullptr;
}

void viewer_flushrows(object *viewer, bool force)
{
    if (t_tyxviewer *x = as_viewer(viewer))
        flush(x, force);
}

// Rows not yet in the data view, from 0 to 127 between calls, since the 128th triggers a flush.
size_t viewer_pending(object *viewer)
{
    t_tyxviewer *x = as_viewer(viewer);
    return x ? x->batchcount : 0;
}

// White when there is no viewer. Kinds 1 to 3 have one colour each, darkened on odd rows, while
// other kinds alternate between two colours of their own.
t_jrgba viewer_rowcolor(object *viewer, int kind, bool odd)
{
    t_tyxviewer *x = as_viewer(viewer);
    if (!x)
        return {1, 1, 1, 1};
    const double *c = nullptr;
    switch (kind) {
    case 1:
        c = x->frgba3;
        break;
    case 2:
        c = x->frgba4;
        break;
    case 3:
        c = x->frgba5;
        break;
    default:
        return rgba_of(odd ? x->frgba : x->brgba);
    }
    t_jrgba out = rgba_of(c);
    if (odd) {
        // With shade at 0.07 the factor is about 0.935, so kind 1 goes from 1, 0.75, 0.74 to about
        // 0.935, 0.701, 0.692. Alpha is left as it is.
        double f = 1 / (1 + x->shade);
        out.red *= f;
        out.green *= f;
        out.blue *= f;
    }
    return out;
}

// True only if the data view has at least one view open on it; having a viewer is not enough.
bool viewer_shown(object *viewer)
{
    t_tyxviewer *x = as_viewer(viewer);
    if (!x || !x->dv)
        return false;
    t_jdataview *dv = tyx::dataview::model_of(x->dv);
    return dv && tyx::dataview::first_view(dv) != nullptr;
}

object *row_object(const Row *row) { return row ? static_cast<object *>(row->object()) : nullptr; }

std::string viewer_text(object *viewer, void **rows)
{
    t_tyxviewer *x = as_viewer(viewer);
    if (!x || !x->dv || !rows)
        return {};
    char *text = nullptr;
    jdataview_gettextinrows(x->dv, rows, ": ", &text);
    if (!text)
        return {};
    // The data view ends each row in a carriage return; text on this system
    // ends lines in a line feed.
    std::string out(text);
    // The data view allocated this buffer and leaves it to the caller, so it is freed once the
    // string has its own copy.
    sysmem_freeptr(text);
    for (char &ch : out)
        if (ch == '\r')
            ch = '\n';
    return out;
}

} // namespace tyx::tablewindows
