// What the drawing front ends ask of the patcher model above them: the
// colours of the old palette and of the box colour indexes (qd), and a
// box's redraw (mgraphics). The model registers them at its start-up step;
// unregistered, a colour is left as it was and no box is asked to redraw.
#pragma once

#include "tyx/jgeometry.h"
#include "tyx/types.h"

namespace tyx::graphics {

struct frontend_hooks {
    void (*palette_color)(t_atom_long index, t_jrgba *c) = nullptr;
    void (*boxcolor)(t_atom_long index, t_jrgba *c) = nullptr;
    void (*redraw)(void *box) = nullptr;
};

// Registers the hooks and answers the ones they replace.
frontend_hooks set_frontend_hooks(const frontend_hooks &hooks);

void frontend_palette_color(t_atom_long index, t_jrgba *c);
void frontend_boxcolor(t_atom_long index, t_jrgba *c);
void frontend_redraw(void *box);

} // namespace tyx::graphics

void frontend_hooks_putback();
