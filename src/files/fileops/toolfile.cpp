// Buffered byte streams: file readers and writers through a 512-byte
// buffer, memory readers and writers on handles, and a file reader switched
// to memory.
#include "files/fileops/toolfile_internal.h"

#include <cstring>
#include <mutex>

#include "files/fileops/fileops_internal.h"
#include "files/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

// A stream is a window of raw pointers. A reader hands out bytes between t_cursor and t_dataend
// and calls refill when they meet; a writer stores bytes up to t_bufend and calls write_pending
// when full. File streams and memory writers point into t_buffer, while a memory reader points
// straight into its locked handle and has nothing to refill. Writes are therefore deferred: bytes
// reach the file or handle on a full buffer, flush, seek, length or free, and a failure shows in
// t_error. toolfile_burp turns a file reader into a memory reader by swapping these pointers.
struct toolfile {
    short_object t_ob;
    t_filehandle t_file;      // the open file of a file stream
    char t_writing;           // an output stream
    int16_t t_path;           // folder of the file, 0 for memory streams
    unsigned char *t_cursor;  // next byte to read or write
    unsigned char *t_dataend; // end of the valid bytes (reading)
    unsigned char *t_bufend;  // end of the buffer (writing); null for memory readers
    unsigned char t_buffer[kToolfileBuffer];
    int16_t t_error; // last write error, 0 when none
    // Set when a read reports an error; refill then makes no further read until a seek clears it.
    char t_readfailed;
    // Sticky: once set, getc and fread give nothing more until a seek or toolfile_burp clears it.
    char t_atend;
    t_handle t_memory;   // the handle of a memory stream
    int16_t t_lockstate; // the handle's lock state before the stream locked it
    char t_ownsnofile;   // the stream must not close its file
    char t_ownsmemory;   // the handle came from toolfile_burp
};

namespace {

// The class, made on first use; the file layer's shut-down puts it back.
struct toolfile_class {
    mclass *cls = nullptr;
    std::once_flag once{};
};
toolfile_class s_toolfiles;

bool memory_reader(const t_toolfile *x) { return x->t_memory && !x->t_writing; }

// Writes the pending bytes of a writer; false on a write error (kept).
bool write_pending(t_toolfile *x)
{
    t_ptr_size n = x->t_cursor - x->t_buffer;
    // Rewound before the write, so bytes of a failed write are dropped and not tried again;
    // t_error is what remains of the failure.
    x->t_cursor = x->t_buffer;
    if (n <= 0)
        return true;
    if (x->t_memory) {
        sysmem_ptrandhand(x->t_buffer, x->t_memory, static_cast<t_atom_long>(n));
        return true;
    }
    // sysfile_write replaces n by the count it wrote, so the wanted count is kept apart; a short
    // write without an error code is stored as -1.
    t_ptr_size want = n;
    t_max_err e = x->t_file ? sysfile_write(x->t_file, &n, x->t_buffer) : -1;
    if (e || n != want) {
        x->t_error = static_cast<int16_t>(e ? e : -1);
        return false;
    }
    return true;
}

// Pending bytes go out before the file is closed. The stream is gone afterwards, so a caller that
// must know whether the last bytes were written flushes and asks toolfile_error first. A memory
// writer's handle stays with the caller.
void toolfile_free(t_toolfile *x)
{
    if (x->t_writing) {
        write_pending(x);
        if (x->t_file && !x->t_ownsnofile)
            sysfile_close(x->t_file);
    } else {
        if (x->t_memory) {
            // A handle made by toolfile_burp dies with the stream; one lent by the caller only
            // gets its earlier lock state back.
            if (x->t_ownsmemory)
                sysmem_freehandle(x->t_memory);
            else
                sysmem_lockhandle(x->t_memory, x->t_lockstate);
        }
        if (x->t_file && !x->t_ownsnofile)
            sysfile_close(x->t_file);
    }
    x->t_file = nullptr;
    x->t_memory = nullptr;
}

t_toolfile *make()
{
    std::call_once(s_toolfiles.once, [] {
        mclass *c =
            class_new("", nullptr, TYX_METHOD(toolfile_free), sizeof(t_toolfile), nullptr, 0);
        if (c)
            c->c_tiny = 1;
        s_toolfiles.cls = c;
    });
    // call_once does not run again after a failed class_new, so later calls also end here with
    // null.
    if (!s_toolfiles.cls)
        return nullptr;
    auto *x = static_cast<t_toolfile *>(object_alloc(s_toolfiles.cls));
    if (!x)
        return nullptr;
    x->t_file = nullptr;
    x->t_writing = 0;
    x->t_path = 0;
    // Equal pointers mean an empty buffer, which sends the first read to refill.
    x->t_cursor = x->t_dataend = x->t_buffer;
    x->t_bufend = nullptr;
    x->t_error = 0;
    x->t_readfailed = 0;
    x->t_atend = 0;
    x->t_memory = nullptr;
    x->t_lockstate = 0;
    x->t_ownsnofile = 0;
    x->t_ownsmemory = 0;
    return x;
}

// Refills a reader; false at the end.
bool refill(t_toolfile *x)
{
    // A memory reader already has all its data in the window, so running out is its end.
    if (memory_reader(x) || x->t_readfailed || !x->t_file) {
        x->t_atend = 1;
        return false;
    }
    t_ptr_size n = kToolfileBuffer;
    // Bytes that come along with an error are still handed out; the flag ends the stream at the
    // next refill.
    if (sysfile_read(x->t_file, &n, x->t_buffer))
        x->t_readfailed = 1;
    if (n <= 0) {
        x->t_atend = 1;
        return false;
    }
    x->t_cursor = x->t_buffer;
    x->t_dataend = x->t_buffer + n;
    return true;
}

} // namespace

