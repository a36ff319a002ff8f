// Posting calls of the application itself, the console window's show calls,
// the start-up step of the console sink and the error dispatch.
#pragma once

#include "tyx/post.h"

TYX_BEGIN_DECLS

void warn(const char *fmt, ...) TYX_PRINTF(1, 2);
void bug(const char *fmt, ...) TYX_PRINTF(1, 2);

// Sets up the standard-output writer; cpost calls it on its first use.
void cpost_init(void);

// Posts the number as "%ld".
void postlong(t_atom_long n);

// Show the console window.
void post_shownew(void);
void post_show(void);
// Shows the console window only when its start-up flag is set.
void post_mayshow(void);
// Start-up step: from here on what the platform services and the memory and
// symbol layers report reaches the console (before, standard error).
void post_init(void);

// Hands one error text to the subscribers: "name:" of the object (when one is
// given) followed by the text's atoms, at most 256 atoms, sent with the
// lockout flag raised. Nothing when nobody subscribed.
void error_dispatch(void *x, const char *text);

TYX_END_DECLS
