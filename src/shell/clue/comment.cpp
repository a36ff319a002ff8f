// The comment box, class "comment" in "box": a text-field box that shows its
// text on a background of its own, with no ports. The clue window holds two
// of them; its text and font are the box base's ("textcolor", "fontname",
// "fontsize", "fontface"), its background the "bgcolor" here. It paints in a
// view's drawing context once the view gives one.
#include "shell/clue/clue_internal.h"

#include <cstddef>

#include "kernel/objects/classes_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/atoms.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

struct t_comment {
    t_jbox b;
    double bgcolor[4];
};

mclass *comment_class() { return class_getifloaded(gensym("box"), gensym("comment")); }

constexpr t_atom_long kFlags = boxflag_textfield | boxflag_nooutline | boxflag_growboth;

void *comment_new(symbol *, t_atom_long argc, atom *argv)
{
    mclass *c = comment_class();
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!c || !d)
        return nullptr;
    auto *x = static_cast<t_comment *>(object_alloc(c));
    if (!x)
        return nullptr;
    for (int i = 0; i < 4; i++)
        x->bgcolor[i] = i == 3 ? 0 : 1;
    if (jbox_new(&x->b, kFlags, argc, argv) != 0) {
        jbox_free(&x->b);
        object_free(x);
        return nullptr;
    }
    x->b.b_object = &x->b.b_ob;
    attr_dictionary_process(x, d);
    jbox_ready(&x->b);
    return x;
}

void comment_free(t_comment *x) { jbox_free(&x->b); }

void comment_paint(t_comment *x, object *view)
{
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    if (!g)
        return;
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->b, view, &r);
    jgraphics_set_source_rgba(g, x->bgcolor[0], x->bgcolor[1], x->bgcolor[2], x->bgcolor[3]);
    jgraphics_rectangle(g, 0, 0, r.width, r.height);
    jgraphics_fill(g);
    if (object *tf = jbox_get_textfield(&x->b))
        object_method(tf, gensym("paint"), view);
}

t_max_err bgcolor_set(t_comment *x, void *, t_atom_long argc, atom *argv)
{
    for (int i = 0; i < 4; i++)
        x->bgcolor[i] = i < argc && argv ? atom_getfloat(argv + i) : (i == 3 ? 1 : 0);
    jbox_redraw(&x->b);
    return TYX_ERR_NONE;
}

} // namespace

namespace tyx::shell {

void comment_initclass()
{
    if (comment_class())
        return;
    mclass *c = class_new("comment", TYX_METHOD(comment_new), TYX_METHOD(comment_free),
                          static_cast<t_atom_long>(sizeof(t_comment)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, kFlags);
    class_addmethod(c, TYX_METHOD(comment_paint), "paint", A_CANT, 0);
    class_addattr(c, attr_offset_array_new("bgcolor", gensym("float64"), 4, 0, nullptr,
                                           TYX_METHOD(bgcolor_set), 0,
                                           static_cast<t_atom_long>(offsetof(t_comment, bgcolor))));
    class_attr_addattr_parse(c, "bgcolor", "save", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "bgcolor", "style", gensym("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, "bgcolor", "paint", gensym("long"), 0, "1");
    if (class_register(gensym("box"), c) != 0)
        class_free(c);
}

} // namespace tyx::shell
