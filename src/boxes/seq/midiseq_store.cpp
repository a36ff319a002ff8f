// The event store of seq and follow: an embedded first block and a chain of
// blocks of 16 events allocated only as the store grows, so that recording
// allocates once every 16 events and playback walks the chain in order.
#include "boxes/seq/midiseq_internal.h"

#include <cstring>

#include "tyx/memory.h"

namespace tyx::seq {

namespace {

// A block with a successor is taken as full, so count is about the last block only. With 20 events
// the first block ends at its slot 16 and the second at its slot 4.
msevent *block_end(const midiseq *x, msblock *b)
{
    return b->next ? b->ev + kBlockEvents : b->ev + x->count;
}

} // namespace

// The result for 0xF0 is 0, as a system-exclusive message has no fixed length. Anything below
// 0xC0, a data byte included, falls through to 3.
int message_length(uint8_t status)
{
    // Status 0xF0 plus the index: the length of the message, status included.
    static const int k_messf[16] = {0, 1, 3, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    if (status >= 0xF0)
        return k_messf[status - 0xF0];
    if (status >= 0xC0 && status <= 0xDF)
        return 2;
    return 3;
}

// Forgets the chain without freeing it, so a caller with further blocks frees them first, as
// store_clear and store_swap do.
void store_init(midiseq *x)
{
    x->first.next = nullptr;
    std::memset(x->first.ev, 0, sizeof x->first.ev);
    x->count = 0;
    x->cur = &x->first;
    x->cursor = x->first.ev;
    x->end = x->first.ev;
}

bool store_empty(const midiseq *x) { return !x->first.next && x->count == 0; }

void store_clear(midiseq *x)
{
    midiseq_stop(x);
    msblock *b = x->first.next;
    while (b) {
        msblock *next = b->next;
        sysmem_freeptr(b);
        b = next;
    }
    store_init(x);
}

msevent *store_insevent(midiseq *x)
{
    // A cursor one past the last slot means the block is full. The new block is made only when the
    // 17th event comes, and a failed allocation returns before any field has changed.
    if (x->cursor >= x->cur->ev + kBlockEvents) {
        auto *b = static_cast<msblock *>(sysmem_newptrclear(t_atom_long(sizeof(msblock))));
        if (!b)
            return nullptr;
        b->next = x->cur->next;
        x->cur->next = b;
        x->cur = b;
        x->cursor = b->ev;
        // The count starts again because it covers the new last block, not the whole store.
        x->count = 0;
    }
    msevent *e = x->cursor++;
    x->count++;
    x->end = x->cursor;
    std::memset(e, 0, sizeof *e);
    return e;
}

// The delta field has 16 bits, so a longer time is spread over filler events ahead of the real
// one, whose bytes the caller fills in.
msevent *store_append(midiseq *x, unsigned long long delta)
{
    while (delta > kMaxDelta) {
        msevent *f = store_insevent(x);
        if (!f)
            return nullptr;
        f->delta = uint16_t(kMaxDelta);
        f->b[0] = kFiller;
        delta -= kMaxDelta;
    }
    msevent *e = store_insevent(x);
    if (e)
        e->delta = uint16_t(delta);
    return e;
}

// The same split as in store_append, made in a vector. A delta of twice kMaxDelta plus 5 gives two
// fillers and then the event with delta 5; a delta of exactly kMaxDelta needs no filler.
void push_with_fillers(std::vector<msevent> &out, unsigned long long delta, const uint8_t b[4])
{
    while (delta > kMaxDelta) {
        msevent f{};
        f.delta = uint16_t(kMaxDelta);
        f.b[0] = kFiller;
        out.push_back(f);
        delta -= kMaxDelta;
    }
    msevent e{};
    e.delta = uint16_t(delta);
    std::memcpy(e.b, b, 4);
    out.push_back(e);
}

// The result is a copy in playing order, fillers included, so it stays valid when the store
// changes.
std::vector<msevent> store_events(const midiseq *x)
{
    std::vector<msevent> out;
    for (const msblock *b = &x->first; b; b = b->next)
        for (const msevent *e = b->ev, *end = block_end(x, const_cast<msblock *>(b)); e < end; ++e)
            out.push_back(*e);
    return out;
}

bool store_replace(midiseq *x, const std::vector<msevent> &events)
{
    midiseq_stop(x);
    return store_swap(x, events);
}

bool store_swap(midiseq *x, const std::vector<msevent> &events)
{
    // Every block first, so that a store is never left half built.
    size_t extra =
        events.size() > size_t(kBlockEvents) ? (events.size() - 1) / size_t(kBlockEvents) : 0;
    std::vector<msblock *> blocks;
    for (size_t i = 0; i < extra; ++i) {
        auto *b = static_cast<msblock *>(sysmem_newptrclear(t_atom_long(sizeof(msblock))));
        if (!b) {
            // The old chain has not been touched yet, so a failure gives back only the new blocks.
            for (msblock *m : blocks)
                sysmem_freeptr(m);
            return false;
        }
        blocks.push_back(b);
    }
    for (msblock *b = x->first.next; b;) {
        msblock *next = b->next;
        sysmem_freeptr(b);
        b = next;
    }
    store_init(x);
    msblock *last = &x->first;
    for (msblock *b : blocks) {
        b->next = nullptr;
        last->next = b;
        last = b;
    }
    size_t i = 0;
    for (msblock *b = &x->first; b; b = b->next)
        for (int k = 0; k < kBlockEvents && i < events.size(); ++k)
            b->ev[k] = events[i++];
    // Taking one off before the remainder and adding it after keeps a full last block at 16
    // instead of 0: 32 events give 16, 33 give 1.
    x->count = events.empty() ? 0 : long((events.size() - 1) % size_t(kBlockEvents)) + 1;
    x->cur = last;
    // The cursor is left behind the last event, so that store_insevent goes on from there.
    x->cursor = last->ev + x->count;
    x->end = x->cursor;
    return true;
}

size_t store_cursorindex(const midiseq *x)
{
    size_t i = 0;
    for (const msblock *b = &x->first; b && b != x->cur; b = b->next)
        i += kBlockEvents;
    return i + size_t(x->cursor - x->cur->ev);
}

// Index 16 moves to slot 0 of the second block if there is one, and otherwise stays one past the
// last slot of the first. The index is not held to the count, so the caller passes one within the
// store.
void store_setcursor(midiseq *x, size_t index)
{
    msblock *b = &x->first;
    while (index >= size_t(kBlockEvents) && b->next) {
        b = b->next;
        index -= kBlockEvents;
    }
    x->cur = b;
    x->cursor = b->ev + index;
    x->end = b->next ? b->ev + kBlockEvents : b->ev + x->count;
}

} // namespace tyx::seq