extern "C" {

t_toolfile *toolfile_new(const char *name, int16_t path, t_fourcc type)
{
    t_filehandle f = nullptr;
    // A type of 0 opens an existing file for reading; another value creates a file of that type
    // for writing.
    if (type ? path_createsysfile(name, path, type, &f)
             : path_opensysfile(name, path, &f, PATH_PERM_READ))
        return nullptr;
    t_toolfile *x = make();
    if (!x) {
        sysfile_close(f);
        return nullptr;
    }
    x->t_file = f;
    x->t_path = path;
    if (type) {
        // Empties the file, so that a shorter output leaves no old tail behind it.
        sysfile_seteof(f, 0);
        x->t_writing = 1;
        x->t_bufend = x->t_buffer + kToolfileBuffer;
    }
    return x;
}

t_toolfile *toolfile_newexclusive(const char *name, int16_t path)
{
    t_filehandle f = nullptr;
    if (tyx::files::path_createnewsysfile(name, path, &f))
        return nullptr;
    t_toolfile *x = make();
    if (!x) {
        sysfile_close(f);
        return nullptr;
    }
    x->t_file = f;
    x->t_path = path;
    x->t_writing = 1;
    x->t_bufend = x->t_buffer + kToolfileBuffer;
    return x;
}

// Reading starts at the handle's current position. Because refill reads ahead, the caller's file
// position can afterwards lie up to 512 bytes past the last byte taken from the stream.
t_toolfile *toolfile_fromfilehandle(t_filehandle f)
{
    if (!f)
        return nullptr;
    t_toolfile *x = make();
    if (!x)
        return nullptr;
    x->t_file = f;
    x->t_ownsnofile = 1;
    return x;
}

t_toolfile *toolfile_fromhandle(t_handle h, t_atom_long size)
{
    if (!h || !*h)
        return nullptr;
    t_toolfile *x = make();
    if (!x)
        return nullptr;
    t_atom_long have = sysmem_handlesize(h);
    // A negative size means the whole handle: with 100 bytes, both -1 and 400 become 100.
    if (size < 0 || size > have)
        size = have;
    x->t_memory = h;
    // The cursors point into the handle's block, which must not move while they are in use.
    x->t_lockstate = sysmem_lockhandle(h, 1);
    x->t_cursor = reinterpret_cast<unsigned char *>(*h);
    x->t_dataend = x->t_cursor + size;
    return x;
}

// The handle is not locked, since it grows with each write_pending. It holds the complete output
// only after a flush or the freeing of the stream.
t_toolfile *toolfile_tohandle(t_handle h)
{
    if (!h)
        return nullptr;
    t_toolfile *x = make();
    if (!x)
        return nullptr;
    sysmem_resizehandle(h, 0);
    x->t_memory = h;
    x->t_writing = 1;
    x->t_bufend = x->t_buffer + kToolfileBuffer;
    return x;
}

t_atom_long toolfile_getc(t_toolfile *x)
{
    if (!x || x->t_writing || x->t_atend)
        return -1;
    if (x->t_cursor >= x->t_dataend && !refill(x))
        return -1;
    // The byte is unsigned, so 0xFF comes back as 255 and cannot be mistaken for the -1 of the
    // end.
    return *x->t_cursor++;
}

t_atom_long toolfile_fread(t_toolfile *x, void *buf, t_atom_long n)
{
    if (!x || !buf || n <= 0 || x->t_writing)
        return 0;
    auto *out = static_cast<unsigned char *>(buf);
    t_atom_long got = 0;
    // Copies in runs as long as the window allows. Asking a fresh stream on a 1000-byte file for
    // 600 bytes takes 512, refills with the other 488 and takes 88, leaving 400 buffered.
    while (got < n && !x->t_atend) {
        if (x->t_cursor >= x->t_dataend && !refill(x))
            break;
        t_atom_long k = static_cast<t_atom_long>(x->t_dataend - x->t_cursor);
        if (k > n - got)
            k = n - got;
        std::memcpy(out + got, x->t_cursor, static_cast<size_t>(k));
        x->t_cursor += k;
        got += k;
    }
    return got;
}

t_atom_long toolfile_putc(t_toolfile *x, t_atom_long byte)
{
    if (!x || !x->t_writing)
        return -1;
    // The buffer is emptied only when another byte needs room: 512 bytes stay pending until the
    // 513th arrives.
    if (x->t_cursor >= x->t_bufend && !write_pending(x))
        return -1;
    *x->t_cursor++ = static_cast<unsigned char>(byte);
    return 0;
}

// The result counts bytes taken into the buffer, not bytes that reached the file; a later write
// can still fail.
t_atom_long toolfile_fwrite(t_toolfile *x, const void *buf, t_atom_long n)
{
    if (!x || !buf || n <= 0)
        return 0;
    const auto *in = static_cast<const unsigned char *>(buf);
    t_atom_long i = 0;
    while (i < n) {
        if (x->t_cursor >= x->t_bufend && !write_pending(x))
            break;
        t_atom_long k = static_cast<t_atom_long>(x->t_bufend - x->t_cursor);
        if (k > n - i)
            k = n - i;
        std::memcpy(x->t_cursor, in + i, static_cast<size_t>(k));
        x->t_cursor += k;
        i += k;
    }
    return i;
}

void toolfile_flush(t_toolfile *x)
{
    if (x && x->t_writing)
        write_pending(x);
}

void toolfile_seek(t_toolfile *x, t_atom_long offset)
{
    if (!x)
        return;
    if (offset < 0)
        offset = 0;
    if (x->t_writing) {
        // Pending bytes belong at the old position, so they must go out before the file position
        // moves.
        write_pending(x);
        if (x->t_file)
            sysfile_setpos(x->t_file, SYSFILE_FROMSTART, offset);
        return; // a memory writer only appends
    }
    x->t_atend = 0;
    x->t_readfailed = 0;
    if (x->t_memory) {
        auto *base = reinterpret_cast<unsigned char *>(*x->t_memory);
        t_atom_long size = static_cast<t_atom_long>(x->t_dataend - base);
        // An offset past the end lands on the end, where the next read finds nothing.
        x->t_cursor = base + (offset < size ? offset : size);
        return;
    }
    if (x->t_file)
        sysfile_setpos(x->t_file, SYSFILE_FROMSTART, offset);
    // Drops the buffered bytes of the old position, so that the next read refills from the new
    // one.
    x->t_cursor = x->t_dataend = x->t_buffer;
}

// For a file reader the unread bytes are subtracted: after a refill of 512 bytes from the start
// and 10 taken, the file stands at 512 and the result is 512 - 502 = 10. A writer adds its pending
// bytes instead.
t_atom_long toolfile_tell(t_toolfile *x)
{
    if (!x)
        return 0;
    if (x->t_memory && !x->t_writing)
        return static_cast<t_atom_long>(x->t_cursor -
                                        reinterpret_cast<unsigned char *>(*x->t_memory));
    t_atom_long pending = static_cast<t_atom_long>(x->t_cursor - x->t_buffer);
    if (x->t_memory)
        return sysmem_handlesize(x->t_memory) + pending;
    t_ptr_size pos = 0;
    if (x->t_file)
        sysfile_getpos(x->t_file, &pos);
    // The position of the stream, not of the file behind its buffer.
    if (x->t_writing)
        return static_cast<t_atom_long>(pos) + pending;
    return static_cast<t_atom_long>(pos) - static_cast<t_atom_long>(x->t_dataend - x->t_cursor);
}

t_atom_long toolfile_length(t_toolfile *x)
{
    if (!x)
        return 0;
    if (x->t_memory && !x->t_writing)
        return static_cast<t_atom_long>(x->t_dataend -
                                        reinterpret_cast<unsigned char *>(*x->t_memory));
    // Without this the pending bytes would be missing from the size asked for below.
    if (x->t_writing)
        write_pending(x);
    if (x->t_memory)
        return sysmem_handlesize(x->t_memory);
    t_ptr_size eof = 0;
    if (x->t_file)
        sysfile_geteof(x->t_file, &eof);
    return static_cast<t_atom_long>(eof);
}

// No later successful write or seek resets the error, so one check after the final flush covers
// the stream's whole life.
int16_t toolfile_error(t_toolfile *x) { return x ? x->t_error : 0; }

// The bytes land in the array unchanged, which gives right values on a little-endian machine. Only
// whole values count: with 10 bytes left and n = 3 the result is 2, and the 2 odd bytes are
// consumed as well.
t_atom_long toolfile_longfromlittleendian(t_toolfile *x, int32_t *array, t_atom_long n)
{
    if (!array || n <= 0)
        return 0;
    return toolfile_fread(x, array, n * 4) / 4;
}

t_atom_long toolfile_shortfromlittleendian(t_toolfile *x, int16_t *array, t_atom_long n)
{
    if (!array || n <= 0)
        return 0;
    return toolfile_fread(x, array, n * 2) / 2;
}

t_atom_long toolfile_longfrombigendian(t_toolfile *x, int32_t *array, t_atom_long n)
{
    t_atom_long got = toolfile_longfromlittleendian(x, array, n);
    // Only the whole values are swapped. The bytes 00 00 01 00 load as 65536 and become 256.
    for (t_atom_long i = 0; i < got; ++i)
        array[i] = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(array[i])));
    return got;
}

