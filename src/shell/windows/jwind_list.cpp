// The services over all windows: the toolkit's list of top-level windows
// (an entry belongs to a window object when it is a TyxTopLevelWindow), the
// stacking order, untitled names, the temporary windows and the
// "All Windows Active" lock. The X window system keeps no stacking order a
// client can read without a window manager, so the order is kept here:
// windows come in at the bottom, go to the top when brought to the front or
// activated, and move behind one another as they are sent back.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "shell/windows/jwind_internal.h"
#include "shell/windows/toplevel_internal.h"
#include "graphics/toolkit/desktop_internal.h"
#include "platform/putback.h"
#include "tyx/dispatch.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"

using tyx::shell::jwind_toplevel;
using tyx::shell::TyxTopLevelWindow;

namespace {

// The stacking list, topmost first; the shell's shut-down puts it back once
// no window is left.
struct stacking_record {
    std::vector<t_jwind *> order;
};
stacking_record s_stacking;

// Untitled names count on for the whole process, across restarts.
t_atom_long s_untitled = 0;

t_jwind *of_entry(juce::TopLevelWindow *tlw)
{
    auto *w = dynamic_cast<TyxTopLevelWindow *>(tlw);
    return w ? w->getJWind() : nullptr;
}

bool on_desktop(const t_jwind *x)
{
    const TyxTopLevelWindow *w = jwind_toplevel(x);
    return w && w->isOnDesktop();
}

// The window object next to x in the stacking order (step +1 below, -1
// above), passing over those not on the desktop.
t_jwind *neighbour(t_jwind *x, int step)
{
    if (!on_desktop(x))
        return nullptr;
    std::vector<t_jwind *> &v = s_stacking.order;
    auto it = std::find(v.begin(), v.end(), x);
    if (it == v.end())
        return nullptr;
    for (auto i = (it - v.begin()) + step; i >= 0 && i < static_cast<long>(v.size()); i += step)
        if (on_desktop(v[static_cast<size_t>(i)]))
            return v[static_cast<size_t>(i)];
    return nullptr;
}

} // namespace

extern "C" {

t_atom_long jwind_getcount(void)
{
    if (!juce::MessageManager::getInstanceWithoutCreating())
        return 0;
    return juce::TopLevelWindow::getNumTopLevelWindows();
}

t_jwind *jwind_getat(t_atom_long i)
{
    if (i < 0 || i >= jwind_getcount())
        return nullptr;
    return of_entry(juce::TopLevelWindow::getTopLevelWindow(static_cast<int>(i)));
}

t_jwind *jwind_getactive(void)
{
    if (!juce::MessageManager::getInstanceWithoutCreating())
        return nullptr;
    return of_entry(juce::TopLevelWindow::getActiveTopLevelWindow());
}

symbol *jwind_nextuntitled(void)
{
    char name[64];
    std::snprintf(name, sizeof name, "Untitled%ld", static_cast<long>(++s_untitled));
    return gensym(name);
}

void jwind_close_temporaries(void)
{
    if (tyx::shell::jwind_hasdisplay())
        juce::removeTemporaryWindows();
}

void jwind_setactivelock(t_atom_long lock)
{
    for (t_atom_long i = 0; i < jwind_getcount(); i++) {
        t_jwind *x = jwind_getat(i);
        if (!x)
            continue;
        if (TyxTopLevelWindow *w = jwind_toplevel(x))
            w->setBroughtToFrontOnMouseClick(lock == 0);
        object_method(x->assoc, gensym("invalidatetoolbar"));
    }
}

void jwind_setlockactivewindow(t_atom_long flag) { juce::setActiveWindowLocked(flag != 0); }

t_atom_long jwind_getlockactivewindow(void) { return juce::getActiveWindowLocked() ? 1 : 0; }

t_atom_long jwind_canclose(t_jwind *x)
{
    return (tyx::shell::jwind_style(x) & JWIND_STYLE_CLOSE) ? 1 : 0;
}

t_jwind *jwind_getnext(t_jwind *x) { return neighbour(x, 1); }

t_jwind *jwind_getprev(t_jwind *x) { return neighbour(x, -1); }

t_jwind *jwind_getbottomwindow(void)
{
    t_jwind *x = jwind_getat(0);
    while (t_jwind *below = jwind_getnext(x))
        x = below;
    return x;
}

t_jwind *jwind_gettopwindow(void)
{
    t_jwind *x = jwind_getat(0);
    while (t_jwind *above = jwind_getprev(x))
        x = above;
    return x;
}

t_jwind *jwind_fromsyswind(void *syswind)
{
    if (!syswind)
        return nullptr;
    for (t_atom_long i = jwind_getcount(); --i >= 0;) {
        t_jwind *x = jwind_getat(i);
        TyxTopLevelWindow *w = jwind_toplevel(x);
        juce::ComponentPeer *peer = w ? w->getPeer() : nullptr;
        if (peer && peer->getNativeHandle() == syswind)
            return x;
    }
    return nullptr;
}

} // extern "C"

namespace tyx::shell {

void stacking_add(t_jwind *x) { s_stacking.order.push_back(x); }

void stacking_remove(t_jwind *x)
{
    std::vector<t_jwind *> &v = s_stacking.order;
    v.erase(std::remove(v.begin(), v.end(), x), v.end());
}

void stacking_totop(t_jwind *x)
{
    stacking_remove(x);
    s_stacking.order.insert(s_stacking.order.begin(), x);
}

void stacking_tobottom(t_jwind *x)
{
    stacking_remove(x);
    s_stacking.order.push_back(x);
}

void stacking_behind(t_jwind *x, t_jwind *other)
{
    if (x == other)
        return;
    stacking_remove(x);
    std::vector<t_jwind *> &v = s_stacking.order;
    auto it = std::find(v.begin(), v.end(), other);
    v.insert(it == v.end() ? v.end() : it + 1, x);
}

void jwind_putback()
{
    if (s_stacking.order.empty())
        tyx::putback(s_stacking);
}

} // namespace tyx::shell
