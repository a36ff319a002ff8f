/* Asynchronous file access: reads, writes, closing and length changes are
 * queued as requests and carried out one at a time, in order, by the file
 * I/O thread, so that a caller on the timer thread or an audio thread never
 * waits for the disk unless it asks to.
 *
 * The caller owns each parameter block; it must stay valid until its request
 * is done. A request's completion function runs on the I/O thread.
 */
#ifndef TYX_ASYNCFILE_H
#define TYX_ASYNCFILE_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef struct _asyncfile t_asyncfile;
typedef struct _asyncfile_params t_asyncfile_params;
typedef void (*asyncfile_callback)(t_asyncfile_params *params);

/* Request kinds. */
enum {
    ASYNCFILE_READ = 1,
    ASYNCFILE_WRITE = 2,
    ASYNCFILE_CLOSE = 3,
    ASYNCFILE_GETEOF = 4,
    ASYNCFILE_SETEOF = 5,
    ASYNCFILE_END = 116 /* ends the thread (shut-down) */
};

/* Request flags: the caller waits until the request is done. */
enum { ASYNCFILE_WAIT = 1 };

/* Queue limit: at most this many requests wait at once. */
#define ASYNCFILE_QUEUE_SLOTS 4096

struct _asyncfile_params {
    t_asyncfile *file;
    int32_t kind;
    int32_t flags;
    int32_t requested; /* bytes to move; the count moved is written back */
    int32_t actual;    /* the count moved, after a read or write */
    void *buffer;
    int32_t position; /* the offset of a read or write; the length of a length request */
    int32_t reserved; /* not used by the thread */
    asyncfile_callback completion;
    int32_t user;   /* the caller's; not used by the thread */
    int32_t result; /* 0, the file layer's error code, or -1 */
};

/* Opens (permission 1 read) or creates (2 write, 3 read and write; an
 * existing file keeps its bytes) the file; starts the I/O thread on first use.
 * Answers the file layer's error code, -1 and a null handle without memory. */
t_max_err asyncfile_create(const char *name, int16_t path, int16_t permission, t_fourcc type,
                           t_asyncfile **handle, t_atom_long value);
/* Close the file (waiting for it) and free the handle; 0. */
t_max_err asyncfile_close(t_asyncfile *handle);
/* Queue a read or a write; 0, or -1 when nothing was queued. With the wait
 * flag the call returns when the request is done. */
t_max_err asyncfile_read(t_asyncfile_params *params);
t_max_err asyncfile_write(t_asyncfile_params *params);
/* The file's length, and setting it; each waits for its request. */
t_max_err asyncfile_seteof(t_asyncfile *handle, t_atom_long length);
t_max_err asyncfile_geteof(t_asyncfile *handle, t_atom_long *length);
/* A completion function needs no wrapping: these answer it and do nothing. */
asyncfile_callback asyncfile_callback_new(asyncfile_callback fn);
void asyncfile_callback_free(asyncfile_callback fn);
/* A zeroed parameter block (null without memory), zeroing one, freeing one. */
t_asyncfile_params *asyncfile_params_new(void);
void asyncfile_params_free(t_asyncfile_params *params);
void asyncfile_params_default(t_asyncfile_params *params);

TYX_END_DECLS

#endif
