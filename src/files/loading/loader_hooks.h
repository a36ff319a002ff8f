// What the layers above the loader register into it at their start-up steps:
// the load-time queue of the built-in classes, what the loader asks of the
// patcher model, the "opened" boxes, the text editor and the user's consent.
// Each hook says what the loader does while nothing is registered; a
// registration replaces the one before it (null puts "none" back).
#pragma once

#include <cstddef>

#include "tyx/binbuf.h"
#include "tyx/types.h"

namespace tyx::loader {

// The load-time queue: clear drops what was queued, run sends every queued
// object "loadbang" then "clean" (subpatchers before the patchers holding
// them) and empties it. The outermost load clears it when it starts and runs
// it when it ends. None: nothing is queued, so nothing runs.
using queue_fn = void (*)();
void set_loadqueue(queue_fn clear, queue_fn run);
void loadqueue_clear();
void loadqueue_run();

// The patcher model: the folder of the patcher's file as an absolute path
// name, for the message of a patcher that would load itself; false when the
// patcher has no file. None: false.
using patcherfolder_fn = bool (*)(void *patcher, char *out, size_t capacity);
void set_patcherfolder(patcherfolder_fn fn);
bool patcherfolder(void *patcher, char *out, size_t capacity);

// The patcher model: the object prototype of patchers loaded from memory
// (null clears it). None: no prototype.
using prototype_fn = void (*)(void *prototype);
void set_prototype(prototype_fn fn);
void prototype(void *prototype);

// The built-in "opened" boxes: a document that is no patcher, with its type.
// None: nothing is done with it.
using opened_fn = void (*)(const char *name, int16_t path, t_fourcc type);
void set_opened(opened_fn fn);
void opened(const char *name, int16_t path, t_fourcc type);

// The text editor: a text file, or the atoms of a binary one, opened for
// editing when it is no patcher. None: the file is not opened.
using edittext_fn = void (*)(const char *name, int16_t path);
using editbinbuf_fn = void (*)(t_binbuf *atoms, const char *name, int16_t path);
void set_editor(edittext_fn text, editbinbuf_fn binary);
void edit_text(const char *name, int16_t path);
void edit_binbuf(t_binbuf *atoms, const char *name, int16_t path);

// Plug-ins in a collective outside the application folder are loaded only
// when the user agrees: the question, with the collective's and the plug-in's
// names; true when the user agrees. The application registers consent_alert
// when it has a display. None (no one to ask, as without a display): the
// plug-in is refused, and the refusal says how to allow such plug-ins.
using consent_fn = bool (*)(const char *collective, const char *plugin);
void set_consent(consent_fn fn);
enum class consent_answer { nobody, refused, given };
consent_answer consent(const char *collective, const char *plugin);
// The question as an alert through the kernel's alert requests ("Load" or
// "Don't Load", the default); true for "Load".
bool consent_alert(const char *collective, const char *plugin);

} // namespace tyx::loader
