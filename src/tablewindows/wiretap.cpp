// The watchpoint class "wiretap": made by a patch cord on its connection,
// numbered from 1 to 1000 (0 once all are taken), recording what passes
// while its mode has the watch bit. The kernel's outlet hands it each
// message on the sending thread, before the receiver; the recording and
// every reader take the watchpoint's mutex, since the window reads on the
// main thread while a clock may record on the timer thread.
#include <algorithm>
#include <cstring>
#include <vector>

#include "patcher/cords/patchcord_internal.h"
#include "kernel/objects/classes_internal.h"
#include "tablewindows/wiretap_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

// The size given to the history of each watchpoint.
constexpr t_atom_long kHistoryAtoms = 2048;

// Main thread only: cords are made and removed there.
struct wiretap_state {
    std::vector<t_wiretap *> list; // ascending id order
    char ids[kWiretapIds] = {};    // byte i - 1 set while id i is taken
    // Callbacks into the window, empty until wiretap_setwindow is called, so each is tested before
    // use.
    wiretap_window_fns window{};
};
wiretap_state s_wiretaps;

symbol *sym(const char *s) { return gensym(s); }
symbol *monitor_sym()
{
    static symbol *const s = gensym("monitor");
    return s;
}

mclass *wiretap_class() { return class_getifloaded(sym("nobox"), sym("wiretap")); }

// Gives the asked id if it is in range and free, otherwise the lowest free one. With 1, 2 and 4
// taken, asking for 7 gives 7, while asking for 4 or for 0 gives 3.
t_atom_long take_id(t_atom_long asked)
{
    char *ids = s_wiretaps.ids;
    if (asked >= 1 && asked <= kWiretapIds && !ids[asked - 1]) {
        ids[asked - 1] = 1;
        return asked;
    }
    for (t_atom_long i = 0; i < kWiretapIds; i++)
        if (!ids[i]) {
            ids[i] = 1;
            return i + 1;
        }
    return 0;
}

void release_id(t_atom_long id)
{
    // The test matters for id 0, which holds no slot and would index before the array.
    if (id >= 1 && id <= kWiretapIds)
        s_wiretaps.ids[id - 1] = 0;
}

// Called by the kernel when the object is freed. The id becomes free for reuse, and the list loses
// its pointer, so wiretap_islive answers false from here on.
void wiretap_free(t_wiretap *w)
{
    release_id(w->id);
    auto &l = s_wiretaps.list;
    l.erase(std::remove(l.begin(), l.end(), w), l.end());
    if (w->last)
        sysmem_freeptr(w->last);
    w->last = nullptr;
    w->lastcount = 0;
    if (w->history)
        object_free(w->history);
    w->history = nullptr;
    // The mutex goes last, after the data it guards; no other thread may still be using the
    // watchpoint by now.
    delete w->lock;
    w->lock = nullptr;
}

t_max_err lastmessage_get(t_wiretap *w, void *, t_atom_long *count, atom **atoms)
{
    return wiretap_getlast(w, count, atoms);
}

// Setting the last message stores nothing: the kernel's announcement of the
// change is what tells the window's row to redraw.
t_max_err lastmessage_set(t_wiretap *, void *, t_atom_long, atom *) { return 0; }

t_max_err flags_set(t_wiretap *w, void *, t_atom_long argc, atom *argv)
{
    // Goes through wiretap_setmode so that the outlet hears of the new mode as well as the field.
    // A call without a value changes nothing.
    if (argc > 0 && argv)
        wiretap_setmode(w, atom_getlong(argv));
    return 0;
}

void wiretap_remove_method(t_wiretap *w) { wiretap_remove(w); }

void monitor_method(t_wiretap *w, symbol *s, intptr_t argc, atom *argv)
{
    wiretap_monitor(w, s, static_cast<t_atom_long>(argc), argv);
}

bool is_number(const atom &a) { return a.a_type == A_LONG || a.a_type == A_FLOAT; }

