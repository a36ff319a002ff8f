// The browsing history's reader of a history document, for the box's reader
// and for tests.
#pragma once

#include "docs/jweb_internal.h"
#include "tyx/xmltree.h"

namespace tyx::docs {

// Parses the text into the document and records each "history_entry" of
// its "jweb_history" root as a visit with its own counters; the list then
// runs from the earliest visit. The name is the file's, for the errors.
void jweb_history_readbuffer(t_jweb *x, t_xmltree_document *doc, const char *text,
                             t_ptr_size length, const char *name);

void jweb_history_putback();

} // namespace tyx::docs
