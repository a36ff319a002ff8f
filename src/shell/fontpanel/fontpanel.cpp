// The font panel object (see fontpanel_internal.h): its targets, the view it
// follows, the options object's attribute changes applied to the targets,
// the common font shown in the chooser, and the two font lists.
#include "shell/fontpanel/fontpanel_internal.h"

#include <cstring>

#include "kernel/objects/classes_internal.h"
#include "patcher/editing/controller_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jrgba.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/textprefs.h"

namespace {

// Keeps one panel object that listens to two others: the options object, whose changed attributes
// are the user's picks, and the view in focus, whose selection supplies the targets.
// fontpanel_notify sorts the messages: picks go through options_changed to the targets, selection
// changes through read_selection and take_targets, which ends in update_panel and refreshes the
// chooser. The state hangs off s_panel, filled by fontpanel_getinstance on first use. The options
// pointer there must stay valid until fontpanel_free has detached from it, and the targets are
// plain pointers to objects that the panel does not own.
struct t_fontpanel {
    object ob;
    object **targets; // owned, null when there are none
    t_atom_long count;
    object *view; // attached, or null
    char dragging;
    dictionary *recent;    // owned
    dictionary *favorites; // owned
};

struct fontpanel_record {
    mclass *cls = nullptr;
    t_fontpanel *instance = nullptr;
    object *options = nullptr;
};
fontpanel_record s_panel;

const char *const kRecent = "recentfonts.tyxfonts";
const char *const kFavorites = "favoritefonts.tyxfonts";

symbol *sym(const char *s) { return gensym(s); }

dictionary *read_list(const char *file)
{
    int16_t folder = 0;
    dictionary *d = nullptr;
    if (preferences_path("", 1, &folder) == 0 && dictionary_read(file, folder, &d) == 0 && d)
        return d;
    // A failed read may still have left a dictionary; it is dropped and the list starts empty.
    if (d)
        object_free(d);
    return dictionary_new();
}

void add_to(dictionary *list, symbol *name)
{
    // The name is the key and the value is an empty symbol. A name already there is left alone, so
    // it keeps its first position; null and empty names are ignored.
    if (list && name && name->s_name[0] && !dictionary_hasentry(list, name))
        dictionary_appendsym(list, name, sym(""));
}

void update_panel(t_fontpanel *x);

// Replaces the target list with the objects in atoms, which the caller still owns. With n of 0 the
// list is only emptied and the chooser is not touched.
void take_targets(t_fontpanel *x, t_atom_long n, const atom *atoms)
{
    if (x->targets)
        sysmem_freeptr(x->targets);
    x->targets = nullptr;
    x->count = 0;
    if (n > 0 && atoms) {
        x->targets =
            static_cast<object **>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(object *))));
        if (!x->targets)
            return;
        // An atom that is not an object leaves a null slot, so three atoms with a number in the
        // middle give a count of 3 and targets[1] null. Loops over the targets have to test for
        // that.
        for (t_atom_long i = 0; i < n; i++)
            x->targets[i] = atoms[i].a_type == A_OBJ ? atoms[i].a_w.w_obj : nullptr;
        // Set only once the array exists: elsewhere a count above 0 is taken to mean that targets
        // can be read.
        x->count = n;
        update_panel(x);
    }
}

void read_selection(t_fontpanel *x)
{
    if (!x->view)
        return;
    t_atom_long n = 0;
    atom *atoms = nullptr;
    if (object_attr_getvalueof(x->view, sym("fonttarget"), &n, &atoms) != 0)
        n = 0;
    take_targets(x, n, atoms);
    if (atoms)
        sysmem_freeptr(atoms);
}

bool is_clientwindow(object *o)
{
    return o && object_attr_get(o, sym("fontpanel_isclientwindow")) &&
           object_attr_getchar(o, sym("fontpanel_isclientwindow"));
}

