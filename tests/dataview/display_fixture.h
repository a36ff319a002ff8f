// The data view's table in a patcher window on a private X server: the
// toolkit started on the server, the system started beside it with the
// patcher view's class, and a patcher holding one client box whose piece in
// the real patcher view holds the model's table. The client box answers
// what the test's client answers (its class a box copy of the client's), so
// the table shows the same cells. The test drives the real pointer and keys.
#pragma once

#include <functional>

#include "../patcher/patcher_fixture.h"
#include "component_fixture.h"
#include "dataview/dataview_internal.h"
#include "support/displaywait.h"
#include "support/xinput.h"
#include "support/xserver.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/patcherview.h"
#include "view/patcherview/patcherview_internal.h"

namespace dvtest {

using tyxtest::wait_until;

inline void settle(int rounds = 10)
{
    for (int i = 0; i < rounds; i++)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(10);
}

// ---- the client box: a box whose messages are a client class's, and whose
// model is the one it was made for.

struct client_box {
    t_jbox b;
    object *model;
};

inline object *&model_for_next_box()
{
    static object *m = nullptr;
    return m;
}

inline void *cb_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<client_box *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, 0, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    x->model = model_for_next_box();
    if (x->model)
        jdataview_setclient(x->model, &x->b.b_ob);
    jbox_ready(&x->b);
    return x;
}

inline void cb_free(client_box *x)
{
    if (x->model && jdataview_getclient(x->model) == &x->b.b_ob)
        jdataview_setclient(x->model, nullptr);
    jbox_free(&x->b);
}

inline void cb_newpatcherview(client_box *x, object *view)
{
    if (x->model)
        jdataview_patchervis(x->model, view);
}

inline void cb_freepatcherview(client_box *x, object *view)
{
    if (x->model)
        jdataview_patcherinvis(x->model, view);
}

// The box class of a client class, "<name>_box", made once a start: every
// message the client's class was given (they read no field of the client
// but its object header), beside the box's own.
inline symbol *client_box_class(mclass *client)
{
    symbol *name = gensym((std::string(client->c_sym->s_name) + "_box").c_str());
    if (class_findbyname(S("box"), name))
        return name;
    mclass *c = class_new(name->s_name, TYX_METHOD(cb_new), TYX_METHOD(cb_free), sizeof(client_box),
                          nullptr, A_GIMME, 0);
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    class_addmethod(c, TYX_METHOD(cb_newpatcherview), "newpatcherview", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(cb_freepatcherview), "freepatcherview", A_CANT, 0);
    for (int32_t i = 1; i < client->c_messcount; ++i) {
        const messlist &m = client->c_messlist[i];
        if (!m.m_sym || m.m_type[0] != A_CANT || m.m_sym == S("classname") ||
            tyx::classes::scan_list(c->c_messlist + 1, m.m_sym))
            continue;
        class_addmethod(c, m.m_fun, m.m_sym->s_name, A_CANT, 0);
    }
    class_register(S("box"), c);
    return name;
}

