/* The application's version word: major * 256 + minor * 16 + patch level,
 * plus 0x4000 in single-application mode (1120 when the bundle carries no
 * version). Set once at start-up.
 */
#ifndef TYX_VERSION_H
#define TYX_VERSION_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

int16_t tyxversion(void);

TYX_END_DECLS

#endif
