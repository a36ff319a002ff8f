/* Attributes: named, typed properties of objects, read and written by message.
 *
 * An attribute is an object of one of three classes: "attribute" keeps its own
 * value, "attr_offset" reads and writes one field of the object it belongs to,
 * "attr_offset_array" an array field with an optional count field. A class
 * holds attributes shared by all its instances; one object may carry instance
 * attributes of its own, which come first when a name is looked up.
 *
 * A message made of the attribute's name and values sets it, "get" followed
 * by the name reads it (the value goes out through the object's "dumpout"
 * method), and "@name" followed by values sets it at creation. Every set made
 * by message or through object_attr_setvalueof notifies the object's clients
 * with "attr_modified", the attribute object being the data.
 *
 * Value types, compared as symbols, with their sizes on this platform: "char"
 * 1, "long" 4, "float32" 4, "float64" 8, "symbol", "object" and "pointer" the
 * size of a pointer, "atom" the size of an atom. Arrays of an "attr_offset_array"
 * step by the element size.
 *
 * Getters follow one convention: with a nonzero *count and a non-null *atoms
 * the caller's array is filled with at most *count atoms; otherwise a new
 * array is made with sysmem_newptr, which the caller frees with
 * sysmem_freeptr. *count receives the number of atoms.
 *
 * Attributes of attributes ("label", "style", "category", "order", "save",
 * "disabled", "invisible", "frozen", "default", ...) are instance attributes
 * of the attribute object; those set for one object go on a local clone of the
 * class attribute, so the other instances keep the class's.
 */
#ifndef TYX_ATTR_H
#define TYX_ATTR_H

#include "tyx/dictionary.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

struct binbuf;
struct hashtab;

/* Attribute flags. */
enum {
    ATTR_FLAG_NOGET = 0x1,             /* cannot be read */
    ATTR_FLAG_NOSET = 0x2,             /* cannot be written */
    ATTR_FLAG_USER_NOGET = 0x100,      /* the user cannot read it */
    ATTR_FLAG_USER_NOSET = 0x200,      /* the user cannot change it */
    ATTR_FLAG_GET_DEFER = 0x10000,     /* call types of the get method */
    ATTR_FLAG_GET_USURP = 0x20000,     /* (the argument codes A_DEFER ...) */
    ATTR_FLAG_GET_DEFER_LOW = 0x40000, /* */
    ATTR_FLAG_GET_USURP_LOW = 0x80000, /* */
    ATTR_FLAG_SET_DEFER = 0x1000000,   /* call types of the set method */
    ATTR_FLAG_SET_USURP = 0x2000000,
    ATTR_FLAG_SET_DEFER_LOW = 0x4000000,
    ATTR_FLAG_SET_USURP_LOW = 0x8000000,
    ATTR_FLAG_BOXAPPLIED = 0x10000000 /* the box applies it from its dictionary itself */
};

/* Get and set methods: getter(object, attribute, count in/out, atoms in/out)
 * by the convention above; setter(object, attribute, count, atoms). Both
 * answer 0 or a negative error code. */
typedef t_max_err (*attr_getter)(void *x, void *attr, t_atom_long *count, atom **atoms);
typedef t_max_err (*attr_setter)(void *x, void *attr, t_atom_long count, atom *atoms);

/* ---- attribute objects */

/* An attribute with its own value (one zeroed value of the type; "atom" when
 * the type is null or empty). Null get or set methods select the defaults. */
void *attribute_new(const char *name, symbol *type, t_atom_long flags, method mget, method mset);
/* An attribute reading the field at the byte offset of its object. */
void *attr_offset_new(const char *name, symbol *type, t_atom_long flags, method mget, method mset,
                      t_atom_long offset);
/* An array field of at most size elements at the byte offset, with a 32-bit
 * count field at countoffset (0: none, the array is always size long). */
void *attr_offset_array_new(const char *name, symbol *type, t_atom_long size, t_atom_long flags,
                            method mget, method mset, t_atom_long countoffset, t_atom_long offset);
/* Filters: a clip and scale filter (type "float64", scale 1, min 0, max 1,
 * clipping at both ends), and one that calls a procedure with the shape of a
 * set method. */
void *attr_filter_clip_new(void);
void *attr_filter_proc_new(method proc);

/* ---- attributes of objects */

