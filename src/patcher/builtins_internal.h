// What the built-in boxes (src/boxes) need beyond the plug-in interface.
// A box source includes the public headers (tyx/...), the boxes' own headers
// and this one, nothing else (scripts/boxincludes.sh, run as a test, checks
// it): everything else a built-in box does goes through the interface, as an
// outside plug-in's box would. Each header below is here for the items named
// above it, with the boxes that use them and why the interface does not
// serve.
#pragma once

// ---- Every family

// tyx::numbers::float_to_long (boxsupport_internal.h's truncate, expr, if):
// a float where a long is wanted, truncated and saturated as the kernel
// converts atoms (atom_getlong, typed arguments), so that a box's "float"
// method and its atoms agree; inline, since it runs on every float a box
// takes. The interface converts only atoms.
#include "kernel/atoms/numconvert.h"

// tyx::inout::Watch (bag, change, unpack, swap, trigger, bangbang, route,
// messfilt): whether a receiver freed the box while it sends several
// messages, told without touching the box and with nothing allocated or
// counted per message. The interface has reference counts (object_retain),
// which keep a box a receiver frees alive but cannot tell that it was freed.
#include "kernel/objects/freewatch.h"

// tyx::putback (boxes/putback.h's parts): each family keeps its classes and
// shared objects in one record, which the built-in classes' shut-down puts
// back as every subsystem puts back its own, so that the system can start
// again in the same process; the interface has no shut-down step for a
// plug-in's process-wide state.
#include "platform/putback.h"

// ---- The new-object receiver "#N" and start-up (classregistry.cpp,
// loadqueue.cpp)

// c_new, c_addmess, obj_new: "#N" is a class of the older install interface
// without a constructor, named by the system rather than by a file being
// loaded, whose methods come from a table of constructors by symbol. The
// interface's setup and addmess install a plug-in's class while its file
// loads.
#include "kernel/objects/install_internal.h"

// newload: a name no built-in box answers goes to the loader, which loads the
// class's file and makes the box (the interface's newinstance would send the
// name to "#N" again). g_jpatcher_loaddepth (the object box): a user-interface
// class named in a box text replaces the box at once only outside a load.
#include "files/loading/loader_internal.h"

// vpatcher_new: the receiver's "vpatcher" (a patcher saved in the old text
// form starts "#N vpatcher left top right bottom") makes the patcher, or
// takes the one that old text pasted into a patcher waits in; the interface
// makes patchers from dictionaries only.
#include "kernel/objects/traversal_internal.h"

// tyx::loader::set_loadqueue, tyx::patcher::set_loadqueue_add,
// set_loadqueue_remove, set_newobj_initclass: the load-time queue and the
// object box are registered into the loader and the patcher model at
// start-up, for those layers' calls up; hooks are not plug-in interface.
// tyx::patcher::drag_getitemstring (objectbox.cpp's "drag_newobj_message"):
// the name of a dropped item, asked of the patcher view's drag, a layer
// above the boxes; plug-ins call jdrag_getitemstring itself.
#include "files/loading/loader_hooks.h"
#include "patcher/patcher_hooks.h"

// ---- Families with a need of their own

// post_show ("print", on a double-click): the console is the system's
// window; the interface has no call that shows it.
#include "kernel/console/post_internal.h"

// ran1s, TYX_RANDOM_TABLESIZE ("random"): each box draws from a generator of
// its own, which "seed" restarts; the interface offers only the process-wide
// generator (rerand).
#include "kernel/atoms/random_internal.h"

// UniqueTickCount ("random"): a box seeded with 0 seeds from the time, and
// two boxes made within one tick still draw differently; the interface's
// tick counts answer the same value within a tick.
#include "platform/tickcount.h"

// key_outlets, key_pressoutlets, key_releaseoutlets ("key", "keyup"): the key
// entry points (tyx/keys.h) are the scheduler's and send through the shared
// outlets that the first key box makes there; the interface hands a box no
// such outlet.
#include "sched/keys_internal.h"

// nametab_add (the operators): each class's file and help name go into the
// class-name table, as the loader records a plug-in's classes; the interface
// only reads the table (nametab_filename).
#include "kernel/objects/nametab_internal.h"

// binbuf_eval_dynamic, binbuf_countatoms ("if"): the "then" and "else"
// messages are evaluated with a stack as large as the message, on the C
// stack; the interface's binbuf_eval takes a stack of 4096 atoms from the
// heap for every evaluation. tyx::files::binbuf_addatoms ("pack"): a preset
// gets the elements as they are; the interface's appends convert symbols
// such as ";" and "$1" and take at most 4096 or 32767 atoms.
#include "files/text/binbuf_internal.h"

