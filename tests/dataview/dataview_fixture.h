// The data view model under test, without a table: recording views made
// through the model's maker, each writing what it hears to one shared log
// ("A numrowschanged", "B selectcell 2 1", "A columnadded name"); a stand-in
// patcher view that records "setcontainedcomponent"; and a scripted client
// whose cells are "<column>:<row>", with rows that are slots of an array
// named r0, r1 ... in the log. A second client class answers nothing but
// "getcelltext", for the "if answered" rules.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dataview/dataview_hooks.h"
#include "dataview/dataview_observer.h"
#include "dataview/jdataview_internal.h"
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "sched/systimer_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace dvtest {

using namespace tyx::dataview;

// gensym gives one symbol for each spelling, which is why the clients below can compare a column
// name with S("...") by pointer.
inline symbol *S(const char *s) { return gensym(s); }

// What every view and client heard, in order.
inline std::vector<std::string> &log()
{
    static std::vector<std::string> l;
    return l;
}

inline std::vector<std::string> take_log()
{
    std::vector<std::string> out;
    // The swap leaves the shared log empty, so each take returns only what was written since the
    // last one.
    out.swap(log());
    return out;
}

// The rows a test adds: slots of one array, named by their index.
constexpr int k_rows = 64;
// Only the addresses of these slots matter; the ints are never read. R does not check its index,
// so it must lie between 0 and k_rows - 1.
inline int g_rows[k_rows];
inline void *R(int i) { return &g_rows[i]; }
inline std::string row_name(void *row)
{
    auto *p = static_cast<int *>(row);
    // Turns a row pointer back into its index: &g_rows[3] becomes "r3". A pointer from elsewhere
    // becomes "r?" and null becomes "null", so a wrong row shows up in the log instead of being
    // read through.
    if (p >= g_rows && p < g_rows + k_rows) {
        std::string name = "r";
        name += std::to_string(p - g_rows);
        return name;
    }
    return row ? "r?" : "null";
}

inline std::string sym_name(symbol *s) { return s ? s->s_name : "null"; }

// ---- the recording view

struct recording_view : observer {
    std::string tag;
    object *pv = nullptr;
    // Null once the model has gone. The view outlives it, since the fixture frees the model before
    // clearing views().
    t_jdataview *model = nullptr;
    // What the queries answer.
    bool table = true;
    // What the selection queries answer. select_none empties it, while select_all only logs, so a
    // test that wants rows selected fills this itself.
    std::vector<void *> selection;
    std::vector<t_atom_long> order; // column ids in display order, when set
    // The first line is horizontal and the second vertical, each as min, max, start and size:
    // scroll_values(true, ...) gives 0, 100, 10 and 20.
    double scroll[2][4] = {{0, 100, 10, 20}, {0, 200, 30, 40}};

    void say(const std::string &s) { log().push_back(tag + " " + s); }

