// Class-name completion as the tests drive it: a box class with a text
// field that is its own completion object, answering from a fixed list of
// names (counting the questions), a class like it that offers none, and a
// writer that keeps what reaches the hint window.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "tyx/jbox.h"
#include "tyx/memory.h"
#include "tyx/preferences.h"
#include "view/box/autocompletion.h"
#include "view/box/boxcomponent.h"
#include "view/box/textfieldcomponent.h"
#include "view/clue_internal.h"
#include "view_fixture.h"

namespace completiontest {

using viewtest::S;

// Sorted, as a completion object answers them.
inline const std::vector<const char *> &fixed_names()
{
    static const std::vector<const char *> names = {
        "line",  "linedrive", "mean",  "median", "member", "memory", "menu",
        "merge", "message",   "metro", "pack",   "pak",    "print"};
    return names;
}

// The texts asked for, in order.
inline std::vector<std::string> &asked()
{
    static std::vector<std::string> a;
    return a;
}

struct completing {
    t_jbox b;
};

inline void completing_autocompletion(completing *x, object **out)
{
    if (out)
        *out = &x->b.b_ob;
}

inline void completing_query(completing *, const char *text, t_atom_long *count, symbol ***names)
{
    asked().push_back(text);
    std::vector<symbol *> found;
    for (const char *n : fixed_names())
        if (std::strncmp(n, text, std::strlen(text)) == 0)
            found.push_back(gensym(n));
    if (found.empty())
        return;
    auto *out = static_cast<symbol **>(
        sysmem_newptr(static_cast<t_atom_long>(found.size() * sizeof(symbol *))));
    for (size_t i = 0; i < found.size(); ++i)
        out[i] = found[i];
    *names = out;
    *count = static_cast<t_atom_long>(found.size());
}

inline void *completing_new(symbol *s, t_atom_long argc, atom *argv)
{
    mclass *c = class_findbyname(S("box"), s);
    auto *x = static_cast<completing *>(object_alloc(c));
    if (!x || jbox_new(&x->b, boxflag_textfield, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}

inline void completing_free(completing *x) { jbox_free(&x->b); }

// "viewtest_completing" completes from the list; "viewtest_plaintext"
// offers no completion, nor does "meviewtest", a box class whose name an
// object box's completion finds.
inline void completing_classes()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        for (const char *name : {"viewtest_completing", "viewtest_plaintext", "meviewtest"}) {
            mclass *c = class_new(name, TYX_METHOD(completing_new), TYX_METHOD(completing_free),
                                  sizeof(completing), nullptr, A_GIMME, 0);
            c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
            jbox_initclass(c, boxflag_textfield);
            if (name == std::string("viewtest_completing")) {
                class_addmethod(c, TYX_METHOD(completing_autocompletion), "autocompletion", A_CANT,
                                0);
                class_addmethod(c, TYX_METHOD(completing_query), "autocompletion_query", A_CANT, 0);
            }
            class_register(S("box"), c);
        }
        return true;
    });
}

// What reached the hint window: "headline: text", usertext first; a
// clearing is "-1: : ".
inline std::vector<std::string> &clues()
{
    static std::vector<std::string> c;
    return c;
}
inline void clue_heard(t_atom_long usertext, const char *headline, const char *text)
{
    clues().push_back(std::to_string(usertext) + ": " + headline + ": " + text);
}

// Preferences for a test, put back after it.
class Pref {
public:
    Pref(const char *name, char value) : name_(name), was_(preferences_getchar(name))
    {
        preferences_setchar(name, value);
    }
    ~Pref() { preferences_setchar(name_, was_); }
    Pref(const Pref &) = delete;
    Pref &operator=(const Pref &) = delete;

private:
    const char *name_;
    char was_;
};

} // namespace completiontest
