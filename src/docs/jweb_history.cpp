// The browsing history of a web-page box: the list of pages it showed, the
// stack "back" and "forward" move through, and the history file.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "docs/jweb_history_internal.h"
#include "docs/jweb_internal.h"
#include "files/paths/path_internal.h"
#include "files/xml/xmltree_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dialogs.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"
#include "tyx/systimer.h"
#include "tyx/xmltree.h"

namespace {

constexpr t_fourcc k_text = 0x54455854; // 'TEXT'

// Null until jweb_history_init succeeds. history_new makes no entry before that, and
// jweb_history_add then returns null.
struct history_class_state {
    mclass *cls = nullptr;
} g_history;

symbol *sym(const char *s) { return gensym(s); }

void *history_new(symbol *, t_atom_long, atom *)
{
    auto *e = static_cast<t_jweb_history *>(g_history.cls ? object_alloc(g_history.cls) : nullptr);
    if (!e)
        return nullptr;
    e->url = e->title = sym("");
    // Starts at 0 because jweb_history_add counts the visit itself: a new entry leaves it with 1.
    e->views = 0;
    e->last_access = 0;
    return e;
}

// An entry holds nothing of its own to free.
void history_free(t_jweb_history *) {}

// Keeps the stack of addresses with the latest at index 0; stackpos is the index of the page on
// show. The stack holds symbols, which it does not own, so items are taken out without being
// freed.
void push(t_jweb *x, symbol *url)
{
    if (!x->stack)
        x->stack = linklist_new();
    if (!x->stack) {
        post("NO HISTORYSTACK!");
        return;
    }
    // With C, B, A on the stack and stackpos 2 the box shows A. A visit to D drops C and B, brings
    // stackpos to 0 and leaves D, A.
    if (x->push) {
        // The pages ahead of where the box stands go, as in a browser.
        while (x->stackpos > 0) {
            linklist_chuckindex(x->stack, 0);
            x->stackpos--;
        }
        // Loading the page already on top, as a reload does, adds no second copy. Symbols with the
        // same text are the same pointer, so comparing pointers is enough.
        if (linklist_getsize(x->stack) == 0 || linklist_getindex(x->stack, 0) != url)
            linklist_insertindex(x->stack, url, 0);
    }
    // A 0 set for a back or forward step holds for one report; the next page counts as a new visit
    // unless jweb_read says otherwise.
    x->push = 1;
}

// Makes the parents first, then the folder itself. If only /a exists, a call for /a/b/c makes /a/b
// and then /a/b/c. An empty name counts as done, so callers must test for it themselves.
bool make_folders(const std::string &posix)
{
    if (posix.empty() || tyx::files::posix_isdir(posix))
        return true;
    std::string parent = tyx::files::posix_parent(posix);
    // A parent equal to the name itself marks the top of the tree and ends the recursion.
    if (parent != posix && !make_folders(parent))
        return false;
    // Another process may make the folder between the test above and this call, so EEXIST is fine
    // as long as a folder stands there. Mode 0700 keeps it to its owner.
    return mkdir(posix.c_str(), 0700) == 0 || (errno == EEXIST && tyx::files::posix_isdir(posix));
}

// A file name that stays inside the history folder: one component, not "."
// or "..".
bool plain_name(const char *name)
{
    return name[0] && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

// The full name of the history file the arguments choose (a dialog without
// a name); false when there is none.
bool choose_file(t_jweb *x, t_atom_long argc, atom *argv, bool saving, std::string &full)
{
    char name[TYX_PATH_CHARS] = "";
    char buf[TYX_PATH_CHARS];
    if (argc > 0 && argv && atom_gettype(argv) == A_SYM) {
        // The two reserved words stand for fixed file names. They are compared first; any other
        // name has to pass plain_name, so it cannot lead out of the history folder.
        const char *given = atom_getsym(argv)->s_name;
        if (std::strcmp(given, "_default") == 0)
            given = "jweb_history.xml";
        else if (std::strcmp(given, "_documentation") == 0)
            given = "jweb_documentation_history.xml";
        else if (!plain_name(given)) {
            object_error(x, "history file name \"%s\" must be a name without a folder", given);
            return false;
        }
        // Bounds the copy into name below. A longer name fails without a message.
        if (std::strlen(given) >= TYX_FILENAME_CHARS)
            return false;
        if (!saving) {
            // A history to read may lie anywhere along the search path.
            std::strcpy(name, given);
            int16_t path = 0;
            t_fourcc type = 0;
            // The search may change name and set path, and both then go into the full name. If
            // nothing is found, reading falls through to the history folder, where saving goes
            // directly.
            if (locatefile_extended(name, &path, &type, &k_text, 1) == 0 &&
                path_topathname(path, name, buf) == 0) {
                full = buf;
                return true;
            }
        }
        int16_t folder = jweb_history_getpath();
        if (!folder || path_topotentialname(folder, given, buf, 0) != 0) {
            // Only a failed read is reported here. When the folder itself is the trouble,
            // jweb_history_getpath has already posted its own error.
            if (!saving)
                object_error(x, "could not find specified history file");
            return false;
        }
        full = buf;
        return true;
    }
    // Without a name the user chooses. A cancelled or failed dialog returns false with no message,
    // and full is left untouched.
    int16_t path = 0;
    t_fourcc type = 0;
    if (saving) {
        std::strcpy(name, "jweb_history.xml");
        if (saveasdialog_extended(name, &path, &type, &k_text, 1) != 0)
            return false;
    } else if (open_dialog(name, &path, &type, &k_text, 1) != 0) {
        return false;
    }
    if (path_topathname(path, name, buf) != 0)
        return false;
    full = buf;
    return true;
}

// Control characters cannot stand in an XML file: a history entry keeps its
// text readable by writing them as spaces.
std::string xml_safe(const char *text)
{
    std::string s = text ? text : "";
    // The cast to unsigned char matters: where char is signed, the bytes of a UTF-8 letter above
    // 0x7F are negative and would pass as control characters. Tab, line feed and carriage return
    // are allowed in XML and stay.
    for (char &c : s)
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
            c = ' ';
    return s;
}

// On success the element owns the attribute. One it does not take is freed here, and the element
// goes without it.
void set_attribute(t_xmltree_document *doc, t_xmltree_element *e, const char *name,
                   const std::string &value)
{
    t_xmltree_attribute *a = xmltree_document_createattribute(doc, sym(name));
    if (!a)
        return;
    xmltree_node_setnodevalasstring(&a->a_node, value.c_str());
    if (xmltree_element_setattributenode(e, a) != 0)
        object_free(a);
}

// A missing or unreadable attribute gives an empty string. The text buffer is handed to the caller
// of xmltree_node_getnodevalasstring, so it is copied and then freed here.
std::string attribute_text(t_xmltree_element *e, const char *name)
{
    t_xmltree_attribute *a = xmltree_element_getattributenode(e, sym(name));
    if (!a)
        return {};
    char *t = nullptr;
    t_atom_long size = 0;
    if (xmltree_node_getnodevalasstring(&a->a_node, &size, &t) != 0 || !t)
        return {};
    std::string s(t);
    sysmem_freeptr(t);
    return s;
}

// A decimal number of the file, kept to the range given.
long long attribute_number(t_xmltree_element *e, const char *name, long long low, long long high)
{
    std::string t = attribute_text(e, name);
    // Text that is no number, or is empty, gives 0. One too large for long long is held at its
    // limit by strtoll and then clamped: "99999999999" with a high of INT32_MAX gives 2147483647.
    return std::clamp<long long>(std::strtoll(t.c_str(), nullptr, 10), low, high);
}

// Builds the whole document in memory, one element for each history entry in list order, and then
// writes it out. Runs directly for a named file or from the low-priority queue for the dialog.
void dowrite(t_jweb *x, symbol *, int16_t argc, atom *argv)
{
    // Tested again although jweb_history_write has done so: a deferred write runs later, when the
    // list may be gone.
    if (!x->history)
        return;
    std::string full;
    if (!choose_file(x, argc, argv, true, full))
        return;
    if (full.size() >= TYX_FILENAME_CHARS) {
        object_error(x, "history file name too long: %s", full.c_str());
        return;
    }
    t_xmltree_document *doc = xmltree_document_new();
    if (!doc) {
        object_error(x, "could not create new XML document");
        return;
    }
    xmltree_document_createheader(doc, sym("utf-8"));
    t_xmltree_element *root = xmltree_document_createelement(doc, sym("jweb_history"));
    // Once appended, root belongs to the document and goes with it. Until then it must be freed by
    // hand, as in the branch below.
    if (root && xmltree_node_appendchild(&doc->d_node, &root->e_node) == 0) {
        for (t_atom_long i = 0; i < linklist_getsize(x->history); i++) {
            auto *h = static_cast<t_jweb_history *>(linklist_getindex(x->history, i));
            t_xmltree_element *e = xmltree_document_createelement(doc, sym("history_entry"));
            if (!e)
                continue;
            set_attribute(doc, e, "url", xml_safe(h->url->s_name));
            set_attribute(doc, e, "title", xml_safe(h->title->s_name));
            set_attribute(doc, e, "views", std::to_string(h->views));
            // The cast writes times above INT32_MAX as negative numbers: 3000000000 becomes
            // -1294967296, which jweb_history_readbuffer turns back into 3000000000.
            set_attribute(doc, e, "last_access",
                          std::to_string(static_cast<int32_t>(h->last_access)));
            // The same ownership rule as for root: an entry the tree did not take is freed here.
            if (xmltree_node_appendchild(&root->e_node, &e->e_node) != 0)
                object_free(e);
        }
    } else if (root) {
        object_free(root);
    }
    atom a;
    atom_setsym(&a, gensym(full.c_str()));
    xmltree_document_write(doc, nullptr, 1, &a);
    object_free(doc);
}

} // namespace

extern "C" {

void jweb_history_init(void)
{
    sym("_default");
    sym("_documentation");
    sym("jweb_history");
    // Allows repeated calls: a class already registered is kept.
    if (g_history.cls)
        return;
    mclass *c = class_new("jweb_history", reinterpret_cast<method>(history_new),
                          reinterpret_cast<method>(history_free),
                          static_cast<t_atom_long>(sizeof(t_jweb_history)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    // "nobox" is the namespace jweb_history_add names when it makes an entry; the two must agree.
    if (class_register(sym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    g_history.cls = c;
}

// Records a visit and returns the entry, or null for an empty address or a failure. An address has
// one entry: a repeated visit moves it to the front, raises its count and renews its title and
// time. The entry stays owned by the list.
t_jweb_history *jweb_history_add(t_jweb *x, const char *url, symbol *title)
{
    if (!x || !url || !url[0])
        return nullptr;
    // A scheme and host alone hold two slashes and get a third at the end, so a site's root has
    // one spelling and one entry. Text with three slashes, or ending in one, stays as given.
    std::string text = url;
    // A site's root is recorded with its closing "/".
    if (std::count(text.begin(), text.end(), '/') < 3 && text.back() != '/')
        text += '/';
    symbol *s = gensym(text.c_str());
    if (!s->s_name[0])
        return nullptr;
    if (!x->history)
        x->history = linklist_new();
    if (!x->history) {
        post("NO HISTORY!");
        return nullptr;
    }
    t_jweb_history *e = nullptr;
    for (t_atom_long i = 0; i < linklist_getsize(x->history); i++) {
        auto *h = static_cast<t_jweb_history *>(linklist_getindex(x->history, i));
        if (h->url == s) {
            e = h;
            // Taken out without being freed, because it goes back in at the front below; its count
            // of views survives. The loop must stop here, as the indexes have shifted.
            linklist_chuckindex(x->history, i);
            break;
        }
    }
    if (!e)
        e = static_cast<t_jweb_history *>(object_new(sym("nobox"), sym("jweb_history")));
    if (!e)
        return nullptr;
    e->url = s;
    e->title = title ? title : sym("");
    e->views++;
    e->last_access = systime_seconds();
    linklist_insertindex(x->history, e, 0);
    // The stack gets the symbol with its closing "/", the same one the entry holds, so that the
    // test for a repeated page works.
    push(x, s);
    return e;
}

// Older pages have higher indexes, so back adds 1. With C, B, A and stackpos 0 it returns B and
// then A; a third call gets p = 3, returns null and leaves stackpos at 2.
symbol *jweb_history_back(t_jweb *x)
{
    t_atom_long n = x->stack ? linklist_getsize(x->stack) : 0;
    int32_t p = x->stackpos + 1;
    if (p < 0 || p >= n)
        return nullptr;
    x->stackpos = p;
    return static_cast<symbol *>(linklist_getindex(x->stack, p));
}

// The mirror of jweb_history_back: from stackpos 2 it moves to 1, and from 0 it gets p = -1 and
// returns null without moving.
symbol *jweb_history_forward(t_jweb *x)
{
    t_atom_long n = x->stack ? linklist_getsize(x->stack) : 0;
    int32_t p = x->stackpos - 1;
    if (p < 0 || p >= n)
        return nullptr;
    x->stackpos = p;
    return static_cast<symbol *>(linklist_getindex(x->stack, p));
}

// Sets 1 while an older page remains. With three pages, stackpos 0 or 1 gives 1 and stackpos 2,
// the oldest, gives 0; an empty or absent stack gives 0.
void jweb_history_canback(t_jweb *x, t_atom_long *flag)
{
    if (!flag)
        return;
    t_atom_long n = x->stack ? linklist_getsize(x->stack) : 0;
    *flag = n != 0 && x->stackpos != n - 1 ? 1 : 0;
}

// Sets 1 while the box stands behind the latest page, that is, at any stackpos but 0.
void jweb_history_canforward(t_jweb *x, t_atom_long *flag)
{
    if (!flag)
        return;
    t_atom_long n = x->stack ? linklist_getsize(x->stack) : 0;
    *flag = n != 0 && x->stackpos != 0 ? 1 : 0;
}

// Sends one "history" message for each entry, with address, title, views and last access, and ends
// with "history done" so that a receiver knows the list is complete. A box with no list sends
// nothing, not even "done".
void jweb_history_get(t_jweb *x)
{
    if (!x->history)
        return;
    for (t_atom_long i = 0; i < linklist_getsize(x->history); i++) {
        auto *h = static_cast<t_jweb_history *>(linklist_getindex(x->history, i));
        atom a[4];
        atom_setsym(a, h->url);
        atom_setsym(a + 1, h->title);
        atom_setlong(a + 2, h->views);
        atom_setlong(a + 3, static_cast<int32_t>(h->last_access));
        outlet_anything(x->out, sym("history"), 4, a);
    }
    atom done;
    atom_setsym(&done, sym("done"));
    outlet_anything(x->out, sym("history"), 1, &done);
}

void jweb_history_write(t_jweb *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (!x || !x->history)
        return;
    // The save dialog waits: shown from the main thread's low-priority queue.
    if (argc > 0 && argv && atom_gettype(argv) == A_SYM)
        dowrite(x, s, 1, argv);
    else
        defer_low(x, reinterpret_cast<method>(dowrite), s, 0, nullptr);
}

// Finds the file, loads its text and hands it to jweb_history_readbuffer, which merges it into the
// list. A box that has no history list yet ignores the call.
void jweb_history_read(t_jweb *x, symbol *, t_atom_long argc, atom *argv)
{
    if (!x || !x->history)
        return;
    std::string full;
    if (!choose_file(x, argc, argv, false, full))
        return;
    t_xmltree_document *doc = xmltree_document_new();
    if (!doc) {
        object_error(x, "could not create new XML document");
        return;
    }
    t_handle text = nullptr;
    t_filehandle f = nullptr;
    char file[TYX_PATH_CHARS];
    int16_t folder = 0;
    if (path_frompathname(full.c_str(), &folder, file) == 0 &&
        path_opensysfile(file, folder, &f, PATH_PERM_READ) == 0 && f) {
        // From here text is either a filled handle or null, and null is the one sign of failure
        // tested below. The file is closed in both cases.
        text = sysmem_newhandle(0);
        if (text && sysfile_readtextfile(f, text, 0, TEXT_LB_LF | TEXT_RAW) != 0) {
            sysmem_freehandle(text);
            text = nullptr;
        }
        sysfile_close(f);
    }
    if (!text) {
        object_error(x, "error reading document '%s'", full.c_str());
        object_free(doc);
        return;
    }
    // The buffer is passed with its size from the handle, and the handle is freed only after the
    // reading is over.
    tyx::docs::jweb_history_readbuffer(x, doc, *text, sysmem_handlesize(text), full.c_str());
    sysmem_freehandle(text);
    object_free(doc);
}

// Returns the folder for named history files inside the user's data folder, making what is
// missing, or 0 after posting an error.
int16_t jweb_history_getpath(void)
{
    std::string home = tyx::files::xdg_datahome();
    // The empty test has to come first: make_folders returns true for an empty name. It also
    // chooses the code reported, -1 for no home and errno for a folder that could not be made.
    if (home.empty() || !make_folders(home)) {
        error("jweb: error %d locating user-domain Application Support folder",
              home.empty() ? -1 : errno);
        return 0;
    }
    int16_t base = tyx::files::path_registerposix(home);
    int16_t folder = 0;
    if (!base || (path_getpath(base, "Orvanta", &folder) != 0 &&
                  path_createfolder(base, "Orvanta", &folder) != 0)) {
        error("jweb: error %d path_createfolder looking for or creating user-domain Orvanta "
              "folder",
              base ? errno : -1);
        return 0;
    }
    return folder;
}

void jweb_history_free(t_jweb *x)
{
    if (x->history) {
        // The list owns its entries, so each is taken out and then freed; the list never holds a
        // freed pointer.
        while (linklist_getsize(x->history) > 0) {
            void *e = linklist_getindex(x->history, 0);
            linklist_chuckindex(x->history, 0);
            object_free(e);
        }
        linklist_chuck(x->history);
    }
    x->history = nullptr;
    // The stack's symbols are not owned by the box, so only the list goes. With both fields null,
    // a second call does nothing.
    if (x->stack)
        linklist_chuck(x->stack);
    x->stack = nullptr;
}

} // extern "C"

namespace tyx::docs {

// Adds the entries of a parsed file to the box's history and then sorts the whole list by time.
// Pages already there are kept; one that the file also names takes the file's title, count and
// time.
void jweb_history_readbuffer(t_jweb *x, t_xmltree_document *doc, const char *text,
                             t_ptr_size length, const char *name)
{
    if (!x || !x->history || !doc)
        return;
    if (xmltree_document_read_frombuffer(doc, text, length) != 0) {
        object_error(x, "error reading document '%s'", name);
        return;
    }
    t_xmltree_element *root = nullptr;
    // Takes the first top-level element of that name and passes over other nodes, such as the
    // header.
    for (t_xmltree_node *n = doc->d_node.n_firstchild; n && !root; n = n->n_nextsibling)
        if (n->n_type == sym("element") && n->n_name == sym("jweb_history"))
            root = reinterpret_cast<t_xmltree_element *>(n);
    if (!root) {
        object_error(x, "not a jweb_history file");
        return;
    }
    for (t_xmltree_node *n = root->e_node.n_firstchild; n; n = n->n_nextsibling) {
        if (n->n_type != sym("element") || n->n_name != sym("history_entry"))
            continue;
        auto *e = reinterpret_cast<t_xmltree_element *>(n);
        // One less than the limit leaves room for the "/" that jweb_history_add may append.
        std::string url = utf8_cut(attribute_text(e, "url"), k_textmax - 1);
        std::string title = utf8_cut(attribute_text(e, "title"), k_textmax);
        t_jweb_history *h = jweb_history_add(x, url.c_str(), gensym(title.c_str()));
        if (!h)
            continue;
        // Must follow jweb_history_add, which has just counted a visit and stamped the present
        // time; the file's values replace both.
        h->views = static_cast<int32_t>(attribute_number(e, "views", INT32_MIN, INT32_MAX));
        // Written signed: a time from 1972 on reads back as the same count.
        h->last_access =
            static_cast<uint32_t>(attribute_number(e, "last_access", INT32_MIN, UINT32_MAX));
    }
    // Earliest visit first; equal times keep their order.
    std::vector<t_jweb_history *> entries;
    // Moves the pointers out without freeing the entries. The list is empty meanwhile, and the
    // same objects go back in below.
    while (linklist_getsize(x->history) > 0) {
        entries.push_back(static_cast<t_jweb_history *>(linklist_getindex(x->history, 0)));
        linklist_chuckindex(x->history, 0);
    }
    // Times 30, 10, 20, 10 come out as 10, 10, 20, 30, with the two tens in the order they had in
    // the list.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const t_jweb_history *a, const t_jweb_history *b) {
                         return a->last_access < b->last_access;
                     });
    for (t_jweb_history *h : entries)
        linklist_append(x->history, h);
}

mclass *jweb_history_class() { return g_history.cls; }

void jweb_history_putback() { tyx::putback(g_history); }

} // namespace tyx::docs