    // Writes one line for each notification: its name, then what its data says. The type behind
    // data depends on the name alone, so a case that casts to the wrong struct would read garbage.
    void handle_notification(t_jdataview *dv, symbol *name, void *data) override
    {
        std::string line = sym_name(name);
        // Appended a word at a time (a sum of strings trips a false alarm of
        // the optimising compiler).
        auto add = [&line](const std::string &word) {
            line += ' ';
            line += word;
        };
        switch (note_of(name)) {
        case note::selectcell:
        case note::editcell: {
            auto *c = static_cast<t_celldesc *>(data);
            add(std::to_string(c->row));
            add(std::to_string(c->column));
            break;
        }
        case note::rowenabled:
        case note::cellenabled: {
            auto *r = static_cast<t_enablerecord *>(data);
            add(std::to_string(r->row));
            add(std::to_string(r->column));
            add(std::to_string(r->enabled));
            break;
        }
        // Here data is the row pointer itself, not a record that holds one.
        case note::showrow:
            add(row_name(data));
            break;
        case note::columnadded:
        case note::columnadded_hidden:
        case note::columndeleted:
        case note::columnnamechanged:
        case note::columnwidthchanged:
        case note::columnminmaxchanged:
        case note::hideablechanged:
        case note::visibilitychanged:
        case note::sortablechanged:
        case note::draggablechanged:
        case note::count: // a name of the client's own, about a column
            if (data)
                add(sym_name(static_cast<t_jcolumn *>(data)->name));
            break;
        // The type of the data is not known for these names, so the log only says that some came.
        default:
            if (data)
                add("(data)");
        }
        say(line);
    }
    void patchervis(object *patcherview) override { say("patchervis"); }
    void deferred_init() override { say("deferredinit"); }
    void patcherinvis() override { say("patcherinvis"); }
    object *patcherview() override { return pv; }
    void *component() override { return this; }
    // Dropping the pointer matters because all_rows may still be asked afterwards; it then answers
    // an array with no rows.
    void model_freed() override
    {
        say("modelfreed");
        model = nullptr;
    }
    t_atom_long selected_row_count() override { return static_cast<t_atom_long>(selection.size()); }
    // Builds a null-terminated array. The memory is cleared and has one slot more than there are
    // rows, so two rows take three slots and the last is the terminator. The view keeps no pointer
    // to it, so freeing it falls to the caller.
    void **zt(const std::vector<void *> &rows)
    {
        auto **a = static_cast<void **>(
            sysmem_newptrclear(static_cast<t_atom_long>((rows.size() + 1) * sizeof(void *))));
        for (size_t i = 0; i < rows.size(); ++i)
            a[i] = rows[i];
        return a;
    }
    void **all_rows() override
    {
        // With no rows or no model this still returns an array, holding just the terminator,
        // whereas selected_rows returns null for an empty selection.
        std::vector<void *> rows;
        for (t_atom_long i = 0; model && i < jdataview_getnumrows(&model->ob); ++i)
            rows.push_back(jdataview_id2row(&model->ob, i));
        return zt(rows);
    }
    void **selected_rows() override { return selection.empty() ? nullptr : zt(selection); }
    void select_all() override { say("selectall"); }
    void select_none() override
    {
        say("selectnone");
        selection.clear();
    }
    t_atom_long enable_cell_text_menu(bool enable) override
    {
        // Both settings return 7, so the return value does not tell them apart; the logged 1 or 0
        // does.
        say(std::string("celltextmenu ") + (enable ? "1" : "0"));
        return 7;
    }
    void cell_editor_command(cell_command command) override
    {
        // Indexed by the enum's value, so this order must match that of cell_command.
        const char *names[] = {"cut", "copy", "paste", "clear"};
        say(std::string("cell") + names[static_cast<int>(command)]);
    }
    t_atom_long column_id_of_index(t_atom_long index) override
    {
        // An index outside order answers 0. With order {5, 3}, index 1 gives 3 and index 2 gives
        // 0; while order is empty, 0 is the answer throughout.
        return index >= 0 && index < static_cast<t_atom_long>(order.size())
                   ? order[static_cast<size_t>(index)]
                   : 0;
    }
    void select_row(t_atom_long position) override { say("selectrow " + std::to_string(position)); }
    void scroll_to_cell(t_atom_long position, t_atom_long columnid) override
    {
        if (table)
            say("scrollto " + std::to_string(position) + " " + std::to_string(columnid));
    }
    bool scroll_values(bool horizontal, double *min, double *max, double *start,
                       double *size) override
    {
        // Without a table the four results are left unwritten, so the caller must look at the
        // return value first.
        if (!table)
            return false;
        const double *v = scroll[horizontal ? 0 : 1];
        *min = v[0];
        *max = v[1];
        *start = v[2];
        *size = v[3];
        return true;
    }
    void set_scroll_range(bool horizontal, double start, double size) override
    {
        // Start and size are cut to whole numbers in the log: a start of 10.7 is written as 10.
        if (table)
            say(std::string(horizontal ? "hrange " : "vrange ") + std::to_string(int(start)) + " " +
                std::to_string(int(size)));
    }
    void set_scrollbars_shown(bool vertical, bool horizontal) override
    {
        say(std::string("scrollbars ") + (vertical ? "1" : "0") + " " + (horizontal ? "1" : "0"));
    }
    t_atom_long sortid = 0;
    t_atom_long sort_column() override { return table ? sortid : 0; }
    // The columns the table shows, by name, with their widths (0: hidden).
    std::vector<std::pair<std::string, t_atom_long>> widths;
    void append_column_info(dictionary *d) override
    {
        // Each column becomes an entry with its name as the key and its width as the value.
        for (const auto &w : widths)
            dictionary_appendlong(d, gensym(w.first.c_str()), w.second);
    }
};

