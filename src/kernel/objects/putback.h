// The kernel's shut-down, kernel_shutdown, and the parts it puts back in
// turn. Each part that keeps process-wide state has it in one record and
// puts that back as the process began with it, so that the kernel can start
// again in the same process. The symbols and the heaps stay, since a symbol
// or a block may be held across a restart; nothing stays bound to a symbol.
#pragma once

#include "tyx/types.h"

TYX_BEGIN_DECLS

// Puts the whole kernel back, after the layers above have shut down: what
// they registered, the objects the kernel keeps, the things bound to
// symbols, every class (plug-ins' and tests' too), and the report sink.
void kernel_shutdown(void);

// Said by the application just before its last shut-down, after which the
// process ends: the classes' tables, which only hold memory by then, are left
// to the system instead of being freed object by object (some twenty
// thousand objects). A kernel that is to start again is never told.
void kernel_setprocessending(void);
t_atom_long kernel_processending(void);

// What the layers above registered.
void hooks_putback(void);
void freeobject_putback(void);
void deferhook_putback(void);
void outletsend_putback(void);
void alerts_putback(void);
void attrprototype_putback(void);
void quickref_putback(void);
void dictionarycopy_putback(void);
void atomconvert_putback(void);
void postlater_putback(void);
void heaps_putback(void);

// The objects the kernel keeps, while every class is there to free them.
void sendscope_putback(void);
void msgstack_putback(void);
void globalsymbol_putback(void);
void registry_putback(void);
void nametab_putback(void);
void categories_putback(void);
void symbolpool_putback(void);
void connections_putback(void);
void install_putback(void);
void namespaces_putback(void);

// Then the things bound to symbols, and every class.
void symbols_putback(void);
void classes_putback(void);

// The records of the classes, now gone, and what is left.
void obex_putback(void);
void attributes_putback(void);
void attrclasses_putback(void);
void attrfilters_putback(void);
void obextester_putback(void);
void dictionary_putback(void);
void atomarray_putback(void);
void multigraph_putback(void);
void quickmap_putback(void);
void stringobject_putback(void);
void symobject_putback(void);
void connection_putback(void);
void connectionnodes_putback(void);
void proxy_putback(void);
void inlets_putback(void);
void outlets_putback(void);
void methodobject_putback(void);
void hashtab_putback(void);
void linklist_putback(void);
void objects_putback(void);
void videobridge_putback(void);
void dispatch_putback(void);
void lockout_putback(void);
void lexer_putback(void);
void oldinterface_putback(void);
void version_putback(void);
void console_putback(void);
void post_putback(void);

TYX_END_DECLS
