// The documentation window: one shared window (or a new one on request)
// made of a locked patcher with a web-page box under a search field, which
// keeps a place per kind of page, answers the browser commands of its
// toolbar and menus, and shows the result page of a search typed into its
// field.
#include "docs/docwindow_internal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "docs/refpage_internal.h"
#include "docs/searchentry_internal.h"
#include "docs/searchpage_internal.h"
#include "files/paths/searchpath_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "kernel/atoms/strutil_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

using namespace tyx::docs;

namespace tyx::docs {
// No slash at the end: docwindow_webaddress adds a path that begins with one.
const char *const k_docsite = TYX_MAKER_SITE "/docs";
}

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The state shared by all documentation windows. While cls is null docwindow_new makes nothing;
// shared is the window that later requests reuse, and docwindow_free clears it when that window
// goes.
struct window_state {
    mclass *cls = nullptr;
    t_docwindow *shared = nullptr;
};
window_state s_window;

using command_fn = t_max_err (*)(t_docwindow *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
using enabler_fn = t_atom_long (*)(t_docwindow *x, symbol *s);

// A missing or empty style means "document", so a window made or reused by docwindow_new has a
// named style.
symbol *style_or_document(symbol *style)
{
    return style && style->s_name[0] ? style : sym("document");
}

// Asks the box a yes or no question that it answers through a pointer. The flag starts at 0, so a
// missing box, or one without such a method, counts as no.
bool box_answers(object *box, const char *query)
{
    t_atom_long flag = 0;
    if (box && zgetfn(box, sym(query)))
        object_method(box, sym(query), &flag);
    return flag != 0;
}

// Read from the web box and not from x->url, which holds the page last asked for through
// docwindow_new or docwindow_show.
std::string web_url(t_docwindow *x)
{
    symbol *u = x->webbox ? object_attr_getsym(x->webbox, sym("url")) : nullptr;
    return u ? u->s_name : "";
}

// The window's rectangle stored as its style's; a style outside the table
// is stored, and kept, as "search".
void store_rect(t_docwindow *x)
{
    symbol *style = x->style;
    bool known = !style || style == sym("document") || style == sym("toc") ||
                 style == sym("tutorial") || style == sym("reference");
    // Done before the view is looked at, so the style is renamed even when there is no rectangle
    // to store.
    if (!known)
        x->style = sym("search");
    if (!x->view)
        return;
    // The count and the pointer offer the local array for the answer; fewer than four values are
    // no rectangle, and nothing is stored.
    t_atom_long n = 4;
    atom a[4];
    atom *ap = a;
    if (object_attr_getvalueof(x->view, sym("rect"), &n, &ap) != 0 || n < 4)
        return;
    double r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = atom_getfloat(a + i);
    docstyle_store(x->style, r);
}

// The locked patcher of the window, made from its attribute text, with the
// window attached to it so that it hears the patcher's "free".
object *make_patcher(t_docwindow *x)
{
    double bg[4];
    // Fills both x->rect and the background colour. make_boxes later lays the boxes out from
    // x->rect, so the patcher has to be made first.
    docstyle_take(x->style, x->rect, bg);
    char text[512];
    std::snprintf(text, sizeof text,
                  "@defrect %.6f %.6f %.6f %.6f @title Documentation @bgcolor %.6f %.6f %.6f %.6f "
                  "@presentation 0 @toolbarid docwindow",
                  x->rect[0], x->rect[1], x->rect[2], x->rect[3], bg[0], bg[1], bg[2], bg[3]);
    t_atom_long ac = 0;
    atom *av = nullptr;
    atom_setparse(&ac, &av, text);
    dictionary *d = dictionary_new();
    if (d && av)
        attr_args_dictionary(d, static_cast<int16_t>(ac), av);
    // Freed before the dictionary is checked, so the parsed atoms are released on the failing path
    // as well.
    sysmem_freeptr(av);
    if (!d)
        return nullptr;
    atom a;
    atom_setobj(&a, d);
    auto *p = static_cast<object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &a));
    // The dictionary is only the patcher's argument and is freed here whether or not a patcher
    // came of it.
    object_free(d);
    if (!p)
        return nullptr;
    object_attr_setlong(p, sym("locked"), 1);
    object_attr_setlong(p, sym("enablehscroll"), 0);
    object_attr_setlong(p, sym("enablevscroll"), 0);
    object_attach_byptr_register(x, p, sym("nobox"));
    return p;
}

