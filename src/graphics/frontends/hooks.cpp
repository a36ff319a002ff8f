// The front ends' hooks into the patcher model (frontend_hooks.h).
#include "graphics/frontends/frontend_hooks.h"

#include "graphics/putback.h"
#include "platform/putback.h"

namespace {

// Registered at the model's start-up step, put back by the drawing layer's
// shut-down.
struct frontend_hook_record {
    tyx::graphics::frontend_hooks hooks;
} g_frontend_hooks;

} // namespace

namespace tyx::graphics {

frontend_hooks set_frontend_hooks(const frontend_hooks &hooks)
{
    frontend_hooks was = g_frontend_hooks.hooks;
    g_frontend_hooks.hooks = hooks;
    return was;
}

void frontend_palette_color(t_atom_long index, t_jrgba *c)
{
    if (g_frontend_hooks.hooks.palette_color && c)
        g_frontend_hooks.hooks.palette_color(index, c);
}

void frontend_boxcolor(t_atom_long index, t_jrgba *c)
{
    if (g_frontend_hooks.hooks.boxcolor && c)
        g_frontend_hooks.hooks.boxcolor(index, c);
}

void frontend_redraw(void *box)
{
    if (g_frontend_hooks.hooks.redraw && box)
        g_frontend_hooks.hooks.redraw(box);
}

} // namespace tyx::graphics

void frontend_hooks_putback() { tyx::putback(g_frontend_hooks); }

// The front ends' part of the drawing layer's shut-down.
void qd_putback();
void mgraphics_putback();

void frontends_putback()
{
    qd_putback();
    mgraphics_putback();
    frontend_hooks_putback();
}
