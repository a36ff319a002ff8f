// Boxes in a patcher shown by stand-in views: a view turns canvas points to
// the screen by adding its origin (or cannot, when it has no component) and
// gives each box it shows a toolkit component of its own. The displays are
// a table the test sets.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

#include "graphics/input/displays_internal.h"
#include "patcher/patcher_fixture.h"

namespace viewtest {

using patchertest::S;

struct testview {
    object ob;
    void *obex;
    char presentation;
    bool has_component;
    int origin_x, origin_y;
    std::map<object *, juce::Component *> *components;
};

inline void testview_canvastoscreen(testview *v, double x, double y, t_atom_long *sx,
                                    t_atom_long *sy)
{
    if (!v->has_component)
        return;
    if (sx)
        *sx = static_cast<t_atom_long>(x) + v->origin_x;
    if (sy)
        *sy = static_cast<t_atom_long>(y) + v->origin_y;
}

inline void testview_boxcomponent(testview *v, object *box, juce::Component **out)
{
    if (!out)
        return;
    *out = nullptr;
    auto it = v->components->find(box);
    if (v->has_component && it != v->components->end())
        *out = it->second;
}

inline void testview_free(testview *v) { delete v->components; }

inline mclass *testview_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *k =
            class_new("testview", nullptr, TYX_METHOD(testview_free), sizeof(testview), nullptr, 0);
        class_obexoffset_set(k, offsetof(testview, obex));
        class_addmethod(k, TYX_METHOD(testview_canvastoscreen), "canvastoscreen", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(testview_boxcomponent), "boxcomponent", A_CANT, 0);
        class_addattr(k, attr_offset_new("presentation", S("char"), 0, nullptr, nullptr,
                                         offsetof(testview, presentation)));
        class_register(S("nobox"), k);
        return k;
    });
}

// The displays the test sets, main first.
inline std::vector<tyx::graphics::display_area> &displays()
{
    static std::vector<tyx::graphics::display_area> d;
    return d;
}
inline void displays_source(std::vector<tyx::graphics::display_area> &out, bool)
{
    out = displays();
}

// One display of 1280 x 800 whose work area leaves 24 pixels at the top.
inline void one_display() { displays() = {{{0, 0, 1280, 800}, {0, 24, 1280, 776}}}; }

class ViewTest : public patchertest::PatcherTest {
protected:
    void SetUp() override
    {
        PatcherTest::SetUp();
        testview_class();
        patchertest::box_class("vt_box", 0);
        p = patchertest::empty_patcher();
        box = reinterpret_cast<object *>(patchertest::box_from(
            p, "@tyxclass vt_box @patching_rect 40 300 120 20 @presentation_rect 5 6 70 20"));
        ASSERT_NE(box, nullptr);
        one_display();
        was = tyx::graphics::displays_setsource(displays_source);
    }
    void TearDown() override
    {
        tyx::graphics::displays_setsource(was);
        for (testview *v : views) {
            jpatcher_unlinkview(p, &v->ob);
            object_free(v);
        }
        object_free(p);
        PatcherTest::TearDown();
    }

    // A view of the patcher at the screen origin, showing the box in a
    // component of its own when asked.
    testview *add_view(int ox, int oy, bool shows_box = true, bool has_component = true)
    {
        auto *v = static_cast<testview *>(object_alloc(testview_class()));
        v->has_component = has_component;
        v->origin_x = ox;
        v->origin_y = oy;
        v->components = new std::map<object *, juce::Component *>();
        if (shows_box) {
            components.push_back(std::make_unique<juce::Component>());
            (*v->components)[box] = components.back().get();
        }
        jpatcher_linkview(p, &v->ob);
        views.push_back(v);
        return v;
    }
    juce::Component *component_in(testview *v)
    {
        auto it = v->components->find(box);
        return it == v->components->end() ? nullptr : it->second;
    }

    t_jpatcher *p = nullptr;
    object *box = nullptr;
    std::vector<testview *> views;
    std::vector<std::unique_ptr<juce::Component>> components;
    tyx::graphics::displays_fn was = nullptr;
};

} // namespace viewtest
