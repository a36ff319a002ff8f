/* The documentation of object classes: the class-information dictionary a
 * reference page gives a class, looked up by class or by class name. Null
 * means the class has no documentation; in this edition no class has any.
 */
#ifndef TYX_REFPAGE_H
#define TYX_REFPAGE_H

#include "tyx/dictionary.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

dictionary *object_refpage_get_class_info(mclass *c);
dictionary *object_refpage_get_class_info_fromclassname(symbol *name);

TYX_END_DECLS

#endif