void make_boxes(t_docwindow *x, symbol *url)
{
    // The rectangle is left, top, width and height. At 800 by 600 the web box gets 0, 24, 800, 576
    // and the search field 1, 1, 798, 22, inside the strip of 24 left free above the page.
    double w = x->rect[2], h = x->rect[3];
    // The address is the box's attribute, not part of its text, so that one
    // holding spaces, quotes or "@" stays one address.
    x->webbox = static_cast<object *>(newobject_sprintf(
        x->patcher,
        "@tyxclass jweb @patching_rect %.2f %.2f %.2f %.2f @scrollbars 1 @mirroractive 1 "
        "@patcher_title 1 @patcher_title_prefix Documentation @enablefind 1",
        0.0, 24.0, w, h - 24));
    if (x->webbox)
        object_attr_setsym(x->webbox, sym("url"), url);
    symbol *font = preferences_getsym("system_fontname");
    // Quoted, so that a font name with spaces stays one value in the box's text.
    std::string quoted = quotestring(font && font->s_name[0] ? font->s_name : "Arial");
    x->searchentry = static_cast<object *>(newobject_sprintf(
        x->patcher,
        "@tyxclass searchentry @emptytext \"Search Documentation\" @patching_rect %.6f %.6f %.6f "
        "%.6f @fontname %s @fontsize 11.6 @output_on_keypress 0 @repetitious 1",
        1.0, 1.0, w - 2, 22.0, quoted.c_str()));
    // The attachment brings the field's "searchtext" and "free" to docwindow_notify. The web box
    // is not attached.
    if (x->searchentry)
        object_attach_byptr_register(x, x->searchentry, sym("box"));
}

// Called when the view's rectangle changes. At 1000 by 700 the page gets 0, 24, 1000, 676 and the
// field the whole strip, 0, 0, 1000, 24. Without a view, or with fewer than four values, the
// layout stays as it was.
void resize(t_docwindow *x)
{
    t_atom_long n = 4;
    atom a[4];
    atom *ap = a;
    if (!x->view || object_attr_getvalueof(x->view, sym("rect"), &n, &ap) != 0 || n < 4)
        return;
    for (int i = 0; i < 4; ++i)
        x->rect[i] = atom_getfloat(a + i);
    double w = x->rect[2], h = x->rect[3];
    t_rect web = {0, 24, w, h - 24}, field = {0, 0, w, 24};
    if (x->webbox)
        jbox_set_rect_for_view(reinterpret_cast<t_jbox *>(x->webbox), x->view, &web);
    if (x->searchentry)
        jbox_set_rect_for_view(reinterpret_cast<t_jbox *>(x->searchentry), x->view, &field);
}

// The window lets go of what it heard; the view, which outlives it while its
// patcher frees it, no longer asks it as its owner.
void forget_clients(t_docwindow *x)
{
    // The owner is cleared only while it is still this window; an owner set by something else is
    // left in place.
    if (x->view && object_attr_getobj(x->view, sym("owner")) == &x->ob)
        object_attr_setobj(x->view, sym("owner"), nullptr);
    // x->patcher must still be set here, or the window would stay attached to it; the callers
    // clear it afterwards. The web box is missing from the list because it was never attached.
    for (object *o : {x->patcher, x->view, x->searchentry})
        if (o)
            object_detach_byptr(x, o);
    x->view = x->searchentry = x->webbox = nullptr;
}

// ---- commands

t_max_err to_webbox(t_docwindow *x, const char *message)
{
    // A window without its web box ignores the command and still reports success.
    if (x->webbox)
        object_method(x->webbox, sym(message));
    return 0;
}