// The views the maker made in this test, named A, B, C ... in order; kept
// until the test ends, as a table belongs to its patcher view.
inline std::vector<std::unique_ptr<recording_view>> &views()
{
    // Held by pointer so that a view keeps its address when the vector grows. The model holds the
    // raw pointer make_view returned, and tests hold the one from shown().
    static std::vector<std::unique_ptr<recording_view>> v;
    return v;
}

inline observer *make_view(t_jdataview *dv, object *patcherview)
{
    auto v = std::make_unique<recording_view>();
    // The tag comes from how many views exist already: the first is A, the third C. Clearing
    // views() starts again at A.
    v->tag = std::string(1, static_cast<char>('A' + views().size()));
    v->pv = patcherview;
    v->model = dv;
    views().push_back(std::move(v));
    return views().back().get();
}

// ---- the stand-in patcher view

struct fake_pv {
    // Comes first, so that a pointer to the struct is also a pointer to its object header.
    object ob;
};

inline void *pv_setcontained(fake_pv *x, object *box, void *component)
{
    // The pointer comes from recording_view::component, which returns this as void *, so it must
    // be cast back to recording_view and not to the observer base. The view stays owned by
    // views(); this only logs it, as "pv setcontainedcomponent A box" or with "null" for no
    // component.
    auto *v = static_cast<recording_view *>(component);
    log().push_back("pv setcontainedcomponent " + (v ? v->tag : std::string("null")) +
                    (box ? " box" : " nobox"));
    return nullptr;
}

inline object *new_pv()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("dvtest_pv", nullptr, nullptr, sizeof(fake_pv), nullptr, 0);
        class_addmethod(k, TYX_METHOD(pv_setcontained), "setcontainedcomponent", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return static_cast<object *>(object_alloc(c));
}

// ---- the scripted clients

struct client {
    object ob;
    t_atom_long editable; // what "getcelleditable" answers
};

// Inside recording_view the member say hides this one, so a view's lines start with its tag and
// the clients' lines with "client".
inline void say(const std::string &s) { log().push_back("client " + s); }

