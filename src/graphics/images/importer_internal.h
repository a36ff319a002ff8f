// The importer's options record, and what only the system uses of it.
#pragma once

#include "tyx/qtimage.h"

struct _qti_extra {
    long scalemode = QTI_SCALEMODE_NONE;
    t_qtmatrix *matrix = nullptr; // the identity at creation
    t_qdrect *rect = nullptr;     // all 0 at creation
    double time = 0;              // milliseconds: stills have one frame
    long flags = 0;               // the caller's; nothing reads them
    long pixelformat = QTI_PIXELFORMAT_ARGB;
};

long qti_extra_flags_get(t_qti_extra *extra, long *flags);
long qti_extra_flags_set(t_qti_extra *extra, long flags);

// A new offscreen of the format and size, cleared; null for a format other
// than the two, or a size beyond what the layer decodes.
t_qtoffscreen *qtoffscreen_new(long format, int width, int height);
