/* Numbered string lists of the older plug-in interface. This platform has no
 * resource files: the application's own lists are built in. */
#ifndef TYX_STRINGLISTS_H
#define TYX_STRINGLISTS_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* For the type "STR#", copies the application's string list of that id into
 * new memory and registers it (null when there is no such list); any other
 * type is reported as no longer supported. */
void *rescopy(t_fourcc type, int16_t id);
/* No longer supported: reported, null. */
void *resnamecopy(t_fourcc type, const char *name);

TYX_END_DECLS

#endif
