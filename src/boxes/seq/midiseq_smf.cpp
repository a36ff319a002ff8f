// Standard MIDI Files of format 0 (and headerless track files) read into the
// store and the store written as one. Times are turned between ticks and
// milliseconds in integers with a 10-bit fraction carried from event to
// event, so that truncation does not add up. A file is read whole into new
// events first: a file that is cut inside an event or lies about itself is
// refused with the store as it was.
#include <cstring>
#include <string>

#include "boxes/seq/midiseq_internal.h"
#include "tyx/alerts.h"
#include "tyx/post.h"

namespace tyx::seq {

namespace {

// Ticks a quarter note in the files written: at the 120 beats a minute a
// reader assumes without a tempo event, 1920 ticks a second, so that every
// time read back is within a millisecond of the time written (96 would
// leave it within five).
constexpr long kWriteDivision = 960;
constexpr unsigned long long kWriteTicksPerSecond = kWriteDivision * 2;

enum read_result { READ_OK = 0, READ_END, READ_BAD };

struct byte_reader {
    const uint8_t *p;
    size_t n;
    size_t at = 0;

    int get() { return at < n ? p[at++] : -1; }
    bool take(size_t k)
    {
        if (n - at < k)
            return false;
        at += k;
        return true;
    }
    bool at_end() const { return at >= n; }

    // A variable-length quantity: 7 bits a byte, most significant first, in
    // as many bytes as the file gives (a writer may lead with empty groups).
    // A value past the 28 bits of four bytes is held at their largest, so
    // that no time or count read overflows.
    read_result var(unsigned long long *value)
    {
        constexpr unsigned long long kMost = 0x0FFFFFFF;
        unsigned long long v = 0;
        for (;;) {
            int c = get();
            if (c < 0)
                return READ_END;
            v = v > kMost ? v : (v << 7) | unsigned(c & 0x7F);
            if (!(c & 0x80)) {
                *value = v < kMost ? v : kMost;
                return READ_OK;
            }
        }
    }
};

// The events of a track as they are read: a system-exclusive run fills
// events four bytes at a time.
struct track_builder {
    std::vector<msevent> out;
    int fill = 0;
    bool runopen = false;

