/* The kernel's shared records and the decisions that fix their layout on x86-64.
 *
 * Every public header of Tyx is plain C so that plug-ins written in C or C++ can
 * include it. Decisions made once, here, and followed everywhere:
 *  - t_atom_long is a 32-bit integer: wrapping and number texts of the interface
 *    stay those of a 32-bit long. C `long` never appears in a public header.
 *  - Floats in atoms are 32-bit; methods that take a float receive a double.
 *  - An atom is a 16-bit type code, padding, and a union of a 32-bit integer, a
 *    32-bit float, a symbol pointer and an object pointer: 16 bytes in memory.
 *  - Records keep the field order of the interface with natural 64-bit
 *    alignment; nothing reads them by byte offset.
 *  - Methods are called through typed call thunks (see kernel/messages/callthunks.h);
 *    argument limits still count 32-bit words, a double counting as two.
 */
#ifndef TYX_TYPES_H
#define TYX_TYPES_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
#define TYX_BEGIN_DECLS extern "C" {
#define TYX_END_DECLS }
#else
#define TYX_BEGIN_DECLS
#define TYX_END_DECLS
#endif

TYX_BEGIN_DECLS

typedef int32_t t_atom_long; /* the interface's "long" */
typedef float t_atom_float;  /* the float held in an atom */
typedef int32_t t_max_err;   /* 0 or a negative error code */
typedef int32_t t_ptr_int;   /* kept 32-bit where the interface counts words */
typedef intptr_t t_ptr_size; /* a pointer-sized integer */
typedef uint32_t t_fourcc;   /* four-character codes compared as numbers */

/* Error codes. */
enum {
    TYX_ERR_NONE = 0,
    TYX_ERR_GENERIC = -1,
    TYX_ERR_INVALID_PTR = -2,
    TYX_ERR_DUPLICATE = -3,
    TYX_ERR_OUT_OF_MEMORY = -4
};

/* Atom and argument type codes. */
enum {
    A_NOTHING = 0,
    A_LONG = 1,
    A_FLOAT = 2,
    A_SYM = 3,
    A_OBJ = 4,
    A_DEFLONG = 5,
    A_DEFFLOAT = 6,
    A_DEFSYM = 7,
    A_GIMME = 8,
    A_CANT = 9,
    A_SEMI = 10,
    A_COMMA = 11,
    A_DOLLAR = 12,
    A_DOLLSYM = 13,
    A_GIMMEBACK = 14,
    /* accessor methods of attributes, run like A_GIMME */
    A_DEFER = 65,
    A_USURP = 66,
    A_DEFER_LOW = 67,
    A_USURP_LOW = 68
};

typedef struct symbol {
    const char *s_name;
    struct object *s_thing;
    struct symbol *s_next; /* bucket chain of run-time symbols; unused by static records */
} symbol;

typedef union word {
    t_atom_long w_long;
    t_atom_float w_float;
    struct symbol *w_sym;
    struct object *w_obj;
} word;

typedef struct atom {
    int16_t a_type;
    int16_t a_pad; /* carries nothing */
    word a_w;
} atom;

typedef void *(*method)(void *, ...);
typedef t_atom_long (*t_lmethod)(void *, ...);

/* One entry of a class's message list: selector, function, up to 7 argument type
 * codes ending with 0. Entry 0 of a list is the header holding the class and the
 * class-kind mark in its first four type bytes. */
typedef struct messlist {
    struct symbol *m_sym;
    method m_fun;
    char m_type[8];
} messlist;

#define TYX_OBJECT_MAGIC 0x68CEBD9Bu
#define TYX_CLASS_MARK_OBEX 0x6F626578u /* "obex" */
#define TYX_CLASS_MARK_KRO 0x4B524F21u  /* "KRO!" */

/* The header every instance begins with. Classes with the short-header flag
 * have only the first two fields. */
typedef struct object {
    struct messlist *o_messlist; /* entry 1 of the class's message list */
    uint32_t o_magic;
    struct inlet *o_inlet;   /* first extra inlet, or the hidden extension container */
    struct outlet *o_outlet; /* first outlet */
} object;

typedef struct short_object {
    struct messlist *o_messlist;
    uint32_t o_magic;
} short_object;

/* Class flags. */
enum {
    CLASS_FLAG_BOX = 0x1,
    CLASS_FLAG_POLYGLOT = 0x2,
    CLASS_FLAG_NEWDICTIONARY = 0x4,
    CLASS_FLAG_METHODS_ONLY_IN_TABLE = 0x8,
    CLASS_FLAG_UIOBJECT = 0x10,
    CLASS_FLAG_ALIAS = 0x20,
    CLASS_FLAG_PURGE = 0x40,
    CLASS_FLAG_STDARGS = 0x80,
    CLASS_FLAG_DO_NOT_ZERO = 0x100,
    CLASS_FLAG_NOATTRIBUTES = 0x10000
};

struct hashtab;

/* The class record, fields in interface order. */
typedef struct mclass {
    struct symbol *c_sym;       /* name */
    void *c_reserved;           /* 0 */
    method c_freefun;           /* free function, or null */
    int32_t c_size;             /* instance size in bytes (widened from 16 bits) */
    char c_tiny;                /* short-header flag */
    char c_noinlet;             /* no leftmost inlet */
    struct symbol *c_filename;  /* file the class came from */
    struct messlist *c_newmess; /* constructor entry */
    method c_menufun;           /* stored, never called */
    int32_t c_flags;
    int32_t c_messcount;          /* message-list entries, header and terminator included */
    struct messlist *c_messlist;  /* entry 0 is the header */
    struct hashtab *c_attributes; /* attribute objects by name */
    struct hashtab *c_extra;      /* named per-class values */
    int32_t c_obexoffset;         /* 0: extension kept in the hidden container */
    struct hashtab *c_methods;    /* method objects by selector, set at registration */
    method c_attr_get;            /* cached hooks: 0 not looked up, -1 none, else the function */
    method c_attr_gettarget;
    method c_attr_getnames;
} mclass;

TYX_END_DECLS

#endif
