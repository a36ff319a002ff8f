// The object palette object: its class and start-up, the patcher it owns,
// the handlers the palette holder asks, "Recent", the prototype badge's
// counts and clicks, and the background colour preference.
#include "shell/palettes/objectpalette_internal.h"

#include <cstdio>
#include <string>

#include "files/loading/prototypes_internal.h"
#include "patcher/patcher_hooks.h"
#include "shell/clue/clue_internal.h"
#include "shell/palettes/holder.h"
#include "shell/palettes/palettefiles_internal.h"
#include "shell/tab/tab_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/jkeyboard.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/systimer.h"

namespace tyx::shell {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// What outlives a single palette: the one instance, the colour set while there is none, and the
// replaceable system hooks, where null means that none is installed.
struct palettes_state {
    t_objectpalette *palette = nullptr;
    t_jrgba color = {0, 0, 0, 0.6}; // the colour a palette made later takes
    uint32_t (*now)() = nullptr;
    t_atom_long (*mods)() = nullptr;
    dictionary *(*classinfo)(symbol *) = nullptr;
};
palettes_state s_state;

using palettes::handler_box;
using palettes::handler_targetview;

// The caller may pass no result atom; the handler's other effects still take place.
void set_answer_long(atom *rv, t_atom_long v)
{
    if (rv)
        atom_setlong(rv, v);
}

// ---- handlers

t_max_err clickaction(t_objectpalette *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    object *box = handler_box(argc, argv);
    // The tab control handles its own press. A change of category then comes back through notify.
    if (box && box == x->tab) {
        set_answer_long(rv, palettes::answer_forward);
        return 0;
    }
    set_answer_long(rv, 0);
    // A box with an action is an icon: the choice goes into "Recent", the box is made at the
    // target view, the hint is cleared, and the holder is told to close the palette.
    if (symbol *action = palette_box_sym(box, "palette_action")) {
        palette_add_recent(x, action);
        palette_create(x, handler_targetview(argc, argv), action, palette_box_long(box, "isproto"));
        jclue_clear();
        set_answer_long(rv, palettes::answer_close);
        return 0;
    }
    symbol *tab = palette_box_sym(box, "palette_tab_action");
    // The name is looked up without creating it, because palette_switch clears the shown boxes
    // before it builds: an unknown name would leave the palette empty. The switch frees the
    // picture boxes, so box must not be used after it.
    if (tab && tab != x->current && palette_category_find(x, tab, false, 0)) {
        palette_switch(x, tab);
        x->protomode = 0;
    }
    return 0;
}

t_max_err trackaction(t_objectpalette *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    object *box = handler_box(argc, argv);
    // Mouse moves over the tab go on to the tab itself, with its own hint in place of an icon's.
    if (box && box == x->tab) {
        jclue_writemessage("objectpalette", "tab");
        if (rv)
            atom_setsym(rv, sym(palettes::track_forward));
        return 0;
    }
    // palette_caption also writes the hint. With no caption the result is left as it came, which
    // the holder reads as no highlight.
    if (symbol *caption = palette_caption(x, box))
        if (rv)
            atom_setsym(rv, caption);
    return 0;
}

t_max_err captionaction(t_objectpalette *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    if (symbol *caption = palette_caption(x, handler_box(argc, argv)))
        if (rv)
            atom_setsym(rv, caption);
    return 0;
}

t_max_err keyaction(t_objectpalette *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    atom a = palette_keyaction(x, handler_targetview(argc, argv), handler_box(argc, argv),
                               palettes::handler_keycode(argc, argv));
    if (rv)
        *rv = a;
    return 0;
}

t_max_err specialcount(t_objectpalette *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    // While a class's prototypes are shown the count is 0 for whichever box is asked about, even
    // one that carries a count.
    set_answer_long(
        rv, x->protomode ? 0 : palette_box_long(handler_box(argc, argv), "palette_protocount"));
    return 0;
}

t_max_err specialclick(t_objectpalette *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    set_answer_long(rv, 0);
    symbol *action = palette_box_sym(handler_box(argc, argv), "palette_action");
    // The prototypes of a class are in a category named after the class, so the action serves as
    // the category name. An action equal to the current category is already open, and the answer
    // stays 0.
    if (!action || action == x->current)
        return 0;
    palette_switch(x, action);
    x->protomode = 1;
    // No tab stands for a hidden category, so the tab is sent -1. Should it report that value as
    // its active tab, notify returns on the negative index and the prototypes stay shown.
    if (x->tab)
        object_method(x->tab, sym("int"), static_cast<t_atom_long>(-1));
    set_answer_long(rv, 1);
    return 0;
}

void resizeaction(t_objectpalette *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc != 2 || !argv)
        return;
    x->rect.width = atom_getfloat(argv);
    x->rect.height = atom_getfloat(argv + 1);
    // The new size must be stored first, as the layout is worked out from it.
    palette_relayout(x);
}

