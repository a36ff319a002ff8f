/* What plug-ins see of the plug-in interface hand-over: the application hands
 * its interface functions to the TyxAPI framework at start-up, and plug-in
 * bundles link against the framework, never against the application, which
 * exports nothing. The hand-over itself is the application's own.
 */
#ifndef TYX_HANDOVER_H
#define TYX_HANDOVER_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Application-builder hooks of the plug-in interface: they do nothing. */
void appbuilder_register(const char *name, method routine);
void appbuilder_keyword(symbol *keyword, symbol *value);

TYX_END_DECLS

#endif
