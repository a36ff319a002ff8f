// The clue window, class "jclue" ("nobox"): a floating, locked patcher with a
// bold heading box and a text box, at most one at a time. It shows the last
// hint written, lays its boxes out again when its view's rectangle changes,
// and remembers its rectangle and whether it was open when it goes.
#include "shell/clue/clue_internal.h"

#include <cstdio>
#include <string>

#include "kernel/objects/classes_internal.h"
#include "patcher/jbox_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

// Only the patcher is freed by this object. The boxes and the view are borrowed pointers, which
// forget() clears together with it.
struct t_jclue {
    object ob;
    object *patcher; // owned
    object *text;
    object *heading;
    object *view;
    // Set to 1 by attach_view once the view's changes are being received, and back to 0 by
    // forget().
    char listening;
    // The kind of the hint on show, kept so that cluewindow_recolor can choose the background
    // without reading the hint again.
    char user;
};

struct cluewindow_state {
    t_jclue *instance = nullptr;
};
cluewindow_state s_window;

symbol *sym(const char *s) { return gensym(s); }

// Null until cluewindow_initclass has registered the class, and jclue_new then answers null too.
mclass *jclue_class() { return class_getifloaded(sym("nobox"), sym("jclue")); }

tyx::shell::clue_settings &settings() { return tyx::shell::clue_settings_of(); }

void send_colour(object *to, const char *sel, const double *c)
{
    if (!to)
        return;
    atom av[4];
    for (int i = 0; i < 4; i++)
        atom_setfloat(av + i, c[i]);
    object_method_typed(to, sym(sel), 4, av, nullptr);
}

void set_colour(object *to, const char *attr, const double *c)
{
    if (!to)
        return;
    atom av[4];
    for (int i = 0; i < 4; i++)
        atom_setfloat(av + i, c[i]);
    object_attr_setvalueof(to, sym(attr), 4, av);
}

// The system font's name, quoted when it holds a blank.
std::string font_word()
{
    // The word goes into an attribute string, where a blank would split it: a name such as Courier
    // New must travel in quotes to remain one value. An unset or empty preference gives Arial.
    symbol *f = preferences_getsym("system_fontname");
    std::string name = f && f->s_name[0] ? f->s_name : "Arial";
    return name.find(' ') == std::string::npos ? name : "\"" + name + "\"";
}

void resizetext(t_jclue *x)
{
    if (!x->view || !x->heading || !x->text)
        return;
    double v[4] = {0, 0, 0, 0};
    if (object_attr_getdouble_array(x->view, sym("rect"), 4, v) < 4)
        return;
    auto *heading = reinterpret_cast<t_jbox *>(x->heading);
    t_rect h = {0, 0, v[2], 18};
    jbox_set_rect_for_view(heading, x->view, &h);
    // The heading's rectangle is read back because the box may not keep the one it was given. The
    // text box starts 2 below the heading's real bottom: at 20 for a heading left at 0 with height
    // 18.
    jbox_get_rect_for_view(heading, x->view, &h);
    t_rect t = {h.x, h.y + h.height + 2, h.width, v[3]};
    jbox_set_rect_for_view(reinterpret_cast<t_jbox *>(x->text), x->view, &t);
}

void show_hint(t_jclue *x)
{
    tyx::shell::clue_lasthint last = tyx::shell::clue_last();
    x->user = static_cast<char>(last.user);
    set_colour(x->patcher, "bgcolor", last.user ? settings().annbg : settings().sysbg);
    if (x->heading)
        jbox_settext(reinterpret_cast<t_jbox *>(x->heading), last.heading.c_str());
    if (x->text)
        jbox_settext(reinterpret_cast<t_jbox *>(x->text), last.text.c_str());
    // Before the view is attached there is nothing to lay out against; attach_view does the first
    // layout itself.
    if (x->listening)
        resizetext(x);
}

// Must run before the object or its patcher goes, so that no notification reaches a dead object.
// Calling it twice does no harm, as the pointers are null the second time.
void forget(t_jclue *x)
{
    if (x->patcher)
        object_detach_byptr(x, x->patcher);
    if (x->view)
        object_detach_byptr(x, x->view);
    x->patcher = x->view = x->heading = x->text = nullptr;
    x->listening = 0;
}