// outlet_substmess, outlet_fanmess, substmess ("grab"): a message sent into
// another box with that box's outlets replaced by grab's for the length of
// the message; the interface sends only through a box's own outlets.
#include "kernel/messages/inout_internal.h"

// g_tyx_kerneldebug ("pvar"): with the debug flag of the options object's
// "debug" on, pvar posts its connections; the interface does not read the
// flag.
#include "kernel/messages/lockout_internal.h"

// comlet_new (the new-object receiver's "comlet"): the comment line of the
// old text form is the port boxes', which are the patcher model's; the
// receiver's entry is its constructor.
#include "patcher/modelboxes/portboxes_internal.h"

// vpreset_new (the new-object receiver's "vpreset"): the old text's slot list
// is the preset box's, which is the patcher model's; the receiver's entry is
// its constructor.
#include "patcher/modelboxes/preset_internal.h"

// clock_setsetclockunset, time_setsetclockhooks ("setclock"): the scheduler's
// clocks and time values reach a clock source's own list of clocks through
// calls the box registers at start-up; hooks are not plug-in interface.
#include "sched/hooks.h"
#include "sched/itm_internal.h"

// ---- The object box "newobj" (objectbox.cpp, objectbox_save.cpp)
//
// The object box is the patcher model's box for text: it makes the object of
// its text as the patcher makes boxes and stands in the patcher's records.

// t_jpatcher: the patcher's "linecount" for the old text form;
// jpatcher_defaultboxfont: the patcher's box font, else the preferences'
// (the interface's jpatcher_getboxfont answers for an old font number).
#include "patcher/jpatcher_internal.h"

// jbox_setinlet: the box takes its object's ports; jbox_swapme: text entered
// again replaces the box in its patcher; tyx::patcher::OwnedAtoms: the
// model's holder of the atoms a getter allocates.
#include "patcher/jbox_internal.h"

// jbogus_new, jbox_get_boguscolor: the placeholder of a text that names
// nothing, and its colour.
#include "patcher/modelboxes/placeholder_internal.h"

// g_tyx_newest: the object the box text's evaluation made, which the
// new-object receiver leaves there; g_jnewobj_fresh_poundb: while the box
// makes its object, a new box object's extension names the box ("#B").
#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/obex_internal.h"

// class_findbyname_casefree: a box text names a user-interface class letter
// case aside, as typed; class_alias: "newex" names the class too (the
// interface's alias works only inside an install); class_namespace_getclassnames:
// without the documentation's database, the object box completes a typed
// name from the box classes loaded, which the interface cannot list.
#include "kernel/objects/classes_internal.h"

// dictionary_copyunique_defaults: a replacing user-interface box gets its
// class's prototype entries and the object defaults.
#include "kernel/dictionaries/dictionary_internal.h"

// atombuf_replaceargs: "save" messages take the patcher's arguments as "$"
// arguments; the interface replaces "#" arguments only.
#include "files/text/atombuf_internal.h"

// object_attr_freeze, object_attr_getvalueof_frozen: frozen attribute values
// are written and read back with the box; the interface has no frozen values.
#include "kernel/attributes/attr_internal.h"

// ---- The MIDI manager "#SM" and its drivers (boxes/midi)

// sched_setmidi, sched_midilist, sched_midi: the manager registers its packet
// source, its start and stop and its input-box lists into the scheduler's
// poll, which takes one packet a pass and dispatches it to the lists; the
// scheduler's poll and dispatch are not plug-in interface.
#include "sched/sysmidi.h"

// tyx::files::textpreferences_lex, textpreferences_readtext: the MIDI
// preference files hold lines for "#SM" and the driver bound to "#MD" besides
// "tyx"; the manager reads them as settings, lexed and checked line by line,
// never evaluated. The interface's textpreferences_read applies only lines
// for `tyx`.
#include "files/text/textprefs_internal.h"

// g_tyx_kerneldebug (the MIDI queue's reader): with the kernel's debug switch
// on, each packet taken is posted; the interface has no reading of the switch.
#include "kernel/messages/lockout_internal.h"

// ispound (the MIDI boxes' arguments): an unresolved "#" argument of an
// abstraction counts as a port or a number of its own; the interface has no
// test for one.
#include "kernel/messages/eval_internal.h"

// ---- The graphics demonstration box "jgraphics_tester" (boxes/tester)

// tyx::patcher::view_jgraphics (patcher_hooks.h, above): the context a view
// paints its boxes with; the view's own patcherview_get_jgraphics is the
// patcher view's, which registers it into the model. set_tester_initclass:
// the model makes the class in its order of classes.
// jgraphics_push_group, jgraphics_pop_group_to_source: the group sample
// draws into a group and paints it with an alpha; groups are the drawing
// layer's own and not plug-in interface.
#include "graphics/context/group_internal.h"
