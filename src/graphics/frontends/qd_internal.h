// The qd object's record and what of it plug-ins do not reach: the class's
// set-up, the pen size read back and the oval painted from a rectangle of
// doubles.
#pragma once

#include "tyx/jqd.h"
#include "tyx/types.h"

// Recording states.
enum { QD_RECORD_NONE = 0, QD_RECORD_POLY = 1, QD_RECORD_RGN = 2 };

struct _qd {
    object ob;
    double pen_x, pen_y;
    t_jgraphics *g; // borrowed
    t_jrgba fore;
    t_jrgba back;
    double pen_width, pen_height;
    int16_t recording;
    t_jrgba op;
};

// The class "qd" in "nobox", once a run of the system (the patcher model's
// start-up step). Made by name, a qd has no context.
void qd_initclass(void);
void qd_GetPenSize(t_qd *x, double *width, double *height);
void qd_PaintTOval(t_qd *x, const t_rect *r);

void qd_putback();
