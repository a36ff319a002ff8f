// The view commands' tests: a box class that answers the locked view's
// clipboard messages ("bcut", "bcopy", "bpaste", "bclear") and logs each
// with the object it came with, a plain box class without them, an owner
// class that can take commands, and a clipboard the test scripts.
#pragma once

#include <string>
#include <vector>

#include "patcher/editing/clipboard_internal.h"
#include "tyx/jbox.h"
#include "view/commands/commands_internal.h"
#include "view_fixture.h"

namespace viewtest {

struct clipbox {
    t_jbox b;
};

inline std::vector<std::string> &clip_heard()
{
    static std::vector<std::string> h;
    return h;
}

// The object each message came with: "view" for the one the test watches.
inline object *&clip_watched()
{
    static object *v = nullptr;
    return v;
}

inline void clip_log(const char *what, object *arg)
{
    clip_heard().push_back(std::string(what) + (arg == clip_watched() ? " view" : " other"));
}
inline void clipbox_bcut(clipbox *, object *v) { clip_log("bcut", v); }
inline void clipbox_bcopy(clipbox *, object *v) { clip_log("bcopy", v); }
inline void clipbox_bpaste(clipbox *, object *v) { clip_log("bpaste", v); }
inline void clipbox_bclear(clipbox *, object *v) { clip_log("bclear", v); }
inline t_atom_long &moves_forward()
{
    static t_atom_long v = 0;
    return v;
}
inline void *clipbox_canmoveforward(clipbox *)
{
    return reinterpret_cast<void *>(static_cast<intptr_t>(moves_forward()));
}

inline long clipbox_flags(symbol *cls)
{
    return boxflag_color | (cls == S("viewtest_clipedit") ? boxflag_textfield : boxflag_canhilite);
}

inline void *clipbox_new(symbol *s, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<clipbox *>(object_alloc(class_findbyname(S("box"), s)));
    if (!x || jbox_new(&x->b, clipbox_flags(s), argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    jbox_ready(&x->b);
    return x;
}
inline void clipbox_free(clipbox *x) { jbox_free(&x->b); }

// "viewtest_clipbox" takes the focus and the four messages;
// "viewtest_plainbox" takes the focus and none of them;
// "viewtest_clipedit" has a text field to edit and the four messages.
inline void clipbox_classes()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        const struct {
            const char *name;
            bool answers;
        } kinds[] = {
            {"viewtest_clipbox", true}, {"viewtest_plainbox", false}, {"viewtest_clipedit", true}};
        for (const auto &k : kinds) {
            mclass *c = class_new(k.name, TYX_METHOD(clipbox_new), TYX_METHOD(clipbox_free),
                                  sizeof(clipbox), nullptr, A_GIMME, 0);
            c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
            jbox_initclass(c, clipbox_flags(S(k.name)));
            class_addmethod(c, TYX_METHOD(clipbox_canmoveforward), "canmoveforward", A_CANT, 0);
            if (k.answers) {
                class_addmethod(c, TYX_METHOD(clipbox_bcut), "bcut", A_CANT, 0);
                class_addmethod(c, TYX_METHOD(clipbox_bcopy), "bcopy", A_CANT, 0);
                class_addmethod(c, TYX_METHOD(clipbox_bpaste), "bpaste", A_CANT, 0);
                class_addmethod(c, TYX_METHOD(clipbox_bclear), "bclear", A_CANT, 0);
            }
            class_register(S("box"), c);
        }
        return true;
    });
}

// The clipboard's text, as the test sets it.
inline std::string &clip_text()
{
    static std::string t;
    return t;
}
inline bool &clip_held()
{
    static bool h = false;
    return h;
}
inline bool clip_get(std::string &t)
{
    t = clip_text();
    return clip_held();
}
inline void clip_set(const std::string &t)
{
    clip_text() = t;
    clip_held() = true;
}
inline void clip_clear()
{
    clip_text().clear();
    clip_held() = false;
}
inline const tyx::patcher::ClipboardBackend *scripted_clipboard()
{
    static const tyx::patcher::ClipboardBackend b = {clip_get, clip_set, clip_clear};
    return &b;
}

// The command as a menu sends it: its answer.
inline t_atom_long command(object *v, const char *name)
{
    atom rv;
    atom_setlong(&rv, -7);
    object_method_typed(v, S(name), 0, nullptr, &rv);
    return rv.a_type == A_LONG ? rv.a_w.w_long : -7;
}
// Whether a menu would show the command enabled.
inline t_atom_long enabled(object *v, const char *name)
{
    t_atom_long scratch = 0;
    return static_cast<t_atom_long>(
        reinterpret_cast<intptr_t>(object_method(v, S("updatecommand"), S(name), &scratch)));
}

class Commands : public Views {
protected:
    void SetUp() override
    {
        Views::SetUp();
        clipbox_classes();
        clip_heard().clear();
        clip_clear();
        moves_forward() = 0;
        previous_clipboard = tyx::patcher::set_clipboard_backend(scripted_clipboard());
    }
    void TearDown() override
    {
        Views::TearDown();
        tyx::patcher::set_clipboard_backend(previous_clipboard);
        clip_watched() = nullptr;
    }
    const tyx::patcher::ClipboardBackend *previous_clipboard = nullptr;
};

} // namespace viewtest