inline void *cl_getcelltext(client *x, symbol *col, void *row, char *text, t_atom_long size)
{
    say("getcelltext " + sym_name(col) + " " + row_name(row));
    std::string t = sym_name(col) + ":" + row_name(row);
    // A column named "empty" answers empty text. Any other answers its name and row, so column c
    // at R(2) reads "c:r2", cut to fit size.
    if (col == S("empty"))
        t.clear();
    std::snprintf(text, static_cast<size_t>(size), "%s", t.c_str());
    return nullptr;
}
inline void *cl_cell2(client *x, symbol *col, void *row, const char *what)
{
    say(std::string(what) + " " + sym_name(col) + " " + row_name(row));
    return nullptr;
}
inline void *cl_selected(client *x, symbol *col, void *row)
{
    return cl_cell2(x, col, row, "selected");
}
inline void *cl_doubleclick(client *x, symbol *col, void *row)
{
    return cl_cell2(x, col, row, "doubleclick");
}
inline void *cl_contextualclick(client *x, symbol *col, void *row)
{
    return cl_cell2(x, col, row, "contextualclick");
}
inline void *cl_selectedrow(client *x, void *row)
{
    say("selectedrow " + row_name(row));
    return nullptr;
}
inline void *cl_value(client *x, symbol *col, void *row, t_atom_long argc, atom *argv)
{
    // Logs the number of atoms and only the first of them, read as a long: the atoms 4 5 for
    // column c at row r0 give "value c r0 2 4". With no atoms the line ends at the count 0.
    say("value " + sym_name(col) + " " + row_name(row) + " " + std::to_string(argc) +
        (argc > 0 ? " " + std::to_string(atom_getlong(argv)) : ""));
    return nullptr;
}
inline void *cl_begin(client *x, symbol *col, void *row) { return cl_cell2(x, col, row, "begin"); }
inline void *cl_end(client *x, symbol *col, void *row) { return cl_cell2(x, col, row, "end"); }
inline t_atom_long cl_editable(client *x, symbol *col, void *row)
{
    say("getcelleditable " + sym_name(col) + " " + row_name(row));
    return x->editable;
}
inline void *cl_rowcolor(client *x, void *row, t_atom_long odd, t_jrgba *c)
{
    say("getrowcolor " + row_name(row) + " " + std::to_string(odd));
    *c = {0.5, 0.25, 0.125, 1};
    return nullptr;
}
inline t_atom_long cl_indent(client *x, symbol *col, void *row)
{
    say("getcellindentlevel " + sym_name(col) + " " + row_name(row));
    return 3;
}
inline void *cl_textcolor(client *x, symbol *col, void *row, t_jrgba *c)
{
    say("textcolor " + sym_name(col) + " " + row_name(row));
    // Only red is set; the other channels keep what the caller put there, so a test can tell the
    // client's part from the default.
    c->red = 1;
    return nullptr;
}
inline void *cl_textstyle(client *x, symbol *col, void *row, t_atom_long *style, t_atom_long *b)
{
    // b is left unwritten, so it stays as the caller set it.
    say("textstyle " + sym_name(col) + " " + row_name(row));
    *style = 2;
    return nullptr;
}
inline void *cl_component(client *x, symbol *col, void *row, t_atom_long *kind, t_atom_long *opt)
{
    say("component " + sym_name(col) + " " + row_name(row));
    *kind = 5;
    *opt = 9;
    return nullptr;
}
inline void cl_paint(client *x, object *pv, symbol *col, void *row, double w, double h,
                     t_atom_long selected)
{
    char buf[96];
    // %g drops trailing zeros, so a width of 100.0 is logged as 100.
    std::snprintf(buf, sizeof buf, "paint %s %s %g %g %d", sym_name(col).c_str(),
                  row_name(row).c_str(), w, h, selected);
    say(buf);
}
inline void *cl_cellhint(client *x, symbol *col, void *row, const char **headline,
                         const char **text, char *ismessage, char *usertext)
{
    say("cellhint " + sym_name(col) + " " + row_name(row));
    // The column's name picks the answer. "silent" writes nothing at all, "stored" gives "tabcat"
    // and "tabname" with ismessage set, and any other name gives the plain words "Heading" and
    // "Body" with it clear.
    if (col == S("silent"))
        return nullptr;
    *headline = col == S("stored") ? "tabcat" : "Heading";
    *text = col == S("stored") ? "tabname" : "Body";
    *ismessage = col == S("stored");
    *usertext = 1;
    return nullptr;
}
inline void *cl_headerhint(client *x, object *column, t_atom_long kind, const char **headline,
                           const char **text, char *ismessage)
{
    symbol *name = jcolumn_getname(column);
    say("headerhint " + sym_name(name) + " " + std::to_string(kind));
    // "plain" answers nothing, "headonly" a headline with *text untouched, and other columns both.
    // ismessage is never written, so it keeps the caller's value.
    if (name == S("plain"))
        return nullptr;
    *headline = "Col";
    if (name != S("headonly"))
        *text = "Tip";
    return nullptr;
}
inline t_atom_long cl_containersize(client *x, double w, double h, double *nw, double *nh,
                                    t_atom_long asr, t_atom_long asb)
{
    // Halves the width and leaves *nh alone: asked about 300 by 200, it sets *nw to 150 and the
    // height stays whatever the caller had there.
    char buf[96];
    std::snprintf(buf, sizeof buf, "containersizechange %g %g %d %d", w, h, asr, asb);
    say(buf);
    *nw = w / 2;
    return 5;
}
inline void *cl_fonttarget(client *x, t_atom_long *argc, atom **argv, object **view)
{
    // Hands over a newly allocated array of one atom that points at the client, and names the
    // client as the view too. The array is the caller's to free; the client is not.
    say("getfonttarget");
    *argc = 1;
    *argv = static_cast<atom *>(sysmem_newptrclear(sizeof(atom)));
    atom_setobj(*argv, x);
    *view = &x->ob;
    return nullptr;
}
inline object *cl_rowobject(client *x, void *row)
{
    say("getrowobject " + row_name(row));
    return &x->ob;
}
// Which form was called is told by b alone, so a call by cell must bring a row. If b were null,
// the column symbol in a would be taken for a row and logged as "r?".
inline void *cl_apply(client *x, void *a, void *b)
{
    // By row (a is the row) or by cell (a the column name, b the row).
    if (b)
        say("apply " + sym_name(static_cast<symbol *>(a)) + " " + row_name(b));
    else
        say("apply " + row_name(a));
    return nullptr;
}

