// The data view's table on screen, without a patcher view: the model makes
// its component through the maker the data views register at start-up and
// hands it to a stand-in patcher view, which owns it (as the client's box
// component would), answers "patchercomponent" with a component of the
// test's and lends the drawing context a client paints a cell with. The
// client is the table client (table_client.h); snapshots of the component
// are probed at points.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

#include "dataview/component/dataviewcomponent_internal.h"
#include "dataview/dataview_hooks.h"
#include "patcher/patcher_hooks.h"
#include "table_client.h"

namespace dvtest {

using tyx::dataview::DataViewComponent;

// The toolkit's shared objects made on the way go at the end of the
// program, after the system the last test started (which holds some).
struct toolkit_environment : testing::Environment {
    void TearDown() override
    {
        if (tyx_test_up())
            tyx_test_shutdown();
        juce::DeletedAtShutdown::deleteAll();
        juce::MessageManager::deleteInstance();
    }
};
inline testing::Environment *const g_toolkit_environment =
    testing::AddGlobalTestEnvironment(new toolkit_environment);

struct owning_pv {
    object ob;
    juce::Component *contained;
    juce::Component *patchercomponent;
    struct _jgraphics *lent;
    double zoom;
};

inline void *opv_setcontained(owning_pv *x, object *, juce::Component *c)
{
    delete x->contained;
    x->contained = c;
    return nullptr;
}

inline void *opv_patchercomponent(owning_pv *x, juce::Component **out)
{
    *out = x->patchercomponent;
    return reinterpret_cast<void *>(x->patchercomponent ? 1 : 0);
}

inline void opv_free(owning_pv *x)
{
    delete x->contained;
    x->contained = nullptr;
}

inline mclass *owning_pv_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *k = class_new("dvtest_owningpv", nullptr, TYX_METHOD(opv_free), sizeof(owning_pv),
                              nullptr, 0);
        class_addmethod(k, TYX_METHOD(opv_setcontained), "setcontainedcomponent", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(opv_patchercomponent), "patchercomponent", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
}

inline owning_pv *as_pv(object *x) { return reinterpret_cast<owning_pv *>(x); }

// The patcher view's side of a client's cell painting: the context it is
// lent, found again by the client; and the zoom of its components.
inline void test_lend(object *pv, struct _jgraphics *g) { as_pv(pv)->lent = g; }
inline struct _jgraphics *test_view_jgraphics(object *pv)
{
    return object_class(pv) == owning_pv_class() ? as_pv(pv)->lent : nullptr;
}
inline double test_zoom(object *pv) { return as_pv(pv)->zoom; }

class TableTest : public DataViewTest {
protected:
    void SetUp() override
    {
        DataViewTest::SetUp();
        juce::MessageManager::getInstance();
        // The data views' own maker, as start-up registered it.
        set_observer_maker(tyx::dataview::make_component);
        tyx::dataview::set_lend_context(test_lend);
        tyx::dataview::set_zoom(test_zoom);
        tyx::patcher::set_view_jgraphics(test_view_jgraphics);
        cells().clear();
        asking() = false;
        tcl = table_client_new();
        made.push_back(tcl);
        jdataview_setclient(dv, tcl);
    }
    void TearDown() override
    {
        // The patcher views go first, with the tables they own.
        for (object *pv : pvs)
            object_free(pv);
        pvs.clear();
        tyx::patcher::set_view_jgraphics(nullptr);
        DataViewTest::TearDown();
    }
    // The model's table in a new stand-in patcher view, w × h.
    DataViewComponent *show(int w = 300, int h = 200)
    {
        auto *pv = static_cast<owning_pv *>(object_alloc(owning_pv_class()));
        pv->zoom = 1;
        pvs.push_back(&pv->ob);
        jdataview_patchervis(dv, &pv->ob);
        auto *c = dynamic_cast<DataViewComponent *>(pv->contained);
        if (c)
            c->setBounds(0, 0, w, h);
        sched_dequeue(); // the deferred set-up
        return c;
    }
    owning_pv *pv_of(DataViewComponent *c) { return as_pv(c->getPatcherView()); }
    object *column(const char *name, t_atom_long width = 100)
    {
        object *c = jdataview_addcolumn(dv, S(name), nullptr, 0);
        jcolumn_setmaxwidth(c, 400);
        jcolumn_setwidth(c, width);
        return c;
    }
    static juce::Image shot(juce::Component *c)
    {
        return c->createComponentSnapshot(c->getLocalBounds(), true, 1.0f);
    }
    static void pump(int ms = 30) { juce::MessageManager::getInstance()->runDispatchLoopUntil(ms); }

    object *tcl = nullptr;
    std::vector<object *> pvs;
};

// Colours compared by their channels within a step or two of rounding.
inline bool near(juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance &&
           std::abs(a.getGreen() - b.getGreen()) <= tolerance &&
           std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

inline std::string describe(juce::Colour c) { return c.toDisplayString(true).toStdString(); }

} // namespace dvtest
