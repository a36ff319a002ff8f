/* File handles: one record for an open file, a window of bytes inside a larger
 * file, or a block of memory read as if it were a file. Every reader and writer
 * of the system goes through these calls.
 *
 * Results are 0, an error code of the file layer (TYX_ERR_EOF at the end of a
 * file), or -1.
 */
#ifndef TYX_SYSFILE_H
#define TYX_SYSFILE_H

#include "tyx/memory.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _filestruct *t_filehandle;

/* A read at or past the end of a window. */
#define TYX_ERR_EOF (-39)

/* Handle flags. */
enum {
    SYSFILE_WINDOW = 0x1,         /* covers `length` bytes from byte `start` of the file */
    SYSFILE_RESOURCEHANDLE = 0x4, /* memory is a resource handle */
    SYSFILE_RESOURCEFILE = 0x8,   /* the reference is a resource file */
    SYSFILE_COLLRESOURCE = 0x10,  /* a collective resource: nothing to close */
    SYSFILE_CALLERMEMORY = 0x20,  /* the memory is the caller's, never freed here */
    SYSFILE_PTRBLOCK = 0x40       /* a one-pointer block around the caller's pointer */
};

/* Position modes of sysfile_setpos. */
enum { SYSFILE_FROMSTART = 1, SYSFILE_FROMLEOF = 2, SYSFILE_FROMMARK = 3 };

/* Line-ending and encoding flags of the text calls: the first line-ending bit
 * set chooses the ending. */
enum {
    TEXT_LB_NATIVE = 0x1, /* a line feed on this platform */
    TEXT_LB_CR = 0x2,
    TEXT_LB_CRLF = 0x4,
    TEXT_LB_LF = 0x8,
    TEXT_RAW = 0x100,           /* no encoding work */
    TEXT_NULL_TERMINATE = 0x200 /* add a zero byte after the text */
};

t_max_err sysfile_close(t_filehandle f);
t_max_err sysfile_setobject(t_filehandle f, void *owner);
t_max_err sysfile_read(t_filehandle f, t_ptr_size *count, void *buffer);
t_max_err sysfile_write(t_filehandle f, t_ptr_size *count, const void *buffer);
t_max_err sysfile_geteof(t_filehandle f, t_ptr_size *length);
t_max_err sysfile_seteof(t_filehandle f, t_ptr_size length);
t_max_err sysfile_getpos(t_filehandle f, t_ptr_size *pos);
t_max_err sysfile_setpos(t_filehandle f, int32_t mode, t_ptr_size offset);
t_max_err sysfile_readtoptr(t_filehandle f, char **ptr);
t_max_err sysfile_readtohandle(t_filehandle f, t_handle *h);
t_max_err sysfile_spoolcopy(t_filehandle src, t_filehandle dst, t_ptr_size count);
t_max_err sysfile_readtextfile(t_filehandle f, t_handle h, t_ptr_size limit, t_atom_long flags);
t_max_err sysfile_writetextfile(t_filehandle f, t_handle h, t_atom_long flags);
t_max_err sysfile_openhandle(t_handle h, t_atom_long flags, t_filehandle *f);
t_max_err sysfile_openptrsize(char *ptr, t_ptr_size size, t_atom_long flags, t_filehandle *f);

TYX_END_DECLS

#endif
