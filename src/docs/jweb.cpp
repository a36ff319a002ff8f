// The web-page box "jweb": its class, attributes and messages, loading and
// navigating, and what the bridge reports through its components.
#include <cstddef>
#include <cstring>

#include "docs/jweb_internal.h"
#include "docs/webcomponent.h"
#include "docs/webtext.h"
#include "platform/putback.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/critical.h"
#include "tyx/defer.h"
#include "tyx/dialogs.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "files/paths/searchpath_internal.h"

using tyx::docs::MyWebComponent;

namespace {

// Null until jweb_initclass has registered the class. While it is null, jweb_new makes no box;
// once it is set, a second call of jweb_initclass returns at once and registers nothing twice.
struct jweb_class_state {
    mclass *cls = nullptr;
} g_jweb;

symbol *sym(const char *s) { return gensym(s); }

// The callers keep i below linklist_getsize(x->components) and use the result without a null test.
MyWebComponent *component_at(t_jweb *x, t_atom_long i)
{
    return MyWebComponent::fromPointer(linklist_getindex(x->components, i));
}

// A text from the bridge as a symbol of at most the box's length, cut at a
// character boundary.
symbol *text_symbol(const char *text, size_t max = tyx::docs::k_textmax)
{
    // A null text becomes the empty symbol, so callers can store the result and read its s_name
    // without a check.
    return gensym(tyx::docs::utf8_cut(text ? text : "", max).c_str());
}

void redraw(t_jweb *x) { jbox_redraw(&x->j_box); }

// ---- the window title

void update_window_title(t_jweb *x)
{
    if (!x->patcher_title)
        return;
    // "#P" is the name under which the box finds its containing patcher. It stays null when the
    // lookup finds none, and then no window is touched.
    object *patcher = nullptr;
    object_obex_lookup(x, sym("#P"), reinterpret_cast<void **>(&patcher));
    if (!patcher)
        return;
    // With the prefix "Docs" and the page title "Intro" the window reads "Docs: Intro"; with an
    // empty or null prefix it reads "Intro".
    std::string title = x->title->s_name;
    if (x->patcher_title_prefix && x->patcher_title_prefix->s_name[0])
        title = std::string(x->patcher_title_prefix->s_name) + ": " + title;
    symbol *s = gensym(title.c_str());
    jpatcher_set_title(patcher, s);
    // The patcher's first view has a title attribute of its own, set to the same symbol. A patcher
    // without a view keeps just the title set above.
    if (object *view = jpatcher_get_firstview(patcher))
        object_attr_setsym(view, sym("title"), s);
}

// ---- what the bridge reports (the box comes first)

void on_title(void *box, const char *text)
{
    auto *x = static_cast<t_jweb *>(box);
    // Stored before anything else: update_window_title reads x->title, and on_history later
    // records the page under it.
    x->title = text_symbol(text);
    atom a;
    atom_setsym(&a, x->title);
    outlet_anything(x->out, sym("title"), 1, &a);
    update_window_title(x);
    // A page has loaded, so the program's window is embedded by now.
    jweb_replace_views(x);
}

// Sends the three counts as one "resource" message, in the order total, completed, failed. Nothing
// goes out unless the res_report attribute is on.
void on_resource(void *box, long total, long completed, long failed)
{
    auto *x = static_cast<t_jweb *>(box);
    if (!x->res_report)
        return;
    atom a[3];
    atom_setlong(a, total);
    atom_setlong(a + 1, completed);
    atom_setlong(a + 2, failed);
    outlet_anything(x->out, sym("resource"), 3, a);
}

// Records the visit and takes over the address as the history spells it. The entry gets the title
// the box holds now, which is empty if no title has come since jweb_read cleared it.
void on_history(void *box, const char *url)
{
    auto *x = static_cast<t_jweb *>(box);
    // Room for the "/" the history may add.
    t_jweb_history *e = jweb_history_add(
        x, tyx::docs::utf8_cut(url ? url : "", tyx::docs::k_textmax - 1).c_str(), x->title);
    if (!e)
        return;
    // Taken from the entry, not from the argument: jweb_history_add may have closed the address
    // with "/", and the box, its "url" message and the back stack must hold the same symbol.
    x->url = e->url;
    atom a;
    atom_setsym(&a, x->url);
    outlet_anything(x->out, sym("url"), 1, &a);
    redraw(x);
}

// A failed load puts back the address and title that jweb_read saved before it replaced them. A
// box that has loaded nothing before has null in both and keeps its current values.
void on_error(void *box, const char *description)
{
    auto *x = static_cast<t_jweb *>(box);
    if (x->prevurl)
        x->url = x->prevurl;
    if (x->prevtitle)
        x->title = x->prevtitle;
    redraw(x);
    atom a;
    atom_setsym(&a, text_symbol(description));
    outlet_anything(x->out, sym("error"), 1, &a);
}

void on_url(void *box, long flag, const char *text, const char *origin)
{
    jweb_tyxmessage(static_cast<t_jweb *>(box), flag, text, origin);
}

// ---- attributes

t_max_err attr_seturl(t_jweb *x, void *, t_atom_long argc, atom *argv)
{
    // An empty or missing value is ignored, so setting the attribute to "" does not clear the
    // page. Any other value loads through jweb_read, which stores x->url itself.
    symbol *s = argc > 0 && argv ? atom_getsym(argv) : nullptr;
    if (s && s->s_name[0])
        jweb_read(x, s);
    return 0;
}

t_max_err attr_setscrollbars(t_jweb *x, void *, t_atom_long argc, atom *argv)
{
    // Any nonzero number counts as on and is stored as 1; no argument means off. Views already
    // open follow at once.
    x->scrollbars = argc > 0 && argv && atom_getlong(argv) != 0 ? 1 : 0;
    for (t_atom_long i = 0; i < linklist_getsize(x->components); i++)
        component_at(x, i)->setScrollbars(x->scrollbars);
    return 0;
}

t_max_err attr_setautosize(t_jweb *x, void *, t_atom_long argc, atom *argv)
{
    x->autosize = argc > 0 && argv ? static_cast<char>(atom_getlong(argv)) : 0;
    // Margins are recorded at the moment autosizing goes on. Switching it off tells the components
    // nothing.
    if (x->autosize)
        for (t_atom_long i = 0; i < linklist_getsize(x->components); i++)
            component_at(x, i)->recordMargins();
    return 0;
}

// ---- messages

void jweb_readmsg(t_jweb *x, symbol *s) { jweb_read(x, s ? s : sym("")); }

// The dialog may wait: run from the main thread's low-priority queue.
void jweb_doreadfile(t_jweb *x, symbol *, int16_t argc, atom *argv)
{
    char name[TYX_PATH_CHARS] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    symbol *given = argc > 0 && argv ? atom_getsym(argv) : nullptr;
    char full[TYX_PATH_CHARS];
    // A name in the message is used as the full path and no dialog opens; without one the user
    // chooses the file.
    if (given && given->s_name[0]) {
        // The test is >= because strcpy also writes the closing zero: a name of exactly
        // sizeof(full) characters would run one byte over.
        if (std::strlen(given->s_name) >= sizeof(full))
            return;
        std::strcpy(full, given->s_name);
    } else {
        if (open_dialog(name, &path, &type, nullptr, 0) != 0)
            return;
        if (path_topathname(path, name, full) != 0)
            return;
    }
    char url[TYX_PATH_CHARS];
    // jweb_read expects an address, so the path is turned into a URL first. If that fails, the box
    // keeps its page.
    if (path_tourl(full, url) != 0)
        return;
    jweb_read(x, gensym(url));
}

void jweb_readfile(t_jweb *x, symbol *s, t_atom_long argc, atom *argv)
{
    // The count passed on is 1 or 0, whatever the message held, since jweb_doreadfile looks at the
    // first atom alone.
    defer_low(x, reinterpret_cast<method>(jweb_doreadfile), s, static_cast<int16_t>(argc > 0),
              argv);
}

void jweb_back(t_jweb *x) { jweb_operate(x, JWEB_OP_BACK); }
void jweb_forward(t_jweb *x) { jweb_operate(x, JWEB_OP_FORWARD); }
void jweb_reload(t_jweb *x) { jweb_operate(x, JWEB_OP_RELOAD); }

void jweb_gethistory(t_jweb *x) { jweb_history_get(x); }

void jweb_writehistory(t_jweb *x, symbol *s, t_atom_long argc, atom *argv)
{
    jweb_history_write(x, s, argc, argv);
}

t_max_err jweb_notify(t_jweb *x, symbol *s, symbol *msg, void *sender, void *data)
{
    // Acts on the box's own "hidden" attribute only when it has just been turned on and there are
    // views to hide. Whatever the message, it still goes on to jbox_notify below.
    if (msg == sym("attr_modified") && sender == x && data) {
        auto *name = static_cast<symbol *>(object_method(data, sym("getname")));
        if (name == sym("hidden") && x->j_box.b_hidden && linklist_getsize(x->components) > 0)
            jweb_operate(x, JWEB_OP_HIDE);
    }
    return jbox_notify(&x->j_box, s, msg, sender, data);
}

// ---- life

void *jweb_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!d || !g_jweb.cls)
        return nullptr;
    auto *x = static_cast<t_jweb *>(object_alloc(g_jweb.cls));
    if (!x)
        return nullptr;
    // These symbols and the components list must be in place before attr_dictionary_process runs:
    // the attribute setters walk the list, and jweb_read copies url and title into the "prev"
    // fields.
    x->url = x->title = sym("");
    x->components = linklist_new();
    x->patcher_title_prefix = sym("");
    if (jbox_new(&x->j_box, 0x143, argc, argv) != 0) {
        // A box no patcher holds: the class gives it up.
        object_free(x);
        return nullptr;
    }
    x->j_box.b_object = &x->j_box.b_ob;
    x->out = outlet_new(x, nullptr);
    x->rightmargin = x->bottommargin = 0;
    // With push at 1 the first page reported enters the back stack. A saved url read by
    // attr_dictionary_process finds no components yet and so waits in pendingurl.
    x->push = 1;
    // The box made from a dictionary is attached to itself (jbox_new), so
    // its own attribute changes reach its "notify".
    attr_dictionary_process(x, d);
    jbox_ready(&x->j_box);
    return x;
}

