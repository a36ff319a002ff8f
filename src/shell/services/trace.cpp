// The legacy trace switch and undo record; nothing in the application calls
// them. The switch shows its state on the menu commands "traceenable" (its
// check mark) and "overdrive" (enabled while tracing is off).
#include "shell/services/trace_internal.h"

#include <cstdio>
#include <cstring>

#include "kernel/messages/msgstack_internal.h"
#include "platform/putback.h"
#include "shell/menus/command_internal.h"
#include "shell/options_internal.h"
#include "tyx/symbols.h"
#include "tyx/memory.h"

namespace {

// The switch; the shell's shut-down puts it back.
struct trace_record {
    tyx::shell::trace_state state = {0, 0};
};
trace_record s_trace;

void call(t_undo *u, t_undo *with, int16_t code)
{
    if (u->u_callback)
        u->u_callback(u->u_userdata, with, code);
}

} // namespace

extern "C" {

void trace_enable(int16_t on)
{
    tyx::shell::trace_state &s = s_trace.state;
    if (on) {
        if (options_appstate().wantoverdrive)
            tyx_overdrive(nullptr, 0);
        if (s.trace)
            return;
    }
    if ((on != 0) == (s.trace != 0))
        return;
    if (_jcommand *c = jcommand_lookup(gensym("traceenable")))
        jmenu_command_setstate(c->name, static_cast<int16_t>(c->state ? 0 : 1));
    jmenu_command_enable(gensym("overdrive"), static_cast<int16_t>(on ? 0 : 1));
    s.wait = 0;
    // Off while the debugger can step: it goes on by itself instead.
    if (!on && msg_debug_canstep())
        return;
    s.trace = on ? 1 : 0;
    // The badges of the watchpoints show the break colour fully while on.
    if (auto redraw = options_getwatchpoints().redraw)
        redraw();
}

void noundo(void) {}

t_undo *undo_new(t_atom_long userdata)
{
    auto *u = static_cast<t_undo *>(sysmem_newptrclear(sizeof(t_undo)));
    if (u)
        u->u_userdata = userdata;
    return u;
}

void undo_clear(t_undo *u)
{
    if (!u)
        return;
    call(u, u, 4);
    u->u_callback = nullptr;
    u->u_redo = 0;
    u->u_name[0] = '\0';
}

void undo_set(t_undo *u, const char *name, undo_fn callback)
{
    if (!u)
        return;
    if (u->u_callback)
        undo_clear(u);
    u->u_callback = callback;
    std::snprintf(u->u_name, sizeof u->u_name, "%s", name ? name : "");
    u->u_redo = 0;
    call(u, u, 0);
}

void undo_undo(t_undo *u)
{
    if (!u || !u->u_callback)
        return;
    t_undo *other = undo_new(u->u_userdata);
    if (!other)
        return;
    std::memcpy(other->u_name, u->u_name, sizeof u->u_name);
    other->u_callback = u->u_callback;
    other->u_redo = u->u_redo ? 0 : 1;
    other->u_extra[1] = u->u_extra[1];
    call(u, other, 0);
    call(u, u, 1);
    call(u, other, 3);
    call(u, u, 2);
    *u = *other;
    other->u_callback = nullptr;
    sysmem_freeptr(other);
}

void undo_free(t_undo *u)
{
    if (!u)
        return;
    call(u, u, 4);
    sysmem_freeptr(u);
}

void undo_setitem(t_undo *u, char *out, int16_t redoitem)
{
    if (!u || !out || !u->u_callback)
        return;
    if (!u->u_redo && !redoitem)
        std::snprintf(out, 48, "Undo %s", u->u_name);
    else if (u->u_redo && redoitem)
        std::snprintf(out, 48, "Redo %s", u->u_name);
}

} // extern "C"

namespace tyx::shell {

trace_state trace_get() { return s_trace.state; }

void trace_putback() { tyx::putback(s_trace); }

} // namespace tyx::shell