// Switches the panel to another view. read is false when the caller supplies the targets itself,
// as fontpanel_set does; a null view also empties the targets.
void follow(t_fontpanel *x, object *view, bool read)
{
    if (x->view && x->view == view)
        return;
    if (x->view && view) {
        // A view whose owner shows these same targets changes nothing.
        object *owner = object_attr_get(view, sym("owner"))
                            ? static_cast<object *>(object_attr_getobj(view, sym("owner")))
                            : nullptr;
        if (owner && class_mess(object_class(owner), sym("matchinspectees")) &&
            object_method(owner, sym("matchinspectees"), static_cast<intptr_t>(x->count),
                          x->targets))
            return;
    }
    if (x->view) {
        object_detach_byptr(x, x->view);
        x->view = nullptr;
    }
    if (!view) {
        take_targets(x, 0, nullptr);
        return;
    }
    // Only patcher views and client windows are followed. For another kind the old view is already
    // let go, but the targets stay.
    if (object_classname(view) != sym("patcherview") && !is_clientwindow(view))
        return;
    x->view = view;
    object_attach_byptr_register(x, view, sym("nobox"));
    if (read)
        read_selection(x);
}

void follow_active(t_fontpanel *x)
{
    object *w =
        s_panel.options
            ? static_cast<object *>(object_attr_getobj(s_panel.options, sym("activewindow")))
            : nullptr;
    object *assoc = w ? static_cast<object *>(object_method(w, sym("getassoc"))) : nullptr;
    follow(x, assoc, true);
}

bool is_box(object *o) { return o && (object_class(o)->c_flags & CLASS_FLAG_BOX); }

// The attribute on every target: in one transaction of the patcher's
// editing controller when the targets are boxes of one.
bool apply(t_fontpanel *x, symbol *name, atom value)
{
    if (!x->count)
        return false;
    // The first target alone decides the route. If it is null or not a box, or its patcher has no
    // controller, the attributes are set one by one below.
    object *first = x->targets[0];
    void *patcher = nullptr;
    object *controller = nullptr;
    if (is_box(first) && object_obex_lookup(first, sym("#P"), &patcher) == 0 && patcher &&
        object_attr_get(patcher, sym("controller")))
        controller = static_cast<object *>(object_attr_getobj(patcher, sym("controller")));
    if (controller) {
        auto *c = reinterpret_cast<t_jpatchercontroller *>(controller);
        jpatchercontroller_begintransaction_localized(c, sym("changefont"));
        // The arguments are the name, 1, the value, then each target that is not null: two targets
        // make five atoms.
        std::vector<atom> av(3);
        atom_setsym(&av[0], name);
        atom_setlong(&av[1], 1);
        av[2] = value;
        for (t_atom_long i = 0; i < x->count; i++)
            if (x->targets[i]) {
                atom a;
                atom_setobj(&a, x->targets[i]);
                av.push_back(a);
            }
        atom rv;
        object_method_typed(controller, sym("setattr"), static_cast<t_atom_long>(av.size()),
                            av.data(), &rv);
        // The begin above needs this end; do not return between the two.
        jpatchercontroller_endtransaction(c);
        return true;
    }
    bool changed = false;
    for (t_atom_long i = 0; i < x->count; i++)
        if (x->targets[i]) {
            object_attr_setvalueof(x->targets[i], name, 1, &value);
            changed = true;
        }
    return changed;
}

void changed_all(t_fontpanel *x)
{
    for (t_atom_long i = 0; i < x->count; i++)
        if (x->targets[i])
            object_method(x->targets[i], sym("fontinfochanged"));
}

// Handles a changed attribute of the options object. attr names it and the new value is read back
// from the object; changed ends true only if some target was given a value.
void options_changed(t_fontpanel *x, symbol *attr)
{
    object *o = s_panel.options;
    bool changed = false;
    atom a;
    if (attr == sym("activewindow")) {
        follow_active(x);
    } else if (attr == sym("fontpanelfontname")) {
        symbol *name = object_attr_getsym(o, attr);
        fontpanel_addrecent(name);
        atom_setsym(&a, name ? name : sym(""));
        changed = apply(x, sym("fontname"), a);
    } else if (attr == sym("fontpanelfontsize")) {
        atom_setfloat(&a, object_attr_getfloat(o, attr));
        changed = apply(x, sym("fontsize"), a);
    } else if (attr == sym("fontpanelfontface")) {
        atom_setlong(&a, object_attr_getlong(o, attr));
        changed = apply(x, sym("fontface"), a);
    } else if (attr == sym("fontpanelfontcolor")) {
        double c[4];
        if (object_attr_getdouble_array(o, attr, 4, c) >= 3) {
            t_jrgba rgba = {c[0], c[1], c[2], c[3]};
            for (t_atom_long i = 0; i < x->count; i++)
                if (x->targets[i]) {
                    // Set directly on each target, because apply carries a single atom and a
                    // colour has several parts.
                    object_attr_setjrgba(x->targets[i], sym("textcolor"), &rgba);
                    changed = true;
                }
        }
    } else if (attr == sym("quitting")) {
        if (object_attr_getlong(o, attr))
            tyx::shell::chooser_setvisible(false);
    }
    if (changed)
        changed_all(x);
}