// The message as it is recorded, into out (reused across calls).
void recorded_form(symbol *s, t_atom_long argc, const atom *argv, std::vector<atom> &out)
{
    static symbol *const s_bang = gensym("bang"), *const s_int = gensym("int"),
                         *const s_float = gensym("float"), *const s_empty = gensym("");
    // Clearing keeps the vector's memory for the next message. Each branch below then adds at
    // least one atom, so a recorded message is never empty: a bang gives its own symbol, int 5
    // gives 5, an int without argument gives 0, and list 1 2 3 gives 1 2 3.
    out.clear();
    atom a;
    if (s == s_bang) {
        atom_setsym(&a, s);
        out.push_back(a);
    } else if (s == s_int) {
        atom_setlong(&a, argc > 0 && argv ? atom_getlong(argv) : 0);
        out.push_back(a);
    } else if (s == s_float) {
        atom_setfloat(&a, argc > 0 && argv ? atom_getfloat(argv) : 0);
        out.push_back(a);
    } else if (argc > 0 && argv && is_number(argv[0])) {
        // A list: the arguments as they are, without the selector.
        out.assign(argv, argv + argc);
    } else {
        // The selector is kept in front, so "open foo" is recorded as two atoms. A missing
        // selector becomes the empty symbol.
        atom_setsym(&a, s ? s : s_empty);
        out.push_back(a);
        if (argv && argc > 0)
            out.insert(out.end(), argv, argv + argc);
    }
}

} // namespace

void wiretap_makeclass()
{
    // The list and ids are reset even when the class already exists, but the window's callbacks
    // stay, unlike in wiretap_statereset.
    s_wiretaps.list.clear();
    std::memset(s_wiretaps.ids, 0, sizeof s_wiretaps.ids);
    if (wiretap_class())
        return;
    mclass *c = class_new("wiretap", nullptr, TYX_METHOD(wiretap_free),
                          static_cast<t_atom_long>(sizeof(t_wiretap)), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(monitor_method), "monitor", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(wiretap_remove_method), "remove", A_CANT, 0);
    class_addattr(c, attribute_new("lastmessage", sym("atom"), ATTR_FLAG_USER_NOSET,
                                   TYX_METHOD(lastmessage_get), TYX_METHOD(lastmessage_set)));
    class_addattr(c, attr_offset_new("id", sym("long"), ATTR_FLAG_USER_NOSET, nullptr, nullptr,
                                     static_cast<t_atom_long>(offsetof(t_wiretap, id))));
    // Reading takes the mode straight from its offset, while writing goes through flags_set.
    class_addattr(c, attr_offset_new("flags", sym("long"), ATTR_FLAG_USER_NOSET, nullptr,
                                     TYX_METHOD(flags_set),
                                     static_cast<t_atom_long>(offsetof(t_wiretap, mode))));
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}

t_wiretap *wiretap_new(void *outlet, object *sender, object *destination, void *inlet,
                       object *patcher, object *patchline, t_atom_long id, t_atom_long mode)
{
    mclass *c = wiretap_class();
    if (!c)
        return nullptr;
    auto *w = static_cast<t_wiretap *>(object_alloc(c));
    if (!w)
        return nullptr;
    // Made before the outlet learns of the watchpoint, because from then on a message may arrive
    // on another thread and wiretap_monitor needs the lock.
    w->lock = new std::mutex;
    w->id = take_id(id);
    w->outlet = outlet;
    w->patcher = patcher;
    w->senderclass = sender ? object_classname(sender) : sym("");
    // Kept non-null, since wiretap_openhistory passes it on without a test.
    if (!w->senderclass)
        w->senderclass = sym("");
    w->sender = sender;
    w->destination = destination;
    w->last = nullptr;
    w->lastcount = 0;
    w->count = 0;
    w->patchline = patchline;
    w->historyenabled = 1;
    w->history = history_new(kHistoryAtoms);
    w->inlet = inlet;
    w->mode = mode;
    // Registered first: the registry may hand back another pointer, and the
    // connection must call the one that stays.
    w = static_cast<t_wiretap *>(object_register(sym("nobox"), symbol_unique(), w));
    if (outlet)
        outlet_addmonitor(static_cast<struct outlet *>(outlet), w, inlet, monitor_sym(), mode);
    auto &l = s_wiretaps.list;
    // Keeps the list in id order: with 1, 2 and 4 present, 3 goes in before 4. Watchpoints that
    // share id 0 stand first, in the order they were made.
    l.insert(std::upper_bound(l.begin(), l.end(), w,
                              [](const t_wiretap *a, const t_wiretap *b) { return a->id < b->id; }),
             w);
    // The window is told last, when the new watchpoint can already be found through wiretap_nth
    // and wiretap_islive.
    if (s_wiretaps.window.addrow)
        s_wiretaps.window.addrow(w);
    return w;
}

