/* The plug-in interface hand-over: at start-up the application loads the TyxAPI
 * framework from its bundle and hands it the address of every interface
 * function it has, one setter call per function, group after group; at
 * shut-down it lets the framework go. Plug-in bundles link against the
 * framework, never against the application, which exports nothing.
 */
#ifndef TYX_HANDOVER_H
#define TYX_HANDOVER_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Loads "TyxAPI.framework" (the bundle's Contents/Frameworks folder first, then
 * the system folder /usr/lib/tyx/Frameworks), calls its abi_set with 1, then
 * runs the 27 group functions in order. Missing pieces are skipped silently.
 * Calls no other application function, so it may run first in start-up. */
void machoglue_init(void);

/* Unloads and forgets the framework; the last step of shut-down. */
void machoglue_close(void);

/* The bundle folder (the folder that holds "Contents") of the image whose code
 * holds fn, as a new text the caller frees with free(); null when no loaded
 * image holds fn or its path runs through no bundle. */
char *GetCurrentlyExecutingBundleOfFunction(void *fn);

/* Application-builder hooks of the plug-in interface: they do nothing. */
void appbuilder_register(const char *name, method routine);
void appbuilder_keyword(symbol *keyword, symbol *value);

TYX_END_DECLS

#endif