/* The object's attribute: instance attributes first, then the class's. */
void *object_attr_get(void *x, symbol *name);
/* The names of the class attributes, then of the instance attributes that are
 * not also class attributes, in a new array (null when there are none). */
t_max_err object_attr_getnames(void *x, t_atom_long *count, symbol ***names);
/* The accessor for a selector: "get" followed by a name asks for that
 * attribute's getter, any other selector for the setter of the attribute of
 * that name. Null when there is none. */
method class_attr_method(mclass *c, symbol *sel, void **attr, t_atom_long *isget);
method object_attr_method(void *x, symbol *sel, void **attr, t_atom_long *isget);
/* Read and write through the attribute's getter and setter; an object box
 * without the attribute passes the call to the object it holds. Setting
 * notifies "attr_modified". -1 without attribute or accessor. */
t_max_err object_attr_getvalueof(void *x, symbol *name, t_atom_long *count, atom **atoms);
t_max_err object_attr_setvalueof(void *x, symbol *name, t_atom_long count, atom *atoms);
/* 0 without such an attribute, else whether the user may read / change it. */
t_atom_long object_attr_usercanget(void *x, symbol *name);
t_atom_long object_attr_usercanset(void *x, symbol *name);
/* The getter fallback of typed dispatch: the value of the attribute named by
 * the selector without its "get", sent out through the object's "dumpout". */
void object_attr_getdump(void *x, symbol *sel, t_atom_long count, atom *atoms);
/* Adds a "get<name>" method for every class attribute the user may read; -1
 * when the class has none. */
t_max_err class_dumpout_wrap(mclass *c);

/* Adding and removing attributes. The class or object owns the attribute
 * from then on; the attributes of its "sticky_attr" table are cloned onto it.
 * -2 for a null argument or an attribute without name. */
t_max_err class_addattr(mclass *c, void *attr);
t_max_err object_addattr(void *x, void *attr);
t_max_err object_chuckattr(void *x, symbol *name);  /* without destroying it */
t_max_err object_deleteattr(void *x, symbol *name); /* destroying it */
/* Adds a clone of every attribute of the table to the object. 0. */
t_max_err object_attrhash_apply(void *x, struct hashtab *table);
/* The class's prototype dictionary from its attributes' defaults. 0. */
t_max_err class_buildprototype(mclass *c);
/* A read-only clone of the class's prototype dictionary, or a new empty one. */
dictionary *class_cloneprototype(mclass *c);
/* A set method that calls the method object held in the attribute's own
 * attribute "typedfun" with the values. */
t_max_err attr_typedfun_set(void *x, void *attr, t_atom_long count, atom *atoms);

/* An object's value as a whole ("getvalueof", "setvalueof"); -2 for null
 * pointers or no values. */
t_max_err object_getvalueof(void *x, t_atom_long *count, atom **atoms);
t_max_err object_setvalueof(void *x, t_atom_long count, atom *atoms);

/* The quick-reference lines of an object (attributes, then messages) into the
 * caller's array of at least 256 symbols. */
void object_obex_quickref(void *x, t_atom_long *count, symbol **lines);

/* ---- "@name" arguments and dictionaries */

/* The number of atoms before the first "@name". */
t_atom_long attr_args_offset(int16_t count, atom *atoms);
/* Sends the object each "@name values..." as the message name with its values;
 * a name the user may not set is reported and skipped. */
void attr_args_process(void *x, int16_t count, atom *atoms);
/* Stores each "@name values..." in the dictionary: one value as an atom, two or
 * more as an atom array; a name without values adds nothing. */
void attr_args_dictionary(dictionary *d, int16_t count, atom *atoms);
/* Sets the object's attribute of every entry's key from the entry. */
t_max_err attr_dictionary_process(void *x, dictionary *d);

/* ---- one value, or an array of plain values */

/* Getters answer 0, 0.0 or null on failure; setters answer the setter's result,
 * -1 for a null object or name. */
