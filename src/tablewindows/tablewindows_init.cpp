// The table windows' start-up and shut-down: the console's classes enter the
// patcher model's order of classes through its class set-up hook, and where
// there is a display the console window becomes the console's presenter
// (without one the console is never made, and the rows keep going to
// standard output as they always did).
#include "boxes/midi/sysmidi_internal.h"
#include "files/loading/loader_hooks.h"
#include "kernel/console/console_internal.h"
#include "patcher/patcher_hooks.h"
#include "shell/options_internal.h"
#include "shell/windows/jwind_internal.h"
#include "files/paths/searchpath_internal.h"
#include "tablewindows/filepreferences_internal.h"
#include "tablewindows/inspectorwindow_internal.h"
#include "tablewindows/jed_internal.h"
#include "tablewindows/midisetup_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tablewindows/wiretap_internal.h"
#include "tyx/obex.h"
#include "view/frame/findcomponent.h"
#include "view/inspector_hook.h"
#include "tyx/reveal.h"

namespace tyx::tablewindows {

void tablewindows_init()
{
    using tyx::patcher::class_setup;
    static const tyx::patcher::class_name k_console[] = {{"box", "tyxviewer"},
                                                         {"nobox", "jtyxwindow"}};
    tyx::patcher::set_class_setup(class_setup::jtyxwindow, console_startup);
    tyx::patcher::set_class_deferred(class_setup::jtyxwindow, {jtyxwindow_initclass, k_console, 2});
    static const tyx::patcher::class_name k_jed[] = {{"nobox", "jed"}};
    tyx::patcher::set_class_setup(class_setup::jed, jed_startup);
    tyx::patcher::set_class_deferred(class_setup::jed, {jed_initclass, k_jed, 1});
    // The inspector windows' classes come with the inspector box's, and with
    // the controller's one instance are made when first asked for.
    static const tyx::patcher::class_name k_inspector[] = {
        {"box", "inspector"},
        {"box", "tab"},
        {"nobox", "attreditor"},
        {"nobox", "singleinspector"},
        {"nobox", "inspectorcontroller"},
    };
    tyx::patcher::set_class_setup(class_setup::jinspector, nullptr);
    tyx::patcher::set_class_deferred(class_setup::jinspector,
                                     {inspectorwindow_initclasses, k_inspector, 5});
    tyx::view::set_inspector(inspectorwindow_open);
    tyx::loader::set_editor([](const char *name, int16_t path) { jed_openfile(name, path); },
                            [](t_binbuf *b, const char *, int16_t) { jed_binbuf(b); });
    options_settexteditor({[] { jed_newtext(); }, [] { jed_open(); }});
    // The editor's find bar is the patcher window's, without select-all.
    jed_setfindbar({[](object *master) -> juce::Component * {
                        auto *bar = new tyx::view::FindComponent(false);
                        bar->setFindMaster(master);
                        return bar;
                    },
                    [](juce::Component *bar, bool show) {
                        static_cast<tyx::view::FindComponent *>(bar)->activateFind(show);
                    },
                    [](juce::Component *bar) {
                        return static_cast<tyx::view::FindComponent *>(bar)->getFindText();
                    }});
    tyx::midi::sysmidi_setsetupwindow(
        {midisetup_show, midisetup_invalidate, deviceviewer_portfreed});
    tyx::files::path_setfilepreferencesupdate(filepreferences_update);
    if (tyx::shell::jwind_hasdisplay())
        console_setshowwindow(console_show);
    options_setshowobjects(object_show);
    // The watchpoints: the class step, the cords' own and the shell's calls.
    static const tyx::patcher::class_name k_wiretap[] = {
        {"nobox", "wiretap"},       {"nobox", "tapdisplay"}, {"box", "tapviewer"},
        {"nobox", "tapcontroller"}, {"nobox", "history"},
    };
    tyx::patcher::set_class_setup(class_setup::wiretap, wiretap_startup);
    tyx::patcher::set_class_deferred(class_setup::wiretap, {wiretap_initclass, k_wiretap, 5});
    tyx::patcher::set_wiretap(
        {[](void *outlet, object *src, object *dst, void *inlet, object *patcher, object *cord,
            t_atom_long id, t_atom_long flags) -> object * {
             t_wiretap *w = wiretap_new(outlet, src, dst, inlet, patcher, cord, id, flags);
             return w ? &w->ob : nullptr;
         },
         [](object *w) { wiretap_remove(reinterpret_cast<t_wiretap *>(w)); }});
    options_setwatchpoints({wiretap_count, wiretap_redraw, wiretap_removeall});
}

void tablewindows_putback()
{
    tyx::view::set_inspector(nullptr);
    singleinspector_putback();
    inspectorcontroller_putback();
    console_setshowwindow(nullptr);
    options_setshowobjects(nullptr);
    if (object *x = console_get()) {
        if (tyx::console::sink_listening())
            tyx::console::sink_drain();
        object_free(x);
    }
    tyx::loader::set_editor(nullptr, nullptr);
    options_settexteditor({});
    jed_putback();
    jed_setfindbar({});
    tyx::midi::sysmidi_setsetupwindow({});
    midisetup_putback();
    tyx::files::path_setfilepreferencesupdate(nullptr);
    filepreferences_putback();
    console_settings() = console_values{};
    tyx::patcher::set_wiretap({});
    options_setwatchpoints({});
    wiretap_putback();
}

} // namespace tyx::tablewindows