t_max_err fontpanel_notify(t_fontpanel *x, symbol *, symbol *msg, void *sender, void *data)
{
    static symbol *const s_modified = sym("attr_modified");
    if (msg == sym("free")) {
        // Forgets the view and its targets together, so that none of these pointers is used after
        // the view has gone.
        if (x->view) {
            object_detach_byptr(x, x->view);
            x->view = nullptr;
            take_targets(x, 0, nullptr);
        }
        return TYX_ERR_NONE;
    }
    symbol *attr = msg == s_modified && data
                       ? static_cast<symbol *>(object_method(data, sym("getname")))
                       : nullptr;
    if (attr && sender == s_panel.options) {
        options_changed(x, attr);
    } else if (sender && sender == x->view) {
        // During a drag the selection may change many times. Those changes are skipped and the
        // selection is read once at enddrag.
        if (attr && !x->dragging &&
            (attr == sym("fonttarget") || attr == sym("selectedboxes") || attr == sym("editbox")))
            read_selection(x);
        else if (msg == sym("startdrag"))
            x->dragging = 1;
        else if (msg == sym("enddrag")) {
            x->dragging = 0;
            read_selection(x);
        }
    }
    return TYX_ERR_NONE;
}

void fontpanel_set(t_fontpanel *x, t_atom_long n, atom *atoms, object *view)
{
    // follow must come first: with a null view it empties the targets, which would throw away the
    // ones just given.
    follow(x, view, false);
    take_targets(x, n, atoms);
}

void fontpanel_show(t_fontpanel *x)
{
    // The chooser must be visible before the targets are taken again, since update_panel does
    // nothing while it is hidden.
    if (!tyx::shell::chooser_isvisible())
        tyx::shell::chooser_setvisible(true);
    if (!x->count)
        return;
    // take_targets frees the old array before reading its input, so the list goes through a copy.
    // Taking the same targets again is what fills the chooser.
    std::vector<atom> atoms(static_cast<size_t>(x->count));
    for (t_atom_long i = 0; i < x->count; i++)
        atom_setobj(&atoms[static_cast<size_t>(i)], x->targets[i]);
    take_targets(x, x->count, atoms.data());
}

void fontpanel_hide(t_fontpanel *)
{
    if (tyx::shell::chooser_isvisible())
        tyx::shell::chooser_setvisible(false);
}

// Detaches from both objects it listens to, then frees the array and the lists. The lists are not
// written here; fontpanel_shutdown does that.
void fontpanel_free(t_fontpanel *x)
{
    if (x->view)
        object_detach_byptr(x, x->view);
    if (s_panel.options)
        object_detach_byptr(x, s_panel.options);
    if (x->targets)
        sysmem_freeptr(x->targets);
    if (x->recent)
        object_free(x->recent);
    if (x->favorites)
        object_free(x->favorites);
}

void update_panel(t_fontpanel *x)
{
    if (!tyx::shell::chooser_isvisible() || x != s_panel.instance)
        return;
    tyx::shell::fontpanel_font f = tyx::shell::fontpanel_commonfont();
    if (!f.name)
        return;
    // A difference in name, face or size clears the chooser: two boxes in one family at 12 and 14
    // give mixed 4, and no family is shown.
    if (f.mixed)
        tyx::shell::chooser_shownone();
    else if (f.name->s_name[0])
        tyx::shell::chooser_showfont(f.name, f.size, f.face, f.color);
}

mclass *panel_class()
{
    if (s_panel.cls)
        return s_panel.cls;
    if ((s_panel.cls = class_getifloaded(sym("nobox"), sym("fontpanel"))))
        return s_panel.cls;
    mclass *c = class_new("fontpanel", nullptr, TYX_METHOD(fontpanel_free),
                          static_cast<t_atom_long>(sizeof(t_fontpanel)), nullptr, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(fontpanel_set), "set", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(fontpanel_show), "show", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(fontpanel_hide), "hide", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(fontpanel_notify), "notify", A_CANT, 0);
    if (class_register(sym("nobox"), c) != 0) {
        class_free(c);
        return nullptr;
    }
    s_panel.cls = c;
    return c;
}

} // namespace