void jweb_free(t_jweb *x)
{
    // The views keep their components a while yet: they must not reach
    // this box again.
    for (t_atom_long i = 0; i < linklist_getsize(x->components); i++)
        component_at(x, i)->forgetBox();
    // Releases the list alone; the components in it live on with their views. This has to follow
    // forgetBox, which needs the list to reach them.
    linklist_chuck(x->components);
    x->components = nullptr;
    jweb_history_free(x);
    // The other object's "findmaster" attribute is cleared so that it does not keep a link to a
    // box that is going away.
    if (x->findmaster)
        object_attr_setobj(x->findmaster, sym("findmaster"), nullptr);
    x->findmaster = nullptr;
    sysmem_freeptr(x->findtext);
    x->findtext = nullptr;
    jbox_free(&x->j_box);
}

} // namespace

extern "C" {

// Starts a load: through the components when there are some, else by leaving the address in
// pendingurl. A null url changes nothing, which is how "back" on the oldest page ends without
// effect.
void jweb_read(t_jweb *x, symbol *url)
{
    if (!x || !url)
        return;
    if (url->s_name[0]) {
        // A step back or forward must not enter the stack as a new visit, so push is 0 for it and
        // the stack stays as it is when on_history reports the page. Any other load sets 1.
        x->push = (x->operation == JWEB_OP_BACK || x->operation == JWEB_OP_FORWARD) ? 0 : 1;
        // Saved for on_error, and before x->url is replaced. An empty address skips this, so the
        // last real page stays the one to return to.
        x->prevurl = x->url;
        x->prevtitle = x->title;
    }
    x->url = url;
    // The new page's title is unknown until on_title brings it; the old one must not be recorded
    // for the new address.
    x->title = sym("");
    if (linklist_getsize(x->components) == 0)
        x->pendingurl = url;
    else
        jweb_operate(x, JWEB_OP_NAVIGATE);
}

// Runs one operation over the box's components. Back and forward instead choose an address from
// the history and load it with jweb_read, which calls this method again with JWEB_OP_NAVIGATE.
void jweb_operate(t_jweb *x, char operation)
{
    const bool critical =
        operation == JWEB_OP_BACK || operation == JWEB_OP_FORWARD || operation == JWEB_OP_RELOAD;
    // The same condition guards critical_exit at the end. A return added in between would leave
    // the region held.
    if (critical)
        critical_enter(nullptr);
    // Kept for the nested call. On "back", the outer call sets JWEB_OP_BACK, jweb_read sees it and
    // sets push to 0, and the inner navigate then puts JWEB_OP_BACK back before the outer call
    // ends with JWEB_OP_NONE.
    char before = x->operation;
    x->operation = operation;
    if (operation == JWEB_OP_BACK || operation == JWEB_OP_FORWARD) {
        // One step of the box's own stack however many views show it: the
        // load that follows runs "navigate" over them all.
        symbol *to = operation == JWEB_OP_BACK ? jweb_history_back(x) : jweb_history_forward(x);
        jweb_read(x, to);
    } else {
        for (t_atom_long i = 0; i < linklist_getsize(x->components); i++) {
            MyWebComponent *c = component_at(x, i);
            switch (operation) {
            case JWEB_OP_NAVIGATE:
                c->navigate(x->url);
                break;
            case JWEB_OP_RELOAD:
                c->reload();
                break;
            case JWEB_OP_SHOW:
                c->makeVisible();
                break;
            case JWEB_OP_HIDE:
                c->makeInvisible();
                break;
            case JWEB_OP_FINDNEXT:
                c->searchNext(x->findtext);
                break;
            case JWEB_OP_FINDPREV:
                c->searchPrev(x->findtext);
                break;
            default:
                break;
            }
        }
    }
    x->operation = operation == JWEB_OP_NAVIGATE ? before : static_cast<char>(JWEB_OP_NONE);
    if (critical)
        critical_exit(nullptr);
}

void jweb_initclass(void)
{
    if (g_jweb.cls)
        return;
    mclass *c =
        class_new("jweb", reinterpret_cast<method>(jweb_new), reinterpret_cast<method>(jweb_free),
                  static_cast<t_atom_long>(sizeof(t_jweb)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    // jweb_new takes its settings from a dictionary in its arguments and returns null without one.
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    // Comes before the attributes: "ignoreclick" and "patching_rect" further down are given
    // properties here but are not added here.
    jbox_initclass(c, 0x102800);
    class_addmethod(c, reinterpret_cast<method>(jweb_readmsg), "read", A_DEFSYM, 0);
    class_addmethod(c, reinterpret_cast<method>(jweb_readfile), "readfile", A_GIMME, 0);
    class_addmethod(c, reinterpret_cast<method>(jweb_back), "back", 0);
    class_addmethod(c, reinterpret_cast<method>(jweb_forward), "forward", 0);
    class_addmethod(c, reinterpret_cast<method>(jweb_reload), "reload", 0);
    class_addmethod(c, reinterpret_cast<method>(jweb_gethistory), "gethistory", 0);
    class_addmethod(c, reinterpret_cast<method>(jweb_writehistory), "writehistory", A_GIMME, 0);
    class_addmethod(c, reinterpret_cast<method>(jweb_notify), "notify", A_CANT, 0);
    jweb_addviewmethods(c);

    // Values are passed as text to be parsed, so labels with spaces carry inner quotes to stay one
    // symbol.
    auto parse = [c](const char *attr, const char *what, const char *type, const char *text) {
        class_attr_addattr_parse(c, attr, what, sym(type), 0, text);
    };
    // A null setter means the value is stored straight at the offset; a setter is given where a
    // change must also reach the components or start a load.
    auto add = [c](const char *name, const char *type, method set, size_t offset) {
        class_addattr(
            c, attr_offset_new(name, sym(type), 0, nullptr, set, static_cast<t_atom_long>(offset)));
    };
    add("autosize", "char", reinterpret_cast<method>(attr_setautosize), offsetof(t_jweb, autosize));
    parse("autosize", "category", "symbol", "Appearance");
    parse("autosize", "label", "symbol", "\"Autosize to Containing View\"");
    parse("autosize", "style", "symbol", "onoff");
    parse("autosize", "default", "char", "0");
    parse("autosize", "save", "long", "1");
    add("scrollbars", "char", reinterpret_cast<method>(attr_setscrollbars),
        offsetof(t_jweb, scrollbars));
    parse("scrollbars", "category", "symbol", "Appearance");
    parse("scrollbars", "label", "symbol", "\"Enable Scrollbars\"");
    parse("scrollbars", "style", "symbol", "onoff");
    parse("scrollbars", "default", "char", "0");
    parse("scrollbars", "save", "long", "1");
    add("patcher_title", "char", nullptr, offsetof(t_jweb, patcher_title));
    parse("patcher_title", "category", "symbol", "Appearance");
    parse("patcher_title", "invisible", "long", "1");
    add("patcher_title_prefix", "symbol", nullptr, offsetof(t_jweb, patcher_title_prefix));
    parse("patcher_title_prefix", "category", "symbol", "Appearance");
    parse("patcher_title_prefix", "invisible", "long", "1");
    add("res_report", "char", nullptr, offsetof(t_jweb, res_report));
    parse("res_report", "label", "symbol", "\"Report Resource Loading\"");
    parse("res_report", "style", "symbol", "onoff");
    parse("res_report", "default", "char", "0");
    parse("res_report", "save", "long", "1");
    add("enablefind", "char", nullptr, offsetof(t_jweb, enablefind));
    parse("enablefind", "invisible", "long", "1");
    add("url", "symbol", reinterpret_cast<method>(attr_seturl), offsetof(t_jweb, url));
    parse("url", "label", "symbol", "\"Current URL\"");
    parse("url", "default", "symbol", "\"\"");
    // The address is saved with the box, and reading it back through attr_seturl loads the page
    // again.
    parse("url", "save", "long", "1");
    parse("ignoreclick", "invisible", "long", "1");
    parse("patching_rect", "default", "float64", "0. 0. 320. 240.");

    // An unregistered class is freed and g_jweb.cls stays null, so a later call can try again.
    if (class_register(sym("box"), c) != 0) {
        class_free(c);
        return;
    }
    g_jweb.cls = c;
    // History entries are objects of their own class, which must exist before the first page is
    // recorded.
    jweb_history_init();
}

} // extern "C"

namespace tyx::docs {

// The bridge's reports reach the box through these.
box_callbacks jweb_callbacks() { return {on_title, on_resource, on_history, on_error, on_url}; }

void register_box_callbacks(TyxWeb *web)
{
    box_callbacks c = jweb_callbacks();
    web->setTitleCallback(c.title);
    web->setResourceCallback(c.resource);
    web->setHistoryCallback(c.history);
    web->setErrorCallback(c.error);
    web->setTyxUrlCallback(c.url);
}

mclass *jweb_class() { return g_jweb.cls; }

void jweb_putback() { tyx::putback(g_jweb); }

} // namespace tyx::docs
