// The "Parameter Objects" window of a parameter hub: the window object
// (class "param_hub_window" in "nobox", made by the hub with the hub as its
// one argument) owns a locked patcher that holds one box, the data box
// (class "param_hub_windata" in "box"), which is the client of a data-view
// model: one row for each record of the hub, one column for each record
// attribute, every edit made through the record's own setters. Main thread
// only.
#pragma once

#include "tyx/jbox.h"
#include "tyx/jgeometry.h"
#include "tyx/types.h"

// Fields in this order; the hub is the one the window was made for, so that
// the data box never stays attached to it once the window goes.
struct t_param_hub_window {
    object ob;
    void *obex;
    object *patcher; // cleared when the patcher is freed
    object *view;    // the patcher's first view; none headless
    object *databox; // the param_hub_windata box of the patcher
    object *hub;
};

struct t_param_hub_windata {
    t_jbox box;
    object *dv; // the data-view model (attribute "dv", not settable)
    double brgba[4];
    double frgba[4];
    double selectcolor[4]; // set by no attribute: stays 0, 0, 0, 0
    double rowheight;
};

TYX_BEGIN_DECLS

// The data box's and the window's classes, made the first time a hub opens
// its window or anything asks for either.
void param_hub_window_initclass(void);
// The hub's calls into its window, set at start-up: a hub hands rows to a
// window it made, and brings it to the front.
void param_hub_window_startup(void);

t_param_hub_window *param_hub_window_new(object *hub);
void param_hub_window_free(t_param_hub_window *x);
// Builds the window's patcher with the title (given in double quotes, so
// that it stays one symbol) and the rectangle, its data box and its view.
void param_hub_window_makepatcher(t_param_hub_window *x, const char *title, const t_rect *r,
                                  object **patcher, object **databox, object **view);
// The view's window closed (the view's owner protocol): its rectangle kept.
void param_hub_window_patcherview_invis(t_param_hub_window *x, object *view);
t_max_err param_hub_window_notify(t_param_hub_window *x, symbol *s, symbol *msg, void *sender,
                                  void *data);
void param_hub_window_getviewer(t_param_hub_window *x, object **out);
t_atom_long param_hub_window_updatecommand(t_param_hub_window *x, symbol *cmd,
                                           t_atom_long *enabled);
void param_hub_window_addsomerows(t_param_hub_window *x, t_atom_long n, object **records);
void param_hub_window_detach_viewer_from_hub(t_param_hub_window *x);

void *param_hub_windata_new(symbol *s, t_atom_long argc, atom *argv);
void param_hub_windata_free(t_param_hub_windata *x);
void param_hub_windata_initdataview(t_param_hub_windata *x);
void param_hub_windata_addsomerows(t_param_hub_windata *x, t_atom_long n, object **records);
void param_hub_windata_newpatcherview(t_param_hub_windata *x, object *view);
void param_hub_windata_freepatcherview(t_param_hub_windata *x, object *view);
t_max_err param_hub_windata_notify(t_param_hub_windata *x, symbol *s, symbol *msg, void *sender,
                                   void *data);
void param_hub_windata_getcelltext(t_param_hub_windata *x, symbol *column, void *row, char *text,
                                   t_atom_long size);
void param_hub_windata_getcellvalue(t_param_hub_windata *x, symbol *column, void *row,
                                    t_atom_long *count, atom *atoms);
void param_hub_windata_getcellmenu(t_param_hub_windata *x, symbol *column, void *row,
                                   t_atom_long *count, atom *items, char **enabled);
void *param_hub_windata_getrowobject(t_param_hub_windata *x, void *row);

TYX_END_DECLS

namespace tyx::parameter {

// The data box's class (paramwindata.cpp), made before the window's.
void windata_initclass();
// The rectangle every new window opens at, shared for the run (never
// written to a file): (100, 100, 700, 300) when the system starts.
t_rect window_saverect();
void set_window_saverect(const t_rect &r);

void paramwindow_putback();
void paramwindata_putback();

} // namespace tyx::parameter
