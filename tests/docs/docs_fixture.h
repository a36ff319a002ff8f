// Web-page boxes under test: a patcher to hold them, a stand-in for the
// patcher view that answers what the box and its component ask of a view
// (its component, window, contained components, visible canvas and find
// text), and a recorder on the box's outlet.
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "docs/jweb_internal.h"
#include "docs/webcomponent.h"
#include "patcher/jpatcher_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "support/recorder.h"
#include "support/start.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace docstest {

inline symbol *S(const char *s) { return gensym(s); }

// ---- the stand-in view

struct testview {
    object ob;
    void *obex;
    char locked;
    object *findmaster;
    symbol *title;
    juce::Component *component; // what "getcomponent" gives, or null
    void *containedbox;
    void *contained; // the component the view holds for that box (it owns it)
    t_rect canvas;   // the visible canvas
    std::string *findtext;
    std::vector<std::string> *heard;
};

inline void *view_getcomponent(testview *x) { return x->component; }

// The view's window: its component's, once that is on the screen.
inline void *view_nativewindow(testview *x)
{
    if (!x->component)
        return nullptr;
    juce::ComponentPeer *peer = x->component->getPeer();
    return peer ? peer->getNativeHandle() : nullptr;
}

inline void view_dropcontained(testview *x)
{
    if (!x->contained)
        return;
    // As the view's box component does: the box hears first, then the
    // component goes.
    object_method(x->containedbox, S("freepatcherview"), x);
    delete static_cast<juce::Component *>(x->contained);
    x->contained = nullptr;
    x->containedbox = nullptr;
}

// Placed over the box as the view's box component would place it.
inline void view_place(testview *x)
{
    if (!x->contained || !x->component)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(static_cast<t_jbox *>(x->containedbox), &x->ob, &r);
    static_cast<juce::Component *>(x->contained)
        ->setBounds(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                    static_cast<int>(r.height));
}

inline void view_setcontained(testview *x, void *box, void *component)
{
    if (x->contained && x->containedbox == box) {
        delete static_cast<juce::Component *>(x->contained);
        x->contained = nullptr;
    }
    x->containedbox = box;
    x->contained = component;
    if (x->component && component) {
        x->component->addAndMakeVisible(static_cast<juce::Component *>(component));
        view_place(x);
    }
}

inline void *view_getcontained(testview *x, void *box)
{
    return box && box == x->containedbox ? x->contained : nullptr;
}

inline void view_getvisiblecanvasrect(testview *x, t_rect *r)
{
    if (r)
        *r = x->canvas;
}

inline void view_getfindtext(testview *x, char **text)
{
    if (!text)
        return;
    size_t n = x->findtext->size() + 1;
    *text = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(n)));
    std::memcpy(*text, x->findtext->c_str(), n);
}

inline void view_finddone(testview *x) { x->heard->push_back("finddoneclicked"); }

inline void view_free(testview *x)
{
    view_dropcontained(x);
    delete x->findtext;
    delete x->heard;
}

inline mclass *view_class()
{
    static tyxtest::PerStart<mclass *> made;
    return made.get([] {
        mclass *k = class_new("docs_testview", nullptr, TYX_METHOD(view_free), sizeof(testview),
                              nullptr, 0);
        class_obexoffset_set(k, offsetof(testview, obex));
        class_addmethod(k, TYX_METHOD(view_getcomponent), "getcomponent", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(view_nativewindow), "nativewindow", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(view_setcontained), "setcontainedcomponent", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(view_getcontained), "getcontainedcomponent", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(view_getvisiblecanvasrect), "getvisiblecanvasrect", A_CANT,
                        0);
        class_addmethod(k, TYX_METHOD(view_getfindtext), "getfindtext", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(view_finddone), "finddoneclicked", A_CANT, 0);
        class_addattr(k, attr_offset_new("locked", S("char"), 0, nullptr, nullptr,
                                         offsetof(testview, locked)));
        class_addattr(k, attr_offset_new("findmaster", S("object"), 0, nullptr, nullptr,
                                         offsetof(testview, findmaster)));
        class_addattr(k, attr_offset_new("title", S("symbol"), 0, nullptr, nullptr,
                                         offsetof(testview, title)));
        class_register(S("nobox"), k);
        return k;
    });
}

// A locked view of the patcher, its first; on the component when given.
inline testview *new_view(object *patcher, juce::Component *component = nullptr)
{
    auto *v = static_cast<testview *>(object_alloc(view_class()));
    v->locked = 1;
    v->title = S("");
    v->component = component;
    v->canvas = {0, 0, 400, 300};
    v->findtext = new std::string;
    v->heard = new std::vector<std::string>;
    jpatcher_linkview(reinterpret_cast<t_jpatcher *>(patcher), &v->ob);
    return v;
}

inline void free_view(object *patcher, testview *v)
{
    jpatcher_unlinkview(reinterpret_cast<t_jpatcher *>(patcher), &v->ob);
    object_free(v);
}

// ---- patchers and boxes

inline object *new_patcher()
{
    dictionary *d = dictionary_new();
    atom a;
    atom_setobj(&a, d);
    auto *p = static_cast<object *>(object_new_typed(S("nobox"), S("jpatcher"), 1, &a));
    object_free(d);
    return p;
}

// A web-page box in the patcher, with the attribute text given after its
// class; null when none was made.
inline t_jweb *new_web(object *patcher, const std::string &attributes = "")
{
    dictionary *d = dictionary_sprintf("@tyxclass jweb %s", attributes.c_str());
    atom a, made;
    atom_setobj(&a, d);
    atom_setobj(&made, nullptr);
    jpatcher_newobject(reinterpret_cast<t_jpatcher *>(patcher), S("newobject"), 1, &a, &made);
    object_free(d);
    return static_cast<t_jweb *>(atom_getobj(&made));
}

// The box's outlet heard by a recorder, one line a message.
class Outlet {
public:
    explicit Outlet(t_jweb *x) { outlet_add(x->out, rec_.object()); }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(rec_.log);
        return out;
    }

private:
    tyxtest::Recorder rec_;
};

// The options object's place taken by a recorder while it lives, and given
// back after.
class TyxStandIn {
public:
    TyxStandIn() : saved_(S("tyx")->s_thing)
    {
        S("tyx")->s_thing = static_cast<object *>(rec_.object());
    }
    ~TyxStandIn() { S("tyx")->s_thing = saved_; }
    std::vector<std::string> &heard() { return rec_.log; }

private:
    object *saved_;
    tyxtest::Recorder rec_;
};

class DocsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        view_class();
        console_takerows();
        patcher = new_patcher();
        ASSERT_NE(patcher, nullptr);
    }
    void TearDown() override
    {
        // The views go first, as their windows would, and their components
        // with them.
        for (testview *v : views)
            free_view(patcher, v);
        views.clear();
        if (patcher)
            object_free(patcher);
        patcher = nullptr;
        // What the toolkit made for components and fonts goes with the test.
        juce::DeletedAtShutdown::deleteAll();
    }
    testview *add_view(juce::Component *component = nullptr)
    {
        views.push_back(new_view(patcher, component));
        return views.back();
    }
    // What the bridge would report, straight to the box.
    static tyx::docs::box_callbacks reports() { return tyx::docs::jweb_callbacks(); }

    object *patcher = nullptr;
    std::vector<testview *> views;
};

} // namespace docstest