t_max_err jclue_notify(t_jclue *x, symbol *, symbol *msg, void *sender, void *data)
{
    // The patcher is going away by itself, for instance because its window was closed. The
    // rectangle has to be read now, before forget() drops the view.
    if (msg == sym("free") && sender == x->patcher && x->patcher) {
        double r[4];
        object *view = jpatcher_get_firstview(x->patcher);
        if (!view)
            view = x->view;
        if (view && object_attr_getdouble_array(view, sym("rect"), 4, r) >= 4)
            for (int i = 0; i < 4; i++)
                settings().rect[i] = r[i];
        // Clears x->patcher as well, so that the object_free below does not free a patcher that is
        // already being freed.
        forget(x);
        object *options = sym("tyx")->s_thing;
        // A window closed during the session should not count as open at start-up, but one that
        // goes because the program is quitting keeps the 1 that jclue_show set.
        if (!options || !object_attr_getlong(options, sym("quitting")))
            settings().startup = 0;
        // x is gone after this line and must not be touched again.
        object_free(x);
    } else if (msg == sym("attr_modified") && sender == x->view && x->view && data) {
        if (object_method(data, sym("getname")) == sym("rect"))
            resizetext(x);
    }
    return TYX_ERR_NONE;
}

void jclue_updatelookandfeel(t_jclue *x)
{
    symbol *f = preferences_getsym("system_fontname");
    for (object *box : {x->heading, x->text})
        if (box && f)
            object_attr_setsym(box, sym("fontname"), f);
}

void jclue_free(t_jclue *x)
{
    // The pointer is saved because forget() clears it. Detaching first also keeps the patcher's
    // "free" message from coming back here, so a window freed this way stores neither its
    // rectangle nor the start-up setting.
    object *patcher = x->patcher;
    forget(x);
    if (patcher)
        object_free(patcher);
    if (s_window.instance == x)
        s_window.instance = nullptr;
}

object *make_box(object *patcher, double y, double width, double height, bool bold)
{
    char fmt[512];
    std::snprintf(fmt, sizeof fmt,
                  "@tyxclass comment @patching_rect %.6f %.6f %.6f %.6f @fontname %s \t\t"
                  "@fontsize 12.76%s @bgcolor 1. 1. 1. 0.",
                  0.0, y, width, height, font_word().c_str(), bold ? " @fontface 1" : "");
    // The finished string is passed through "%s" so that a percent sign in a font name is not read
    // as a format. The box's own background has alpha 0, which lets the patcher's colour show
    // behind the text.
    auto *box = static_cast<object *>(newobject_sprintf(patcher, "%s", fmt));
    send_colour(box, "textcolor", settings().textcolor);
    return box;
}

void attach_view(t_jclue *x, symbol *, int16_t, atom *)
{
    // This runs deferred, so the window may have gone meanwhile; x is compared with the current
    // instance before it is read. The last test stops a second attachment when jclue_show was
    // called twice before the queue ran.
    if (s_window.instance != x || !x->patcher || x->listening)
        return;
    object *view = jpatcher_get_firstview(x->patcher);
    if (!view)
        return;
    x->view = view;
    object_attach_byptr_register(x, view, sym("nobox"));
    x->listening = 1;
    resizetext(x);
}

} // namespace

