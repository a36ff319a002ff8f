// The MIDI input queue: one byte ring of packets shared by every input port,
// written by the drivers' threads under the ring's mutex and read one packet
// at a time by the scheduler's poll; the input boxes' lists that the
// scheduler's dispatch hands each packet to; and the manager's registration
// into the scheduler.
#include <algorithm>
#include <cstring>

#include "boxes/midi/sysmidi_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/clocks.h"
#include "tyx/critical.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The box lists: the boxes own their links and unlink themselves when freed,
// so putting the record back only forgets the boxes nobody freed.
struct midiqueue_state {
    midibox_link *lists[MIDILIST_COUNT] = {};
    midibox_link *outboxes = nullptr;
    // The link the running walk of each list visits next.
    midibox_link *walknext[MIDILIST_COUNT + 1] = {};
};
midiqueue_state g_midiqueue;

midibox_link **walk_of(midibox_link *&head)
{
    if (&head == &g_midiqueue.outboxes)
        return &g_midiqueue.walknext[MIDILIST_COUNT];
    return &g_midiqueue.walknext[&head - g_midiqueue.lists];
}

// Room for n bytes at the write position without touching unread packets,
// and without making the write position meet the read position (which would
// read as an empty ring).
bool has_room(const t_sysmidi *x, t_atom_long w, t_atom_long n)
{
    const t_atom_long r = x->rpos;
    if (w < r)
        return w + n < r;
    if (w + n >= x->limit)
        return r != 0;
    return true;
}

void put_packet(t_sysmidi *x, t_midiportinfo *port, const unsigned char *bytes, double time,
                int32_t len, bool notime)
{
    unsigned char *p = x->buf + x->wpos;
    std::memcpy(p, &port, sizeof port);
    p += sizeof port;
    *p++ = notime ? kMidiNoTime : 0;
    std::memcpy(p, &len, 4);
    p += 4;
    if (!notime) {
        std::memcpy(p, &time, 8);
        p += 8;
    }
    std::memcpy(p, bytes, size_t(len));
    p += len;
    x->wpos = t_atom_long(p - x->buf);
    if (x->wpos >= x->limit)
        x->wpos = 0;
}

// The scheduler's view of the lists.
bool haslist(sched_midilist l) { return l < MIDILIST_COUNT && g_midiqueue.lists[l]; }

template <class Call> void walk(sched_midilist l, symbol *sel, Call call)
{
    midibox_link *head = g_midiqueue.lists[l];
    if (!head)
        return;
    method m = getfn(head->box, sel);
    midibox_link *saved = g_midiqueue.walknext[l];
    for (midibox_link *k = head; k; k = g_midiqueue.walknext[l]) {
        g_midiqueue.walknext[l] = k->next;
        call(m, k->box);
    }
    g_midiqueue.walknext[l] = saved;
}

symbol *sym_input1()
{
    static symbol *const s = gensym("input1");
    return s;
}

void iterate(sched_midilist l, t_midiportinfo *port, unsigned char *data, int32_t len)
{
    walk(l, sym_input1(), [&](method m, object *box) {
        reinterpret_cast<void (*)(object *, t_midiportinfo *, unsigned char *, int32_t)>(m)(
            box, port, data, len);
    });
}

void iterate1(sched_midilist l, t_midiportinfo *port, int32_t value, int32_t channel)
{
    walk(l, sym_input1(), [&](method m, object *box) {
        reinterpret_cast<void (*)(object *, t_midiportinfo *, int32_t, int32_t)>(m)(box, port,
                                                                                    value, channel);
    });
}

void iterate2(sched_midilist l, t_midiportinfo *port, int32_t v1, int32_t v2, int32_t channel)
{
    static symbol *const s_input2 = gensym("input2");
    walk(l, s_input2, [&](method m, object *box) {
        reinterpret_cast<void (*)(object *, t_midiportinfo *, int32_t, int32_t, int32_t)>(m)(
            box, port, v1, v2, channel);
    });
}

const sched_midi k_hooks = {
    sysmidi_init, sysmidi_stop, sysmidi_usingdriver, sysmidi_rcvpacket, haslist, iterate,
    iterate1,     iterate2,
};

} // namespace

midibox_link *&midi_boxlist(sched_midilist list) { return g_midiqueue.lists[list]; }
midibox_link *&midi_outboxlist() { return g_midiqueue.outboxes; }

void midi_linkbox(midibox_link *&head, midibox_link *link, object *box, bool critical)
{
    if (critical)
        critical_enter(nullptr);
    link->box = box;
    link->next = head;
    head = link;
    if (critical)
        critical_exit(nullptr);
}

void midi_unlinkbox(midibox_link *&head, midibox_link *link)
{
    midibox_link **walknext = walk_of(head);
    for (midibox_link **p = &head; *p; p = &(*p)->next)
        if (*p == link) {
            *p = link->next;
            if (*walknext == link)
                *walknext = link->next;
            break;
        }
    link->next = nullptr;
}

