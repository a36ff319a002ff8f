// Shared by the container, extension and registry tests: kernel start-up, a
// small class whose instances count their frees, a client class that records
// the notifications it receives, and registered test classes made in one call.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "support/console.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace containers_test {

inline symbol *k(const char *s) { return gensym(s); }

// A registered class of `size` bytes whose methods are all called raw (A_CANT).
inline mclass *registered_class(const char *name, long size, method freefun = nullptr,
                                std::initializer_list<std::pair<const char *, method>> cants = {})
{
    tyx_test_start();
    mclass *c = class_new(name, nullptr, freefun, size, nullptr, 0);
    for (const auto &m : cants)
        class_addmethod(c, m.second, m.first, A_CANT, 0);
    class_register(nullptr, c);
    return c;
}

// A short-header class without an extension offset: its instances get none.
inline mclass *tiny_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        tyx_test_start();
        mclass *m = class_new("ct_tiny", nullptr, nullptr, sizeof(short_object) + 8, nullptr, 0);
        m->c_tiny = 1;
        class_register(nullptr, m);
        return m;
    });
    return c;
}

inline int &freed()
{
    static int n = 0;
    return n;
}

struct counted {
    object ob;
    int id;
};

inline void counted_free(counted *) { ++freed(); }

// Instances count their frees; offset 0, so their extension (when they get
// one) lives in the hidden container.
inline mclass *counted_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get(
        [&] { return registered_class("ct_counted", sizeof(counted), (method)counted_free); });
    return c;
}

inline counted *new_counted(int id = 0)
{
    tyx_test_start();
    auto *x = static_cast<counted *>(object_alloc(counted_class()));
    x->id = id;
    return x;
}

// One notification as a client saw it.
struct Notice {
    void *client;
    std::string name;
    std::string msg;
    void *sender;
    void *data;
};

inline std::vector<Notice> &notices()
{
    static std::vector<Notice> v;
    return v;
}

struct listener {
    object ob;
    int id;
};

inline void listener_notify(listener *x, symbol *name, symbol *msg, void *sender, void *data)
{
    notices().push_back({x, name ? name->s_name : "", msg ? msg->s_name : "", sender, data});
}

inline mclass *listener_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([&] {
        return registered_class("ct_listener", sizeof(listener), nullptr,
                                {{"notify", (method)listener_notify}});
    });
    return c;
}

inline listener *new_listener(int id = 0)
{
    tyx_test_start();
    auto *x = static_cast<listener *>(object_alloc(listener_class()));
    x->id = id;
    return x;
}

// The messages received since the last call, as "msg" strings.
inline std::vector<std::string> take_messages()
{
    std::vector<std::string> out;
    for (const Notice &n : notices())
        out.push_back(n.msg);
    notices().clear();
    return out;
}

} // namespace containers_test
