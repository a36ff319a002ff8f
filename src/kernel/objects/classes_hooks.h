// Calls from the class and dispatch code into layers above the kernel: the
// plug-in loader, the install interface, the attribute layer, the patcher
// model and the file-type registry. Each layer registers its functions at its
// own start-up step, from its own folder; until then each call answers
// "none", as said at each. A registration replaces the function before it
// (null puts "none" back) and returns the one it replaced.
#pragma once

#include "tyx/types.h"

struct hashtab;

namespace tyx::hooks {

// Loader: finds the file that defines the class (class-name table), searches
// it along the search path and loads it when it is a plug-in. 0, or -1 when
// nothing was loaded. None: -1.
using load_class_file_fn = t_max_err (*)(symbol *classname);
load_class_file_fn set_load_class_file(load_class_file_fn fn);
t_max_err load_class_file(symbol *classname);

// Install interface: while a plug-in is loading, its file name and path id.
// False when no install record is active. None: false.
using loading_file_fn = bool (*)(symbol **filename, int16_t *path);
loading_file_fn set_loading_file(loading_file_fn fn);
bool loading_file(symbol **filename, int16_t *path);

// Attribute layer: builds the class's prototype dictionary from its
// attributes' defaults, at registration. None: nothing is built.
using build_prototype_fn = void (*)(mclass *c);
build_prototype_fn set_build_prototype(build_prototype_fn fn);
void build_prototype(mclass *c);

// Attribute layer: clones the attribute objects of a sticky table onto a new
// method object. None: nothing is cloned.
using apply_sticky_fn = void (*)(void *target, hashtab *sticky);
apply_sticky_fn set_apply_sticky(apply_sticky_fn fn);
void apply_sticky(void *target, hashtab *sticky);

// Attribute layer, typed dispatch: the static getter or setter entry for a
// selector that names an attribute of x (a selector beginning with "get"
// names the getter of the rest). None: accessor::none and a null entry.
enum class accessor { none, allowed, refused };
using typed_accessor_fn = accessor (*)(object *x, symbol *s, messlist **entry);
typed_accessor_fn set_typed_accessor(typed_accessor_fn fn);
accessor typed_accessor(object *x, symbol *s, messlist **entry);

// Attribute layer, raw dispatch: the accessor function for the selector, its
// attribute and whether it is the setter; null when x has no such attribute.
// None: null, with a null attribute and false.
using raw_accessor_fn = method (*)(object *x, symbol *s, void **attr, bool *is_setter);
raw_accessor_fn set_raw_accessor(raw_accessor_fn fn);
method raw_accessor(object *x, symbol *s, void **attr, bool *is_setter);

// Patcher model: the object an object box ("newobj") holds, or null. None:
// null.
using box_object_fn = object *(*)(object *box);
box_object_fn set_box_object(box_object_fn fn);
object *box_object(object *box);

// Patcher model: walks the patcher and the subpatchers of its boxes, each not
// yet in the visited table: enters it, calls fn(patcher, arg) and, while that
// answers 0, goes on below it; the result slot receives the first nonzero
// result. patcher_eachdo sends "traverseunique" to a patcher whose class has
// that method and comes here for the others. None: nothing is walked.
using traverse_unique_fn = void (*)(object *patcher, t_atom_long (*fn)(void *, void *), void *arg,
                                    hashtab *visited, void **result);
traverse_unique_fn set_traverse_unique(traverse_unique_fn fn);
void traverse_unique(object *patcher, t_atom_long (*fn)(void *, void *), void *arg,
                     hashtab *visited, void **result);

// File-type registry: cuts a plug-in file suffix (of either plug-in file type)
// off the name in place; nonzero when it did. None: the name stays, 0.
using strip_plugin_suffix_fn = int16_t (*)(char *name);
strip_plugin_suffix_fn set_strip_plugin_suffix(strip_plugin_suffix_fn fn);
int16_t strip_plugin_suffix(char *name);

// File-type registry: cuts the suffix of a file of one of the listed types
// off the name in place; nonzero when it did. The class-name table strips
// file names with it. None: the name stays, 0.
using strip_suffix_fn = int16_t (*)(char *name, const t_fourcc *types, int16_t ntypes);
strip_suffix_fn set_strip_suffix(strip_suffix_fn fn);
int16_t strip_suffix(char *name, const t_fourcc *types, int16_t ntypes);

} // namespace tyx::hooks
