// The console window without a display, so without a patcher view: the
// console is made as its presenter would make it, and its viewer's table is
// the real data view component (no peer), handed to a stand-in patcher view
// that owns it, as a patcher view's box component does. A second view, made by a
// counting maker, records the row count at each change of the rows.
#pragma once

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

#include "dataview/component/dataviewcomponent_internal.h"
#include "dataview/dataview_observer.h"
#include "dataview/jdataview_internal.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/classes.h"
#include "tyx/console.h"
#include "tyx/jdataview.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace twtest {

// Gives the one symbol for a spelling, so two results can be compared by pointer, as the counting
// view does with the notification's name.
inline symbol *S(const char *s) { return gensym(s); }

struct toolkit_environment : testing::Environment {
    // Runs once, after the last test of the program. The kernel goes down first, while the toolkit
    // it may still call is there; the message manager, which the toolkit's own objects rely on,
    // goes last.
    void TearDown() override
    {
        if (tyx_test_up())
            tyx_test_shutdown();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
// An inline variable is one object however many sources include this header, so the environment is
// registered once. Googletest owns it and deletes it.
inline testing::Environment *const g_toolkit_environment =
    testing::AddGlobalTestEnvironment(new toolkit_environment);

// The stand-in patcher view: owns the table it is given, records "tinge".
struct standin_pv {
    // Must stay first: new_pv casts the allocated object to this struct, and the tests pass
    // &pv->ob as the view.
    object ob;
    juce::Component *contained;
    t_atom_long tinged;
};

// Takes ownership of c and deletes the component held before. A null c only empties the view.
inline void *pv_setcontained(standin_pv *x, object *, juce::Component *c)
{
    delete x->contained;
    x->contained = c;
    return nullptr;
}
// Keeps only the count. The method is registered A_CANT, so its arguments arrive unchecked and
// this parameter list must match the call's.
inline void pv_tinge(standin_pv *x, t_atom_long n, atom *, t_atom_long, t_atom_long, t_atom_long)
{
    x->tinged = n;
}
inline void pv_free(standin_pv *x)
{
    delete x->contained;
    x->contained = nullptr;
}

inline mclass *pv_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *k =
            class_new("twtest_pv", nullptr, TYX_METHOD(pv_free), sizeof(standin_pv), nullptr, 0);
        class_addmethod(k, TYX_METHOD(pv_setcontained), "setcontainedcomponent", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(pv_tinge), "tinge", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
}

// No constructor runs on the allocated memory, so the fields are set by hand. The null matters:
// pv_setcontained deletes whatever pointer it finds.
inline standin_pv *new_pv()
{
    auto *pv = static_cast<standin_pv *>(object_alloc(pv_class()));
    pv->contained = nullptr;
    pv->tinged = 0;
    return pv;
}

// A view that only counts: the number of rows at each "numrowschanged".
struct counting_view : tyx::dataview::observer {
    std::vector<t_atom_long> *counts;
    t_jdataview *model = nullptr;
    // Records the running total at the moment of each notice, not the number of rows added: 300
    // posts give 128, 256, 300.
    void handle_notification(t_jdataview *dv, symbol *name, void *) override
    {
        if (name == S("numrowschanged"))
            counts->push_back(jdataview_getnumrows(reinterpret_cast<object *>(dv)));
    }
    void patchervis(object *) override {}
    void deferred_init() override {}
    // The view is made with new and ends itself, here or in model_freed, whichever comes first;
    // nothing else may delete it.
    void patcherinvis() override { delete this; }
    object *patcherview() override { return nullptr; }
    void *component() override { return nullptr; }
    void model_freed() override { delete this; }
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

// Shared by the tests of a program and never emptied here, so a test clears it before it counts.
inline std::vector<t_atom_long> &counts()
{
    static std::vector<t_atom_long> c;
    return c;
}

inline tyx::dataview::observer *make_counting(t_jdataview *, object *)
{
    auto *v = new counting_view;
    v->counts = &counts();
    return v;
}

class ConsoleTest : public testing::Test {
protected:
    // The order matters: the kernel runs before the console is made, and the viewer exists only
    // after console_show. A failed assertion leaves pv null, which TearDown checks.
    void SetUp() override
    {
        tyx_test_start();
        juce::MessageManager::getInstance();
        tyx::console::sink_listen(true);
        tyx::tablewindows::console_show();
        console = tyx::tablewindows::console_get();
        ASSERT_NE(console, nullptr);
        dv = tyx::tablewindows::viewer_dataview();
        ASSERT_NE(dv, nullptr);
        pv = new_pv();
        object_method(tyx::tablewindows::viewer_get(), S("newpatcherview"), pv);
        ASSERT_NE(pv->contained, nullptr);
        // Without a window nothing lays the table out, so it is given a size here.
        pv->contained->setBounds(0, 0, 400, 300);
    }
    // The viewer lets go of the patcher view while it still exists; only then is it freed, with
    // any component it still holds.
    void TearDown() override
    {
        if (pv) {
            object_method(tyx::tablewindows::viewer_get(), S("freepatcherview"), pv);
            object_free(pv);
        }
    }
    // The tests see the row in the table only after drain(). The object x gives the row its name;
    // with null the name is empty.
    void post(int kind, const char *text, void *x = nullptr)
    {
        object_poststring(x, static_cast<int16_t>(kind), 7, text);
    }
    void drain() { tyx::console::sink_drain(); }
    tyx::dataview::observer *table()
    {
        return tyx::dataview::first_view(tyx::dataview::model_of(dv));
    }
    // The index is a place in the present order, so after a sort it can give another row.
    void *row_at(t_atom_long i) { return jdataview_id2row(dv, i); }
    // Holds up to 511 characters and the terminator. It starts empty, so a cell that writes
    // nothing reads as "".
    std::string text_at(t_atom_long i)
    {
        char buf[512] = "";
        jdataview_getcelltext(dv, S("message"), row_at(i), buf, sizeof buf);
        return buf;
    }
    bool enabled(const char *command)
    {
        return tyx::tablewindows::console_command_enabled(console, S(command)) == 1;
    }

    object *console = nullptr;
    object *dv = nullptr;
    standin_pv *pv = nullptr;
};

} // namespace twtest