namespace tyx::midi {

bool ring_new(t_sysmidi *x)
{
    x->limit = kMidiRingLimit;
    x->size = x->limit;
    x->rpos = x->wpos = 0;
    x->buf = static_cast<unsigned char *>(sysmem_newptrclear(x->limit + kMidiRingSpare));
    return x->buf != nullptr;
}

void ring_free(t_sysmidi *x)
{
    if (x->buf)
        sysmem_freeptr(x->buf);
    x->buf = nullptr;
    x->rpos = x->wpos = 0;
}

t_atom_long dropped_packets() { return sysmidi_globals().dropped.load(); }

void ring_forget(t_sysmidi *x, t_midiportinfo *port)
{
    sysmidi_state &g = sysmidi_globals();
    if (!x->buf || !g.mutex)
        return;
    systhread_mutex_lock(g.mutex);
    // The unread packets, from the read position to the write position.
    t_atom_long at = x->rpos;
    while (at != x->wpos) {
        unsigned char *p = x->buf + at;
        t_midiportinfo *owner = nullptr;
        std::memcpy(&owner, p, sizeof owner);
        if (owner == port) {
            owner = nullptr;
            std::memcpy(p, &owner, sizeof owner);
        }
        int32_t n = 0;
        std::memcpy(&n, p + sizeof owner + 1, 4);
        at += kMidiHeaderSize + ((p[sizeof owner] & kMidiNoTime) ? 0 : 8) + n;
        if (at >= x->limit)
            at = 0;
    }
    systhread_mutex_unlock(g.mutex);
}

} // namespace tyx::midi

extern "C" {

void sysmidi_bindscheduler(void) { sched_setmidi(&k_hooks); }

void sysmidi_critical_enter(void)
{
    if (systhread_mutex m = sysmidi_globals().mutex)
        systhread_mutex_lock(m);
}

void sysmidi_critical_exit(void)
{
    if (systhread_mutex m = sysmidi_globals().mutex)
        systhread_mutex_unlock(m);
}

void sysmidi_enqbigpacket(t_midiportinfo *port, const unsigned char *bytes, double time,
                          t_atom_long length, int16_t notime)
{
    sysmidi_state &g = sysmidi_globals();
    t_sysmidi *x = g.instance;
    if (!x || !x->buf || !port || !bytes || length <= 0 || !g.mutex)
        return;
    g.writing.store(true);
    systhread_mutex_lock(g.mutex);
    // A long message goes in pieces, all of them or none, so that no packet
    // runs past the room behind the limit and no reader sees half of it.
    const t_atom_long pieces = (length + SYSMIDI_MAXPACKET - 1) / SYSMIDI_MAXPACKET;
    const t_atom_long header = kMidiHeaderSize + (notime ? 0 : 8);
    // Each piece needs its own room where it will lie; test them in order on
    // a copy of the write position.
    t_atom_long w = x->wpos;
    bool fits = true;
    for (t_atom_long i = 0; i < pieces && fits; i++) {
        t_atom_long n =
            header + std::min<t_atom_long>(SYSMIDI_MAXPACKET, length - i * SYSMIDI_MAXPACKET);
        fits = has_room(x, w, n);
        w += n;
        if (w >= x->limit)
            w = 0;
    }
    if (fits) {
        for (t_atom_long i = 0; i < pieces; i++) {
            t_atom_long at = i * SYSMIDI_MAXPACKET;
            put_packet(x, port, bytes + at, time,
                       int32_t(std::min<t_atom_long>(SYSMIDI_MAXPACKET, length - at)), notime != 0);
        }
    } else {
        g.dropped.fetch_add(1);
    }
    systhread_mutex_unlock(g.mutex);
    g.writing.store(false);
}

int sysmidi_rcvpacket(t_midiportinfo **port, unsigned char **data, double *time, int32_t *len)
{
    sysmidi_state &g = sysmidi_globals();
    t_sysmidi *x = g.instance;
    if (!x || !x->buf || !g.mutex || g.writing.load())
        return -1;
    systhread_mutex_lock(g.mutex);
    t_atom_long avail = x->wpos - x->rpos;
    if (x->wpos < x->rpos)
        avail += x->limit;
    if (avail <= 0) {
        // Once the reader has caught up, the packets lost since the last
        // report are reported, once.
        const t_atom_long lost = g.dropped.load();
        const bool report = lost != g.reported;
        g.reported = lost;
        systhread_mutex_unlock(g.mutex);
        if (report)
            error("sysmidi: MIDI input queue full, %ld packets lost", static_cast<long>(lost));
        return -1;
    }
    unsigned char *p = x->buf + x->rpos;
    t_midiportinfo *pt = nullptr;
    std::memcpy(&pt, p, sizeof pt);
    p += sizeof pt;
    const unsigned char flags = *p++;
    int32_t n = 0;
    std::memcpy(&n, p, 4);
    p += 4;
    double when = 0;
    if (flags & kMidiNoTime) {
        clock_getftime(&when);
    } else {
        std::memcpy(&when, p, 8);
        p += 8;
    }
    *port = pt;
    *data = p;
    *time = when;
    *len = n;
    x->rpos = t_atom_long(p + n - x->buf);
    if (x->rpos >= x->limit)
        x->rpos = 0;
    if (g_tyx_kerneldebug)
        post("got data %ld bytes port %ld", static_cast<long>(n),
             static_cast<long>(pt ? pt->p_id : 0));
    systhread_mutex_unlock(g.mutex);
    return 0;
}

} // extern "C"

void midiqueue_putback() { tyx::putback(g_midiqueue); }
