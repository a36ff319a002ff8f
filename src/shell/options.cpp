// The class "tyx", its own attributes, the one instance and the start-up step
// that binds it. The messages come from the family tables; every method is
// filed "undocumented" through the class's sticky method property, and the
// documented ones then get their own "undocumented" 0, so that reference
// pages leave the others out.
#include "shell/options_internal.h"

#include "kernel/messages/dispatch_internal.h"
#include "kernel/messages/inout_internal.h"
#include "kernel/symbols/symbols_internal.h"
#include "platform/putback.h"
#include "shell/prefs/prefs_internal.h"
#include "shell/putback.h"
#include "shell/clue/clue_internal.h"
#include "shell/windows/jwind_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

#include <cstddef>
#include <initializer_list>

namespace {

// The class and what the application registered; the shell's shut-down puts
// them back.
struct options_state_record {
    mclass *cls = nullptr;
    options_hooks hooks = {};
    t_tyx *object = nullptr; // the one options object, bound to "tyx"
};
options_state_record s_options;

void add_table(mclass *c, shell_methods t)
{
    for (size_t i = 0; i < t.count; i++) {
        const shell_method &m = t.list[i];
        const char *ty = m.types;
        class_addmethod(c, m.fn, m.name, ty[0], ty[1], ty[2], ty[3], ty[4], ty[5], ty[6]);
    }
}

void mark_documented(mclass *c, shell_methods t)
{
    for (size_t i = 0; i < t.count; i++) {
        if (!t.list[i].doc)
            continue;
        if (void *mo = class_getmethod_object(c, gensym(t.list[i].name)))
            object_addattr_parse(mo, "undocumented", gensym("long"), 0, "0");
    }
}

// The audio object's status. The audio extension binds "dsp" when it comes
// up; loading any of its classes brings it up, so a temporary "cycle~" is
// made when nothing is bound yet.
void tyx_dspstatus(t_tyx *, symbol *, t_atom_long, atom *)
{
    symbol *dsp = gensym("dsp");
    object *temp = nullptr;
    if (!dsp->s_thing)
        temp = static_cast<object *>(object_new_typed(gensym("box"), gensym("cycle~"), 0, nullptr));
    if (object *audio = dsp->s_thing)
        object_method_typed(audio, gensym("status"), 0, nullptr, nullptr);
    if (temp)
        object_free(temp);
}

t_max_err activewindow_set(t_tyx *x, void *, t_atom_long argc, atom *argv)
{
    x->t_activewindow = argc > 0 && argv && argv[0].a_type == A_OBJ ? argv[0].a_w.w_obj : nullptr;
    return TYX_ERR_NONE;
}

// Four doubles from three or four numbers; missing components are 0 and a
// missing alpha 1, as colour attributes of the drawing layer store them.
t_max_err fontcolor_set(t_tyx *x, void *, t_atom_long argc, atom *argv)
{
    for (int i = 0; i < 4; i++)
        x->t_fontpanelfontcolor[i] = i < argc && argv ? atom_getfloat(argv + i) : (i == 3 ? 1 : 0);
    return TYX_ERR_NONE;
}

t_max_err tyx_notify(t_tyx *x, symbol *, symbol *msg, void *sender, void *)
{
    options_filesnotify(x, msg, sender);
    return TYX_ERR_NONE;
}

void *class_new_tyx() { return tyx_new(); }

void add_attributes(mclass *c)
{
    auto at = [](size_t o) { return static_cast<t_atom_long>(o); };
    const t_atom_long kFlags = 512;
    class_addattr(c, attr_offset_new("activewindow", gensym("object"), kFlags, nullptr,
                                     TYX_METHOD(activewindow_set),
                                     at(offsetof(t_tyx, t_activewindow))));
    class_addattr(c, attr_offset_new("fontpanelfontname", gensym("symbol"), kFlags, nullptr,
                                     nullptr, at(offsetof(t_tyx, t_fontpanelfontname))));
    class_addattr(c, attr_offset_new("fontpanelfontsize", gensym("float32"), kFlags, nullptr,
                                     nullptr, at(offsetof(t_tyx, t_fontpanelfontsize))));
    class_addattr(c, attr_offset_new("fontpanelfontface", gensym("char"), kFlags, nullptr, nullptr,
                                     at(offsetof(t_tyx, t_fontpanelfontface))));
    class_addattr(c, attr_offset_array_new("fontpanelfontcolor", gensym("float64"), 4, kFlags,
                                           nullptr, TYX_METHOD(fontcolor_set), 0,
                                           at(offsetof(t_tyx, t_fontpanelfontcolor))));
    class_addattr(c, attr_offset_new("quitting", gensym("long"), kFlags, nullptr, nullptr,
                                     at(offsetof(t_tyx, t_quitting))));
    class_addattr(c, attr_offset_new("eventinterval", gensym("long"), 0, nullptr, nullptr,
                                     at(offsetof(t_tyx, t_eventinterval))));

    class_attr_addattr_parse(c, "fontpanelfontname", "default", gensym("symbol"), 0, "Arial");
    class_attr_addattr_parse(c, "fontpanelfontsize", "default", gensym("float32"), 0, "12");
    class_attr_addattr_parse(c, "fontpanelfontface", "default", gensym("char"), 0, "0");
    class_attr_addattr_parse(c, "fontpanelfontcolor", "paint", gensym("long"), 0, "1");
    class_attr_addattr_parse(c, "fontpanelfontcolor", "default", gensym("float64"), 0,
                             "0. 0. 0. 1.");
    class_attr_addattr_parse(c, "quitting", "default", gensym("long"), 0, "0");
    for (const char *name :
         {"activewindow", "fontpanelfontname", "fontpanelfontsize", "fontpanelfontface",
          "fontpanelfontcolor", "quitting", "eventinterval"})
        class_attr_addattr_parse(c, name, "invisible", gensym("long"), 0, "1");
}

} // namespace