t_atom_long toolfile_shortfrombigendian(t_toolfile *x, int16_t *array, t_atom_long n)
{
    t_atom_long got = toolfile_shortfromlittleendian(x, array, n);
    for (t_atom_long i = 0; i < got; ++i)
        array[i] = static_cast<int16_t>(__builtin_bswap16(static_cast<uint16_t>(array[i])));
    return got;
}

// Afterwards seek and tell count from the byte where the reader stood at this call, not from the
// start of the file.
const unsigned char *toolfile_burp(t_toolfile *x)
{
    if (!x || x->t_writing)
        return nullptr;
    if (x->t_memory)
        return x->t_dataend;
    if (!x->t_file)
        return nullptr;
    t_ptr_size pos = 0, eof = 0;
    sysfile_getpos(x->t_file, &pos);
    sysfile_geteof(x->t_file, &eof);
    // The file position is already past the buffered bytes, so the two parts add up. In a
    // 2000-byte file with 512 read and 12 taken, 500 are buffered and 1488 remain, 1988 in all.
    t_atom_long buffered = static_cast<t_atom_long>(x->t_dataend - x->t_cursor);
    t_ptr_size rest = eof > pos ? eof - pos : 0;
    if (rest + buffered > 0x7FFFFFF0)
        return nullptr;
    t_atom_long size = buffered + static_cast<t_atom_long>(rest);
    // At least one byte is asked for, so that an empty rest still gets a handle.
    t_handle h = sysmem_newhandle(size > 0 ? size : 1);
    if (!h)
        return nullptr;
    std::memcpy(*h, x->t_cursor, static_cast<size_t>(buffered));
    t_ptr_size n = rest;
    if (rest)
        sysfile_read(x->t_file, &n, *h + buffered);
    // The data ends where the read stopped, which may be short of the size asked for.
    size = buffered + static_cast<t_atom_long>(n);
    if (!x->t_ownsnofile)
        sysfile_close(x->t_file);
    x->t_file = nullptr;
    x->t_memory = h;
    x->t_ownsmemory = 1;
    x->t_lockstate = sysmem_lockhandle(h, 1);
    x->t_cursor = reinterpret_cast<unsigned char *>(*h);
    x->t_dataend = x->t_cursor + size;
    x->t_atend = 0;
    return x->t_dataend;
}

// Consumes nothing. A file reader gives null here until toolfile_burp has moved it to memory.
const unsigned char *toolfile_remaining(t_toolfile *x, t_atom_long *count)
{
    if (count)
        *count = 0;
    if (!x || !memory_reader(x))
        return nullptr;
    if (count)
        *count = static_cast<t_atom_long>(x->t_dataend - x->t_cursor);
    return x->t_cursor;
}

void toolfile_freedata(t_toolfile *x)
{
    if (!x || !x->t_memory)
        return;
    sysmem_lockhandle(x->t_memory, 0);
    // A reader's handle is freed even when the caller supplied it, so the caller must not use it
    // again; a writer's handle is only let go and stays the caller's.
    if (x->t_ownsmemory || !x->t_writing)
        sysmem_freehandle(x->t_memory);
    x->t_memory = nullptr;
    x->t_ownsmemory = 0;
    // The old cursors pointed into the handle, so they return to the stream's own empty buffer.
    x->t_cursor = x->t_dataend = x->t_buffer;
    x->t_atend = 1;
}

} // extern "C"

void toolfile_putback() { tyx::putback(s_toolfiles); }
