// The file layer's shut-down, files_shutdown, and the parts it puts back in
// turn: each part keeps its process-wide state in one record and puts it
// back as the process began with it, so that the file layer can start again
// in the same process. The folder table stays, as the symbols do: a path id
// names its folder for the whole process; so do the special folders, found
// from the program's own place, and the one reader of the system's notices.
#pragma once

// Puts the file layer back, after loading and the dialogs and before the
// scheduler: its objects and classes' records, the lists, caches and
// settings, and what the layers above registered.
void files_shutdown();

// The parts, in the order files_shutdown puts them back.
void xpcoll_putback();
void pathslots_putback();
void pathlist_putback();
void pathcache_putback();
void pathwatch_putback();
void filewatcher_putback();
void charset_putback();
void filekind_putback();
void fileformat_putback();
void sniffers_putback();
void searchpaths_putback();
void path_putback();
void pathtable_putback();
void xpcollentry_putback();
void xpcolldirectory_putback();
void stringlists_putback();
void stringlistfiles_putback();
void textprefs_putback();
void fontmap_putback();
void compression_putback();
void binfile_putback();
void loadeval_putback();
void binbuf_putback();
void obfile_putback();
void toolfile_putback();
void jsonreader_putback();
void jsonwriter_putback();
void xmltree_putback();
