// The follow box: a score of note-ons, recorded or read as seq does, that a
// player's pitches are matched against. Following tolerates skipped notes
// (they wait, for a window of score time, to be played late) and extra
// notes (ignored), and reports how far the player has got as note numbers.
// Everything the score plays (and "next") passes through a parser that
// sends the pitches of its note-ons out of the right outlet.
#include <cmath>
#include <cstring>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "boxes/seq/midiseq_internal.h"
#include "patcher/builtins_internal.h"
#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/post.h"

using namespace tyx::boxes;
using namespace tyx::seq;

namespace {

// Keeps a cursor in a score held as chained blocks and moves it from note to note as pitches come
// in. "follow" places the cursor and turns matching on; follow_int then hands each pitch to match,
// which looks ahead from the cursor, while "next" steps on without a pitch. fwd advances fb, fi,
// index and scoretime together, so whatever moves the cursor back must restore all four. Notes
// jumped over go into the pending table, which match consults before the score. An outlet call can
// run other boxes and even free this one, so methods that go on after one check a Watch.
constexpr int kPending = 16;

struct pending_note {
    long time;   // score time, whole ms
    short pitch; // 0: a free entry
};

// m must stay the first member: follow_emit gets a midiseq pointer and casts it to the whole box.
struct follow {
    midiseq m;
    outlet *left; // note numbers
    short skip;   // score notes that may be passed over before the window applies
    short window; // ms of score time
    long index;   // the number of the score note at the cursor (-1 before the first)
    // The sum of the deltas up to and including the event at the cursor.
    double scoretime;
    // The score time of the last matched note. Pending notes age against it, not against real
    // time.
    double lastmatch;
    outlet *right; // pitches
    pending_note pending[kPending];
    // The parser's state: 0 ignores data bytes, 1 waits for a pitch, 2 waits for a velocity.
    uint8_t pitch, state;
    char octave;
    // The score cursor: a block and an event in it (-1 before the first).
    msblock *fb;
    int fi;
};

struct follow_classes {
    mclass *follow = nullptr;
};
follow_classes s_follow;

constexpr short kDefaultSkip = 2;
constexpr short kDefaultWindow = 150;

short clamp_short(t_atom_long v) { return short(v < 0 ? 0 : v > 32767 ? 32767 : v); }

// A block with a successor counts as full; m.count applies to the last block alone.
int used(const follow *x, const msblock *b) { return b->next ? kBlockEvents : int(x->m.count); }

// With fi at -1 this is false even for an empty score, so the first fwd can always step.
bool at_end(const follow *x) { return x->fi >= used(x, x->fb); }

// Needs fi at 0 or above and at_end false.
const msevent &at_cursor(const follow *x) { return x->fb->ev[x->fi]; }

bool is_note(const msevent &e) { return (e.b[0] & 0xF0) == 0x90 && e.b[2] != 0; }

// With octave set, a score note of 60 accepts 48, 60 and 72, but no wider distance.
bool matches(const follow *x, long p, long pitch)
{
    return p == pitch || (x->octave && (p == pitch + 12 || p == pitch - 12));
}

// Enters the next block at once, so fi rests at the used count only in the last block.
void step(follow *x)
{
    ++x->fi;
    if (x->fi >= used(x, x->fb) && x->fb->next) {
        x->fb = x->fb->next;
        x->fi = 0;
    }
}

// Stops on the next note or at the end, adding the delta of each event on the way: deltas of 100
// for a note-off and 50 for a note add 150. index goes up even when no note follows, so after a
// score of three notes it is 3.
void fwd(follow *x)
{
    if (at_end(x)) {
        post("still end of score");
        return;
    }
    ++x->index;
    for (;;) {
        step(x);
        if (at_end(x))
            return;
        x->scoretime += at_cursor(x).delta;
        if (is_note(at_cursor(x)))
            return;
    }
}

void clear_pending(follow *x) { std::memset(x->pending, 0, sizeof x->pending); }

// The pitch goes out once its velocity byte arrives, whatever its value. Returning to state 1
// allows running status: 144 60 64 62 64 sends 60, then 62.
void follow_emit(midiseq *m, long byte)
{
    auto *x = reinterpret_cast<follow *>(m);
    auto b = uint8_t(byte);
    if (b & 0x80) {
        x->state = (b & 0xF0) == 0x90 ? 1 : 0;
    } else if (x->state == 1) {
        x->pitch = b;
        x->state = 2;
    } else if (x->state == 2) {
        x->state = 1;
        outlet_int(x->right, x->pitch & 0x7F);
    }
}

// The first fwd reaches note 0 and the loop makes n more steps, so "follow 2" reports 2.
void follow_follow(follow *x, t_atom_long n)
{
    if (n < 0)
        n = 0;
    midiseq_stop(&x->m);
    clear_pending(x);
    x->fb = &x->m.first;
    x->fi = -1;
    x->scoretime = x->lastmatch = 0;
    x->m.following = 1;
    x->index = -1;
    fwd(x);
    // At the end more steps change nothing: the end is posted once.
    for (t_atom_long i = 0; i < n; ++i) {
        const bool end = at_end(x);
        fwd(x);
        if (end)
            break;
    }
    outlet_int(x->left, t_atom_long(x->index));
}

// Pending notes are tried first, so a late note is absorbed without moving the cursor, even if the
// same pitch also lies ahead.
void match(follow *x, long p)
{
    for (pending_note &e : x->pending) {
        if (!e.pitch)
            continue;
        // With a window of 150, a note skipped at 100 still waits after a match at 200 and is
        // dropped after one at 250.
        if (x->lastmatch - double(e.time) >= double(x->window)) {
            e.pitch = 0;
        } else if (matches(x, p, e.pitch)) {
            e.pitch = 0;
            return; // a late note, absorbed
        }
    }
    // The search moves the real cursor, so its place is kept for a pitch that matches nothing.
    msblock *const fb = x->fb;
    const int fi = x->fi;
    const long index = x->index;
    const double scoretime = x->scoretime;
    pending_note collected[kPending] = {};
    int ncollected = 0, place = 0;
    long passed = 0;
    bool limited = false;
    double limit = 0;
    bool found = false;
    while (!at_end(x) && !(limited && x->scoretime > limit)) {
        const msevent &e = at_cursor(x);
        if (!is_note(e)) {
            object_bug(x, "follow_check");
            break;
        }
        if (matches(x, p, e.b[1])) {
            found = true;
            break;
        }
        // The limit is set once, by the first note beyond skip. With the defaults and notes at 0,
        // 100, 200, 300 and 400, passing the third sets it to 350: 300 is still tried, 400 is not.
        if (++passed > x->skip && !limited) {
            limited = true;
            limit = std::trunc(x->scoretime) + x->window;
        }
        collected[place] = {long(std::trunc(x->scoretime)), short(e.b[1])};
        // The table wraps, so the latest 16 passed notes are kept.
        place = (place + 1) % kPending;
        if (ncollected < kPending)
            ++ncollected;
        fwd(x);
    }
    if (!found) {
        x->fb = fb;
        x->fi = fi;
        x->index = index;
        x->scoretime = scoretime;
        return;
    }
    x->lastmatch = x->scoretime;
    // Newly skipped notes take their places first; older pending ones fill what room is left.
    pending_note merged[kPending] = {};
    int n = 0;
    for (int i = 0; i < ncollected; ++i)
        merged[n++] = collected[i];
    for (const pending_note &e : x->pending)
        if (e.pitch && n < kPending)
            merged[n++] = e;
    std::memcpy(x->pending, merged, sizeof merged);
    fwd(x);
    tyx::inout::Watch alive(x);
    // Copied because an outlet call may re-enter the box and change index. If index was 3 and note
    // 5 matched, the cursor is now at 6 and 4, 5, 6 go out.
    const long last = x->index;
    for (long i = index + 1; i <= last; ++i) {
        outlet_int(x->left, t_atom_long(i));
        if (!alive.alive())
            return;
    }
}

void follow_int(follow *x, t_atom_long p)
{
    if (x->m.recording) {
        // A whole note-on is recorded: status 144 (0x90), the pitch, and a fixed velocity of 60,
        // which is not zero, so is_note accepts it.
        midiseq_int(&x->m, 144);
        midiseq_int(&x->m, p & 0x7F);
        midiseq_int(&x->m, 60);
    } else if (x->m.following) {
        match(x, long(p));
    }
}

void follow_float(follow *x, double f) { follow_int(x, truncate(f)); }

void follow_next(follow *x)
{
    clear_pending(x);
    if (!x->m.following) {
        object_error(x, "next: need to turn on follow");
        return;
    }
    tyx::inout::Watch alive(x);
    if (!at_end(x)) {
        // A copy, since what the outlet sets off may change the score between bytes.
        const msevent e = at_cursor(x);
        if (!is_note(e))
            object_bug(x, "follow_next");
        for (int i = 0; i < 3; ++i) {
            follow_emit(&x->m, e.b[i]);
            if (!alive.alive())
                return;
        }
        // A receiver of the pitch may have stopped following; the cursor then stays put and no
        // number is sent.
        if (!x->m.following)
            return;
        fwd(x);
    } else {
        post("end of score");
    }
    x->lastmatch = 0;
    outlet_int(x->left, t_atom_long(x->index));
}

void follow_free(follow *x) { midiseq_free(&x->m); }

void follow_assist(void *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, " MIDI Pitch Input, Many Other Messages");
    else if (index == 0)
        assist_text(text, " Number of Note In Score");
    else
        assist_text(text, " MIDI Pitch Output");
}