class TableOnDisplay : public TableTest {
protected:
    void SetUp() override
    {
        if (x.display.empty())
            GTEST_SKIP() << "no X server to run against";
        atoms = std::make_unique<tyxtest::wmatoms>(x.display);
        ASSERT_TRUE(atoms->ok());
        setenv("DISPLAY", x.display.c_str(), 1);
        // Whatever the toolkit made without this display goes first.
        juce::DeletedAtShutdown::deleteAll();
        toolkit = std::make_unique<juce::ScopedJuceInitialiser_GUI>();
        input = std::make_unique<tyxtest::xinput>(x.display);
        ASSERT_TRUE(input->ok());
        TableTest::SetUp();
        patcherview_initclass();
        // The patcher view's own zoom and context, which the table fixture
        // replaced with its stand-in's.
        tyx::dataview::register_view_hooks();
        tyx::patcher::set_view_jgraphics(patcherview_get_jgraphics);
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        // The patchers go with their views, windows and tables.
        for (t_jpatcher *p : patchers)
            object_free(p);
        patchers.clear();
        TableTest::TearDown();
        // The system goes while its display is still there.
        tyx_test_shutdown();
        settle(2);
        input.reset();
        toolkit.reset();
        unsetenv("DISPLAY");
    }
    // A patcher window at (wx, wy) whose one box, w × h, is the model's
    // client and holds its table: the table, once the window has the focus.
    DataViewComponent *on_screen(int w = 400, int h = 200, int wx = 40, int wy = 40)
    {
        object *client = jdataview_getclient(dv);
        if (!client)
            return nullptr;
        symbol *cls = client_box_class(object_class(client));
        char text[256];
        std::snprintf(text, sizeof text, "@rect %d %d %d %d", wx, wy, w + 20, h + 20);
        t_jpatcher *p = patchertest::patcher_from(text);
        if (!p)
            return nullptr;
        patchers.push_back(p);
        model_for_next_box() = dv;
        std::snprintf(text, sizeof text, "@tyxclass %s @patching_rect 10 10 %d %d", cls->s_name, w,
                      h);
        t_jbox *box = patchertest::box_from(p, text);
        model_for_next_box() = nullptr;
        if (!box)
            return nullptr;
        return show_box(p, box);
    }
    // Shows the patcher and gives the table of its box, once the window
    // has the focus.
    DataViewComponent *show_box(t_jpatcher *p, t_jbox *box)
    {
        object *pobj = reinterpret_cast<object *>(p);
        if (!jpatcher_get_firstview(pobj))
            object_method(pobj, S("vis"));
        object *view = jpatcher_get_firstview(pobj);
        if (!view)
            return nullptr;
        sched_dequeue(); // the deferred set-up
        juce::Component *c = nullptr;
        object_method(view, S("getcontainedcomponent"), box, &c);
        auto *table = dynamic_cast<DataViewComponent *>(c);
        if (!table)
            return nullptr;
        wait_until([table] { return table->isShowing(); });
        juce::ComponentPeer *peer = table->getPeer();
        // The window has the X focus before any of its components takes it,
        // and stays where it is: the pointer is aimed from the table's
        // place on the screen.
        wait_until([peer] { return peer && peer->isFocused(); });
        juce::Rectangle<int> was;
        wait_until([table, &was] {
            settle(3);
            juce::Rectangle<int> now = table->getScreenBounds();
            bool still = now == was;
            was = now;
            return still;
        });
        settle(5);
        return table;
    }
    // Closes a table's window: its patcher goes, and the table with it.
    void close(DataViewComponent *c)
    {
        object *view = c ? c->getPatcherView() : nullptr;
        object *p = view ? patcherview_get_patcher(view) : nullptr;
        for (auto it = patchers.begin(); it != patchers.end(); ++it)
            if (reinterpret_cast<object *>(*it) == p) {
                patchers.erase(it);
                object_free(p);
                return;
            }
    }
    void click(juce::Point<int> screen)
    {
        input->move(screen.x, screen.y);
        settle(3);
        input->button(true);
        settle(3);
        input->button(false);
        settle(3);
    }
    void type(const char *text)
    {
        for (const char *p = text; *p; ++p) {
            input->tap(static_cast<unsigned char>(*p));
            settle(2);
        }
    }

    // A plain window for what is no table (the colour command's component).
    struct Window : juce::DocumentWindow {
        Window() : juce::DocumentWindow("table", juce::Colours::white, 0, true)
        {
            setWantsKeyboardFocus(false);
        }
    };

    tyxtest::xserver x;
    std::unique_ptr<tyxtest::wmatoms> atoms;
    std::unique_ptr<juce::ScopedJuceInitialiser_GUI> toolkit;
    std::unique_ptr<tyxtest::xinput> input;
    std::vector<t_jpatcher *> patchers;
};

} // namespace dvtest