t_atom_long object_attr_getlong(void *x, symbol *name);
t_max_err object_attr_setlong(void *x, symbol *name, t_atom_long value);
t_atom_float object_attr_getfloat(void *x, symbol *name);
t_max_err object_attr_setfloat(void *x, symbol *name, t_atom_float value);
symbol *object_attr_getsym(void *x, symbol *name);
t_max_err object_attr_setsym(void *x, symbol *name, symbol *value);
char object_attr_getchar(void *x, symbol *name);
t_max_err object_attr_setchar(void *x, symbol *name, char value);
void *object_attr_getobj(void *x, symbol *name);
t_max_err object_attr_setobj(void *x, symbol *name, void *value);
/* Array getters fill at most count elements and answer how many values the
 * attribute holds (0 on failure); setters take at most 256 elements. */
t_atom_long object_attr_getlong_array(void *x, symbol *name, t_atom_long count, t_atom_long *vals);
t_max_err object_attr_setlong_array(void *x, symbol *name, t_atom_long count,
                                    const t_atom_long *vals);
t_atom_long object_attr_getchar_array(void *x, symbol *name, t_atom_long count,
                                      unsigned char *vals);
t_max_err object_attr_setchar_array(void *x, symbol *name, t_atom_long count,
                                    const unsigned char *vals);
t_atom_long object_attr_getfloat_array(void *x, symbol *name, t_atom_long count, float *vals);
t_max_err object_attr_setfloat_array(void *x, symbol *name, t_atom_long count, const float *vals);
t_atom_long object_attr_getdouble_array(void *x, symbol *name, t_atom_long count, double *vals);
t_max_err object_attr_setdouble_array(void *x, symbol *name, t_atom_long count, const double *vals);
t_atom_long object_attr_getsym_array(void *x, symbol *name, t_atom_long count, symbol **vals);
t_max_err object_attr_setsym_array(void *x, symbol *name, t_atom_long count, symbol *const *vals);

/* ---- filters on attributes: 0, or -1 when the filter cannot be made */

t_max_err attr_addfilterset_clip(void *attr, double min, double max, t_atom_long usemin,
                                 t_atom_long usemax);
t_max_err attr_addfilterset_clip_scale(void *attr, double scale, double min, double max,
                                       t_atom_long usemin, t_atom_long usemax);
t_max_err attr_addfilterget_clip(void *attr, double min, double max, t_atom_long usemin,
                                 t_atom_long usemax);
t_max_err attr_addfilterget_clip_scale(void *attr, double scale, double min, double max,
                                       t_atom_long usemin, t_atom_long usemax);
t_max_err attr_addfilter_clip(void *attr, double min, double max, t_atom_long usemin,
                              t_atom_long usemax);
/* A scaling set filter and the get filter that undoes the scale. */
t_max_err attr_addfilter_clip_scale(void *attr, double scale, double min, double max,
                                    t_atom_long usemin, t_atom_long usemax);
t_max_err attr_addfilterset_proc(void *attr, method proc);
t_max_err attr_addfilterget_proc(void *attr, method proc);

/* ---- attributes with a value from a source */

/* "attribute" objects holding the source's atoms. The format variants take
 * the letters of atom_setformat and their arguments. */
void *attribute_new_atoms(const char *name, symbol *type, t_atom_long flags, t_atom_long count,
                          atom *atoms);
void *attribute_new_parse(const char *name, symbol *type, t_atom_long flags, const char *text);
void *attribute_new_binbuf(const char *name, symbol *type, t_atom_long flags, struct binbuf *buf);
void *attribute_new_attrval(const char *name, symbol *type, t_atom_long flags, symbol *attrname,
                            void *source);
void *attribute_new_objval(const char *name, symbol *type, t_atom_long flags, void *source);
void *attribute_new_format(const char *name, symbol *type, t_atom_long flags, const char *fmt, ...);

/* Sets the attribute from the source; the setter's result. */
t_max_err object_attr_setparse(void *x, symbol *name, const char *text);
t_max_err object_attr_setbinbuf(void *x, symbol *name, struct binbuf *buf);
t_max_err object_attr_setattrval(void *x, symbol *name, symbol *attrname, void *source);
t_max_err object_attr_setobjval(void *x, symbol *name, void *source);
t_max_err object_attr_setformat(void *x, symbol *name, const char *fmt, ...);

/* Makes an attribute from the source and adds it; -1 when it cannot be made. */
t_max_err class_addattr_atoms(mclass *c, const char *name, symbol *type, t_atom_long flags,
                              t_atom_long count, atom *atoms);
