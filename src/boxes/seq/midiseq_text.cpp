// The text form of a sequence: one message a event, ended by a semicolon,
// of decimal integers: the time from the start of the sequence, then the
// bytes (a channel or system message, or up to four bytes of a
// system-exclusive run). Fillers are not written; the times carry them. A
// text that is cut short or malformed is refused with the store as it was.
#include <cstring>

#include "boxes/seq/midiseq_internal.h"
#include "tyx/alerts.h"
#include "tyx/atoms.h"
#include "tyx/post.h"

namespace tyx::seq {

namespace {

bool is_short_channel(uint8_t status) { return status >= 0xC0 && status <= 0xDF; }

struct atom_reader {
    t_binbuf *b;
    t_atom_long type = 0, value = 0;

    // The next atom, false at the end of the text.
    bool next(atom *a) { return binbuf_getatom(b, &type, &value, a) == 0; }
};

enum value_kind { V_END, V_SEMI, V_BYTE, V_BAD };

// The next value as a byte; a number outside 0 to 255, or anything that is
// not an integer, is malformed.
value_kind next_byte(atom_reader &r, uint8_t *out)
{
    atom a;
    if (!r.next(&a))
        return V_END;
    if (a.a_type == A_SEMI)
        return V_SEMI;
    if (a.a_type != A_LONG || a.a_w.w_long < 0 || a.a_w.w_long > 255)
        return V_BAD;
    *out = uint8_t(a.a_w.w_long);
    return V_BYTE;
}

} // namespace

int text_read(midiseq *x, t_binbuf *b, const char *name)
{
    post("reading %s", name);
    atom_reader r{b};
    std::vector<msevent> out;
    bool inrun = false;
    long long previous = 0;
    bool bad = false;
    for (;;) {
        atom t;
        if (!r.next(&t))
            break;
        if (t.a_type != A_LONG || t.a_w.w_long < 0) {
            bad = true;
            break;
        }
        uint8_t v = 0;
        value_kind k = next_byte(r, &v);
        if (k == V_END)
            break;
        if (k != V_BYTE) {
            bad = true;
            break;
        }
        long long time = t.a_w.w_long;
        // Times that go back count as no time at all.
        unsigned long long delta = time > previous ? (unsigned long long)(time - previous) : 0;
        previous = time;
        uint8_t bytes[4] = {v, 0, 0, 0};
        if (!inrun && v != 240) {
            if (v == kFiller) {
                bad = true;
                break;
            }
            int n = is_short_channel(v) ? 1 : 2;
            for (int i = 1; i <= n && !bad; ++i)
                bad = next_byte(r, &bytes[i]) != V_BYTE;
        } else if (inrun && (v & 0x80) && v != 247) {
            bad = true; // a status inside a run
        } else if (v == 247) {
            inrun = false;
        } else {
            // 240 or a data byte of the run: up to three more values.
            inrun = true;
            for (int i = 1; i < 4; ++i) {
                if (next_byte(r, &bytes[i]) != V_BYTE) {
                    bad = true;
                    break;
                }
                if (bytes[i] & 0x80) {
                    bytes[i] = 247;
                    inrun = false;
                    break;
                }
            }
        }
        if (bad)
            break;
        push_with_fillers(out, delta, bytes);
        if (out.size() > kMaxEvents || next_byte(r, &v) != V_SEMI) {
            bad = true;
            break;
        }
    }
    if (bad) {
        ouchstring("bad MIDI file (truncated)");
        return -1;
    }
    if (inrun) {
        uint8_t end[4] = {247, 0, 0, 0};
        push_with_fillers(out, 0, end);
    }
    if (!store_replace(x, out)) {
        object_error(x, "%s: out of memory", name);
        return -1;
    }
    return 0;
}

void text_write(const midiseq *x, t_binbuf *b)
{
    long long time = 0;
    bool insysex = false;
    for (const msevent &e : store_events(x)) {
        time += e.delta;
        const uint8_t s = e.b[0];
        if (s == kFiller)
            continue; // time only, also inside a run
        atom av[5];
        int n = 0;
        atom_setlong(&av[n++], t_atom_long(time));
        if (insysex || s == 240) {
            insysex = true;
            for (int i = 0; i < 4; ++i) {
                if (e.b[i] == kRunPad)
                    continue;
                atom_setlong(&av[n++], e.b[i]);
                if (e.b[i] == 247) {
                    insysex = false;
                    break;
                }
            }
        } else {
            int len = is_short_channel(s) ? 2 : 3;
            for (int i = 0; i < len; ++i)
                atom_setlong(&av[n++], e.b[i]);
        }
        binbuf_insert(b, nullptr, n, av);
    }
}

} // namespace tyx::seq
