// The order of the application's start-up and shut-down chains
// (app/startup.cpp), call by call, with the layer each call is of, and the
// runner of the layer starts (support/layers.h). Every step a test process
// runs is here, and only those (the steps only the application runs are
// left out); a step of the chain that calls several layers is one entry per
// call, named "<step>: <call>". The start-up library's own calls, and the
// steps no subsystem fills yet, are of "startup": no layer start makes them
// (a layer that fills such a step takes it over here and in its table).
#include "support/layers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tyxtest {

namespace {

// Holds the start and shut-down orders and runs the part of them that belongs to a test's layers.
// From the top layer, collect gathers it and those below it; run first checks that each of their
// steps has a place in the order, then walks the order and calls the matching steps. The sequence
// comes from these two arrays alone, not from the layers' tables or their depth. Both sides are
// joined by step name and layer name, so a step added, renamed or moved to another layer must be
// changed here and in its layer's table together.
const order_entry k_start[] = {
    {"path_getappfileref", "files"},
    {"gestalt_register", "startup"},
    {"plug_setoptions", "startup"},
    {"sysinfo_acquire", "startup"},
    {"systhread_init", "platform"},
    {"critical_new", "platform"},
    {"mess_init", "kernel"},
    {"utils_init", "kernel"},
    {"obex_init", "kernel"},
    {"obex_init: sketch_init", "graphics"},
    {"obex_init: parameter_init", "parameter"},
    {"obex_init: obfile_init", "files"},
    {"m_obj_init: qnew_init", "boxes"},
    {"m_obj_init: dictionary_setdebugpublish", "boxes"},
    {"m_obj_init: the options' quit", "startup"},
    {"m_obj_init", "shell"},
    {"m_obj_init: defaults_init", "shell"},
    {"m_obj_init: keystate_init", "shell"},
    {"m_obj_init: obsolete_init", "shell"},
    {"m_obj_init: clipboard_desktop_init", "shell"},
    {"m_obj_init: the loadbang keys", "startup"},
    {"msg_stack_init", "kernel"},
    {"obj2_init", "boxes"},
    {"sysinfo_getappname", "startup"},
    {"fileformat_init", "files"},
    {"path_init: single-application mode", "startup"},
    {"path_init: watcher_bind", "files"},
    {"path_init", "files"},
    {"path_init: fileio_bind", "files"},
    {"get_tyxversion", "startup"},
    {"xpcoll_init: loader_init", "files"},
    {"xpcoll_init", "files"},
    {"fontinfo_init", "graphics"},
    {"fontinfo_init: the encoding preference", "shell"},
    {"fontinfo_init: the legacy fonts", "patcher"},
    {"fontmap_init", "files"},
    {"proxy_init", "kernel"},
    {"sched_init", "sched"},
    {"sched_init: sysmidi_bindscheduler", "boxes"},
    {"sched_init: the audio device", "startup"},
    {"fileutils_init", "files"},
    {"boxcolor_init", "shell"},
    {"charset_init", "files"},
    {"xmltree_init", "files"},
    {"jpatcher_api_init: view_init", "view"},
    {"jpatcher_api_init: dataview_init", "dataview"},
    {"jpatcher_api_init: docs_init", "docs"},
    {"jpatcher_api_init: tablewindows_init", "tablewindows"},
    {"jpatcher_api_init: paramwindows_init", "paramwindows"},
    {"jpatcher_api_init: palettes_init", "shell"},
    {"jpatcher_api_init", "patcher"},
    {"jpatcher_api_init: the drawing front ends", "graphics"},
    {"jpatcher_api_init: localize_init", "shell"},
    {"onecopy_init", "files"},
    {"key_initclass", "boxes"},
    {"keyup_initclass", "boxes"},
    {"dsp_init", "handover"},
    {"itm_initclass", "sched"},
    {"path_buildcache", "files"},
    {"defaults_startup", "shell"},
    {"defer_init", "sched"},
    {"sysmenu_init", "shell"},
    {"sysmenu_init: interface_bind", "shell"},
    {"prototype_init5", "files"},
    {"post_init", "kernel"},
    {"post_init: sink_init", "shell"},
    {"bitwrap_init", "graphics"},
    {"internals_initclass", "boxes"},
    {"internals_initclass: the menubar box's menus", "startup"},
    {"internals_initclass: the through box's menu", "startup"},
    {"globalsymbol_initclass", "kernel"},
    {"sysexception_set", "sched"},
    {"path_setdefault", "files"},
    {"sleep value", "shell"},
};

// This is not the start order reversed: obex_shutdown comes first although obex_init runs early,
// and saving the preferences comes before the subsystems are taken down. A layer's steps may be
// spread widely, as with "files", whose entries run from fileutils_saveprefs to files_shutdown.
const order_entry k_shutdown[] = {
    {"obex_shutdown", "kernel"},
    {"obex_shutdown: parameter_free", "parameter"},
    {"preferences_shutdown", "shell"},
    {"defaults_shutdown", "shell"},
    {"swatches_shutdown", "view"},
    {"fileutils_saveprefs", "files"},
    {"path_saveprefpaths", "files"},
    {"recent_save", "files"},
    {"sched_close", "sched"},
    {"jwind_close_temporaries", "shell"},
    {"path_deletetempfiles", "files"},
    {"quittask_exec", "sched"},
    {"sysinfo_shutdown", "startup"},
    {"xpcoll_close", "startup"},
    {"bitwrap_quit", "graphics"},
    {"UnloadScrap", "startup"},
    {"tablewindows_shutdown", "tablewindows"},
    {"options_shutdown", "shell"},
    {"jpatcher_freeall", "patcher"},
    {"parameter_shutdown", "parameter"},
    {"paramwindows_shutdown", "paramwindows"},
    {"view_shutdown", "view"},
    {"dataview_shutdown", "dataview"},
    {"docs_shutdown", "docs"},
    {"dsp_shutdown", "handover"},
    {"boxes_shutdown", "boxes"},
    {"jpatcher_api_shutdown", "patcher"},
    {"graphics_shutdown", "graphics"},
    {"dialogs_shutdown", "files"},
    {"loader_shutdown", "files"},
    {"files_shutdown", "files"},
    {"sched_shutdown", "sched"},
    {"kernel_shutdown", "kernel"},
    {"machoglue_close", "handover"},
};

// Prints the step and layer that do not match and aborts the process. It never returns, so the
// code after a call to it may rely on the check having passed.
[[noreturn]] void refuse(const char *what, const char *name, const char *layer)
{
    std::fprintf(stderr, "layer start: %s \"%s\" of layer %s\n", what, name, layer);
    std::abort();
}

// Runs the start or the shut-down of top and the layers below it, by the given order. The order
// and the flag must agree, since the flag picks which of a layer's two tables is read;
// layers_start and layers_shutdown pair them.
void run(order_table order, const layer *top, bool start)
{
    // The pointers are borrowed from the layers' constant tables, so nothing here is freed.
    const layer *linked[32];
    size_t n = layers_below(top, linked, sizeof linked / sizeof linked[0]);
    // Every step of a linked layer has its place in the order.
    for (size_t i = 0; i < n; i++) {
        const layer_step *steps = start ? linked[i]->start : linked[i]->shutdown;
        size_t count = start ? linked[i]->nstart : linked[i]->nshutdown;
        for (size_t k = 0; k < count; k++) {
            bool placed = false;
            // Both names must match. "sched_init" is a step of "sched", while "sched_init:
            // sysmidi_bindscheduler" is one of "boxes", and either under the other layer's name
            // counts as unplaced.
            for (size_t e = 0; e < order.count && !placed; e++)
                placed = !std::strcmp(order.entries[e].name, steps[k].name) &&
                         !std::strcmp(order.entries[e].layer, linked[i]->name);
            // The walk below visits just the entries of the order, so without this check a step
            // missing from it would be left out silently. It stops here before any step has run.
            if (!placed)
                refuse("the order has no place for the step", steps[k].name, linked[i]->name);
        }
    }
    // For a test of the file layer, path_getappfileref runs first, then the platform's
    // systhread_init and critical_new, then the kernel's mess_init: the order goes before the
    // depth of the layers.
    for (size_t e = 0; e < order.count; e++) {
        const order_entry &entry = order.entries[e];
        for (size_t i = 0; i < n; i++) {
            // An entry whose layer is not linked matches none and is passed over, such as a
            // "graphics" entry in a test of the scheduler.
            if (std::strcmp(linked[i]->name, entry.layer))
                continue;
            const layer_step *steps = start ? linked[i]->start : linked[i]->shutdown;
            size_t count = start ? linked[i]->nstart : linked[i]->nshutdown;
            const layer_step *found = nullptr;
            for (size_t k = 0; k < count && !found; k++)
                if (!std::strcmp(steps[k].name, entry.name))
                    found = &steps[k];
            // This is the check the other way round: once a layer is linked, its table must have a
            // row for every entry the order gives it. Unlike the first check, it may stop the
            // process after earlier steps have run.
            if (!found)
                refuse("the layer's table has no step", entry.name, entry.layer);
            found->run();
        }
    }
}

// Adds l and everything below it to out, lower layers first, and returns the new count. For
// "files" it goes down through the kernel to the platform and gives platform, kernel, sched,
// files. A layer is recorded after those below it, so the below lists must not lead back to the
// same layer, or the recursion would not end.
size_t collect(const layer *l, const layer **out, size_t count, size_t capacity)
{
    // A layer shared by several others is kept once, by address; twice in the list, its steps
    // would run twice.
    for (size_t i = 0; i < count; i++)
        if (out[i] == l)
            return count;
    // The list may be null or end at a null entry; the platform's holds the null alone.
    for (const layer *const *b = l->below; b && *b; ++b)
        count = collect(*b, out, count, capacity);
    // A layer that finds the array full is left out, so the capacity must cover all the layers
    // linked.
    if (count < capacity)
        out[count++] = l;
    return count;
}

} // namespace

order_table start_order() { return {k_start, sizeof k_start / sizeof k_start[0]}; }

order_table shutdown_order() { return {k_shutdown, sizeof k_shutdown / sizeof k_shutdown[0]}; }

size_t layers_below(const layer *top, const layer **out, size_t capacity)
{
    return collect(top, out, 0, capacity);
}

void layers_start(const layer *top) { run(start_order(), top, true); }

void layers_shutdown(const layer *top) { run(shutdown_order(), top, false); }

// Calls the ready hooks, lower layers first. They run after the whole start, so a hook may change
// what any start step has set.
void layers_ready(const layer *top)
{
    const layer *linked[32];
    size_t n = layers_below(top, linked, sizeof linked / sizeof linked[0]);
    // The hook is optional, and a layer with nothing to adjust leaves it null.
    for (size_t i = 0; i < n; i++)
        if (linked[i]->ready)
            linked[i]->ready();
}

} // namespace tyxtest