// Only detaches the watchpoint from its outlet. Its id and its place in the list are given up in
// wiretap_free, not here.
void wiretap_remove(t_wiretap *w)
{
    if (w && w->outlet)
        outlet_removemonitor(static_cast<struct outlet *>(w->outlet), w->inlet, monitor_sym(),
                             w->mode);
}

void wiretap_setmode(t_wiretap *w, t_atom_long mode)
{
    if (!w)
        return;
    // Adding the same watchpoint on the same inlet again is how the outlet is given the new mode.
    if (w->outlet)
        outlet_addmonitor(static_cast<struct outlet *>(w->outlet), w, w->inlet, monitor_sym(),
                          mode);
    w->mode = mode;
    // Lets the patch cord's listeners know, as its look may depend on the mode.
    if (w->patchline)
        jpatchline_notifychanged(reinterpret_cast<t_jpatchline *>(w->patchline));
}

// Runs on the sending thread for each watched message: it brings the message into its recorded
// form, stores it under the lock, then announces it with the lock released.
void wiretap_monitor(t_wiretap *w, symbol *s, t_atom_long argc, atom *argv)
{
    if (!w || !w->lock)
        return;
    // One buffer per sending thread: the announcement below gets the same
    // atoms without holding the lock.
    thread_local std::vector<atom> message;
    recorded_form(s, argc, argv, message);
    const auto n = static_cast<t_atom_long>(message.size());
    {
        std::lock_guard<std::mutex> hold(*w->lock);
        // The buffer is replaced only when the number of atoms changes, so a steady stream of ints
        // allocates once. If the allocation fails, lastcount becomes 0 and readers see no last
        // message, but the message is still counted.
        if (w->lastcount != n) {
            if (w->last)
                sysmem_freeptr(w->last);
            w->last = static_cast<atom *>(sysmem_newptr(static_cast<t_ptr_size>(n) * sizeof(atom)));
            w->lastcount = w->last ? n : 0;
        }
        if (w->last)
            std::memcpy(w->last, message.data(), static_cast<size_t>(n) * sizeof(atom));
        w->count++;
        // Switching the history off stops only this; the count and the last message go on.
        if (w->historyenabled)
            history_append(w->history, n, message.data());
    }
    static symbol *const s_lastmessage = gensym("lastmessage");
    // Announced outside the lock because a listener may read "lastmessage" at once, and
    // wiretap_getlast takes the same mutex, which a thread cannot lock twice.
    object_attr_setvalueof(w, s_lastmessage, n, message.data());
}

t_max_err wiretap_getlast(t_wiretap *w, t_atom_long *count, atom **atoms)
{
    if (!w || !count || !atoms)
        return -1;
    std::lock_guard<std::mutex> hold(*w->lock);
    // Nothing recorded yet is a success with a count of 0, not an error.
    if (!w->last || w->lastcount <= 0) {
        *count = 0;
        return 0;
    }
    char alloc = 0;
    // Uses the caller's array if there is one and allocates otherwise; an allocated array is then
    // the caller's to free.
    if (atom_alloc_array(w->lastcount, count, atoms, &alloc) != 0 || !*atoms)
        return -1;
    // A caller's array may be too small: with room for 2 atoms and 3 recorded, the first 2 are
    // copied and the count says 2.
    const t_atom_long n = std::min(*count, w->lastcount);
    std::memcpy(*atoms, w->last, static_cast<size_t>(n) * sizeof(atom));
    *count = n;
    return 0;
}

