// File handles: files, windows inside larger files and memory read as files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "files/fileops/sysfile_internal.h"
#include "platform/regularfile.h"
#include "kernel/memory/failpoints.h"
#include "tyx/obex.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"
#include "kernel/messages/dispatch_internal.h"

namespace {

using tyx::files::kPiece;

// A non-null memory field decides the kind of a handle and takes precedence over the window flag.
// Every other function here branches on this test first.
bool is_memory(t_filehandle f) { return f->memory != nullptr; }

bool is_window(t_filehandle f) { return !is_memory(f) && (f->flags & SYSFILE_WINDOW); }

char *memory_bytes(t_filehandle f) { return *f->memory; }

int64_t memory_capacity(t_filehandle f)
{
    if (f->flags & SYSFILE_PTRBLOCK)
        return f->capacity;
    // What a handle can hold is counted from start: 100 bytes with start at 30 leave 70.
    return (int64_t)sysmem_handlesize(f->memory) - f->start;
}

// For files and windows the position lives in the descriptor, not in the record, whose position
// field serves memory alone. The result is -1 when the descriptor cannot seek.
int64_t file_mark(t_filehandle f) { return (int64_t)lseek(f->fd, 0, SEEK_CUR); }

// Reads up to n bytes; false on an error of the file system.
bool read_fully(int fd, char *buf, int64_t n, int64_t &got)
{
    got = 0;
    // read may deliver less than asked, so the loop goes on until n bytes, the end of the file or
    // an error. Interrupted calls are repeated. The fail point sets errno to EIO so that a
    // simulated error takes the same path as a real one.
    while (got < n) {
        ssize_t r = tyx::failpoints::fail(tyx::failpoints::site::file_read)
                        ? (errno = EIO, -1)
                        : read(fd, buf + got, (size_t)(n - got));
        if (r < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // The end of the file is no error here; the caller recognizes it by got being less than n.
        if (r == 0)
            break;
        got += r;
    }
    return true;
}

bool write_fully(int fd, const char *buf, int64_t n)
{
    int64_t done = 0;
    // A partial write continues after the bytes already taken. On an error those bytes stay in the
    // file, and the caller is not told how many there were.
    while (done < n) {
        ssize_t w = tyx::failpoints::fail(tyx::failpoints::site::file_write)
                        ? (errno = EIO, -1)
                        : write(fd, buf + done, (size_t)(n - done));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += w;
    }
    return true;
}

// The size of the whole file, refused when one block cannot hold it.
bool whole_size(t_filehandle f, t_ptr_size &eof)
{
    // The readers pass this size to the allocators as a t_atom_long, so a larger file has to be
    // refused before the cast.
    return sysfile_geteof(f, &eof) == 0 && eof <= 0x7FFFFFFF;
}

// Reads the file from its start into `dest`, which holds `eof` bytes; a file
// that turns out shorter is no error.
t_max_err read_whole(t_filehandle f, char *dest, t_ptr_size eof)
{
    // Position 0 is a window's own first byte, so a window yields just its part of the file. The
    // file is left positioned after the last byte read.
    sysfile_setpos(f, SYSFILE_FROMSTART, 0);
    t_ptr_size n = eof;
    t_max_err r = sysfile_read(f, &n, dest);
    return r == TYX_ERR_EOF ? 0 : r;
}

// A zeroed record without a file.
t_max_err make_record(t_filehandle *out)
{
    *out = (t_filehandle)sysmem_newptrclear((t_atom_long)sizeof(_filestruct));
    // The cleared record has fd 0, which is a valid descriptor, so fd must become -1 before any
    // code tests it with fd >= 0.
    if (!*out)
        return -1;
    (*out)->fd = -1;
    return 0;
}

} // namespace

namespace tyx::files {

// The handle takes over the descriptor only on success. After a failure the caller still has to
// close fd, as sysfile_openposix does.
t_max_err sysfile_openfd(int fd, t_filehandle *f)
{
    if (!f || fd < 0)
        return -1;
    t_filehandle h;
    if (make_record(&h))
        return -1;
    h->fd = fd;
    h->ref = (int16_t)fd;
    *f = h;
    return 0;
}

// *f is cleared first, so it is null after any failure to open. A perm other than PERM_RDWR or
// PERM_WRITE opens for reading.
t_max_err sysfile_openposix(const std::string &posix, int perm, t_filehandle *f)
{
    if (!f)
        return -1;
    *f = nullptr;
    int mode = perm == PERM_RDWR ? O_RDWR : perm == PERM_WRITE ? O_WRONLY : O_RDONLY;
    // Only a regular file, and never an open that waits for a FIFO's writer.
    int fd = tyx::platform::open_regular(posix.c_str(), mode);
    if (fd < 0)
        return -1;
    if (sysfile_openfd(fd, f)) {
        close(fd);
        return -1;
    }
    return 0;
}

bool sysfile_holds(t_filehandle f, const void *bytes, t_ptr_size n)
{
    t_ptr_size length = 0, pos = 0;
    // Comparing lengths first avoids reading a file that cannot match. The position is fetched
    // here too, because it must be known before the comparison moves it.
    if (!f || n < 0 || sysfile_getpos(f, &pos) || sysfile_geteof(f, &length) || length != n)
        return false;
    std::string have((size_t)n, '\0');
    t_ptr_size count = n;
    // A handle opened for writing only fails at the read and so gives false, which leads a caller
    // to write rather than skip.
    bool same = sysfile_setpos(f, SYSFILE_FROMSTART, 0) == 0 &&
                sysfile_read(f, &count, have.data()) == 0 && count == n &&
                (n == 0 || memcmp(have.data(), bytes, (size_t)n) == 0);
    sysfile_setpos(f, SYSFILE_FROMSTART, pos); // a writer goes on from where it was
    return same;
}

} // namespace tyx::files

extern "C" {

// Frees the record in every case, even when closing the descriptor fails and -1 is returned, so
// the handle must not be used or closed again after any call with a non-null handle.
t_max_err sysfile_close(t_filehandle f)
{
    if (!f)
        return -1;
    t_max_err result = 0;
    // Memory handles differ in what they own. A pointer handle frees its one-pointer block; a
    // handle marked as a resource or as the caller's memory frees nothing; any other frees the
    // memory handle itself.
    if (is_memory(f)) {
        // The one-pointer block is always ours, the data it points at never.
        if (f->flags & SYSFILE_PTRBLOCK)
            sysmem_freeptr(f->memory);
        else if (!(f->flags & (SYSFILE_RESOURCEHANDLE | SYSFILE_CALLERMEMORY)))
            sysmem_freehandle(f->memory);
    } else if (f->flags & SYSFILE_COLLRESOURCE) {
        // the collective's volume: nothing to close
    } else if (f->fd >= 0) {
        result = close(f->fd) == 0 ? 0 : -1;
    }
    // The owner is saved before the record is freed and told last, when the file is already closed
    // and f no longer exists.
    void *owner = f->owner;
    f->owner = nullptr;
    sysmem_freeptr(f);
    if (owner) {
        // Looked up with getfn, so an owner that lacks "fclose" is reported.
        method m = getfn(owner, gensym("fclose"));
        if (m != TYX_METHOD(nullfn))
            reinterpret_cast<void *(*)(void *)>(m)(owner);
    }
    return result;
}

// Replaces any earlier owner without telling it; null removes the owner, so that nobody is called
// at close.
t_max_err sysfile_setobject(t_filehandle f, void *owner)
{
    if (!f)
        return -1;
    f->owner = owner;
    return 0;
}

// count is the number wanted on entry and the number read on return. The end shows differently by
// kind: with 2 bytes left and 4 wanted, memory gives count 2 and returns 0, while a plain file
// gives count 2 and TYX_ERR_EOF.
t_max_err sysfile_read(t_filehandle f, t_ptr_size *count, void *buffer)
{
    if (!f || !count)
        return -1;
    int64_t want = *count < 0 ? 0 : (int64_t)*count;
    *count = 0;
    if (want && !buffer)
        return -1;
    if (is_memory(f)) {
        int64_t left = f->length - f->position;
        if (left < 0)
            left = 0;
        if (want > left)
            want = left;
        if (want)
            memcpy(buffer, memory_bytes(f) + f->start + f->position, (size_t)want);
        f->position += want;
        *count = (t_ptr_size)want;
        return 0;
    }
    if (f->fd < 0)
        return -1;
    if (is_window(f)) {
        int64_t mark = file_mark(f);
        int64_t end = f->start + f->length;
        if (mark < 0)
            return -1;
        // A mark at the window's end is the end of the file for this handle, even if the larger
        // file goes on.
        if (mark >= end)
            return TYX_ERR_EOF;
        // The request is cut before reading, so a partial read succeeds. With start 100, length 50
        // and the mark at 140, asking for 20 gives 10 and returns 0; the next read reports
        // TYX_ERR_EOF.
        if (want > end - mark)
            want = end - mark;
    }
    int64_t got = 0;
    if (!read_fully(f->fd, (char *)buffer, want, got)) {
        *count = (t_ptr_size)got;
        return -1;
    }
    *count = (t_ptr_size)got;
    return got < want ? TYX_ERR_EOF : 0;
}

t_max_err sysfile_write(t_filehandle f, t_ptr_size *count, const void *buffer)
{
    if (!f || !count)
        return -1;
    int64_t n = *count < 0 ? 0 : (int64_t)*count;
    // Writes go to plain files only: memory and windows inside another file
    // (a collective) are never written through a handle.
    if (is_memory(f) || is_window(f) || f->fd < 0 || (n && !buffer)) {
        *count = 0;
        return -1;
    }
    // A failure reports 0 bytes even if some reached the file before it.
    if (!write_fully(f->fd, (const char *)buffer, n)) {
        *count = 0;
        return -1;
    }
    return 0;
}

t_max_err sysfile_readnocache(t_filehandle f, t_ptr_size *count, void *buffer)
{
    // The mark is taken before reading because the pages to drop start there; afterwards the
    // descriptor stands past them. For memory it stays -1 and the advice is skipped.
    int64_t at = (f && !is_memory(f) && f->fd >= 0) ? file_mark(f) : -1;
    t_max_err r = sysfile_read(f, count, buffer);
    if (at >= 0 && count && *count > 0)
        posix_fadvise(f->fd, at, (off_t)*count, POSIX_FADV_DONTNEED);
    return r;
}

t_max_err sysfile_writenocache(t_filehandle f, t_ptr_size *count, const void *buffer)
{
    int64_t at = (f && !is_memory(f) && f->fd >= 0) ? file_mark(f) : -1;
    t_max_err r = sysfile_write(f, count, buffer);
    if (!r && at >= 0 && count && *count > 0) {
        // Dirty pages are not dropped by the advice, so the data has to reach the disk first.
        fdatasync(f->fd);
        posix_fadvise(f->fd, at, (off_t)*count, POSIX_FADV_DONTNEED);
    }
    return r;
}

t_max_err sysfile_geteof(t_filehandle f, t_ptr_size *length)
{
    if (!f || !length)
        return -1;
    // A window's length is the one given to sysfile_subfile. A plain file is asked each time, so
    // growth through other descriptors shows.
    if (is_memory(f) || is_window(f)) {
        *length = (t_ptr_size)f->length;
        return 0;
    }
    struct stat st;
    if (f->fd < 0 || fstat(f->fd, &st) != 0)
        return -1;
    *length = (t_ptr_size)st.st_size;
    return 0;
}

t_max_err sysfile_seteof(t_filehandle f, t_ptr_size length)
{
    if (!f || length < 0)
        return -1;
    // Memory is never reallocated: the length may grow only within the capacity, and a position
    // beyond the new end is pulled back to it.
    if (is_memory(f)) {
        if ((int64_t)length > memory_capacity(f))
            return -1;
        f->length = length;
        if (f->position > f->length)
            f->position = f->length;
        return 0;
    }
    // A window is part of another file; cutting that file is refused.
    if (is_window(f) || f->fd < 0)
        return -1;
    // Making a file longer fills the new part with zeros. The descriptor's position does not move,
    // so it may end up past the new end.
    return ftruncate(f->fd, (off_t)length) == 0 ? 0 : -1;
}

t_max_err sysfile_getrawpos(t_filehandle f, t_ptr_size *pos)
{
    if (!f || !pos)
        return -1;
    if (is_memory(f)) {
        *pos = (t_ptr_size)(f->start + f->position);
        return 0;
    }
    int64_t m = f->fd >= 0 ? file_mark(f) : -1;
    if (m < 0)
        return -1;
    *pos = (t_ptr_size)m;
    return 0;
}

// Raw positions count from the first byte of the whole file or memory block. Memory is clamped to
// its range: with start 20 and length 10, raw 50 becomes position 10 and raw 5 becomes 0. Windows
// are not clamped here; sysfile_setpos does that before it calls.
t_max_err sysfile_setrawpos(t_filehandle f, t_ptr_size pos)
{
    if (!f || pos < 0)
        return -1;
    if (is_memory(f)) {
        int64_t p = (int64_t)pos - f->start;
        if (p < 0)
            p = 0;
        if (p > f->length)
            p = f->length;
        f->position = p;
        return 0;
    }
    if (f->fd < 0 || lseek(f->fd, (off_t)pos, SEEK_SET) < 0)
        return -1;
    return 0;
}

t_max_err sysfile_getpos(t_filehandle f, t_ptr_size *pos)
{
    if (!f || !pos)
        return -1;
    t_ptr_size raw = 0;
    if (sysfile_getrawpos(f, &raw))
        return -1;
    // Memory and windows count from their own first byte.
    *pos = is_memory(f) || is_window(f) ? raw - (t_ptr_size)f->start : raw;
    return 0;
}

// For memory and windows the target is worked out as a raw position, kept between start and start
// + length, and handed to sysfile_setrawpos. Plain files go straight to lseek, which also accepts
// a position past the end.
t_max_err sysfile_setpos(t_filehandle f, int32_t mode, t_ptr_size offset)
{
    if (!f)
        return -1;
    if (is_memory(f) || is_window(f)) {
        int64_t off = (int64_t)offset;
        int64_t raw;
        switch (mode) {
        case SYSFILE_FROMSTART:
            raw = f->start + (off < 0 ? 0 : off > f->length ? f->length : off);
            break;
        case SYSFILE_FROMLEOF: {
            // Offsets from the end count backwards, and positive ones are treated as 0. With
            // length 50, -10 gives 40 and -80 gives 0.
            int64_t p = f->length + (off > 0 ? 0 : off);
            raw = f->start + (p < 0 ? 0 : p);
            break;
        }
        case SYSFILE_FROMMARK: {
            t_ptr_size cur = 0;
            if (sysfile_getrawpos(f, &cur))
                return -1;
            int64_t c = (int64_t)cur;
            int64_t end = f->start + f->length;
            if (c < f->start || c >= end)
                return 0;
            raw = c + off;
            if (raw < f->start)
                raw = f->start;
            if (raw > end)
                raw = end;
            break;
        }
        default:
            return 0;
        }
        return sysfile_setrawpos(f, (t_ptr_size)raw);
    }
    if (f->fd < 0)
        return -1;
    // An unknown mode becomes -1 and is refused below before lseek is called.
    int whence = mode == SYSFILE_FROMSTART  ? SEEK_SET
                 : mode == SYSFILE_FROMLEOF ? SEEK_END
                 : mode == SYSFILE_FROMMARK ? SEEK_CUR
                                            : -1;
    if (whence < 0 || lseek(f->fd, (off_t)offset, whence) < 0)
        return -1;
    return 0;
}

// start is counted from the beginning of the whole file or memory, not from an earlier window, so
// a second call replaces the first.
t_max_err sysfile_subfile(t_filehandle f, t_ptr_size start, t_ptr_size length)
{
    if (!f || start < 0 || length < 0)
        return -1;
    if (is_memory(f)) {
        if ((int64_t)start + (int64_t)length > memory_capacity(f) + f->start)
            return -1;
        f->start = start;
        f->length = length;
        f->position = 0;
        return 0;
    }
    // Seeking first leaves the record unchanged if it fails. It also puts the mark on the window's
    // first byte, which sysfile_read needs because it reads from wherever the descriptor stands.
    if (f->fd < 0 || lseek(f->fd, (off_t)start, SEEK_SET) < 0)
        return -1;
    // From here on the handle refuses sysfile_write and sysfile_seteof.
    f->flags |= SYSFILE_WINDOW;
    f->start = start;
    f->length = length;
    f->position = 0;
    return 0;
}

// On success the caller owns the block and frees it with sysmem_freeptr; on failure *ptr is null.
// No terminating zero is added, so the length has to come from sysfile_geteof.
t_max_err sysfile_readtoptr(t_filehandle f, char **ptr)
{
    if (!f || !ptr)
        return -1;
    *ptr = nullptr;
    t_ptr_size eof = 0;
    if (!whole_size(f, eof))
        return -1;
    char *p = (char *)sysmem_newptr((t_atom_long)eof);
    if (!p)
        return -1;
    if (t_max_err r = read_whole(f, p, eof)) {
        sysmem_freeptr(p);
        return r;
    }
    *ptr = p;
    return 0;
}

t_max_err sysfile_readtohandle(t_filehandle f, t_handle *h)
{
    if (!f || !h)
        return -1;
    *h = nullptr;
    t_ptr_size eof = 0;
    if (!whole_size(f, eof))
        return -1;
    t_handle m = sysmem_newhandle((t_atom_long)eof);
    if (!m)
        return -1;
    // The handle is published only after the read succeeds; until then it is freed here, and the
    // caller's *h stays null.
    if (t_max_err r = read_whole(f, *m, eof)) {
        sysmem_freehandle(m);
        return r;
    }
    *h = m;
    return 0;
}

// Copies from the current position of src to that of dst; neither is rewound. A count of 0 stands
// for the source's full length, and a source that ends sooner still counts as success. A count of
// 2500 is moved in pieces of 1024, 1024 and 452.
t_max_err sysfile_spoolcopy(t_filehandle src, t_filehandle dst, t_ptr_size count)
{
    if (!src || !dst)
        return -1;
    if (count == 0) {
        t_max_err r = sysfile_geteof(src, &count);
        if (r)
            return r;
    }
    char buf[kPiece];
    t_ptr_size total = 0;
    while (total < count) {
        t_ptr_size n = count - total < kPiece ? count - total : kPiece;
        // A failed read or write ends the copy as an error, not as a copy made.
        t_max_err r = sysfile_read(src, &n, buf);
        // TYX_ERR_EOF may come with a last partial piece, which still has to be written. The next
        // round then reads nothing and ends the loop.
        if (r && r != TYX_ERR_EOF)
            return r;
        if (n <= 0)
            break; // the source holds no more: the copy ends here
        t_ptr_size w = n;
        if (t_max_err e = sysfile_write(dst, &w, buf))
            return e;
        total += n;
    }
    return 0;
}

t_max_err sysfile_openhandle(t_handle h, t_atom_long flags, t_filehandle *f)
{
    if (!h || !f)
        return -1;
    t_filehandle x;
    if (make_record(&x))
        return -1;
    x->memory = h;
    // The added flag makes sysfile_close leave the handle h alone: it stays the caller's and must
    // outlive f.
    x->flags = (int32_t)flags | SYSFILE_CALLERMEMORY;
    // The size is taken once. If the handle grows later, sysfile_seteof has to raise the length
    // before the new bytes can be read.
    x->length = sysmem_handlesize(h);
    *f = x;
    return 0;
}

t_max_err sysfile_openptrsize(char *ptr, t_ptr_size size, t_atom_long flags, t_filehandle *f)
{
    if (!f || size < 0 || (!ptr && size))
        return -1;
    t_filehandle x;
    if (make_record(&x))
        return -1;
    // memory is a pointer to a pointer, so the caller's address is put in a small block of its
    // own. That lets memory_bytes treat both kinds alike, and keeps memory non-null even for a
    // null ptr of size 0.
    char **block = (char **)sysmem_newptr((t_atom_long)sizeof(char *));
    if (!block) {
        sysmem_freeptr(x);
        return -1;
    }
    *block = ptr;
    x->memory = block;
    x->flags = (int32_t)flags | SYSFILE_PTRBLOCK;
    x->length = size;
    x->capacity = size;
    *f = x;
    return 0;
}

} // extern "C"
