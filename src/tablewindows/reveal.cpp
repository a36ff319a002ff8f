// Pointing at an object in its patcher: the view of the patcher that holds
// it (an embedded patcher's own window, or the one its holder opens),
// brought up on request; its box flashed there ("tinge"), or the inspector
// opened on it ("inspector", which no view of this edition answers).
#include <vector>

#include "kernel/objects/classes_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/reveal.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

constexpr t_atom_long kMaxTinge = 256;

bool answers(object *x, const char *message) { return x && zgetfn(x, sym(message)) != nullptr; }

object *openassoc(object *patcher)
{
    auto *assoc = static_cast<object *>(object_method(patcher, sym("getassoc")));
    if (!answers(assoc, "openassoc"))
        return nullptr;
    return static_cast<object *>(object_method(assoc, sym("openassoc"), patcher));
}

t_jpatcher *as_patcher(object *p) { return reinterpret_cast<t_jpatcher *>(p); }

t_atom_long view_count(object *patcher) { return jpatcher_getnumviews(as_patcher(patcher)); }

object *nth_view(object *patcher, t_atom_long i)
{
    return jpatcher_getnthview(as_patcher(patcher), i);
}

} // namespace

extern "C" object *object_reveal(object *x, t_atom_long show)
{
    if (!x)
        return nullptr;
    void *p = nullptr;
    if (object_obex_lookup(x, sym("#P"), &p) != 0 || !p) {
        // A box: its patcher is the one of the object it holds.
        object *inside = class_is_box(object_class(x))
                             ? jbox_get_object(reinterpret_cast<t_jbox *>(x))
                             : nullptr;
        if (!inside || inside == x || object_obex_lookup(inside, sym("#P"), &p) != 0)
            p = nullptr;
    }
    auto *patcher = static_cast<object *>(p);
    if (!patcher)
        return nullptr;
    object *view = nullptr;
    if (jpatcher_containedwithin(as_patcher(patcher), sym("bpatcher"), 1)) {
        if (view_count(patcher) > 1) {
            for (t_atom_long i = 0; i < view_count(patcher) && !view; i++) {
                object *v = nth_view(patcher, i);
                auto *holder =
                    v ? static_cast<object *>(object_method(v, sym("getholder"))) : nullptr;
                if (v && !(holder && object_classname(holder) == sym("bpatcher_holder")))
                    view = v;
            }
        } else {
            view = openassoc(patcher);
        }
        if (!view && class_findbyname(sym("nobox"), sym("patcherview"))) {
            atom a;
            atom_setobj(&a, patcher);
            view = static_cast<object *>(object_new_typed(sym("nobox"), sym("patcherview"), 1, &a));
        }
    } else {
        view = jpatcher_get_firstview(patcher);
    }
    if (!show)
        return view;
    if (object *opened = openassoc(patcher))
        return opened;
    if (view) {
        object_method(view, sym("vis"));
        return view;
    }
    object_method(patcher, sym("vis"));
    return jpatcher_get_firstview(patcher);
}

namespace {

void reveal_and_tinge(t_atom_long n, object **objs, t_atom_long show)
{
    if (!objs || n <= 0 || !objs[0])
        return;
    if (object *view = object_reveal(objs[0], show))
        tyx::tablewindows::object_tinge(view, n, objs);
}

} // namespace

extern "C" void object_show(t_atom_long n, object **objs) { reveal_and_tinge(n, objs, 1); }

extern "C" t_atom_long object_inspect(t_atom_long n, object **objs)
{
    if (!objs || n <= 0 || !objs[0])
        return 0;
    object *view = object_reveal(objs[0], 1);
    if (!view)
        return 0;
    std::vector<atom> boxes;
    for (t_atom_long i = 0; i < n; i++) {
        void *box = nullptr;
        if (objs[i] && object_obex_lookup(objs[i], sym("#B"), &box) == 0 && box) {
            atom a;
            atom_setobj(&a, box);
            boxes.push_back(a);
        }
    }
    // No view of this edition answers "inspector": it finds no receiver.
    object_method_typed(view, sym("inspector"), static_cast<t_atom_long>(boxes.size()),
                        boxes.data(), nullptr);
    return 1;
}

namespace tyx::tablewindows {

void object_show_ifvisible(t_atom_long n, object **objs) { reveal_and_tinge(n, objs, 0); }

void object_tinge(object *view, t_atom_long n, object **objs)
{
    if (!view || !objs || n <= 0)
        return;
    if (n > kMaxTinge)
        n = kMaxTinge;
    std::vector<atom> av(static_cast<size_t>(n));
    for (t_atom_long i = 0; i < n; i++)
        atom_setobj(&av[static_cast<size_t>(i)], objs[i]);
    // The view scrolls to the boxes and flashes them; a view without "tinge" shows nothing.
    static symbol *const s_tinge = gensym("tinge");
    if (zgetfn(view, s_tinge))
        object_method(view, s_tinge, n, av.data(), static_cast<t_atom_long>(1),
                      static_cast<t_atom_long>(1), static_cast<t_atom_long>(0));
}

} // namespace tyx::tablewindows
