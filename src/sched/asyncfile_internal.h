// The file I/O thread's internal half: the file layer's operations it needs,
// which the layer above the scheduler and the file layer binds at start-up,
// the handle record, and the seams the tests use.
#pragma once

#include "tyx/asyncfile.h"
#include "tyx/sysfile.h"

// What the I/O thread needs of the file layer. The thread moves bytes on the
// open descriptor itself (pread and pwrite); opening and closing go through
// the file layer's handles.
struct asyncfile_fileops {
    // Creates the file, or opens it when it exists, for reading and writing;
    // its bytes stay. 0 or the file layer's error code.
    int16_t (*create)(const char *name, int16_t path, t_fourcc type, t_filehandle *f);
    // Opens an existing file with the permission (1 read, 2 write, 3 both).
    int16_t (*open)(const char *name, int16_t path, int16_t permission, t_filehandle *f);
    // Closes the file; the handle is gone afterwards whatever the result.
    t_max_err (*close)(t_filehandle f);
    // The open descriptor of the handle, or -1.
    int (*descriptor)(t_filehandle f);
};
// Binds the file layer (null unbinds). Unbound: asyncfile_create fails (-1)
// and creates no handle.
void asyncfile_setfileops(const asyncfile_fileops *ops);

struct _asyncfile {
    t_filehandle file; // null once closed
    t_atom_long value; // the caller's, not used
    int16_t permission;
};

TYX_BEGIN_DECLS

// Starts the I/O layer once: the thread, and its end as a quit task.
void asyncfile_init(void);
// The quit task: refuses every further request, ends the thread and waits
// for it. The argument is not used.
void asyncfile_terminate(void *unused);

TYX_END_DECLS

// For tests: the number of requests queued now, and the thread starter (the
// default starts a thread of the platform's; a starter that fails makes the
// start fail as the platform would).
int asyncfile_queued();
using asyncfile_threadstarter = t_max_err (*)(void *(*fn)(void *), void *arg, void **thread);
void asyncfile_setthreadstarter(asyncfile_threadstarter starter);
