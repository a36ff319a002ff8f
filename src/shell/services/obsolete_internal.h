// The drawing, cursor and inspector calls of the older plug-in interface
// that remain so that old plug-ins still load and run: most report that
// they are not supported, each time they are called. The cursor functions
// below are reached only through wind_setcursor (and nocursor through the
// alerts).
#pragma once

#include <cstdint>

#include "tyx/jgeometry.h"
#include "tyx/legacy.h"

namespace tyx::shell {

// Moves the mouse pointer to a global screen position. The desktop's mover
// where the toolkit has a display; a test installs its own.
using pointermove_fn = void (*)(int x, int y);
pointermove_fn pointer_setmover(pointermove_fn fn);
void obsolete_init();
void obsolete_putback();

} // namespace tyx::shell

TYX_BEGIN_DECLS

void arrowcursor(void);
void waitcursor(void);
void editcursor(void);
void handcursor(void);
void crosscursor(void);
void pencilcursor(void);
void blankcursor(void);
void fourgrowcursor(void);
void twogrowcursor(void);
void diaggrowcursor(void);
void nocursor(void);

// A point of the older interface: vertical, then horizontal.
typedef struct t_qdpoint {
    int16_t v;
    int16_t h;
} t_qdpoint;

// Move the pointer, through movecursor: to the point (x = h, y = v; nothing
// for null), to the centre of the rectangle (each half taken toward minus
// infinity).
void MoveMouseTo(const t_qdpoint *pt);
void MoveToCenter(const t_qdrect *r);

// The box's scripting name into out: 0, or -1 for a null box or out.
t_atom_long patcher_boxname(void *ignored, void *box, symbol **out);

TYX_END_DECLS