inline void *cl_new()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("dvtest_client", nullptr, nullptr, sizeof(client), nullptr, 0);
        // The message name on the right is what reaches a handler, and it often differs from the
        // function's: cl_value answers "setvalue" and cl_begin "beginvalue".
        const struct {
            method m;
            const char *name;
        } methods[] = {
            {TYX_METHOD(cl_getcelltext), "getcelltext"},
            {TYX_METHOD(cl_selected), "selected"},
            {TYX_METHOD(cl_selectedrow), "selectedrow"},
            {TYX_METHOD(cl_doubleclick), "doubleclick"},
            {TYX_METHOD(cl_contextualclick), "contextualclick"},
            {TYX_METHOD(cl_value), "setvalue"},
            {TYX_METHOD(cl_begin), "beginvalue"},
            {TYX_METHOD(cl_end), "endvalue"},
            {TYX_METHOD(cl_editable), "getcelleditable"},
            {TYX_METHOD(cl_rowcolor), "getrowcolor"},
            {TYX_METHOD(cl_indent), "getcellindentlevel"},
            {TYX_METHOD(cl_textcolor), "textcolor"},
            {TYX_METHOD(cl_textstyle), "textstyle"},
            {TYX_METHOD(cl_component), "component"},
            {TYX_METHOD(cl_paint), "paintcell"},
            {TYX_METHOD(cl_cellhint), "cellhint"},
            {TYX_METHOD(cl_headerhint), "headerhint"},
            {TYX_METHOD(cl_containersize), "containersizechange"},
            {TYX_METHOD(cl_fonttarget), "getfonttarget"},
            {TYX_METHOD(cl_rowobject), "getrowobject"},
            {TYX_METHOD(cl_apply), "apply"},
        };
        for (const auto &m : methods)
            class_addmethod(k, m.m, m.name, A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return object_alloc(c);
}

// Answers "getcelltext" only.
inline void *bare_new()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("dvtest_bare", nullptr, nullptr, sizeof(client), nullptr, 0);
        // Shares the full client's handler, so its lines in the log look the same. The handler
        // takes a client *, which is why this class also has the size of client.
        class_addmethod(k, TYX_METHOD(cl_getcelltext), "getcelltext", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return object_alloc(c);
}

// ---- the fixture: a fresh system, the maker registered, a model with the
// scripted client; everything made is freed at the end.

class DataViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The system has to be up before anything below makes symbols, classes or objects.
        tyx_test_start();
        console_takerows();
        // Set before a test can show the model, as the maker is what gives it a view. TableTest
        // puts the real maker in its place after this SetUp.
        set_observer_maker(make_view);
        log().clear();
        views().clear();
        cl = static_cast<object *>(cl_new());
        dv = jdataview_new();
        // A failure leaves SetUp at once with dv null, which is why TearDown checks dv before
        // freeing it.
        ASSERT_NE(dv, nullptr);
        jdataview_setclient(dv, cl);
    }
    void TearDown() override
    {
        // The model goes first, while its client, patcher views and recording views all still
        // exist, since being freed makes it call on them ("modelfreed" is one such line).
        if (dv)
            object_free(dv);
        for (object *o : made)
            object_free(o);
        object_free(cl);
        // A tick, so that what the test queued runs or goes now.
        sched_dequeue();
        // Only after the tick, so that queued work that still refers to a view finds it alive. The
        // log is cleared last, dropping the lines that the freeing wrote.
        views().clear();
        log().clear();
    }
    // The model in the table of a new stand-in patcher view; the log of the
    // making is dropped.
    recording_view *shown()
    {
        object *pv = new_pv();
        // TearDown frees the patcher view after the model. The view returned below belongs to
        // views() and is valid until then.
        made.push_back(pv);
        jdataview_patchervis(dv, pv);
        sched_dequeue(); // the deferred set-up
        take_log();
        return views().back().get();
    }
    t_jdataview *model() { return model_of(dv); }
    // Runs ms milliseconds of logical time, a tick each.
    static void run(double ms)
    {
        double start = systimer_gettimertime();
        // Counts whole ticks from a fixed start, so run(2.5) makes two and anything under 1 makes
        // none.
        for (double t = 1; t <= ms; t += 1) {
            // The time moves before the queue and the clocks run, so whatever fires in this tick
            // sees the new time.
            systimer_settime(start + t);
            sched_dequeue();
            sched_poll();
        }
    }

    object *dv = nullptr;
    object *cl = nullptr;
    // Extra objects a test or a derived fixture made, freed in the order they were added. Nothing
    // in here may be freed by the test as well.
    std::vector<object *> made;
};

} // namespace dvtest