void holderoptions(t_objectpalette *, t_atom_long *options)
{
    // Resizable; the 2 bit the palette has always set does nothing.
    if (options)
        *options = 3;
}

void *getrect(t_objectpalette *x, t_rect *r)
{
    if (!r)
        return nullptr;
    *r = x->rect;
    return r;
}

void notify(t_objectpalette *x, symbol *, symbol *msg, void *sender, void *data)
{
    // Other senders and messages are ignored, and so is anything that arrives before the tab is
    // made.
    if (!x->tab || sender != x->tab || msg != sym("attr_modified") || !data)
        return;
    // For this message data is the attribute that changed, asked here for its name.
    if (object_method(data, sym("getname")) != sym("activetab"))
        return;
    t_atom_long i = object_attr_getlong(x->tab, sym("activetab"));
    if (i < 0)
        return;
    // The tab's index is used directly as an index into the categories: "All" is made first and
    // "Recent" second, so tab 0 is "All" and tab 1 is "Recent". Stopping at the category already
    // shown avoids a needless rebuild.
    auto *k = static_cast<t_palettecategory *>(linklist_getindex(x->categories, i));
    // The tab lists the visible categories, which lead the list.
    if (!k || k->name == x->current)
        return;
    palette_switch(x, k->name);
    x->protomode = 0;
}

void updateprototypes(t_objectpalette *x, symbol *classname)
{
    if (!classname)
        return;
    // The entries are read again before anything on screen is touched, so that the badge and a
    // rebuilt category show the new set.
    palette_reset_prototypes(x, classname);
    for (t_atom_long i = 0, n = x->shown ? linklist_getsize(x->shown) : 0; i < n; ++i) {
        auto *b = static_cast<object *>(linklist_getindex(x->shown, i));
        if (palette_box_sym(b, "palette_action") == classname) {
            palette_box_setlong(b, "palette_protocount", prototype_count(classname));
            break;
        }
    }
    // The boxes on screen were made from the entries just replaced, so the class's prototype
    // category is built anew when it is the one shown.
    if (x->protomode && x->current == classname)
        palette_switch(x, classname);
}

void showrecent(t_objectpalette *x)
{
    // Returning early leaves saved alone, so a second call while "Recent" is shown does not record
    // "Recent" as the category to go back to.
    if (x->current == sym("Recent"))
        return;
    x->saved = x->current;
    // 1 is the place of "Recent" among the tabs. The category itself changes in notify, when the
    // tab reports its new active tab.
    if (x->tab)
        object_method(x->tab, sym("set"), static_cast<t_atom_long>(1));
}

void invisaction(t_objectpalette *x)
{
    if (!x->saved)
        return;
    // Goes back only if "Recent" is still shown: a user who has since picked another tab keeps
    // that one. The saved name is dropped either way, so a later closing does not switch again.
    if (x->current == sym("Recent"))
        palette_switch(x, x->saved);
    x->saved = nullptr;
}

void palette_free(t_objectpalette *x)
{
    // Detached while the tab still exists, so that it sends no more notifications to a palette
    // being freed.
    if (x->tab)
        object_detach_byptr(x, x->tab);
    x->tab = nullptr;
    if (x->shown)
        object_free(x->shown);
    x->shown = nullptr;
    if (x->patcher)
        object_free(x->patcher);
    x->patcher = nullptr;
    palette_free_model(x);
    // Start-up also frees a palette that failed before it was recorded here; the check keeps such
    // a one from clearing the state. The symbol is likewise unbound only if it still points at
    // this palette.
    if (s_state.palette == x) {
        s_state.palette = nullptr;
        if (sym("objectpalette")->s_thing == &x->ob)
            sym("objectpalette")->s_thing = nullptr;
    }
}

mclass *palette_class()
{
    // A later start, after the palette was freed, finds the class registered by the first.
    if (mclass *c = class_findbyname(sym("nobox"), sym("objectpalette")))
        return c;
    mclass *c = class_new("objectpalette", nullptr, TYX_METHOD(palette_free),
                          static_cast<t_atom_long>(sizeof(t_objectpalette)), nullptr, 0);
    if (!c)
        return nullptr;
    // Both presses share one method, so a double click on an icon also makes a box and closes the
    // palette.
    for (const char *gimmeback : {"clickaction", "doubleclickaction"})
        class_addmethod(c, TYX_METHOD(clickaction), gimmeback, A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(trackaction), "trackaction", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(keyaction), "keyaction", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(captionaction), "caption", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(specialcount), "specialcount", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(specialclick), "specialclick", A_GIMMEBACK, 0);
    // Takes counted atoms, which is why the method checks for exactly two; the A_CANT methods
    // below are called directly with C arguments.
    class_addmethod(c, TYX_METHOD(resizeaction), "resizeaction", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(holderoptions), "holderoptions", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(notify), "notify", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(updateprototypes), "updateprototypes", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(showrecent), "showrecent", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(invisaction), "invisaction", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(getrect), "getrect", A_CANT, 0);
    // Found by the view's preferences, not by messages: kept in "nobox" so
    // that each start makes it once.
    if (class_register(sym("nobox"), c) != 0) {
        class_free(c);
        return nullptr;
    }
    return c;
}

