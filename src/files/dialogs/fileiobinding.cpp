// Binds the file I/O thread and the clocks of the file watchers and dialogs
// (scheduler) to the file layer, which lie side by side: neither may call
// the other, so the dialogs, above both, join them at start-up.
#include "files/dialogs/fileiobinding.h"

#include "files/dialogs/dialogs_internal.h"
#include "files/fileops/filewatcher_internal.h"
#include "files/fileops/sysfile_internal.h"
#include "tyx/path.h"
#include "sched/asyncfile_internal.h"
#include "sched/clocks_internal.h"
#include "tyx/clocks.h"
#include "tyx/qelem.h"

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

// The file watchers' clocks and queue elements.
const tyx::files::watcher_timing s_timing = {
    [](void *arg, method fn) -> void * { return clock_new(arg, fn); },
    [](void *c, t_atom_long ms) { clock_delay(static_cast<t_clock *>(c), ms); },
    [](void *c) { clock_unset(static_cast<t_clock *>(c)); },
    [](void *arg, method fn) -> void * { return qelem_new(arg, fn); },
    [](void *q) { qelem_set(static_cast<qelem *>(q)); },
    [](void *q) { qelem_unset(static_cast<qelem *>(q)); },
    [](void *q) { qelem_free(static_cast<qelem *>(q)); },
};

} // namespace

void fileio_bind() { asyncfile_setfileops(&s_ops); }

void watcher_bind()
{
    tyx::files::filewatcher_settiming(&s_timing);
    tyx::files::filewatcher_init();
    tyx::files::dialog_setignorecancel(sched_ignorecancel);
}
