// The patch cord: class "jpatchline" in "nobox", one connection from an
// outlet of a source box to an inlet of a destination box in one patcher.
// It owns the kernel connection while plugged in; a cord with one end
// missing is pending and connects once both ends are known.
#pragma once

#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jgeometry.h"
#include "tyx/types.h"

struct t_jpatcher;
struct outlet;

// Bend points, in canvas coordinates from the source end on.
struct t_jpatchline_midpoints {
    int32_t count;    // points, never below 0
    int32_t capacity; // at least 10; grows by 20
    double *xy;       // capacity pairs
};

// What few cords have: a drawn path, a routing in progress, a watchpoint or
// a colour of their own. Made the first time one of them is set, kept until
// the cord goes, so that a patcher of many plain cords pays only a pointer
// for them.
struct t_jpatchline_extra {
    void *path;      // the cached drawing path (t_jpath); null: rebuilt before use
    t_rect bounds;   // of the cached path
    void *routedata; // a routing in progress
    object *wiretap; // the watchpoint, or null
    t_jrgba color;   // the colour last set on the cord, while owncolor is set
};

// The instance is zeroed when made; the words first, then the small fields
// packed behind them.
struct t_jpatchline {
    object ob;
    t_jpatcher *patcher;
    t_jbox *box1;              // null while pending at the source end
    outlet *outlet_;           // while connected; the start of a cord pending at its end
    t_jbox *box2;              // null while pending at the destination end
    void *inlet_;              // while connected; the end of a cord pending at its start
    t_jpatchline_extra *extra; // null while the cord has none of it
    t_jpatchline_midpoints midpoints;
    void *paintmethod; // the type's t_jpatchline_paintmethod; null for a plain cord
    symbol *defpaintmethod;
    double straightthresh;
    int32_t outletnum;  // 0 = leftmost
    int32_t inletnum;   // 0 = leftmost
    uint32_t tempmarks; // the patcher's temporary marks
    char connected;
    char straightstart;
    char straightend;
    char hidden;
    char pulsate;
    char pulsephase;  // 0 to 5
    char customcolor; // the colour differs from the patcher's default
    char probing;
    char linked;   // in its patcher's cord list
    char owncolor; // extra holds the colour last set, which differs from the default
};

// The cord's cached path and its watchpoint, null while it has none.
inline void *jpatchline_path(const t_jpatchline *x) { return x->extra ? x->extra->path : nullptr; }
inline object *jpatchline_wiretap(const t_jpatchline *x)
{
    return x->extra ? x->extra->wiretap : nullptr;
}

TYX_BEGIN_DECLS

void jpatchline_initclass(void);
mclass *jpatchline_class(void);
// 1 for an object of class "jpatchline" (also asked of any pointer).
t_atom_long jpatchline_is_patchline(void *x);

// Made by class name in "nobox": the patcher, then the cord dictionary or
// the four atoms source box, outlet, destination box, inlet.
void *jpatchline_new(symbol *s, t_atom_long argc, atom *argv);
void jpatchline_free(t_jpatchline *x);
// The cord's extra record, made when it has none; null, with a console
// error, without memory.
t_jpatchline_extra *jpatchline_makeextra(t_jpatchline *x);

t_max_err jpatchline_plugin(t_jpatchline *x);
void jpatchline_unplug(t_jpatchline *x);
t_max_err jpatchline_completeconnection(t_jpatchline *x, t_jbox *box, t_atom_long index);
void jpatchline_updateinletnum(t_jpatchline *x, t_atom_long notify);
void jpatchline_updateoutletnum(t_jpatchline *x, t_atom_long notify);
void jpatchline_notifychanged(t_jpatchline *x);
// kind 0 disconnecting, 1 connected, 2 the outlet's order changed.
t_max_err jpatchline_patchlineupdate(t_jpatchline *x, t_atom_long kind);
void jpatchline_sethidden(t_jpatchline *x, t_atom_long flag);
void jpatchline_setcolor(t_jpatchline *x, const t_jrgba *c);
t_max_err jpatchline_appendtodictionary(t_jpatchline *x, dictionary *d);
// Replaces the bend points (x, y pairs; at most 512 points).
void jpatchline_setmidpoints(t_jpatchline *x, t_atom_long count, const double *xy);
void jpatchline_offsetmidpoints(t_jpatchline *x, double dx, double dy);

// Where the cord starts (at its outlet's place, else its first bend point)
// and ends (at its inlet's place, else its last bend point), in canvas
// coordinates: 0, or nonzero with (0, 0) when it has no such point
// (patchcord_points.cpp). The attributes "startpoint" and "endpoint" read
// them.
t_max_err jpatchline_getstartpoint(t_jpatchline *x, double *px, double *py);
t_max_err jpatchline_getendpoint(t_jpatchline *x, double *px, double *py);
t_max_err jpatchline_attr_getstartpoint(void *x, void *attr, t_atom_long *count, atom **atoms);
t_max_err jpatchline_attr_getendpoint(void *x, void *attr, t_atom_long *count, atom **atoms);

TYX_END_DECLS
