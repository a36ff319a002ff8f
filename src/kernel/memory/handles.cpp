// Relocatable handles: a handle points at a master pointer that always holds
// the current data, so the data may move when the handle is resized while
// the handle itself stays the same. A locked handle (bit 128) is pinned: it
// may shrink, or grow within the room it already has, but never moves.
//
// Live handles are recorded, so a foreign or freed handle is refused with an
// error code (or a console message when freed) instead of being followed.
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "kernel/memory/failpoints.h"
#include "kernel/memory/memory_internal.h"
#include "platform/report.h"
#include "tyx/memory.h"

namespace {

constexpr uint8_t kLocked = 128;

struct handle_rec {
    char *data; // the master pointer: the handle is its address
    t_atom_long size;
    t_atom_long capacity;
    uint8_t flags;
};

std::mutex s_lock;
std::unordered_set<const void *> &live()
{
    static auto *set = new std::unordered_set<const void *>;
    return *set;
}

handle_rec *rec_of(t_handle h)
{
    if (!h)
        return nullptr;
    std::lock_guard<std::mutex> guard(s_lock);
    return live().count(h) ? reinterpret_cast<handle_rec *>(h) : nullptr;
}

// Sets the size; the data may move unless the handle is locked.
int16_t resize(handle_rec *r, t_atom_long newsize)
{
    if (newsize < 0)
        return TYX_ERR_GENERIC;
    if (newsize > r->capacity) {
        if (r->flags & kLocked)
            return TYX_ERR_OUT_OF_MEMORY;
        t_atom_long cap = r->capacity + r->capacity / 2;
        if (cap < newsize)
            cap = newsize;
        auto *d = tyx::failpoints::fail(tyx::failpoints::site::alloc)
                      ? nullptr
                      : static_cast<char *>(std::realloc(r->data, static_cast<size_t>(cap)));
        if (!d)
            return TYX_ERR_OUT_OF_MEMORY;
        r->data = d;
        r->capacity = cap;
    }
    r->size = newsize;
    return 0;
}

// Offset of p inside the handle's data, or -1: appending a handle's own bytes
// must survive the data moving.
t_atom_long inside(const handle_rec *r, const void *p)
{
    auto *c = static_cast<const char *>(p);
    if (r->data && c >= r->data && c < r->data + r->size)
        return static_cast<t_atom_long>(c - r->data);
    return -1;
}

} // namespace

extern "C" t_handle sysmem_newhandle(t_atom_long size)
{
    if (size < 0)
        return nullptr;
    using tyx::failpoints::fail;
    using tyx::failpoints::site;
    auto *r =
        fail(site::alloc) ? nullptr : static_cast<handle_rec *>(std::malloc(sizeof(handle_rec)));
    if (!r)
        return nullptr;
    t_atom_long cap = size > 0 ? size : 1; // the master pointer is never null
    r->data =
        fail(site::alloc) ? nullptr : static_cast<char *>(std::malloc(static_cast<size_t>(cap)));
    if (!r->data) {
        std::free(r);
        return nullptr;
    }
    r->size = size;
    r->capacity = cap;
    r->flags = 0;
    std::lock_guard<std::mutex> guard(s_lock);
    live().insert(r);
    return &r->data;
}

extern "C" t_handle sysmem_newhandleclear(t_atom_long size)
{
    t_handle h = sysmem_newhandle(size);
    if (h && size > 0) {
        int16_t was = sysmem_lockhandle(h, 1);
        std::memset(*h, 0, static_cast<size_t>(size));
        sysmem_lockhandle(h, was);
    }
    return h;
}

extern "C" int16_t sysmem_resizehandle(t_handle h, t_atom_long newsize)
{
    handle_rec *r = rec_of(h);
    if (!r)
        return TYX_ERR_INVALID_PTR;
    return resize(r, newsize);
}

extern "C" t_atom_long sysmem_handlesize(t_handle h)
{
    handle_rec *r = rec_of(h);
    return r ? r->size : 0;
}

extern "C" void sysmem_freehandle(t_handle h)
{
    if (!h)
        return;
    {
        std::lock_guard<std::mutex> guard(s_lock);
        if (live().erase(h)) {
            auto *r = reinterpret_cast<handle_rec *>(h);
            std::free(r->data);
            std::free(r);
            return;
        }
    }
    platform_report(PLATFORM_REPORT_BUG, "sysmem_freehandle: trying to free bad handle %x\n",
                    static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)));
}

extern "C" int16_t sysmem_lockhandle(t_handle h, int16_t lock)
{
    handle_rec *r = rec_of(h);
    if (!r)
        return 0;
    int16_t was = (r->flags & kLocked) ? kLocked : 0;
    if (lock)
        r->flags |= kLocked;
    else
        r->flags &= static_cast<uint8_t>(~kLocked);
    return was;
}

extern "C" void sysmem_hlock(t_handle h) { sysmem_lockhandle(h, 1); }

extern "C" void sysmem_hunlock(t_handle h) { sysmem_lockhandle(h, 0); }

extern "C" t_atom_long sysmem_ptrandhand(const void *p, t_handle h, t_atom_long n)
{
    handle_rec *r = rec_of(h);
    if (!p || !r || n <= 0)
        return -1;
    t_atom_long at = r->size;
    t_atom_long self = inside(r, p);
    if (int16_t err = resize(r, at + n))
        return err;
    const char *src = self >= 0 ? r->data + self : static_cast<const char *>(p);
    uint8_t flags = r->flags;
    r->flags |= kLocked;
    std::memmove(r->data + at, src, static_cast<size_t>(n));
    r->flags = flags;
    return 0;
}

extern "C" t_atom_long sysmem_appendtextptrtohand(const char *text, t_handle h)
{
    handle_rec *r = rec_of(h);
    if (!text || !r)
        return -1;
    size_t len = std::strlen(text);
    t_atom_long at = r->size;
    if (at > 0 && r->data[at - 1] == '\0')
        --at; // the old terminator gives way to the first new byte
    t_atom_long self = inside(r, text);
    if (int16_t err = resize(r, at + static_cast<t_atom_long>(len) + 1))
        return err;
    const char *src = self >= 0 ? r->data + self : text;
    std::memmove(r->data + at, src, len + 1);
    return 0;
}

extern "C" t_atom_long sysmem_ptrbeforehand(const void *p, t_handle h, t_atom_long n)
{
    handle_rec *r = rec_of(h);
    if (!p || !r)
        return -1;
    if (n <= 0)
        return 0;
    t_atom_long old = r->size;
    t_atom_long self = inside(r, p);
    if (int16_t err = resize(r, old + n))
        return err;
    std::memmove(r->data + n, r->data, static_cast<size_t>(old));
    const char *src = self >= 0 ? r->data + n + self : static_cast<const char *>(p);
    std::memmove(r->data, src, static_cast<size_t>(n));
    return 0;
}

extern "C" t_atom_long sysmem_nullterminatehandle(t_handle h)
{
    handle_rec *r = rec_of(h);
    if (!r)
        return -1;
    if (r->size == 0 || r->data[r->size - 1] != '\0') {
        if (int16_t err = resize(r, r->size + 1))
            return err;
        r->data[r->size - 1] = '\0';
    }
    return 0;
}

extern "C" t_handle newhandle(t_atom_long size) { return sysmem_newhandle(size); }

extern "C" void disposhandle(t_handle h) { sysmem_freehandle(h); }

extern "C" int16_t growhandle(t_handle h, t_atom_long size)
{
    return sysmem_resizehandle(h, size) ? 1 : 0;
}
