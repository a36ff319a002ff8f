/* Memory: guarded pointer blocks, the two small-block heaps, raw 16-byte
 * blocks and relocatable handles.
 *
 * Every pointer from sysmem_newptr and getbytes has a 16-byte header in front
 * of it: {int32 requested size, kind "SMAL" or "LARG", validity "GOOD", 0}.
 * Freeing clears "GOOD", so a second free of the same block is reported
 * instead of corrupting a heap. Every returned pointer is 16-byte aligned.
 */
#ifndef TYX_MEMORY_H
#define TYX_MEMORY_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef char **t_handle;

#define TYX_MEM_SMAL 0x534D414Cu /* "SMAL" */
#define TYX_MEM_LARG 0x4C415247u /* "LARG" */
#define TYX_MEM_GOOD 0x474F4F44u /* "GOOD" */

typedef struct sysmem_header {
    int32_t size;   /* the size the caller asked for */
    uint32_t kind;  /* TYX_MEM_SMAL or TYX_MEM_LARG */
    uint32_t valid; /* TYX_MEM_GOOD while allocated, 0 once freed */
    uint32_t zero;
} sysmem_header;

/* Pointer blocks. */
void *sysmem_newptr(t_atom_long size);
void *sysmem_newptrclear(t_atom_long size);
t_atom_long sysmem_ptrsize(void *ptr);
void sysmem_freeptr(void *ptr);
/* On failure returns null and leaves the old block allocated and unchanged. */
void *sysmem_resizeptr(void *ptr, t_atom_long newsize);
void *sysmem_resizeptrclear(void *ptr, t_atom_long newsize);
void sysmem_copyptr(const void *src, void *dst, t_atom_long bytes);

/* Small blocks with a header (size is remembered by the header). */
void *getbytes(int16_t size);
void freebytes(void *ptr, int16_t size);
/* Header-less blocks from the 16-byte heap: the caller remembers the size. */
void *getbytes16(int16_t size);
void freebytes16(void *ptr, int16_t size);

/* Handles. */
t_handle sysmem_newhandle(t_atom_long size);
t_handle sysmem_newhandleclear(t_atom_long size);
int16_t sysmem_resizehandle(t_handle h, t_atom_long newsize);
t_atom_long sysmem_handlesize(t_handle h);
void sysmem_freehandle(t_handle h);
int16_t sysmem_lockhandle(t_handle h, int16_t lock);
t_atom_long sysmem_ptrandhand(const void *p, t_handle h, t_atom_long size);
t_atom_long sysmem_ptrbeforehand(const void *p, t_handle h, t_atom_long size);
t_atom_long sysmem_nullterminatehandle(t_handle h);
t_handle newhandle(t_atom_long size);
void disposhandle(t_handle h);
int16_t growhandle(t_handle h, t_atom_long size);

TYX_END_DECLS

#endif
