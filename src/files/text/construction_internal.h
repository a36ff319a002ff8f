// Patcher text from outside the patcher files a user opens (the clipboard,
// a pasted stream, a patcher saved in the old text form) is read for the
// patcher it builds and nothing else: its messages reach only the receivers
// that construct patchers.
#pragma once

#include "kernel/messages/eval_internal.h"
#include "tyx/binbuf.h"

namespace tyx::files {

// True for the names of the construction receivers: "#N" (new objects),
// "#P" (the patcher being built), "#X", "#K", "#B", "#T", "#Q", and "#BP"
// (the embedded patcher box waiting for its contents).
bool construction_receiver(const symbol *name);

// The filter of an evaluation observer (eval_observer.allow): a message to
// a construction receiver passes; the header "tyx v2" is skipped without a
// word; a message to any other receiver is refused with the warning
// "patcher text: message to NAME refused". context is not used.
t_atom_long construction_allow(void *context, symbol *receiver, t_atom_long count,
                               const atom *message);

} // namespace tyx::files

TYX_BEGIN_DECLS

// binbuf_make (the caller's arguments as they are, with the lockout set)
// with only the construction receivers reached; every object the text made
// through the new-object receiver that no box took is freed, but into (the
// patcher the text builds into, or null).
void binbuf_make_construction(t_binbuf *x, int16_t argc, atom *argv, object *into);

// binbuf_loadeval (the caller's arguments as they are) with only the
// construction receivers reached: the object the text made, or null.
void *binbuf_loadeval_construction(t_binbuf *x, int16_t argc, atom *argv);

TYX_END_DECLS