t_atom_long wiretap_count() { return static_cast<t_atom_long>(s_wiretaps.list.size()); }

void wiretap_redraw()
{
    for (t_wiretap *w : s_wiretaps.list)
        if (w->patchline)
            jpatchline_notifychanged(reinterpret_cast<t_jpatchline *>(w->patchline));
    if (s_wiretaps.window.redraw)
        s_wiretaps.window.redraw();
}

void wiretap_removeall() {}

// The index is the place in the list, from 0, not the id. It can shift whenever a watchpoint is
// made or freed.
t_wiretap *wiretap_nth(t_atom_long n)
{
    const auto &l = s_wiretaps.list;
    return n >= 0 && n < static_cast<t_atom_long>(l.size()) ? l[static_cast<size_t>(n)] : nullptr;
}

// Compares addresses and never looks inside w, so it may be asked about a pointer whose watchpoint
// is already gone.
bool wiretap_islive(const void *w)
{
    const auto &l = s_wiretaps.list;
    return w && std::find(l.begin(), l.end(), w) != l.end();
}

t_atom_long wiretap_getcount(t_wiretap *w)
{
    if (!w)
        return 0;
    std::lock_guard<std::mutex> hold(*w->lock);
    return w->count;
}

void wiretap_resetcount(t_wiretap *w)
{
    if (!w)
        return;
    std::lock_guard<std::mutex> hold(*w->lock);
    w->count = 0;
}

t_atom_long wiretap_historycount(t_wiretap *w)
{
    if (!w)
        return 0;
    std::lock_guard<std::mutex> hold(*w->lock);
    return history_getcount(w->history);
}

// Empties the history only; the count has its own reset in wiretap_resetcount.
void wiretap_clearhistory(t_wiretap *w)
{
    if (!w)
        return;
    std::lock_guard<std::mutex> hold(*w->lock);
    history_clear(w->history);
}

void wiretap_togglehistory(t_wiretap *w)
{
    if (!w)
        return;
    std::lock_guard<std::mutex> hold(*w->lock);
    w->historyenabled = w->historyenabled ? 0 : 1;
}

t_atom_long wiretap_historyenabled(t_wiretap *w)
{
    if (!w)
        return 0;
    std::lock_guard<std::mutex> hold(*w->lock);
    return w->historyenabled;
}

void wiretap_recenttext(t_wiretap *w, char *text, t_atom_long size)
{
    if (!w || !text || size <= 0)
        return;
    std::lock_guard<std::mutex> hold(*w->lock);
    history_textrecent(w->history, 0, size, text);
}

void wiretap_openhistory(t_wiretap *w)
{
    if (!w)
        return;
    t_atom_long size = 0;
    char *text = nullptr;
    {
        // The text is built under the lock but shown after it is released, so opening the window
        // does not hold up a sending thread.
        std::lock_guard<std::mutex> hold(*w->lock);
        if (history_totext(w->history, 0, &size, &text) != 0)
            text = nullptr;
    }
    if (!text)
        return;
    history_showtext(text, w->senderclass);
    // The text belongs to this function, which frees it once it has been shown.
    sysmem_freeptr(text);
}

void wiretap_setwindow(const wiretap_window_fns &fns) { s_wiretaps.window = fns; }

// Forgets the watchpoints without freeing them, and drops the window's callbacks too.
void wiretap_statereset()
{
    s_wiretaps.list.clear();
    std::memset(s_wiretaps.ids, 0, sizeof s_wiretaps.ids);
    s_wiretaps.window = {};
}

} // namespace tyx::tablewindows
