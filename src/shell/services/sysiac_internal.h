// The parameter routines of the application's event handlers: walking the
// files of an open-documents event (each path resolved to a file reference,
// one that does not resolve ending the walk as a read error), and putting an
// error text and number into the reply of the event being handled. One event
// at a time, on the main thread.
#pragma once

#include <cstdint>

#include "platform/appleevent.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/types.h"

// Records the event, its reply and the handler's value as the current ones,
// then calls fn for each file of the direct object, first to last: the list's
// error when the direct object is none or no list; the read error of an item
// that is no file (a negative system error, or AE_ERR_NOT_FILE); -1 when fn
// answers false; 0 at the end of the list.
int16_t sysiac_iterate(const AppleEvent *event, AppleEvent *reply, t_atom_long refcon,
                       bool (*fn)(t_fsref *ref));
// Puts the error text (a length-prefixed string) under 'errs' and the number
// under 'errn' into the reply of the current event: true when both were put.
bool sysiac_returnerror(int16_t error, const unsigned char *text);
// Puts the characters of a length-prefixed string, as text, under the
// keyword into the current event.
bool sysiac_pushstringparam(const unsigned char *text, uint32_t keyword);
// Puts the handle's bytes as text under the keyword into the current event
// and frees the handle: true when put.
bool sysiac_pushtextparam(t_handle text, uint32_t keyword);
bool sysiac_pushshortparam(int16_t value, uint32_t keyword);
// The characters of a length-prefixed string in a new handle: false and no
// handle when none can be made.
bool sysiac_stringtotext(const unsigned char *text, t_handle *out);

namespace tyx::shell {

// The handler's value recorded by the last walk.
t_atom_long sysiac_refcon();
void sysiac_putback();

} // namespace tyx::shell
