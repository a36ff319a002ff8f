// The file layer's shut-down: every part put back in an order that lets each
// free what it keeps (see putback.h).
#include "files/putback.h"

#include <initializer_list>

void files_shutdown()
{
    for (void (*putback)() :
         {// The objects the file layer keeps, while their classes are there.
          xpcoll_putback, pathslots_putback, pathlist_putback, pathcache_putback, pathwatch_putback,
          filewatcher_putback, charset_putback, filekind_putback,
          // The registries, lists and settings.
          fileformat_putback, sniffers_putback, searchpaths_putback, path_putback,
          pathtable_putback, xpcollentry_putback, xpcolldirectory_putback, stringlists_putback,
          stringlistfiles_putback, textprefs_putback, fontmap_putback, compression_putback,
          binfile_putback, loadeval_putback,
          // The records of the classes.
          binbuf_putback, obfile_putback, toolfile_putback, jsonreader_putback, jsonwriter_putback,
          xmltree_putback})
        putback();
}
