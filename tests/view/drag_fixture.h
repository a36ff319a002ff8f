// Drags in the view's tests: items that name themselves and carry a role (or
// carry none), a receiver that offers the drop actions it is told to and
// records every message it gets, a view that names its patcher, a drop
// target component for the receiver, the hint window's writer recorded, and
// a drop menu that answers what the test tells it.
#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "support/perstart.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jdrag.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/clue_internal.h"
#include "view/drag/dragrecipient.h"
#include "view/drag/drop_internal.h"
#include "view/drag/jdrag_internal.h"

namespace dragtest {

inline symbol *S(const char *s) { return gensym(s); }

// ---- items: "getname" answers the name (none for null); "dragrole" is an
// attribute of "dragtestitem" and missing from "dragtestplain"

struct item {
    object ob;
    void *obex;
    symbol *name;
    symbol *dragrole;
    int selectdropped; // times told
    bool clears;       // clears the select-dropped flag when told
};

inline void *item_getname(item *x) { return x->name; }

inline void item_selectdropped(item *x, t_atom_long *flag)
{
    ++x->selectdropped;
    if (x->clears && flag)
        *flag = 0;
}

inline mclass *item_class(bool withrole)
{
    static tyxtest::PerStart<std::pair<mclass *, mclass *>> made;
    auto classes = made.get([] {
        std::pair<mclass *, mclass *> both;
        for (bool role : {true, false}) {
            mclass *k = class_new(role ? "dragtestitem" : "dragtestplain", nullptr, nullptr,
                                  sizeof(item), nullptr, 0);
            class_obexoffset_set(k, offsetof(item, obex));
            class_addmethod(k, TYX_METHOD(item_getname), "getname", A_CANT, 0);
            class_addmethod(k, TYX_METHOD(item_selectdropped), "selectdropped", A_CANT, 0);
            if (role)
                class_addattr(k, attr_offset_new("dragrole", S("symbol"), 0, nullptr, nullptr,
                                                 offsetof(item, dragrole)));
            class_register(S("nobox"), k);
            (role ? both.first : both.second) = k;
        }
        return both;
    });
    return withrole ? classes.first : classes.second;
}

// An item of that name and role; a null role makes one without the
// attribute.
inline item *item_new(const char *name, const char *role)
{
    auto *x = static_cast<item *>(object_alloc(item_class(role != nullptr)));
    x->name = name ? S(name) : nullptr;
    x->dragrole = role ? S(role) : nullptr;
    return x;
}

// ---- the receiver

struct record {
    std::vector<std::pair<std::string, std::string>> offer; // selector, description
    std::vector<std::string> heard;                         // what it was sent
    object *lastdrag = nullptr;
    bool drops = true; // "dragdrop" performs the drop
};

struct receiver {
    object ob;
    record *r;
};

inline std::string num(t_atom_long v) { return std::to_string(v); }

inline t_atom_long receiver_acceptsdrag(receiver *x, object *drag, object *)
{
    x->r->heard.push_back("acceptsdrag");
    for (const auto &o : x->r->offer)
        jdrag_add(drag, &x->ob, S(o.first.c_str()), o.second.c_str(), S(o.first.c_str()));
    return x->r->offer.empty() ? 0 : 1;
}

inline void receiver_dragenter(receiver *x, object *drag, object *, void *, t_atom_long px,
                               t_atom_long py)
{
    x->r->lastdrag = drag;
    x->r->heard.push_back("dragenter " + num(px) + " " + num(py));
}

inline void receiver_dragmove(receiver *x, object *, object *, void *, t_atom_long px,
                              t_atom_long py)
{
    x->r->heard.push_back("dragmove " + num(px) + " " + num(py));
}

inline void receiver_dragexit(receiver *x, object *, object *, void *)
{
    x->r->heard.push_back("dragexit");
}

inline void receiver_dragdrop(receiver *x, object *drag, object *view, void *, t_atom_long px,
                              t_atom_long py)
{
    x->r->heard.push_back("dragdrop " + num(px) + " " + num(py));
    if (x->r->drops)
        jdrag_process_drop(drag, &x->ob, view, S("dropaction"), static_cast<double>(px),
                           static_cast<double>(py));
}

// The actions: "<selector> <item index> <datum>".
inline void receiver_action(receiver *x, symbol *s, object *drag, t_atom_long n, object *,
                            void *datum)
{
    (void)drag;
    x->r->heard.push_back(std::string(s->s_name) + " " + num(n) + " " +
                          (datum ? static_cast<symbol *>(datum)->s_name : "-"));
}

#define DRAGTEST_ACTION(name)                                                                      \
    inline void receiver_##name(receiver *x, object *drag, t_atom_long n, object *view,            \
                                void *datum)                                                       \
    {                                                                                              \
        receiver_action(x, S(#name), drag, n, view, datum);                                        \
    }
DRAGTEST_ACTION(first)
DRAGTEST_ACTION(second)
DRAGTEST_ACTION(third)
#undef DRAGTEST_ACTION

inline void receiver_free(receiver *x) { delete x->r; }

inline receiver *receiver_new()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("dragtestreceiver", nullptr, TYX_METHOD(receiver_free),
                              sizeof(receiver), nullptr, 0);
        class_addmethod(k, TYX_METHOD(receiver_acceptsdrag), "acceptsdrag", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(receiver_dragenter), "dragenter", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(receiver_dragmove), "dragmove", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(receiver_dragexit), "dragexit", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(receiver_dragdrop), "dragdrop", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(receiver_first), "first", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(receiver_second), "second", A_CANT, 0);
        class_addmethod(k, TYX_METHOD(receiver_third), "third", A_CANT, 0);
        class_register(S("nobox"), k);
        return k;
    });
    auto *x = static_cast<receiver *>(object_alloc(c));
    x->r = new record;
    return x;
}

