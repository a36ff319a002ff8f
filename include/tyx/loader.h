/* Loading patchers and files: by file name and folder, by name along the
 * search path, and from memory. Each returns the object it made (a patcher as
 * a rule) or null, and reports every refusal on the console naming the file.
 *
 * "loadbang" waits until the outermost load has finished; loads nested in it
 * (abstractions, subpatchers, plug-ins) share its recursion check by file
 * name, its parsed JSON files and its load-time queue.
 */
#ifndef TYX_LOADER_H
#define TYX_LOADER_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Loads a patcher file as a document, with the ten top-level arguments "#0"
 * to "#9". */
void *fileload(const char *name, int16_t path);
/* Loads a file of the given type (0: found from the file), with the
 * arguments as they stand; *result is set to 0. */
void *fileload_extended(const char *name, int16_t path, t_fourcc type, int16_t argc, atom *argv,
                        int16_t *result);
/* Loads a patcher with its box's arguments (padded to ten, argument 0 a new
 * unique number); ignored is not used; editor nonzero opens a file that is no
 * patcher for editing. */
void *intload(const char *name, int16_t path, symbol *ignored, int16_t argc, atom *argv,
              int16_t editor);
/* Finds the patcher along the search path, loads it as a document and sends
 * it "vis". */
void *stringload(const char *name);
/* Finds a patcher or collective along the search path and loads it with the
 * arguments; show nonzero brings a patcher to the front; unique reuses an open
 * window showing it. *result is 0 when something was loaded, -1 otherwise. */
void *nameload(const char *name, int16_t argc, atom *argv, int16_t show, int16_t *result);
void *nameload_unique(const char *name, int16_t argc, atom *argv, int16_t show, int16_t unique,
                      int16_t *result);
/* Loads the file once: a file already open is not loaded again; the object
 * (sent "vis", which brings a patcher's window forward) or null. */
void *onecopy_fileload(const char *name, int16_t path);
/* Loads a JSON patcher from memory, optionally with an object prototype for
 * the objects it makes. */
void *lowload_jpatcher_frombuffer(const char *text, t_ptr_size length);
void *lowload_jpatcher_frombuffer_withobexprototype(const char *text, t_ptr_size length,
                                                    void *prototype);
/* The folder (and type) the next load by name uses instead of searching;
 * taken by that load. */
void loader_setpath(t_fourcc type, int16_t path);
/* While suspended, loads send no "loadbang"; resuming outside a load sends
 * the ones held back. */
void loadbang_suspend(void);
void loadbang_resume(void);
/* The ten symbols "#0" to "#9". */
void crosshatch(atom *ten);

/* Type lists: flags 2 plug-ins ("iLaX", "iLaF"), 1 patchers ("JSON", "tyxb",
 * "TEXT"), 4 collectives ("ty@c"), in that order; list holds 6 codes. */
void typelist_make(t_fourcc *list, t_atom_long flags, int16_t *count);

/* Old ways of installing plug-ins, kept for old callers. force_install
 * reports that it is no longer supported; resource_install finds the
 * plug-in and reports that this platform loads no code fragments. Both
 * answer 0. */
t_atom_long force_install(const char *name);
t_atom_long resource_install(const char *name);

TYX_END_DECLS

#endif