t_max_err class_addattr_parse(mclass *c, const char *name, symbol *type, t_atom_long flags,
                              const char *text);
t_max_err class_addattr_format(mclass *c, const char *name, symbol *type, t_atom_long flags,
                               const char *fmt, ...);
t_max_err object_addattr_atoms(void *x, const char *name, symbol *type, t_atom_long flags,
                               t_atom_long count, atom *atoms);
t_max_err object_addattr_parse(void *x, const char *name, symbol *type, t_atom_long flags,
                               const char *text);
t_max_err object_addattr_format(void *x, const char *name, symbol *type, t_atom_long flags,
                                const char *fmt, ...);

/* ---- attributes of attributes */

/* Adds an attribute to the class attribute of that name; -1 when absent. */
t_max_err class_attr_addattr(mclass *c, symbol *attrname, void *meta);
t_max_err class_attr_addattr_atoms(mclass *c, const char *attrname, const char *metaname,
                                   symbol *type, t_atom_long flags, t_atom_long count, atom *atoms);
t_max_err class_attr_addattr_parse(mclass *c, const char *attrname, const char *metaname,
                                   symbol *type, t_atom_long flags, const char *text);
t_max_err class_attr_addattr_format(mclass *c, const char *attrname, const char *metaname,
                                    symbol *type, t_atom_long flags, const char *fmt, ...);
/* Adds an attribute to the object's own copy of its attribute of that name. */
t_max_err object_attr_addattr(void *x, symbol *attrname, void *meta);
t_max_err object_attr_addattr_atoms(void *x, const char *attrname, const char *metaname,
                                    symbol *type, t_atom_long flags, t_atom_long count,
                                    atom *atoms);
t_max_err object_attr_addattr_parse(void *x, const char *attrname, const char *metaname,
                                    symbol *type, t_atom_long flags, const char *text);
t_max_err object_attr_addattr_format(void *x, const char *attrname, const char *metaname,
                                     symbol *type, t_atom_long flags, const char *fmt, ...);
/* Makes the object's attribute its own (a clone of the class's); 0 when it is
 * already; -1, reported, when there is no such attribute. */
t_max_err object_attr_enforcelocal(void *x, symbol *attrname);
void *object_attr_attr_get(void *x, symbol *attrname, symbol *metaname);
t_max_err object_attr_attr_setvalueof(void *x, symbol *attrname, symbol *metaname,
                                      t_atom_long count, atom *atoms);
t_max_err object_attr_attr_getvalueof(void *x, symbol *attrname, symbol *metaname,
                                      t_atom_long *count, atom **atoms);
void *class_attr_attr_get(mclass *c, symbol *attrname, symbol *metaname);
t_max_err class_attr_attr_setvalueof(mclass *c, symbol *attrname, symbol *metaname,
                                     t_atom_long count, atom *atoms);
t_max_err class_attr_attr_getvalueof(mclass *c, symbol *attrname, symbol *metaname,
                                     t_atom_long *count, atom **atoms);
/* Marks one object's attribute disabled or invisible (on its own copy) and
 * notifies "attr_setdisabled" or "attr_setinvisible"; -1 without attribute. */
t_max_err object_attr_setdisabled(void *x, symbol *attrname, t_atom_long way);
t_max_err object_attr_setinvisible(void *x, symbol *attrname, t_atom_long way);

/* ---- commands of a class */

/* A command handler: (object, command name, count, atoms, result atom). An
 * enabler: (object, command name), nonzero when the command is enabled. The
 * command's method is fun, or the handler itself when fun is null. */
t_max_err class_addcommand(mclass *c, method handler, method enabler, method fun, const char *name);
t_max_err object_getcommand(void *x, symbol *name, method *handler);
t_max_err object_getenabler(void *x, symbol *name, method *enabler);
t_max_err object_handlecommand(void *x, symbol *name, t_atom_long count, atom *atoms, atom *rv);
t_atom_long object_commandenabled(void *x, symbol *name);

/* ---- arguments of the containing patcher */

/* Replaces the placeholders (the character and a digit) of the atoms, in place,
 * by the arguments of the patcher that holds the object; -1 outside any
 * patcher. */
t_max_err object_replaceargs(void *x, t_atom_long count, atom *atoms, char placeholder,
                             t_atom_long keep);

TYX_END_DECLS

#endif