// ---- a view that names its patcher and shows its patching rectangles

struct view {
    object ob;
    void *obex;
    object *patcher;
    char presentation;
};

inline view *view_new(object *patcher)
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("dragtestview", nullptr, nullptr, sizeof(view), nullptr, 0);
        class_obexoffset_set(k, offsetof(view, obex));
        class_addattr(k, attr_offset_new("patcher", S("object"), 0, nullptr, nullptr,
                                         offsetof(view, patcher)));
        class_addattr(k, attr_offset_new("presentation", S("char"), 0, nullptr, nullptr,
                                         offsetof(view, presentation)));
        class_register(S("nobox"), k);
        return k;
    });
    auto *v = static_cast<view *>(object_alloc(c));
    v->patcher = patcher;
    return v;
}

// ---- a drop target for a receiver, with a view as its reference

class Target : public juce::Component, public tyx::view::DragRecipient {
public:
    Target(object *receiver, object *reference) : receiver_(receiver), reference_(reference) {}
    object *getDragReceiver() override { return receiver_; }
    object *getDragReference() override { return reference_; }

private:
    object *receiver_;
    object *reference_;
};

// ---- the hint window and the drop menu

struct hint {
    std::string headline, text;
};

inline std::vector<hint> &hints()
{
    static std::vector<hint> h;
    return h;
}

inline void write_hint(t_atom_long, const char *headline, const char *text)
{
    hints().push_back({headline, text});
}

struct menu_record {
    std::vector<std::string> items;
    int x = 0, y = 0;
    int shown = 0;
    int answer = 0;
};

inline menu_record &menu()
{
    static menu_record m;
    return m;
}

inline int fake_menu(const std::vector<std::string> &items, int x, int y)
{
    menu().items = items;
    menu().x = x;
    menu().y = y;
    ++menu().shown;
    return menu().answer;
}

// The system started, the hint window's writer and the drop menu recorded,
// the Option key up.
class DragTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        juce::MessageManager::getInstance();
        hints().clear();
        menu() = menu_record{};
        tyx::view::set_clue_writer(write_hint);
        tyx::view::jdrag_setmenu(fake_menu);
        option(false);
    }
    void TearDown() override
    {
        option(false);
        tyx::view::jdrag_setmenu(nullptr);
        tyx::view::set_clue_writer(nullptr);
    }
    static void option(bool down)
    {
        juce::ModifierKeys::currentModifiers =
            down ? juce::ModifierKeys(juce::ModifierKeys::altModifier) : juce::ModifierKeys();
    }
    // A drag of these items (kept by the drag, freed by the test).
    object *drag_of(std::initializer_list<item *> items)
    {
        object *d = jdrag_new();
        for (item *i : items) {
            jdrag_addsource(d, &i->ob, nullptr);
            made.push_back(&i->ob);
        }
        return d;
    }
    std::vector<object *> made; // items to free
    void free_items()
    {
        for (object *o : made)
            object_free(o);
        made.clear();
    }
};

} // namespace dragtest
