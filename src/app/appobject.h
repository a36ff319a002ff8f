// The application object: the one instance of the class "tyxapplication" in
// "nobox", bound to the symbol tyxapplication. It holds the depth of nested
// "run" loops and the main-loop timer, and hears the `tyx` object's attribute
// changes so that a new "eventinterval" re-installs the timer.
#pragma once

#include "tyx/types.h"

struct tyxapplication {
    object a_ob;
    int32_t a_depth; // nested "run" loops now active
    void *a_timer;   // the main-loop timer, or null
};

extern "C" {
void tyxapplication_initclass(void);
tyxapplication *tyxapplication_new(void);
t_atom_long tyxapplication_run(tyxapplication *x);
t_atom_long tyxapplication_quit(tyxapplication *x, int16_t flag);
t_atom_long tyxapplication_notify(tyxapplication *x, symbol *name, symbol *msg, void *sender,
                                  void *data);

// Removes the object's timer if it has one, then installs one whose first fire
// comes 1 ms later and whose period is the "eventinterval" (0 or less: 1 ms).
void tyxapplication_setupeventtimer(tyxapplication *x);
// Removes the timer if there is one; a null object is ignored.
void tyxapplication_destroyeventtimer(tyxapplication *x);
// The timer's callback: one tick.
void tyxapplication_eventtimerproc(void);
}

// The application object, or null before it is made.
tyxapplication *app_object();
// Whether a notification is the `tyx` object announcing a new "eventinterval":
// the message "attr_modified" from the options object, for the attribute named
// eventinterval.
bool app_notify_is_eventinterval(symbol *msg, void *sender, void *options, symbol *attrname);

// The "eventinterval" in force: the `tyx` object's attribute; while no such
// object is bound (before start-up makes it), the value it starts with, which
// tests may change.
t_atom_long app_eventinterval();
void app_seteventinterval_standin(t_atom_long ms);
// The period a timer installed now gets: the interval, or 1 for 0 or less.
int app_timerperiod(t_atom_long interval);
// The period and the count of installations of the object's timer, for tests.
int app_timer_period(const tyxapplication *x);
int app_timer_installs();
