/* String objects: text too long or too free-form for a symbol, kept out of
 * the symbol table. Dictionaries hold text values as strings and the JSON
 * reader makes them from JSON strings.
 *
 * A string owns its NUL-terminated text block (from sysmem_newptr), or holds
 * none. The class "string" also answers the methods "getptr", "setptr",
 * "getvaluetext", "setvaluetext", "getvalueof", "setvalueof" and
 * "object_clone" (argument type cant).
 */
#ifndef TYX_STRINGOBJECT_H
#define TYX_STRINGOBJECT_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct t_string t_string;

/* A new string holding a copy of the text; with a null text, or when the
 * block cannot be had, the string holds no text. Null when the object cannot
 * be made. */
t_string *string_new(const char *text);
/* The string's own text (not a copy), or null. */
const char *string_getptr(t_string *x);

TYX_END_DECLS

#endif
