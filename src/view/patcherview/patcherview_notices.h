// The model's notifications to a view decoded once into a kind of their
// own: the kind's name, then the object; a malformed one is no notice.
#pragma once

#include "tyx/types.h"

namespace tyx::view {

enum class box_notice {
    none, // malformed or unknown: ignored
    patching_rect,
    hidden,
    varname_set,
    varname_unset,
    canhilite,
    background,
    ignoreclick,
    newobject,
    free,
    redraw,
    redrawcontents,
    color,
    textmargins,
    grabfocus,
    zorder,
    outline,
    fontchanged,
    inletoutlet,
    presentation_rect,
    presentation,
    opaque,
    useimagebuffer,
    annotation,
    textchanged,
    textcolor,
    readonly,
    wordwrap,
    useellipsis,
    autoscroll,
    wantsreturn,
    wantstab,
    showcaption,
    hidecaption,
};

enum class line_notice {
    none,
    linechanged,
    color,
    hidden,
    newobject,
    free,
    addwiretap,
    removewiretap,
    pulsate,
};

// A box notice needs a kind and a box that is not null.
box_notice box_notice_decode(t_atom_long argc, const atom *argv, object **box);
// A cord notice needs a kind; its cord is passed on as it is, also null.
line_notice line_notice_decode(t_atom_long argc, const atom *argv, object **cord);
// The name of a kind, for the kinds' tables and the tests.
const char *box_notice_name(box_notice k);
const char *line_notice_name(line_notice k);

} // namespace tyx::view
