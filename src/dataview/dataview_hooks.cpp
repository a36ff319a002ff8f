// The hooks of dataview_hooks.h and the maker of the views
// (dataview_observer.h), and what the data views do without them.
#include "dataview/dataview_hooks.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "dataview/dataview_observer.h"
#include "platform/putback.h"
#include "shell/clue/clue_internal.h"
#include "shell/dialogs/boxeditor_internal.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "shell/windows/jwind_internal.h"
#include "tyx/memory.h"

namespace tyx::dataview {

namespace {

// Registered at start-up or by tests; the data views' shut-down puts it
// back.
struct hook_table {
    // A null slot means nothing is registered. The callers below then use the shell's function or,
    // for the maker, the zoom and the lending, a neutral result.
    std::atomic<decltype(clue_calls::writetext)> writetext{nullptr};
    std::atomic<decltype(clue_calls::writemessage)> writemessage{nullptr};
    std::atomic<decltype(clue_calls::clear)> clear{nullptr};
    std::atomic<fontpanel_fn> fontpanel{nullptr};
    std::atomic<observer_maker> maker{nullptr};
    std::atomic<zoom_fn> zoom{nullptr};
    std::atomic<lend_context_fn> lend{nullptr};
    std::atomic<decltype(fontlist_calls::getrecent)> getrecent{nullptr};
    std::atomic<decltype(fontlist_calls::getfavorites)> getfavorites{nullptr};
    std::atomic<decltype(fontlist_calls::addrecent)> addrecent{nullptr};
    std::atomic<decltype(fontlist_calls::addfavorite)> addfavorite{nullptr};
    std::atomic<text_window_fn> textwindow{nullptr};
};
hook_table s_hooks;

// Stores the new function and hands back the old one in a single atomic step, so a setter can
// return exactly what it replaced.
template <class F> F swap_in(std::atomic<F> &slot, F fn)
{
    return slot.exchange(fn, std::memory_order_acq_rel);
}

// The acquire pairs with the release in swap_in: a thread that sees a new function also sees what
// was written before it was registered.
template <class F> F registered(const std::atomic<F> &slot)
{
    return slot.load(std::memory_order_acquire);
}

} // namespace

// The three slots are exchanged one after another, not as a unit. A null member of the record
// restores the shell's function for that call alone.
clue_calls set_clue_calls(clue_calls calls)
{
    return {swap_in(s_hooks.writetext, calls.writetext),
            swap_in(s_hooks.writemessage, calls.writemessage), swap_in(s_hooks.clear, calls.clear)};
}

void clue_writetext(t_atom_long usertext, const char *headline, const char *text)
{
    // The slot is read once into fn, so the test and the call use the same pointer even if another
    // is registered in between.
    auto fn = registered(s_hooks.writetext);
    (fn ? fn : jclue_writetext)(usertext, headline, text);
}

void clue_writemessage(const char *category, const char *name)
{
    auto fn = registered(s_hooks.writemessage);
    (fn ? fn : jclue_writemessage)(category, name);
}

void clue_clear()
{
    auto fn = registered(s_hooks.clear);
    (fn ? fn : jclue_clear)();
}

fontpanel_fn set_fontpanel(fontpanel_fn fn) { return swap_in(s_hooks.fontpanel, fn); }

object *fontpanel_instance()
{
    auto fn = registered(s_hooks.fontpanel);
    return fn ? fn() : static_cast<object *>(fontpanel_getinstance());
}

observer_maker set_observer_maker(observer_maker fn) { return swap_in(s_hooks.maker, fn); }

// There is no default maker, so callers must be ready for null.
observer *make_observer(t_jdataview *dv, object *patcherview)
{
    auto fn = registered(s_hooks.maker);
    return fn ? fn(dv, patcherview) : nullptr;
}

zoom_fn set_zoom(zoom_fn fn) { return swap_in(s_hooks.zoom, fn); }

// The answer is above 0 in every case: a hook's 1.5 is passed on, while 0, -1, a null view or no
// hook gives 1. A null view never reaches the hook.
double view_zoom(object *patcherview)
{
    auto fn = registered(s_hooks.zoom);
    double z = fn && patcherview ? fn(patcherview) : 0;
    return z > 0 ? z : 1;
}

lend_context_fn set_lend_context(lend_context_fn fn) { return swap_in(s_hooks.lend, fn); }

// A null g is passed on to the hook as well, since that is how the context is taken back.
void lend_context(object *patcherview, struct _jgraphics *g)
{
    if (auto fn = registered(s_hooks.lend))
        fn(patcherview, g);
}

// Works slot by slot like set_clue_calls, so one list call can be replaced while the others keep
// the shell's.
fontlist_calls set_fontlist_calls(fontlist_calls calls)
{
    return {swap_in(s_hooks.getrecent, calls.getrecent),
            swap_in(s_hooks.getfavorites, calls.getfavorites),
            swap_in(s_hooks.addrecent, calls.addrecent),
            swap_in(s_hooks.addfavorite, calls.addfavorite)};
}

dictionary *fontlist_recent()
{
    auto fn = registered(s_hooks.getrecent);
    return (fn ? fn : fontpanel_getrecent)();
}

dictionary *fontlist_favorites()
{
    auto fn = registered(s_hooks.getfavorites);
    return (fn ? fn : fontpanel_getfavorites)();
}

void fontlist_addrecent(symbol *name)
{
    auto fn = registered(s_hooks.addrecent);
    (fn ? fn : fontpanel_addrecent)(name);
}

void fontlist_addfavorite(symbol *name)
{
    auto fn = registered(s_hooks.addfavorite);
    (fn ? fn : fontpanel_addfavorite)(name);
}

text_window_fn set_text_window(text_window_fn fn) { return swap_in(s_hooks.textwindow, fn); }

namespace {

// The shell's window over the component, confirmed by its OK button only
// (Return makes a new line of the text).
t_atom_long shell_text_window(juce::Component *near, const char *text, const char *label,
                              char **out)
{
    if (!near || !tyx::shell::jwind_hasdisplay())
        return -1;
    // The unique_ptr destroys the window on each way out below. Null text or a null label is shown
    // as empty.
    auto w = std::make_unique<tyx::shell::ModalEditorWindow>(
        near, juce::String::fromUTF8(text ? text : ""), juce::String::fromUTF8(label ? label : ""),
        false);
    if (!w->runModalLoop())
        return -1;
    juce::String edited;
    w->getEditorText(edited);
    // The pointer belongs to edited and dies with it, hence the copy for the caller.
    const char *utf8 = edited.toRawUTF8();
    // Counts bytes, not characters: a lone "é" gives 2, and 3 bytes are allocated with the closing
    // zero.
    size_t n = std::strlen(utf8);
    auto *copy = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(n + 1)));
    // The caller's pointer is written only after this check, so each return of -1 in this function
    // leaves *out untouched.
    if (!copy)
        return -1;
    std::memcpy(copy, utf8, n + 1);
    *out = copy;
    return 0;
}

} // namespace

t_atom_long text_window(juce::Component *near, const char *text, const char *label, char **out)
{
    auto fn = registered(s_hooks.textwindow);
    return (fn ? fn : shell_text_window)(near, text, label, out);
}

void hooks_putback() { tyx::putback(s_hooks); }

} // namespace tyx::dataview