// Adapts the file reader's callback, whose data is the palette; the entry is handed over to the
// model.
void append_entry(void *data, dictionary *d)
{
    palette_append_entry(static_cast<t_objectpalette *>(data), d);
}

object *make_patcher(t_objectpalette *x)
{
    // The size and colour are formatted into the patcher's creation attributes, so x->rect and
    // x->color must be set before this is called.
    const t_rect &r = x->rect;
    const t_jrgba &c = x->color;
    dictionary *d = dictionary_sprintf(
        "@defrect %.6f %.6f %.6f %.6f @title object-palette @enablehscroll 0 @enablevscroll 0 "
        "@bgcolor %.6f %.6f %.6f %.6f @presentation 0 @boxfadetime 0 @toolbarid \"\"",
        r.x, r.y, r.width, r.height, c.red, c.green, c.blue, c.alpha);
    if (!d)
        return nullptr;
    atom a;
    atom_setobj(&a, d);
    auto *p = static_cast<object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &a));
    // The dictionary served only to pass the arguments and is freed whether or not the patcher was
    // made.
    object_free(d);
    if (p)
        object_attr_setlong(p, sym("locked"), 1);
    return p;
}

// ---- the preference

t_max_err bgcolor_get(void *, void *, t_atom_long *argc, atom **argv)
{
    t_jrgba c = s_state.color;
    // Once there is a patcher its own colour is the current one; the stored colour answers before
    // that.
    if (s_state.palette && s_state.palette->patcher)
        jpatcher_get_bgcolor(s_state.palette->patcher, &c);
    char alloc = 0;
    if (!argc || !argv || atom_alloc_array(4, argc, argv, &alloc) != 0)
        return -1;
    atom_setfloat(*argv, c.red);
    atom_setfloat(*argv + 1, c.green);
    atom_setfloat(*argv + 2, c.blue);
    atom_setfloat(*argv + 3, c.alpha);
    *argc = 4;
    return 0;
}

t_max_err bgcolor_set(void *, void *, t_atom_long argc, atom *argv)
{
    if (argc < 4 || !argv)
        return -1;
    t_jrgba c = {atom_getfloat(argv), atom_getfloat(argv + 1), atom_getfloat(argv + 2),
                 atom_getfloat(argv + 3)};
    // c.red is passed as the start of four doubles, so t_jrgba must keep red, green, blue and
    // alpha together in this order. With no patcher yet, the colour is kept for start-up to copy
    // into the palette.
    if (s_state.palette && s_state.palette->patcher)
        object_attr_setdouble_array(s_state.palette->patcher, sym("bgcolor"), 4, &c.red);
    else
        s_state.color = c;
    return 0;
}

} // namespace

symbol *palette_caption(t_objectpalette *x, object *box)
{
    symbol *caption = palette_box_sym(box, "palette_caption");
    symbol *action = palette_box_sym(box, "palette_action");
    // A box without an action makes nothing, so its caption is returned and no hint is written.
    if (!action)
        return caption;
    std::string title = caption ? caption->s_name : action->s_name;
    const char *classname = action->s_name;
    bool proto = palette_box_long(box, "isproto") != 0;
    // A prototype's action is a file name: the title is that name without its suffix, and the
    // class comes from the current category, which is named after it.
    if (proto) {
        char name[512];
        std::snprintf(name, sizeof name, "%s", action->s_name);
        const t_fourcc json = TYX_TYPE_JSON;
        fileformat_stripsuffix(name, &json, 1);
        title = name;
        classname = x->current ? x->current->s_name : "";
    }
    const char *description = nullptr;
    if (dictionary *info = palette_classinfo(sym(classname))) {
        symbol *s = nullptr;
        // The digest may be stored as a string or as a symbol, so the second form is tried when
        // the first gives nothing.
        if (dictionary_getstring(info, sym("digest"), &description) != 0 || !description)
            description =
                dictionary_getsym(info, sym("digest"), &s) == 0 && s ? s->s_name : nullptr;
    }
    if (!description || !description[0])
        description = "No description available";
    // For a class "dial" with the digest "Output numbers" the hint reads "Output numbers. Click to
    // create an instance of the dial object".
    std::string text = description;
    text += proto ? ". Click to create a prototype instance of the "
                  : ". Click to create an "
                    "instance of the ";
    text += classname;
    text += " object";
    jclue_writetext(0, title.c_str(), text.c_str());
    return caption ? caption : action;
}

