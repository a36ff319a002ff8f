/* Class categories for plug-ins. The categories are filled by the
 * application-options object's "oblist" message; the older call that plug-ins
 * made to add themselves is kept and does nothing.
 */
#ifndef TYX_CATEGORIES_H
#define TYX_CATEGORIES_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Does nothing. */
void finder_addclass(const char *category, const char *classname);

TYX_END_DECLS

#endif