t_max_err cmd_back(t_docwindow *x, symbol *, t_atom_long, atom *, atom *)
{
    return to_webbox(x, "back");
}
t_max_err cmd_fwd(t_docwindow *x, symbol *, t_atom_long, atom *, atom *)
{
    return to_webbox(x, "forward");
}
t_max_err cmd_find(t_docwindow *x, symbol *, t_atom_long argc, atom *argv, atom *)
{
    // The view does the finding, with the command's own arguments, but only when there is a page
    // to search.
    if (x->webbox && x->view)
        object_method_typed(x->view, sym("rawfind"), argc, argv, nullptr);
    return 0;
}
t_max_err cmd_home(t_docwindow *, symbol *, t_atom_long, atom *, atom *)
{
    // The object bound to the symbol "tyx" carries the message; with none bound the command does
    // nothing.
    if (object *options = sym("tyx")->s_thing)
        object_method_typed(options, sym("docintro"), 0, nullptr, nullptr);
    return 0;
}
t_max_err cmd_related(t_docwindow *x, symbol *, t_atom_long, atom *, atom *)
{
    related_menu(x);
    return 0;
}
t_max_err cmd_patch(t_docwindow *x, symbol *, t_atom_long, atom *, atom *)
{
    related_openpatch(x);
    return 0;
}
t_max_err cmd_web(t_docwindow *x, symbol *, t_atom_long, atom *, atom *)
{
    std::string address = docwindow_webaddress(web_url(x));
    object *options = sym("tyx")->s_thing;
    // The address is empty for a page that is not a local file under a "docs" folder, and then no
    // browser is started.
    if (address.empty() || !options)
        return 0;
    atom a;
    atom_setsym(&a, sym(address.c_str()));
    object_method_typed(options, sym("launchbrowser"), 1, &a, nullptr);
    return 0;
}
template <const char *Message>
t_max_err cmd_edit(t_docwindow *x, symbol *, t_atom_long, atom *, atom *)
{
    return to_webbox(x, Message);
}

t_atom_long en_back(t_docwindow *x, symbol *) { return box_answers(x->webbox, "canback"); }
t_atom_long en_fwd(t_docwindow *x, symbol *) { return box_answers(x->webbox, "canforward"); }
t_atom_long en_always(t_docwindow *, symbol *) { return 1; }
t_atom_long en_webbox(t_docwindow *x, symbol *) { return x->webbox != nullptr; }
t_atom_long en_related(t_docwindow *x, symbol *) { return x->webbox && related_index_exists(); }
t_atom_long en_patch(t_docwindow *x, symbol *) { return related_canopenpatch(x); }
t_atom_long en_web(t_docwindow *x, symbol *)
{
    return web_url(x).find("file://") != std::string::npos;
}
template <const char *Query> t_atom_long en_edit(t_docwindow *x, symbol *)
{
    return box_answers(x->webbox, Query);
}

// Named arrays, because a string literal can't be a template argument. Each one picks the message
// that an instance of cmd_edit or en_edit sends to the web box.
constexpr char k_bcut[] = "bcut", k_bcopy[] = "bcopy", k_bpaste[] = "bpaste",
               k_selectall[] = "selectall";
constexpr char k_cancut[] = "cancut", k_cancopy[] = "cancopy", k_canpaste[] = "canpaste",
               k_canselectall[] = "canselectall";

struct command_def {
    const char *name;
    command_fn handler;
    enabler_fn enabler;
};
// docwindow_initclass registers every row, so a new command needs its handler, its enabler and a
// row here.
const command_def k_commands[] = {
    {"browser_back", cmd_back, en_back},
    {"browser_fwd", cmd_fwd, en_fwd},
    {"find", cmd_find, en_always},
    {"browser_home", cmd_home, en_webbox},
    {"browser_related", cmd_related, en_related},
    {"browser_patch", cmd_patch, en_patch},
    {"browser_web", cmd_web, en_web},
    {"cut", cmd_edit<k_bcut>, en_edit<k_cancut>},
    {"copy", cmd_edit<k_bcopy>, en_edit<k_cancopy>},
    {"paste", cmd_edit<k_bpaste>, en_edit<k_canpaste>},
    {"selectall", cmd_edit<k_selectall>, en_edit<k_canselectall>},
};

