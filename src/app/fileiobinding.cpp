// Binds the file I/O thread (scheduler) to the file layer, which lie side by
// side: neither may call the other, so the layer above both joins them at
// start-up.
#include "app/fileiobinding.h"

#include "files/sysfile_internal.h"
#include "tyx/path.h"
#include "sched/asyncfile_internal.h"

namespace {

// Creates the file, or opens it keeping its bytes.
int16_t create(const char *name, int16_t path, t_fourcc type, t_filehandle *f)
{
    return path_createsysfile(name, path, type, f);
}

int16_t open(const char *name, int16_t path, int16_t permission, t_filehandle *f)
{
    return path_opensysfile(name, path, f, permission);
}

// Handles made by the two calls above are plain files with a descriptor.
int descriptor(t_filehandle f) { return f && !f->memory ? f->fd : -1; }

const asyncfile_fileops s_ops = {create, open, sysfile_close, descriptor};

} // namespace

void fileio_bind() { asyncfile_setfileops(&s_ops); }