    void begin(unsigned long long delta)
    {
        // The open run goes on in a new event: the slots it left are no
        // bytes of the message.
        if (runopen && !out.empty())
            for (int i = fill; i < 4; ++i)
                out.back().b[i] = kRunPad;
        const uint8_t none[4] = {0, 0, 0, 0};
        push_with_fillers(out, delta, none);
        fill = 0;
    }
    void put(uint8_t b)
    {
        if (fill == 4) {
            begin(0);
        }
        out.back().b[fill++] = b;
    }
    void close_run()
    {
        if (runopen)
            put(247);
        runopen = false;
    }
};

bool is_short_channel(uint8_t status) { return status >= 0xC0 && status <= 0xDF; }

unsigned be16(const uint8_t *b) { return unsigned(b[0]) << 8 | b[1]; }
unsigned long be32(const uint8_t *b)
{
    return (unsigned long)b[0] << 24 | (unsigned long)b[1] << 16 | (unsigned long)b[2] << 8 | b[3];
}

void put_var(std::vector<uint8_t> &out, unsigned long long value)
{
    value &= 0x0FFFFFFF;
    uint8_t groups[4];
    int n = 0;
    do {
        groups[n++] = uint8_t(value & 0x7F);
        value >>= 7;
    } while (value && n < 4);
    while (n-- > 0)
        out.push_back(uint8_t(groups[n] | (n ? 0x80 : 0)));
}

void put32(std::vector<uint8_t> &out, size_t at, unsigned long v)
{
    out[at] = uint8_t(v >> 24);
    out[at + 1] = uint8_t(v >> 16);
    out[at + 2] = uint8_t(v >> 8);
    out[at + 3] = uint8_t(v);
}

// The track's events; READ_BAD when the file is cut inside an event or lies.
read_result read_track(byte_reader &r, long division, bool timecode, track_builder &t)
{
    // Ticks a second; 120 beats a minute until a tempo event.
    long long tps = timecode ? (long long)(-int8_t(division >> 8)) * (division & 0xFF)
                             : (long long)division * 120 / 60;
    if (tps < 1)
        tps = 1;
    unsigned long long carry = 0;
    int running = 0;
    while (!r.at_end()) {
        unsigned long long d = 0;
        if (r.var(&d) != READ_OK)
            return READ_BAD;
        // In 1/1024 ms, exact in 64 bits for any delta a file can hold, so
        // that long deltas carry their fraction too.
        unsigned long long len = d * 1024000 / (unsigned long long)tps;
        len += carry;
        const unsigned long long delta = len >> 10;
        carry = len & 1023;
        int c = r.get();
        if (c < 0)
            return READ_BAD;
        if (t.runopen && c != 247)
            t.close_run();
        if (c == 240 || c == 247) {
            unsigned long long count = 0;
            if (r.var(&count) != READ_OK || count > r.n - r.at)
                return READ_BAD;
            t.begin(delta);
            if (c == 240)
                t.put(240);
            t.runopen = true;
            for (unsigned long long i = 0; i < count; ++i) {
                auto b = uint8_t(r.get());
                const bool last = i + 1 == count;
                if ((b & 0x80) && !(b == 247 && last))
                    return READ_BAD;
                t.put(b);
                if (b == 247)
                    t.runopen = false;
            }
        } else if (c >= 0xF1) {
            int type = r.get();
            unsigned long long length = 0;
            if (type < 0 || r.var(&length) != READ_OK || length > r.n - r.at)
                return READ_BAD;
            const uint8_t *data = r.p + r.at;
            r.take(size_t(length));
            if (type == 0x51 && length >= 3 && !timecode) {
                unsigned long tempo =
                    (unsigned long)data[0] << 16 | unsigned(data[1]) << 8 | data[2];
                // A tempo of 0 has no beats to count: it is passed over.
                if (tempo > 0) {
                    tps = (long long)(60000000 / tempo) * division / 60;
                    if (tps < 1)
                        tps = 1;
                }
            }
            const uint8_t filler[4] = {kFiller, 0, 0, 0};
            push_with_fillers(t.out, delta, filler);
            if (type == 0x2F)
                return READ_OK; // the end of the track
        } else {
            int d1;
            if (c & 0x80) {
                running = c;
                d1 = r.get();
            } else {
                if (!running)
                    return READ_BAD; // data before any status
                d1 = c;
            }
            int d2 = 0;
            if (!is_short_channel(uint8_t(running)))
                d2 = r.get();
            if (d1 < 0 || d2 < 0)
                return READ_BAD;
            const uint8_t b[4] = {uint8_t(running), uint8_t(d1), uint8_t(d2), 0};
            push_with_fillers(t.out, delta, b);
        }
        if (t.out.size() > kMaxEvents)
            return READ_BAD;
    }
    return READ_OK;
}

} // namespace

int smf_read(midiseq *x, const uint8_t *bytes, size_t n, bool headerless, const char *name)
{
    byte_reader r{bytes, n};
    long division = 96;
    bool timecode = false;
    if (!headerless) {
        static const char k_id[4] = {'M', 'T', 'h', 'd'};
        if (n < 4) {
            ouchstring("%s: bad midi file", name);
            return -1;
        }
        for (int i = 0; i < 4; ++i) {
            if (bytes[i] != uint8_t(k_id[i])) {
                post("%s: bad midi file", name);
                return -1;
            }
        }
        if (n < 14 || be32(bytes + 4) != 6) {
            ouchstring("%s: bad midi file", name);
            return -1;
        }
        if (be16(bytes + 8) != 0) {
            ouchstring("%s: sorry, I take single-track files only", name);
            return -1;
        }
        division = long(be16(bytes + 12));
        if (n < 22) {
            ouchstring("%s: bad midi file", name);
            return -1;
        }
        timecode = division & 0x8000;
        r.at = 22;
    }
    post("reading: %s", name);
    track_builder t;
    if (read_track(r, division, timecode, t) != READ_OK || t.out.size() > kMaxEvents) {
        ouchstring("%s: bad midi file", name);
        return -1;
    }
    t.close_run();
    if (!store_replace(x, t.out)) {
        object_error(x, "%s: out of memory", name);
        return -1;
    }
    return 0;
}

std::vector<uint8_t> smf_write(const midiseq *x)
{
    std::vector<uint8_t> out = {'M',
                                'T',
                                'h',
                                'd',
                                0,
                                0,
                                0,
                                6,
                                0,
                                0,
                                0,
                                1,
                                uint8_t(kWriteDivision >> 8),
                                uint8_t(kWriteDivision & 0xFF),
                                'M',
                                'T',
                                'r',
                                'k',
                                0,
                                0,
                                0,
                                0};
    unsigned long long pending = 0, carry = 0;
    bool insysex = false;
    for (const msevent &e : store_events(x)) {
        unsigned long long d = e.delta;
        // Ticks in 1/1024 of a tick.
        unsigned long long t1024 = d * kWriteTicksPerSecond * 1024 / 1000;
        t1024 += carry;
        pending += t1024 >> 10;
        carry = t1024 & 1023;
        const uint8_t s = e.b[0];
        if (insysex && s == kFiller)
            continue; // time only, carried by the next packet
        if (insysex || s == 240) {
            put_var(out, pending);
            pending = 0;
            out.push_back(insysex ? 247 : 240);
            // The packet holds the run's bytes of the event, to its 247.
            uint8_t bytes[4];
            int n = 0;
            bool ended = false;
            for (int i = insysex ? 0 : 1; i < 4 && !ended; ++i) {
                if (e.b[i] == kRunPad)
                    continue;
                bytes[n++] = e.b[i];
                ended = e.b[i] == 247;
            }
            put_var(out, (unsigned long long)n);
            out.insert(out.end(), bytes, bytes + n);
            insysex = !ended;
            continue;
        }
        // A filler carries time only; a lone system status or a data byte
        // in the place of a status has no place in a track (a reader would
        // take it for a meta event or running status and lose what
        // follows), so its time goes on with the next event.
        if (s == kFiller || s < 0x80 || s >= 0xF1)
            continue;
        put_var(out, pending);
        pending = 0;
        out.push_back(s);
        out.push_back(e.b[1]);
        if (!is_short_channel(s))
            out.push_back(e.b[2]);
    }
    put_var(out, pending);
    out.push_back(0xFF);
    out.push_back(0x2F);
    out.push_back(0x00);
    put32(out, 18, (unsigned long)(out.size() - 22));
    return out;
}

} // namespace tyx::seq