// ---- messages

t_atom_long docwindow_updatecommand(t_docwindow *x, symbol *cmd, t_atom_long *handled)
{
    // Every command is marked as handled, even one that is disabled; the result alone tells
    // whether it may be used.
    if (handled)
        *handled = 1;
    return object_commandenabled(x, cmd);
}

void docwindow_notify(t_docwindow *x, symbol *, symbol *msg, void *sender, void *data)
{
    if (msg == sym("free")) {
        // The patcher is going first and takes the window with it. The rectangle is stored while
        // the view is still known, since forget_clients drops it. x->patcher is cleared before the
        // window is freed, so that docwindow_free does not free the patcher a second time; its own
        // store_rect then finds no view and stores no rectangle.
        if (sender == x->patcher) {
            store_rect(x);
            forget_clients(x);
            x->patcher = nullptr;
            object_free(x);
        } else if (sender == x->searchentry) {
            object_detach_byptr(x, x->searchentry);
            x->searchentry = nullptr;
        } else if (sender == x->view) {
            object_detach_byptr(x, x->view);
            x->view = nullptr;
        }
        return;
    }
    // Only the view's own rectangle matters; changes to its other attributes fall through and are
    // ignored.
    if (msg == sym("attr_modified") && sender && sender == x->view && data &&
        tyx::attrs::ask_name(data) == sym("rect")) {
        resize(x);
        return;
    }
    if (msg == sym("searchtext") && sender == x->searchentry) {
        auto *text = static_cast<symbol *>(data);
        // An empty search leaves the present page in place.
        if (text && text->s_name[0])
            docwindow_generate_result_page(x, text);
    }
}

// Here the window goes first and takes its patcher along. It detaches and clears x->patcher before
// freeing the patcher, so the patcher's "free" does not come back to docwindow_notify and free the
// window again. The patcher is missing when docwindow_notify began the freeing or when none could
// be made.
void docwindow_free(t_docwindow *x)
{
    store_rect(x);
    if (object *p = x->patcher) {
        forget_clients(x);
        x->patcher = nullptr;
        object_free(p);
    }
    // A window made on request was never the shared one, so its end leaves the shared window in
    // use.
    if (s_window.shared == x)
        s_window.shared = nullptr;
}

} // namespace

extern "C" {

// Shows a page in the shared window, or makes a window when there is none or a new one is asked
// for. Returns null when the class, the object or its patcher can't be made. A missing web box or
// view does not count as failure.
t_docwindow *docwindow_new(symbol *page, symbol *style, t_atom_long newwindow)
{
    if (!s_window.cls)
        return nullptr;
    // The compatibility page that replaced every page on one old system
    // version is never chosen: no system this runs on is in its range.
    symbol *url = docwindow_url(page);
    if (!newwindow && s_window.shared) {
        t_docwindow *x = s_window.shared;
        // Stored before the style changes, so that the present rectangle is kept under the old
        // style and not the new one. The reused window is not moved to the new style's place.
        store_rect(x);
        x->style = style_or_document(style);
        if (x->patcher)
            object_method(x->patcher, sym("vis"));
        x->url = url;
        if (x->webbox) {
            atom a;
            atom_setsym(&a, url);
            object_method_typed(x->webbox, sym("read"), 1, &a, nullptr);
        }
        return x;
    }
    auto *x = static_cast<t_docwindow *>(object_alloc(s_window.cls));
    if (!x)
        return nullptr;
    // Has to come before make_patcher, which takes the window's place and colour from the styles.
    docstyles_readonce();
    x->style = style_or_document(style);
    x->url = url;
    x->patcher = make_patcher(x);
    if (!x->patcher) {
        object_free(x);
        return nullptr;
    }
    // Shown as its own window by the locked-patcher window of the console
    // (not here yet): until then "vis" makes no view and the window stays
    // headless, its boxes working all the same.
    object_method(x->patcher, sym("vis"));
    make_boxes(x, url);
    // There may be no view; the window then has no owner to set, and resize and store_rect pass
    // over it.
    if ((x->view = jpatcher_get_firstview(x->patcher))) {
        object_attach_byptr_register(x, x->view, sym("nobox"));
        object_attr_setobj(x->view, sym("owner"), &x->ob);
    }
    // Set only once the window is complete, so a failed attempt is never offered for reuse.
    if (!newwindow)
        s_window.shared = x;
    return x;
}

void docwindow_initclass(void)
{
    // A second call changes nothing, so the class is registered only once.
    if (s_window.cls)
        return;
    mclass *c = class_new("docwindow", reinterpret_cast<method>(docwindow_new),
                          reinterpret_cast<method>(docwindow_free), sizeof(t_docwindow), nullptr,
                          A_CANT, 0);
    if (!c)
        return;
    class_addmethod(c, reinterpret_cast<method>(docwindow_notify), "notify", A_CANT, 0);
    class_addmethod(c, reinterpret_cast<method>(docwindow_updatecommand), "updatecommand", A_CANT,
                    0);
    for (const command_def &d : k_commands)
        class_addcommand(c, reinterpret_cast<method>(d.handler),
                         reinterpret_cast<method>(d.enabler), nullptr, d.name);
    if (class_register(sym("nobox"), c) != 0) {
        // cls stays null after a failed registration, so docwindow_new keeps returning null and a
        // later call here tries again.
        class_free(c);
        return;
    }
    s_window.cls = c;
    for (const char *s :
         {"document", "toc", "tutorial", "reference", "search", "free", "searchtext"})
        sym(s);
    // docs_init also registers this as the window's start-up step, so the styles can be set up
    // before the class is made.
    docstyles_init();
    searchentry_initclass();
    sqlite_initclass();
    related_build();
}

} // extern "C"

