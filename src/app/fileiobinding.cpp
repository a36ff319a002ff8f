// Binds the file I/O thread (scheduler) to the file layer, which lie side by
// side: neither may call the other, so the layer above both joins them at
// start-up.
#include "app/fileiobinding.h"

#include "files/fileopen_internal.h"
#include "files/sysfile_internal.h"
#include "sched/asyncfile_internal.h"

namespace {

// This platform keeps no file types: the type is not recorded.
int16_t create(const char *name, int16_t path, t_fourcc, t_filehandle *f)
{
    return tyx::files::fileopen_createorkeep(name, path, f);
}

int16_t open(const char *name, int16_t path, int16_t permission, t_filehandle *f)
{
    return tyx::files::fileopen_open(name, path, permission, f);
}

// Handles made by the two calls above are plain files with a descriptor.
int descriptor(t_filehandle f) { return f && !f->memory ? f->fd : -1; }

const asyncfile_fileops s_ops = {create, open, sysfile_close, descriptor};

} // namespace

void fileio_bind() { asyncfile_setfileops(&s_ops); }