extern "C" {

void *fontpanel_getinstance(void)
{
    if (s_panel.instance)
        return s_panel.instance;
    mclass *c = panel_class();
    auto *x = c ? static_cast<t_fontpanel *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    // These must hold before the attach below, after which fontpanel_notify can run and read them.
    x->targets = nullptr;
    x->count = 0;
    x->view = nullptr;
    x->dragging = 0;
    s_panel.instance = x;
    object_register(sym("nobox"), symbol_unique(), x);
    // Without an options object the panel is still made, but no pick reaches it.
    s_panel.options = sym("tyx")->s_thing;
    if (s_panel.options)
        object_attach_byptr_register(x, s_panel.options, sym("nobox"));
    x->recent = read_list(kRecent);
    x->favorites = read_list(kFavorites);
    return x;
}

t_atom_long fontpanel_isvisible(void) { return tyx::shell::chooser_isvisible() ? 1 : 0; }

void fontpanel_shutdown(void)
{
    auto *x = static_cast<t_fontpanel *>(fontpanel_getinstance());
    int16_t folder = 0;
    if (!x || preferences_path("", 1, &folder) != 0)
        return;
    dictionary_write(x->recent, kRecent, folder);
    dictionary_write(x->favorites, kFavorites, folder);
}

// The panel keeps ownership: the caller must not free the list, and it goes away with the panel.
dictionary *fontpanel_getrecent(void)
{
    auto *x = static_cast<t_fontpanel *>(fontpanel_getinstance());
    return x ? x->recent : nullptr;
}

dictionary *fontpanel_getfavorites(void)
{
    auto *x = static_cast<t_fontpanel *>(fontpanel_getinstance());
    return x ? x->favorites : nullptr;
}

void fontpanel_addrecent(symbol *name) { add_to(fontpanel_getrecent(), name); }

void fontpanel_addfavorite(symbol *name) { add_to(fontpanel_getfavorites(), name); }

} // extern "C"

namespace tyx::shell {

fontpanel_font fontpanel_commonfont()
{
    fontpanel_font f;
    t_fontpanel *x = s_panel.instance;
    if (!x || !x->count || !x->targets[0])
        return f;
    object *first = x->targets[0];
    // Symbols are unique per spelling, so the names below can be compared as pointers.
    f.name = object_attr_getsym(first, sym("fontname"));
    f.face = static_cast<char>(object_attr_getlong(first, sym("fontface")));
    f.size = static_cast<float>(object_attr_getfloat(first, sym("fontsize")));
    // A target with no textcolor counts as opaque black. Colour takes no part in mixed.
    if (!object_attr_get(first, sym("textcolor")) ||
        object_attr_getjrgba(first, sym("textcolor"), &f.color) != TYX_ERR_NONE)
        f.color = {0, 0, 0, 1};
    // Stops early at 7, when all three bits are set. If the first target is Arial 12 plain and the
    // second Arial 14 bold, mixed is 2 | 4 = 6.
    for (t_atom_long i = 1; i < x->count && f.mixed != 7; i++) {
        object *t = x->targets[i];
        if (!t)
            continue;
        if (object_attr_getsym(t, sym("fontname")) != f.name)
            f.mixed |= 1;
        if (static_cast<char>(object_attr_getlong(t, sym("fontface"))) != f.face)
            f.mixed |= 2;
        if (static_cast<float>(object_attr_getfloat(t, sym("fontsize"))) != f.size)
            f.mixed |= 4;
    }
    return f;
}

std::vector<object *> fontpanel_targets()
{
    t_fontpanel *x = s_panel.instance;
    return x && x->targets ? std::vector<object *>(x->targets, x->targets + x->count)
                           : std::vector<object *>();
}

object *fontpanel_view() { return s_panel.instance ? s_panel.instance->view : nullptr; }

// A client window with the panel's one target tells the chooser.
void fontpanel_followclient(object *window)
{
    t_fontpanel *x = s_panel.instance;
    if (x && x->count == 1 && x->targets[0] == window)
        update_panel(x);
}

void fontpanel_putback()
{
    chooser_putback();
    // Freed before s_panel is reset, because fontpanel_free detaches through s_panel.options.
    if (s_panel.instance)
        object_free(s_panel.instance);
    tyx::putback(s_panel);
}

} // namespace tyx::shell