namespace tyx::docs {

mclass *docwindow_class() { return s_window.cls; }

t_docwindow *docwindow_shared() { return s_window.shared; }

// Turns a page name into an address. Null gives the empty symbol, a name that already holds "://"
// comes back unchanged, and anything else is converted as a file path, with the empty symbol again
// if that fails.
symbol *docwindow_url(symbol *page)
{
    if (!page)
        return sym("");
    if (std::strstr(page->s_name, "://"))
        return page;
    // A percent escape writes one character as three, hence the factor.
    char url[TYX_PATH_CHARS * 3];
    if (path_tourl(page->s_name, url) != 0)
        return sym("");
    return sym(url);
}

std::string docwindow_webaddress(const std::string &url)
{
    if (url.find("file://") == std::string::npos)
        return "";
    size_t docs = url.rfind("/docs/");
    if (docs == std::string::npos)
        return "";
    // Skips five of the six characters of "/docs/" and so keeps its last slash. A url ending in
    // "/docs/reference/cycle.tyxref.xml" gives "/reference/cycle.tyxref.xml"; the next step leaves
    // "/reference/cycle.tyxref", the one after it "/reference/cycle", and ".html" is added at the
    // end. The last "/docs/" counts, so a folder of that name higher up does no harm.
    std::string rest = url.substr(docs + 5);
    size_t xml = rest.find(".xml");
    if (xml != std::string::npos)
        rest.resize(xml);
    size_t dot = rest.rfind('.');
    // Only a dot in the last part of the path is an extension: "/v2.0/intro" keeps its dot.
    if (dot != std::string::npos && dot > rest.rfind('/'))
        rest.resize(dot);
    return std::string(k_docsite) + rest + ".html";
}

void docwindow_show(t_docwindow *x, symbol *url)
{
    if (!x || !url)
        return;
    x->url = url;
    // Sets the attribute, as make_boxes does, where docwindow_new sends "read" to a window it
    // reuses. The style and the stored rectangle are not touched.
    if (x->webbox)
        object_attr_setsym(x->webbox, sym("url"), url);
}

void docwindow_putback()
{
    docstyles_putback();
    related_putback();
    docwindow_search_putback();
    // Forgets the class and the shared window without freeing either, so docwindow_new makes
    // nothing until docwindow_initclass has run again.
    tyx::putback(s_window);
}

} // namespace tyx::docs
