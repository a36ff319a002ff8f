// The patcher model's calls inside the application.
//
// Until the patcher model is built, src/patcher holds a small stand-in behind
// this header (jpatcher_standin.cpp, loadqueue_standin.cpp), which the
// patcher model replaces: a "jpatcher" made from a patcher dictionary that
// makes the objects of its object boxes by name and nothing else, and the
// load-time queue that the built-in classes will own.
#pragma once

#include "tyx/types.h"

TYX_BEGIN_DECLS

// Start-up: the patcher library's classes, and what it registers into the
// loader. Once.
void jpatcher_api_init(void);

TYX_END_DECLS

namespace tyx::patcher {

// Stand-in, for the tests: how many objects the patcher's object boxes made,
// and the object of box index i (null when none).
t_atom_long standin_objectcount(void *patcher);
void *standin_object(void *patcher, t_atom_long i);

} // namespace tyx::patcher