// The score operations of seq; each that stops also ends following.
void follow_start(follow *x, t_atom_long rate) { midiseq_start(&x->m, rate); }
void follow_bang(follow *x) { midiseq_bang(&x->m); }
void follow_stop(follow *x) { midiseq_stop(&x->m); }
void follow_record(follow *x) { midiseq_record(&x->m); }
void follow_append(follow *x) { midiseq_append(&x->m); }
void follow_delay(follow *x, t_atom_long ms) { midiseq_delay(&x->m, ms); }
// Serves both "read" and "write"; the selector in s tells them apart.
void follow_rw(follow *x, symbol *s, t_atom_long argc, atom *argv)
{
    midiseq_rw(&x->m, s, argc, argv);
}
void follow_dump(follow *x) { midiseq_dump(&x->m); }
void follow_print(follow *x) { midiseq_print(&x->m); }

mclass *follow_setup()
{
    mclass *c = class_new("follow", TYX_METHOD(follow_new), TYX_METHOD(follow_free), sizeof(follow),
                          nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(follow_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(follow_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(follow_follow), "follow", A_DEFLONG, 0);
    class_addmethod(c, TYX_METHOD(follow_next), "next", 0);
    class_addmethod(c, TYX_METHOD(follow_start), "start", A_DEFLONG, 0);
    class_addmethod(c, TYX_METHOD(follow_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(follow_stop), "stop", 0);
    class_addmethod(c, TYX_METHOD(follow_record), "record", 0);
    class_addmethod(c, TYX_METHOD(follow_append), "append", 0);
    class_addmethod(c, TYX_METHOD(follow_delay), "delay", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(follow_rw), "read", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(follow_rw), "write", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(follow_dump), "dump", 0);
    class_addmethod(c, TYX_METHOD(follow_print), "print", 0);
    class_addmethod(c, TYX_METHOD(follow_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

} // namespace

extern "C" void *follow_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *x = static_cast<follow *>(new_box(&s_follow.follow, follow_setup));
    if (!x)
        return nullptr;
    midiseq_init(&x->m, follow_emit);
    x->m.midi = nullptr;
    x->m.done = nullptr;
    x->skip = kDefaultSkip;
    x->window = kDefaultWindow;
    x->index = -1;
    x->scoretime = x->lastmatch = 0;
    clear_pending(x);
    x->pitch = x->state = 0;
    x->octave = 0;
    x->fb = &x->m.first;
    x->fi = -1;
    // Outlets are made from right to left, so the pitch outlet comes first.
    x->right = intout(x);
    x->left = intout(x);
    if (!finish_box(x, 2, 1))
        return nullptr;
    // Without a clock the box is given up; freeobject also runs follow_free.
    if (!x->m.clock) {
        freeobject(x);
        return nullptr;
    }
    if (!argv)
        argc = 0;
    t_atom_long i = 0;
    // The flag is optional and shifts the rest: "-o name 3 200" sets octave, file, a skip of 3 and
    // a window of 200.
    if (i < argc && argv[i].a_type == A_SYM && std::strcmp(argv[i].a_w.w_sym->s_name, "-o") == 0) {
        x->octave = 1;
        ++i;
    }
    if (i < argc) {
        if (argv[i].a_type != A_SYM) {
            object_error(x, "bad filename");
        } else {
            x->m.filename = argv[i].a_w.w_sym;
            if (midiseq_locate(&x->m, x->m.filename) != 0)
                object_error(x, "couldn't read %s", x->m.filename->s_name);
        }
        // An unusable argument is still consumed, so those after it keep their meaning and its
        // default stays.
        ++i;
    }
    if (i < argc) {
        if (argv[i].a_type == A_LONG)
            x->skip = clamp_short(argv[i].a_w.w_long);
        else
            object_error(x, "third arg needs an integer");
        ++i;
    }
    if (i < argc) {
        if (argv[i].a_type == A_LONG)
            x->window = clamp_short(argv[i].a_w.w_long);
        else
            object_error(x, "fourth arg needs an integer");
    }
    return x;
}

void follow_putback() { tyx::putback(s_follow); }
