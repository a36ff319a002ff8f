// Undo: a command (one message with its atoms that, sent to a target,
// re-establishes an earlier state), a command group (a named, ordered list
// of commands and nested groups, run front to back) and the undo object
// (an undo stack and a redo stack, each a group, and the replay of their
// top groups). All run on the main thread.
#pragma once

#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/linklist.h"
#include "tyx/types.h"

struct t_jundo_command {
    object ob;
    char *name; // own copy, or null
    symbol *message;
    t_atom_long argc;
    atom *argv; // own copy, or null for no atoms
    // Whether the objects of object atoms are the command's, freed with it.
    // Recorded inverses own theirs; a replayed window message does not.
    char owns;
};

struct t_jundo_commandgroup {
    object ob;
    char *name;      // own copy, or null
    linklist *items; // commands and nested groups, owned; front first
};

// Which stack new groups go to: the undo stack normally, the redo stack
// while an undo replays.
enum t_jundo_context { JUNDO_CONTEXT_UNDO = 0, JUNDO_CONTEXT_REDO = 1 };

struct t_jundo {
    object ob;
    object *owner; // what every command is executed on
    t_jundo_commandgroup *undostack;
    t_jundo_commandgroup *redostack;
    int32_t context;
    int32_t insideredo;
    int32_t insideundo;
};

TYX_BEGIN_DECLS

// Registers "jundo", "jundo_command" and "jundo_commandgroup" (namespace
// "nobox"); a second call does nothing.
void jundo_initclass(void);

t_jundo_command *jundo_command_new(const char *name, symbol *message, t_atom_long argc,
                                   const atom *argv);
// The same, owning none of the objects its atoms name.
t_jundo_command *jundo_command_new_unowned(const char *name, symbol *message, t_atom_long argc,
                                           const atom *argv);
const char *jundo_command_getname(t_jundo_command *x);
// Sends the message with the atoms to the target; the message's result.
t_max_err jundo_command_execute(t_jundo_command *x, object *target);

t_jundo_commandgroup *jundo_commandgroup_new(const char *name);
const char *jundo_commandgroup_getname(t_jundo_commandgroup *x);
t_atom_long jundo_commandgroup_getsize(t_jundo_commandgroup *x);
t_atom_long jundo_commandgroup_numcommands(t_jundo_commandgroup *x);
t_max_err jundo_commandgroup_getindex(t_jundo_commandgroup *x, t_atom_long index, object **item);
void jundo_commandgroup_push(t_jundo_commandgroup *x, object *item);
t_max_err jundo_commandgroup_append(t_jundo_commandgroup *x, object *item);
t_max_err jundo_commandgroup_pop(t_jundo_commandgroup *x, object **item);
// Every item executed on the target, front to back.
void jundo_commandgroup_execute(t_jundo_commandgroup *x, object *target);
// Frees every item.
void jundo_commandgroup_clear(t_jundo_commandgroup *x);

t_jundo *jundo_new(object *owner);
t_jundo_commandgroup *jundo_getundostack(t_jundo *x, t_atom_long context);
t_atom_long jundo_getcurrentcontext(t_jundo *x);
t_atom_long jundo_insideundo(t_jundo *x);
t_atom_long jundo_insideredo(t_jundo *x);
t_max_err jundo_pushcommand(t_jundo *x, t_atom_long context, object *item);
t_max_err jundo_popcommand(t_jundo *x, t_atom_long context, object **item);
t_max_err jundo_undo(t_jundo *x);
t_max_err jundo_redo(t_jundo *x);
t_atom_long jundo_canundo(t_jundo *x);
t_atom_long jundo_canredo(t_jundo *x);
const char *jundo_topname(t_jundo *x, t_atom_long context);
t_max_err jundo_appendtodictionary(t_jundo *x, dictionary *d);

TYX_END_DECLS