extern "C" void *jclue_new(void)
{
    mclass *c = jclue_class();
    if (!c)
        return nullptr;
    // Keeps the window single: a second call answers the one that exists.
    if (s_window.instance)
        return s_window.instance;
    const tyx::shell::clue_settings &s = settings();
    char attrs[512];
    // With the default settings the string begins "@defrect 200.000000 200.000000 140.000000
    // 300.000000".
    std::snprintf(attrs, sizeof attrs,
                  "@defrect %.6f %.6f %.6f %.6f @title Clue @bgcolor %.6f %.6f %.6f %.6f "
                  "@presentation 0 @toolbarid \"\"",
                  s.rect[0], s.rect[1], s.rect[2], s.rect[3], s.sysbg[0], s.sysbg[1], s.sysbg[2],
                  s.sysbg[3]);
    dictionary *d = dictionary_sprintf("%s", attrs);
    if (!d)
        return nullptr;
    atom a;
    atom_setobj(&a, d);
    auto *p = static_cast<object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &a));
    // Freed whether or not the patcher was made, so the failure return below leaks nothing.
    object_free(d);
    if (!p)
        return nullptr;
    auto *x = static_cast<t_jclue *>(object_alloc(c));
    if (!x) {
        // No object owns the patcher yet, so it has to be freed here.
        object_free(p);
        return nullptr;
    }
    x->patcher = p;
    x->view = x->heading = x->text = nullptr;
    x->listening = 0;
    x->user = 0;
    // From here on a hint written reaches this window, although its boxes are still null;
    // show_hint and resizetext pass over missing boxes.
    s_window.instance = x;
    object_attr_setlong(p, sym("locked"), 1);
    object_attr_setlong(p, sym("enablehscroll"), 0);
    object_attr_setlong(p, sym("enablevscroll"), 0);
    // Without this attachment jclue_notify would not hear of the patcher's end, and x would keep a
    // dangling pointer.
    object_attach_byptr_register(x, p, sym("nobox"));
    atom w[2];
    atom_setsym(w, sym("flags"));
    atom_setsym(w + 1, sym("float"));
    object_method_typed(p, sym("window"), 2, w, nullptr);
    atom_setsym(w, sym("exec"));
    object_method_typed(p, sym("window"), 1, w, nullptr);
    object_method(p, sym("noedit"));
    double width = s.rect[2], height = s.rect[3];
    // The tops of 0 and 20 match what resizetext computes, so the first layout does not make the
    // text jump.
    x->heading = make_box(p, 0, width, 18, true);
    x->text = make_box(p, 20, width, height - 18, false);
    return x;
}

extern "C" void jclue_show(void)
{
    auto *x = static_cast<t_jclue *>(jclue_new());
    if (!x || !x->patcher)
        return;
    object_method(x->patcher, sym("vis"));
    object *options = sym("tyx")->s_thing;
    // Done after the clue window appears, so that the window in use comes back in front of it;
    // skipped when no active window is known.
    if (object *active =
            options ? static_cast<object *>(object_attr_getobj(options, sym("activewindow")))
                    : nullptr)
        object_method(active, sym("bringtofront"));
    if (object *view = jpatcher_get_firstview(x->patcher)) {
        object_attr_setobj(view, sym("owner"), x);
        object_attr_setlong(view, sym("listwindow"), 0);
    }
    // An already attached view is not queued again. On a first opening, the show_hint below fills
    // the boxes and leaves the layout to attach_view.
    if (!x->listening)
        defer_low(x, TYX_METHOD(attach_view), nullptr, 0, nullptr);
    show_hint(x);
    settings().startup = 1;
}

namespace tyx::shell {

void cluewindow_initclass()
{
    if (jclue_class())
        return;
    mclass *c = class_new("jclue", TYX_METHOD(jclue_new), TYX_METHOD(jclue_free),
                          static_cast<t_atom_long>(sizeof(t_jclue)), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(jclue_notify), "notify", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jclue_updatelookandfeel), "updatelookandfeel", A_CANT, 0);
    // If registering fails the class is freed, and since the lookup still finds nothing, a later
    // call tries again.
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}

void cluewindow_show_hint()
{
    if (s_window.instance)
        show_hint(s_window.instance);
}

void cluewindow_recolor()
{
    // Changing the colour of the kind not on show sets the same background again, so the user sees
    // no difference.
    if (t_jclue *x = s_window.instance)
        set_colour(x->patcher, "bgcolor", x->user ? settings().annbg : settings().sysbg);
}

void cluewindow_textcolor()
{
    if (t_jclue *x = s_window.instance) {
        send_colour(x->heading, "textcolor", settings().textcolor);
        send_colour(x->text, "textcolor", settings().textcolor);
    }
}

void cluewindow_rect(double r[4])
{
    // The stored rectangle is filled in first and serves as the answer when no window or no
    // attached view exists.
    for (int i = 0; i < 4; i++)
        r[i] = settings().rect[i];
    t_jclue *x = s_window.instance;
    if (x && x->view)
        object_attr_getdouble_array(x->view, sym("rect"), 4, r);
}

void *clue_instance() { return s_window.instance; }
object *clue_patcher() { return s_window.instance ? s_window.instance->patcher : nullptr; }
object *clue_headingbox() { return s_window.instance ? s_window.instance->heading : nullptr; }
object *clue_textbox() { return s_window.instance ? s_window.instance->text : nullptr; }

void cluewindow_putback()
{
    // jclue_free clears the instance pointer and frees the patcher with it; the reset after it
    // leaves the state as at launch.
    if (s_window.instance)
        object_free(s_window.instance);
    tyx::putback(s_window);
}

} // namespace tyx::shell
