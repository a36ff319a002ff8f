// The "Parameter Objects" window of a hub, driven through the data view's
// client messages as a table would send them. Headless the window's patcher
// has no view; a stand-in patcher view shows the data box, and a recording
// view stands for the table it would hold: it writes down the rows the model
// enables and disables ("rowenabled <position> <0|1>").
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "dataview/dataview_observer.h"
#include "dataview/jdataview_internal.h"
#include "parameter/param_fixture.h"
#include "parameter/paramhub_internal.h"
#include "parameter/windows/paramwindow_internal.h"
#include "tyx/jdataview.h"
#include "support/perstart.h"
#include "tyx/classes.h"

namespace paramtest {

struct enable_log_view : tyx::dataview::observer {
    std::vector<std::string> *log = nullptr;
    object *pv = nullptr;
    void handle_notification(t_jdataview *, symbol *name, void *data) override
    {
        if (name == S("rowenabled") && data && log) {
            auto *r = static_cast<t_enablerecord *>(data);
            log->push_back("rowenabled " + std::to_string(r->row) + " " +
                           std::to_string(r->enabled));
        }
    }
    void patchervis(object *view) override { pv = view; }
    void deferred_init() override {}
    void patcherinvis() override {}
    object *patcherview() override { return pv; }
    void *component() override { return nullptr; }
    void model_freed() override {}
    t_atom_long selected_row_count() override { return 0; }
    void **all_rows() override { return nullptr; }
    void **selected_rows() override { return nullptr; }
    void select_all() override {}
    void select_none() override {}
    t_atom_long enable_cell_text_menu(bool) override { return 0; }
    void cell_editor_command(tyx::dataview::cell_command) override {}
    t_atom_long column_id_of_index(t_atom_long) override { return 0; }
    void select_row(t_atom_long) override {}
    void scroll_to_cell(t_atom_long, t_atom_long) override {}
    bool scroll_values(bool, double *, double *, double *, double *) override { return false; }
    void set_scroll_range(bool, double, double) override {}
    void set_scrollbars_shown(bool, bool) override {}
    t_atom_long sort_column() override { return 0; }
    void append_column_info(dictionary *) override {}
};

// Every recording view made in a test, and the log they share.
inline std::vector<std::unique_ptr<enable_log_view>> &enable_views()
{
    static std::vector<std::unique_ptr<enable_log_view>> v;
    return v;
}
inline std::vector<std::string> &enable_log()
{
    static std::vector<std::string> l;
    return l;
}
inline tyx::dataview::observer *make_enable_view(t_jdataview *, object *)
{
    enable_views().push_back(std::make_unique<enable_log_view>());
    enable_views().back()->log = &enable_log();
    return enable_views().back().get();
}

// The stand-in patcher view: it takes the table as a box's piece would
// (there is none to take: the recording views make no component).
struct standin_pv {
    object ob;
};
inline void *standin_setcontained(standin_pv *, object *, void *) { return nullptr; }
inline object *standin_pv_new()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("paramtest_pv", nullptr, nullptr, sizeof(standin_pv), nullptr, 0);
        class_addmethod(k, TYX_METHOD(standin_setcontained), "setcontainedcomponent", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    return static_cast<object *>(object_alloc(c));
}

// The stand-in shows a new window's data box before the hub adds its rows,
// as the patcher view shows it when the window is made: the hub's calls to
// the window, wrapped.
inline object *&standin_pv()
{
    static object *pv = nullptr;
    return pv;
}
// The window the stand-in shows, or null.
inline object *&standin_window()
{
    static object *w = nullptr;
    return w;
}
inline tyx::parameter::window_calls &window_calls_wrapped()
{
    static tyx::parameter::window_calls calls{};
    return calls;
}
inline void standin_addsomerows(object *window, t_atom_long n, object **records)
{
    auto *w = reinterpret_cast<t_param_hub_window *>(window);
    if (w && w->databox && !w->view && standin_window() != window) {
        standin_window() = window;
        if (!standin_pv())
            standin_pv() = standin_pv_new();
        object_method(w->databox, S("newpatcherview"), standin_pv());
    }
    if (window_calls_wrapped().addsomerows)
        window_calls_wrapped().addsomerows(window, n, records);
}

class ParamWindowTest : public ParamTest {
protected:
    void SetUp() override
    {
        ParamTest::SetUp();
        enable_log().clear();
        tyx::dataview::set_observer_maker(make_enable_view);
        window_calls_wrapped() = tyx::parameter::set_window_calls({standin_addsomerows, nullptr});
        if (window_calls_wrapped().front)
            tyx::parameter::set_window_calls({standin_addsomerows, window_calls_wrapped().front});
    }
    void TearDown() override
    {
        ParamTest::TearDown();
        tyx::parameter::set_window_calls(window_calls_wrapped());
        if (standin_pv())
            object_free(standin_pv());
        standin_pv() = nullptr;
        standin_window() = nullptr;
        tyx::dataview::set_observer_maker(nullptr);
        enable_views().clear();
        enable_log().clear();
    }
    // The window the hub shows (made by "show_window" when none is open).
    t_param_hub_window *window()
    {
        if (!hub())
            return nullptr;
        if (!hub()->window)
            object_method(hub(), S("show_window"));
        return reinterpret_cast<t_param_hub_window *>(hub()->window);
    }
    object *dv()
    {
        t_param_hub_window *w = window();
        return w && w->databox ? reinterpret_cast<t_param_hub_windata *>(w->databox)->dv : nullptr;
    }
    std::string text(object *o, const char *column)
    {
        char buf[512] = "?";
        jdataview_getcelltext(dv(), S(column), rec(o), buf, 256);
        return buf;
    }
    // What a cell's editor would set: the typed words as atoms.
    void edit(object *o, const char *column, const char *typed)
    {
        t_atom_long n = 0;
        atom *av = nullptr;
        atom_setparse(&n, &av, typed);
        jdataview_setcellvalue(dv(), S(column), rec(o), n, av);
        if (av)
            sysmem_freeptr(av);
    }
    // The cell component a table would place: its kind.
    t_atom_long kind(object *o, const char *column)
    {
        t_atom_long options = -1;
        t_atom_long k = jdataview_getcellcomponent(dv(), jdataview_colname2id(dv(), S(column)),
                                                   jdataview_row2id(dv(), rec(o)), &options);
        EXPECT_TRUE(k == 0 || options == 0) << column;
        return k;
    }
    std::vector<std::string> row_names()
    {
        std::vector<std::string> out;
        for (t_atom_long i = 0; i < jdataview_getnumrows(dv()); ++i) {
            auto *r = tyx::parameter::as_record(jdataview_id2row(dv(), i));
            out.push_back(r ? r->longname->s_name : "?");
        }
        return out;
    }
    // The window closes as its view's close does, once the close has
    // returned: the view lets go of the box, and the patcher goes.
    void close_window()
    {
        t_param_hub_window *w = window();
        ASSERT_TRUE(w && w->patcher && w->databox);
        if (standin_window() == &w->ob) {
            object_method(w->databox, S("freepatcherview"), standin_pv());
            standin_window() = nullptr;
        }
        object_free(w->patcher);
        settle();
    }
};

} // namespace paramtest
