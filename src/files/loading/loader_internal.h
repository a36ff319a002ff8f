// The loader's calls that plug-ins do not reach: plug-in bundles, loading by
// class name, the core load of patcher files and its variants, dropped files,
// the JSON path and the loader's start-up.
#pragma once

#include <string>
#include <vector>

#include "files/fileops/stderrcapture_internal.h"
#include "files/paths/typelist_internal.h"
#include "tyx/binbuf.h"
#include "tyx/dictionary.h"
#include "tyx/loader.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// ---- plug-in bundles (bundleload.cpp)

// Whether old code-fragment plug-ins are refused (the default).
extern char g_tyx_nocfmload;

// Loads the plug-in file in the folder so that the class exists: an entry of
// an open collective, or a bundle ("iLaX" or the suffix ".tyo"). 0, or
// nonzero after the reason was posted.
int16_t external_load(const char *name, int16_t path, symbol *classname);
// Loads the bundle: its executable, then its "main" inside an install of the
// class. A memory image is refused. A file that failed is not tried again
// until the main loop has run its queue. 0 or -1.
int16_t external_bundleload(void *image, const char *name, symbol *classname, int16_t path);
// Old code-fragment plug-ins: refused while g_tyx_nocfmload is set; this
// platform has no code fragments to load otherwise. -1.
int16_t external_fragload(const void *image, t_ptr_size size, const char *name, symbol *classname,
                          int16_t path);
void external_close(int16_t resfile);
void Install(void);
void newobject_reset(void);

// ---- loading by class name (classload.cpp)

// Makes an instance of a loaded box class of that name (compared without
// regard to case); *found is set when such a class exists, or when memory is
// low (and null is returned).
void *auxtable_search(int16_t *found, symbol *s, int16_t argc, atom *argv);
void *auxtable_checkname(const char *name, int16_t argc, atom *argv);
symbol *auxtable_checksym(symbol *s);
t_atom_long IsExternal(symbol *name);
int16_t external_vol(symbol *name);
// Loads the plug-in file and makes an instance of its class.
void *extload(const char *name, int16_t path, symbol *classname, int16_t argc, atom *argv);
// What the new-object receiver runs for a name it does not know: a loaded
// class, a class whose plug-in can be loaded, a name-table entry, or a patcher
// file of that name used as an abstraction; "%s: No such object" otherwise.
void *newload(symbol *s, int16_t argc, atom *argv);
void *newload_internal(symbol *s, int16_t argc, atom *argv, int16_t setclass);
// The kernel's class loading: the file of the class's name (class-name
// table) along the search path, loaded when it is a plug-in. 0 or -1.
t_max_err loader_loadclass(symbol *classname);
// The plug-in or patcher file of a class name along the search path (the
// name completed with its suffix when found): 0, or 1 when there is none.
// Between loader_beginload and loader_endload (a patcher's boxes being made)
// a name found nowhere is remembered for the default folder of the search
// and not looked for again until the search path changes or the last load
// ends.
int16_t loader_findclassfile(char *name, int16_t *path, t_fourcc *type);
void loader_beginload(void);
void loader_endload(void);
// The loader's start-up: hands the kernel its class loading and the install
// stack's loading file.
void loader_init(void);

// ---- patcher files (loader.cpp)

// Set while an outermost load runs.
extern char g_loader_inlowload;

// The start and end of a load: the outermost one clears the load-time queue
// and, at its end, runs it (unless loadbangs are suspended). The start answers
// whether a load was running already.
int16_t lowload_preload(void);
void lowload_postload(int16_t wasloading);
// The core load of a "tyxb", "TEXT" or "JSON" file.
void *lowload_type(const char *name, int16_t path, t_fourcc type, int16_t argc, atom *argv,
                   int16_t editor);
void *intload_type(const char *name, int16_t path, t_fourcc type, symbol *ignored, int16_t argc,
                   atom *argv, int16_t editor);
void *lowload(const char *name, int16_t path, int16_t argc, atom *argv, int16_t editor);
void *primload_type(const char *name, int16_t path, t_fourcc type);
void *primload(const char *name, int16_t path);
// Loads a start-up file and brings it to the front; 1 when it made an object.
int16_t startupfile(const char *name, int16_t path, t_fourcc type);
void *fileload_unique(const char *name, int16_t path, t_fourcc type, int16_t unique);
void *fileload_type(const char *name, int16_t path, t_fourcc type);
void *stringload_unique(const char *name, int16_t unique);
// A file given on the command line, opened as a document or dropped: 1 when
// it was dealt with.
int16_t dropload(const char *name, int16_t path);
// The previous value; nonzero keeps the lexer's present rules for text files.
t_atom_long loader_setdisablesetoldreadatom(t_atom_long value);
// The patcher of an open window whose file is this one (asked of the window
// class by name); null when none shows it.
void *loader_findtoplevelwindow(const char *name, int16_t path);
// Starts the recursion list afresh (each top-level entry point does).
void loader_resetrecursion(void);

// ---- JSON patchers (loader_json.cpp)

// How deep JSON patcher loads are nested: 0 when none is loading.
extern t_atom_long g_jpatcher_loaddepth;
void *jpatcher_load(const char *name, int16_t path, int16_t argc, atom *argv);
void *jpatcher_load_frombuffer(const char *name, int16_t path, const char *text, t_ptr_size length,
                               int16_t argc, atom *argv);
void *jpatcher_load_fromdictionary(const char *name, int16_t path, dictionary *d, int16_t argc,
                                   atom *argv);
// The patcher dictionary of the JSON load in hand when nothing keeps it
// after the load: the patcher it makes may free the dictionary of each box
// and cord once that is made. Null otherwise.
dictionary *loader_consumable(void);
// The boxes or cords (key "boxes" or "lines") of the consumable patcher
// dictionary pd that the load in hand left as text: how many, or -1 when
// they are in pd as parsed. Element i parsed alone: a dictionary the caller
// frees, or null. The boxes are read first to last and the cords last to
// first, each once: the text of those read is given back as the load goes,
// and one asked for again after its turn answers null.
t_atom_long loader_deferredcount(dictionary *pd, symbol *key);
dictionary *loader_deferredelement(dictionary *pd, symbol *key, t_atom_long i);
// How many JSON patcher texts were parsed so far.
t_atom_long loader_jsonparses(void);

TYX_END_DECLS

namespace tyx::files {

// The file names being loaded, innermost last.
const std::vector<symbol *> &loader_recursion();
// Whether loadbangs are suspended.
bool loader_suspended();

// Told the absolute path name of a bundle's executable just before the
// loader opens it (a layer above loads what the bundle links first); the
// previous one, or null. Put back by the loader's shut-down.
using bundle_opening_fn = void (*)(const char *executable);
bundle_opening_fn set_bundle_opening(bundle_opening_fn fn);

} // namespace tyx::files
