/* Help files, reference pages and queries of a class. In this edition they
 * open nothing: the names are worked out and the query is handed to the
 * application's file browser.
 */
#ifndef TYX_HELPFILES_H
#define TYX_HELPFILES_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The class's help file, by the class-name table's help name, else the class
 * name. */
void classname_openhelp(const char *classname);
/* The class's reference page. */
void classname_openrefpage(const char *classname);
/* A file browser with the query "ezquery text contains <text>", the text
 * taken as it stands. */
void classname_openquery(const char *text);

TYX_END_DECLS

#endif
