// The kernel's shut-down: every part of the kernel put back in an order that
// lets each free what it keeps (see putback.h).
#include "kernel/objects/putback.h"

#include <initializer_list>

// Runs one put-back function per kernel part, one after another on the calling thread, from the
// hooks down to posting. Nothing is passed between the steps or returned by them, so they work
// together only through the global state each part keeps, and their sequence is the whole
// contract. No step is conditional and no result is looked at, so a step that has nothing to free
// must cope with that itself.
void kernel_shutdown(void)
{
    // The list runs strictly top to bottom, so a part must stand above whatever its own put-back
    // still uses. For example, a registry record holds symbols and a hashtab of clients, and
    // registry_putback comes before symbols_putback, classes_putback and hashtab_putback.
    // post_putback is last, so posting is put back after every other part has had its turn. The
    // element type is deduced from the entries, so a new one must have the same function type as
    // the others, taking and returning nothing.
    for (void (*putback)(void) : {hooks_putback,
                                  freeobject_putback,
                                  deferhook_putback,
                                  outletsend_putback,
                                  alerts_putback,
                                  attrprototype_putback,
                                  quickref_putback,
                                  dictionarycopy_putback,
                                  atomconvert_putback,
                                  postlater_putback,
                                  heaps_putback,

                                  sendscope_putback,
                                  msgstack_putback,
                                  globalsymbol_putback,
                                  registry_putback,
                                  nametab_putback,
                                  categories_putback,
                                  symbolpool_putback,
                                  connections_putback,
                                  install_putback,
                                  namespaces_putback,

                                  symbols_putback,
                                  classes_putback,

                                  obex_putback,
                                  attributes_putback,
                                  attrclasses_putback,
                                  attrfilters_putback,
                                  obextester_putback,
                                  dictionary_putback,
                                  atomarray_putback,
                                  multigraph_putback,
                                  quickmap_putback,
                                  stringobject_putback,
                                  symobject_putback,
                                  connection_putback,
                                  connectionnodes_putback,
                                  proxy_putback,
                                  inlets_putback,
                                  outlets_putback,
                                  methodobject_putback,
                                  hashtab_putback,
                                  linklist_putback,
                                  objects_putback,
                                  videobridge_putback,
                                  dispatch_putback,
                                  lockout_putback,
                                  lexer_putback,
                                  oldinterface_putback,
                                  version_putback,
                                  console_putback,
                                  post_putback})
        putback();
}
