// The dependency graph's class set-up and destructors, which plug-ins never
// call; the object system's start-up makes the classes.
#pragma once

#include "tyx/multigraph.h"

TYX_BEGIN_DECLS

void multigraph_init(void);
void multinode_free(multinode *x);
void multiedge_free(multiedge *x);
void multigraph_free(multigraph *x);

TYX_END_DECLS