object *objectpalette_startup(object **palette, const t_rect *rect)
{
    // A second call answers the palette already made and ignores the rectangle.
    if (s_state.palette) {
        if (palette)
            *palette = &s_state.palette->ob;
        return s_state.palette->patcher;
    }
    // The classes the palette patcher makes by name.
    tab_initclass();
    mclass *c = palette_class();
    auto *x =
        c && palette_category_class() ? static_cast<t_objectpalette *>(object_alloc(c)) : nullptr;
    if (!x)
        return nullptr;
    // The fields palette_free reads are set before the first failure that can free the object.
    x->entrycount = 0;
    x->categories = linklist_new();
    x->all = x->recent = nullptr;
    x->shown = nullptr;
    x->patcher = x->tab = nullptr;
    x->restart = 1;
    x->lasttyped = 0;
    x->typedlen = 0;
    x->typed[0] = 0;
    x->protomode = 0;
    x->saved = nullptr;
    x->grid = {0, 0, 0, 0};
    // This order fixes the tab places: "All" at 0, "Recent" at 1.
    x->all = palette_category_find(x, sym("All"), true, 0);
    x->recent = palette_category_find(x, sym("Recent"), true, 0);
    x->current = sym("All");
    if (!x->all || !x->recent) {
        object_free(x);
        return nullptr;
    }
    // From here on, freeing the palette also takes it out of the state and off the symbol, which
    // the failure path below relies on.
    s_state.palette = x;
    sym("objectpalette")->s_thing = &x->ob;
    palettefiles_read(append_entry, x);
    palette_model model = palette_model_fromfile();
    // One nonzero side is enough to use the given rectangle: width 300 and height 0 is taken,
    // while a position with both sides 0 falls back to the model's.
    x->rect = rect && (rect->width != 0 || rect->height != 0) ? *rect : model.rect;
    x->spacing = model.spacing;
    x->color = s_state.color;
    // Runs after the files are read, because it walks the entries they put into "All". It also
    // appends the hidden prototype categories behind the visible ones, which keeps tab indexes and
    // category indexes equal.
    for (t_atom_long i = 0, n = linklist_getsize(x->all->entries); i < n; ++i) {
        auto *e = static_cast<dictionary *>(linklist_getindex(x->all->entries, i));
        if (symbol *action = palette_entry_action(e))
            palette_add_prototypes(x, action);
    }
    x->patcher = make_patcher(x);
    if (!x->patcher) {
        object_free(x);
        return nullptr;
    }
    palette_build(x, sym("All"));
    palette_make_tab(x);
    if (palette)
        *palette = &x->ob;
    return x->patcher;
}

bool objectpalette_open(const t_rect *rect, object **palette, object **patcher)
{
    object *p = objectpalette_startup(palette, rect);
    if (patcher)
        *patcher = p;
    return p != nullptr;
}

void objectpalette_definepreferences()
{
    preferences_define("objectpalette_bgcolor", "atom", "Object Palette Background Color", "rgba",
                       "Patching", 0, TYX_METHOD(bgcolor_get), TYX_METHOD(bgcolor_set), 0);
}

t_objectpalette *objectpalette_instance() { return s_state.palette; }

void objectpalette_setclock(uint32_t (*now)()) { s_state.now = now; }
void objectpalette_setmodifiers(t_atom_long (*mods)()) { s_state.mods = mods; }
void objectpalette_setclassinfo(dictionary *(*info)(symbol *)) { s_state.classinfo = info; }
// Without an installed clock the system's milliseconds are used; the modifiers below fall back in
// the same way.
uint32_t palette_now() { return s_state.now ? s_state.now() : systime_ms(); }
t_atom_long palette_modifiers()
{
    return s_state.mods ? s_state.mods() : jkeyboard_getcurrentmodifiers();
}
dictionary *palette_classinfo(symbol *classname)
{
    // With no hook there is no class information, and hints use the default description.
    return s_state.classinfo && classname ? s_state.classinfo(classname) : nullptr;
}

void palettes_init()
{
    tyx::patcher::set_class_setup(tyx::patcher::class_setup::objectpalette_preferences,
                                  objectpalette_definepreferences);
}

void palettes_putback()
{
    // Freed before the state is reset, since the reset drops the pointer. The reset also restores
    // the default colour and removes the hooks.
    if (s_state.palette)
        object_free(s_state.palette);
    s_state = palettes_state{};
}

} // namespace tyx::shell