extern "C" void tyx_initclass(void)
{
    if (s_options.cls)
        return;
    mclass *c = class_new("tyx", TYX_METHOD(class_new_tyx), nullptr, sizeof(t_tyx), nullptr, 0);
    if (!c)
        return;
    const shell_methods k_families[] = {
        options_schedmethods(),   options_appmethods(),       options_debugmethods(),
        options_filemethods(),    options_interfacemethods(), options_commandmethods(),
        options_servicemethods(),
    };
    symbol *sticky = gensym("sticky_method");
    class_sticky(c, sticky, gensym("undocumented"),
                 attribute_new_parse("undocumented", gensym("long"), 0, "1"));
    for (const shell_methods &t : k_families)
        add_table(c, t);
    class_addmethod(c, TYX_METHOD(tyx_notify), "notify", A_CANT, 0);
    for (const shell_methods &t : k_families)
        mark_documented(c, t);
    class_sticky_clear(c, sticky, nullptr);
    class_addmethod(c, TYX_METHOD(tyx_dspstatus), "dspstatus", A_GIMME, 0);
    add_attributes(c);
    class_obexoffset_set(c, static_cast<t_atom_long>(offsetof(t_tyx, t_obex)));
    preferences_tyxclass(c);
    class_register(gensym("nobox"), c);
    s_options.cls = c;
}

extern "C" t_tyx *tyx_new(void)
{
    if (!s_options.cls)
        return nullptr;
    auto *x = static_cast<t_tyx *>(object_alloc(s_options.cls));
    if (!x)
        return nullptr;
    x->t_activewindow = nullptr;
    x->t_eventinterval = 2;
    return x;
}

extern "C" void m_obj_init(void)
{
    symbol *tyx = gensym("tyx");
    if (tyx->s_thing)
        return;
    // The new-object receiver of "#N" belongs to the built-in box classes,
    // which bind it at their own start-up (qnew_init, in the same step).
    tyx_initclass();
    t_tyx *x = tyx_new();
    if (!x)
        return;
    s_options.object = x;
    tyx->s_thing = &x->t_ob;
    object_register(gensym("nobox"), symbol_unique(), x);
    gensym("g_tyx_newest")->s_thing = reinterpret_cast<object *>(&g_tyx_newest);
    // Widths the box base fits to a box's text are multiplied by the
    // "fixwidthratio" of this object.
    tyx::patcher::set_fixwidth_ratio([] { return options_interfacestate().fixwidthratio; });
    preferences_defaults();
    // The window object's class and what the patcher model asks of windows.
    tyx::shell::windows_init();
    // The hint store and what it registers (the clue class's set-up, the
    // jargon's writer, the model's clue texts).
    tyx::shell::clue_init();
    // New boxes take their font from the preferences.
    tyx::patcher::set_preference_font([](symbol **name, double *size) {
        symbol *s = preferences_getsym("default_fontname");
        double v = preferences_getfloat("default_fontsize");
        if (name)
            *name = s && s->s_name[0] ? s : gensym("Arial");
        if (size)
            *size = v > 0 ? v : 12;
    });
    // The patcher model's flags ("fixwidthonfontchange", "autocompletion")
    // are preferences of the same names.
    tyx::patcher::set_preference_flag([](symbol *name) -> t_atom_long {
        t_tyx *x = options_object();
        return x && name ? object_attr_getlong(x, name) : 0;
    });
    dll_initclass();
}

t_tyx *options_object()
{
    object *o = TYX_SYM("tyx")->s_thing;
    return o && s_options.cls && object_class(o) == s_options.cls ? reinterpret_cast<t_tyx *>(o)
                                                                  : nullptr;
}

void options_replylong(symbol *name, t_atom_long v)
{
    if (!name || !name->s_thing)
        return;
    atom a;
    atom_setlong(&a, v);
    typedmess(name->s_thing, gensym("int"), 1, &a);
}

void options_replyfloat(symbol *name, double v)
{
    if (!name || !name->s_thing)
        return;
    atom a;
    atom_setfloat(&a, v);
    typedmess(name->s_thing, gensym("float"), 1, &a);
}

void options_replylist(symbol *name, const t_atom_long *v, int n)
{
    if (!name || !name->s_thing || n <= 0 || n > 16)
        return;
    atom a[16];
    for (int i = 0; i < n; i++)
        atom_setlong(a + i, v[i]);
    typedmess(name->s_thing, gensym("list"), static_cast<int16_t>(n), a);
}

void options_notyet(const char *feature) { post("%s: not available yet", feature); }

void options_sethooks(const options_hooks &hooks) { s_options.hooks = hooks; }

const options_hooks &options_gethooks() { return s_options.hooks; }

// The options object goes, and with it its binding to "tyx" (whatever else
// a test bound there meanwhile).
void options_putback()
{
    tyx::patcher::set_preference_font(nullptr);
    tyx::patcher::set_preference_flag(nullptr);
    if (t_tyx *x = s_options.object) {
        if (gensym("tyx")->s_thing == &x->t_ob)
            gensym("tyx")->s_thing = nullptr;
        object_free(x);
    }
    tyx::putback(s_options);
}
