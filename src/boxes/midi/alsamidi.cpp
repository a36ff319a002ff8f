// The driver class "alsamidi", the default MIDI driver: one client of the
// ALSA sequencer with an input port that every readable system port is
// connected to and an output port that others may connect to. In the port
// table it makes one input port per readable system port, one output port per
// writable one, and a virtual input and output (what others send to the
// client, and what the client sends to those connected to it). A thread of
// its own reads the sequencer and hands each message to the input queue;
// ports that come and go are taken up on the main thread. Without a
// sequencer device (a build machine has none) it makes no port and says
// nothing; any other failure to open the sequencer is said once.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "boxes/midi/alsamidi_internal.h"
#include "boxes/midi/sysmidi_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/qelem.h"
#include "tyx/symbols.h"

using namespace tyx::midi;

namespace {

constexpr t_atom_long kFlags = MIDIPORT_ENABLED | MIDIPORT_SAVED;
constexpr size_t kEncoderRoom = 1024; // a system-exclusive message goes in pieces of this

// An output port's encoder and destination, in the port's first driver word.
struct outport {
    snd_midi_event_t *enc = nullptr;
    int client = 0, port = 0;
    bool subscribers = false; // the virtual output: whoever is connected
};

// A system port as a scan finds it.
struct found {
    intptr_t ref;
    std::string name;
    bool input;
};

struct alsa_state {
    snd_seq_t *seq = nullptr;
    int client = -1, in = -1, out = -1;
    snd_midi_event_t *dec = nullptr; // the reader's
    std::thread reader;
    int wake[2] = {-1, -1};
    std::atomic<bool> quit{false};
    std::atomic<bool> rescan{false};
    qelem *hotplug = nullptr;
    // The input ports by reference, and the output encoders: the reader and
    // the main thread meet here.
    std::mutex lock;
    std::map<intptr_t, t_midiportinfo *> inputs;
    t_midiportinfo *virtin = nullptr;
};

struct t_alsamidi {
    t_mididriver d;
    alsa_state *s;
};

// The class, and whether the library's reports are turned off: the built-in
// classes' shut-down puts both back.
struct alsamidi_class {
    mclass *cls = nullptr;
    bool quieted = false;
    bool said_absent = false; // the missing device is said once a run
};
alsamidi_class s_alsamidi;

constexpr const char *kDevice = "/dev/snd/seq";

// The library's own reports go to standard error behind the console's back;
// the driver reports what fails itself.
void quiet(const char *, int, const char *, int, const char *, ...) {}

// The sequencer could not be opened because the machine has no sequencer
// device at all, as on a build machine: said once, plainly. The library says
// ENOENT for an unknown sequencer name too, so the device itself is looked at.
bool no_device(int err)
{
    struct stat st;
    return err == -ENOENT && stat(kDevice, &st) != 0 && errno == ENOENT;
}

// ---- the reader

void take_event(alsa_state *s, const snd_seq_event_t *ev)
{
    if (ev->source.client == SND_SEQ_CLIENT_SYSTEM) {
        switch (ev->type) {
        case SND_SEQ_EVENT_CLIENT_START:
        case SND_SEQ_EVENT_CLIENT_EXIT:
        case SND_SEQ_EVENT_PORT_START:
        case SND_SEQ_EVENT_PORT_EXIT:
        case SND_SEQ_EVENT_PORT_CHANGE:
            s->rescan.store(true);
            if (s->hotplug)
                qelem_set(s->hotplug);
            break;
        default:
            break;
        }
        return;
    }
    unsigned char buf[64];
    const unsigned char *bytes = buf;
    int32_t len = alsa::decode(s->dec, ev, buf, sizeof buf);
    if (!len)
        bytes = alsa::sysex_bytes(ev, &len);
    if (!bytes || len <= 0)
        return;
    std::lock_guard<std::mutex> g(s->lock);
    auto it = s->inputs.find(alsa::reference(ev->source.client, ev->source.port));
    t_midiportinfo *p = it != s->inputs.end() ? it->second : s->virtin;
    if (p && p->p_enabled)
        sysmidi_enqbigpacket(p, bytes, 0, len, 1);
}

void read_loop(alsa_state *s)
{
    const int n = snd_seq_poll_descriptors_count(s->seq, POLLIN);
    std::vector<pollfd> fds(size_t(n > 0 ? n : 0) + 1);
    fds[0] = {s->wake[0], POLLIN, 0};
    snd_seq_poll_descriptors(s->seq, fds.data() + 1, unsigned(n), POLLIN);
    while (!s->quit.load()) {
        if (poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            break;
        if (fds[0].revents)
            break;
        snd_seq_event_t *ev = nullptr;
        while (!s->quit.load() && snd_seq_event_input(s->seq, &ev) >= 0 && ev)
            take_event(s, ev);
    }
}

// ---- the port table, on the main thread

std::vector<found> scan(alsa_state *s)
{
    std::vector<found> out;
    snd_seq_client_info_t *ci = nullptr;
    snd_seq_port_info_t *pi = nullptr;
    snd_seq_client_info_alloca(&ci);
    snd_seq_port_info_alloca(&pi);
    snd_seq_client_info_set_client(ci, -1);
    while (snd_seq_query_next_client(s->seq, ci) >= 0) {
        const int c = snd_seq_client_info_get_client(ci);
        if (c == SND_SEQ_CLIENT_SYSTEM || c == s->client)
            continue;
        snd_seq_port_info_set_client(pi, c);
        snd_seq_port_info_set_port(pi, -1);
        while (snd_seq_query_next_port(s->seq, pi) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(pi);
            if (caps & SND_SEQ_PORT_CAP_NO_EXPORT)
                continue;
            std::string name = std::string(snd_seq_client_info_get_name(ci)) + ": " +
                               snd_seq_port_info_get_name(pi);
            intptr_t ref = alsa::reference(c, snd_seq_port_info_get_port(pi));
            const unsigned readable = SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ;
            const unsigned writable = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            if ((caps & readable) == readable)
                out.push_back({ref, name, true});
            if ((caps & writable) == writable)
                out.push_back({ref, name, false});
        }
    }
    return out;
}

// A name no port of the list has yet.
symbol *unique_name(const std::string &name, int16_t isinput)
{
    symbol *s = gensym(name.c_str());
    for (int i = 2; sysmidi_nametoport(s, isinput); i++)
        s = gensym((name + " " + std::to_string(i)).c_str());
    return s;
}

t_midiportinfo *add_output(t_alsamidi *x, const std::string &name, intptr_t ref, bool subscribers)
{
    auto *o = new outport;
    if (snd_midi_event_new(kEncoderRoom, &o->enc) < 0) {
        delete o;
        return nullptr;
    }
    o->client = int(ref >> 8);
    o->port = int(ref & 0xFF);
    o->subscribers = subscribers;
    t_midiportinfo *p = sysmidi_createport(sysmidi_uniqueid(), t_atom_long(ref),
                                           unique_name(name, 0), x, 0, kFlags);
    if (!p) {
        snd_midi_event_free(o->enc);
        delete o;
        return nullptr;
    }
    p->p_reference = ref;
    p->p_driverwords[0] = reinterpret_cast<intptr_t>(o);
    return p;
}

void drop_output(t_midiportinfo *p)
{
    if (auto *o = reinterpret_cast<outport *>(p->p_driverwords[0])) {
        p->p_driverwords[0] = 0;
        snd_midi_event_free(o->enc);
        delete o;
    }
}

// Makes ports for the system ports that have none and deletes those whose
// system port is gone.
void reconcile(t_alsamidi *x)
{
    alsa_state *s = x->s;
    std::vector<found> now = scan(s);
    auto present = [&](intptr_t ref, bool input) {
        for (const found &f : now)
            if (f.ref == ref && f.input == input)
                return true;
        return false;
    };
    for (int16_t isinput : {int16_t(1), int16_t(0)}) {
        bool marked = false;
        for (t_atom_long i = 0; t_midiportinfo *p = sysmidi_indextoport(i, isinput); i++) {
            if (p->p_driver != &x->d || p->p_reference == 0 || present(p->p_reference, isinput))
                continue;
            {
                std::lock_guard<std::mutex> g(s->lock);
                if (isinput)
                    s->inputs.erase(p->p_reference);
                else
                    drop_output(p);
            }
            p->p_deletemark = 1;
            marked = true;
        }
        if (marked)
            sysmidi_deletemarked(isinput);
    }
    for (const found &f : now) {
        if (t_midiportinfo *p = sysmidi_data1toport(f.ref, f.input ? 1 : 0);
            p && p->p_driver == &x->d)
            continue;
        if (f.input) {
            t_midiportinfo *p = sysmidi_createport(sysmidi_uniqueid(), t_atom_long(f.ref),
                                                   unique_name(f.name, 1), x, 1, kFlags);
            if (!p)
                continue;
            p->p_reference = f.ref;
            {
                std::lock_guard<std::mutex> g(s->lock);
                s->inputs[f.ref] = p;
            }
            snd_seq_connect_from(s->seq, s->in, int(f.ref >> 8), int(f.ref & 0xFF));
        } else {
            add_output(x, f.name, f.ref, false);
        }
    }
}

void hotplug(t_alsamidi *x)
{
    if (x->s->seq && x->s->rescan.exchange(false))
        reconcile(x);
}

// ---- the driver's messages

void alsamidi_send(t_mididriver *, t_midiportinfo *port, int16_t count, t_atom_long b1,
                   t_atom_long b2, t_atom_long b3)
{
    auto *x = reinterpret_cast<t_alsamidi *>(port->p_driver);
    if (!x || !x->s->seq || !port->p_enabled)
        return;
    alsa_state *s = x->s;
    const t_atom_long bytes[3] = {b1, b2, b3};
    std::lock_guard<std::mutex> g(s->lock);
    auto *o = reinterpret_cast<outport *>(port->p_driverwords[0]);
    if (!o)
        return;
    for (int16_t i = 0; i < count && i < 3; i++) {
        snd_seq_event_t ev;
        snd_seq_ev_clear(&ev);
        if (!alsa::encode_byte(o->enc, static_cast<unsigned char>(bytes[i] & 0xFF), &ev))
            continue;
        snd_seq_ev_set_source(&ev, s->out);
        if (o->subscribers)
            snd_seq_ev_set_subs(&ev);
        else
            snd_seq_ev_set_dest(&ev, o->client, o->port);
        snd_seq_ev_set_direct(&ev);
        snd_seq_event_output_direct(s->seq, &ev);
    }
}

void alsamidi_info(t_alsamidi *x) { x->d.d_usable = 1; }

bool open_client(alsa_state *s)
{
    int err = snd_seq_open(&s->seq, "default", SND_SEQ_OPEN_DUPLEX, SND_SEQ_NONBLOCK);
    if (err < 0) {
        s->seq = nullptr;
        if (!no_device(err))
            error("alsamidi: no MIDI sequencer (%s): no MIDI ports", snd_strerror(err));
        else if (!s_alsamidi.said_absent) {
            s_alsamidi.said_absent = true;
            post("alsamidi: no MIDI sequencer device (%s): no MIDI ports", kDevice);
        }
        return false;
    }
    snd_seq_set_client_name(s->seq, "TyxRuntime");
    s->client = snd_seq_client_id(s->seq);
    s->in = snd_seq_create_simple_port(
        s->seq, "in", SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    s->out = snd_seq_create_simple_port(
        s->seq, "out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (s->in < 0 || s->out < 0 || snd_midi_event_new(64, &s->dec) < 0 || pipe(s->wake) != 0) {
        error("alsamidi: can't make the sequencer's ports: no MIDI ports");
        if (s->dec)
            snd_midi_event_free(s->dec);
        s->dec = nullptr;
        snd_seq_close(s->seq);
        s->seq = nullptr;
        return false;
    }
    snd_midi_event_no_status(s->dec, 1);
    snd_seq_connect_from(s->seq, s->in, SND_SEQ_CLIENT_SYSTEM, SND_SEQ_PORT_SYSTEM_ANNOUNCE);
    return true;
}

void alsamidi_setup(t_alsamidi *x, t_sysmidi *)
{
    alsa_state *s = x->s;
    if (!open_client(s))
        return;
    s->virtin =
        sysmidi_createport(sysmidi_uniqueid(), 0, gensym("Tyx virtual input"), x, 1, kFlags);
    add_output(x, "Tyx virtual output", 0, true);
    reconcile(x);
    s->hotplug = qelem_new(x, TYX_METHOD(hotplug));
    s->reader = std::thread(read_loop, s);
}

void alsamidi_stop(t_alsamidi *x)
{
    alsa_state *s = x->s;
    if (!s->seq)
        return;
    s->quit.store(true);
    if (s->wake[1] >= 0) {
        const char c = 0;
        (void)!write(s->wake[1], &c, 1);
    }
    if (s->reader.joinable())
        s->reader.join();
    if (s->hotplug)
        qelem_free(s->hotplug);
    s->hotplug = nullptr;
    {
        std::lock_guard<std::mutex> g(s->lock);
        sysmidi_iterate(
            [](t_midiportinfo *p, void *d) {
                if (p->p_driver == d)
                    drop_output(p);
            },
            x, 0);
        s->inputs.clear();
        s->virtin = nullptr;
    }
    snd_midi_event_free(s->dec);
    s->dec = nullptr;
    snd_seq_close(s->seq);
    s->seq = nullptr;
    for (int &fd : s->wake) {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
}

void alsamidi_openports(t_alsamidi *) {}
void alsamidi_portenable(t_alsamidi *, t_midiportinfo *, t_atom_long) {}
void alsamidi_saveprefs(t_alsamidi *, symbol *, t_binbuf *) {}
// The system's own set-up: connections are made with the system's tools.
void alsamidi_setupdialog(t_alsamidi *) { post("alsamidi: connect ports with the system's tools"); }

void *alsamidi_new(symbol *, t_atom_long, atom *)
{
    auto *x = static_cast<t_alsamidi *>(object_alloc(s_alsamidi.cls));
    if (!x)
        return nullptr;
    x->d.d_name = gensym("alsamidi");
    x->d.d_send = alsamidi_send;
    x->s = new alsa_state;
    return x;
}

void alsamidi_free(t_alsamidi *x)
{
    if (!x->s)
        return;
    alsamidi_stop(x);
    delete x->s;
    x->s = nullptr;
}

} // namespace

namespace tyx::midi {

bool alsamidi_available() { return access(kDevice, R_OK | W_OK) == 0; }

void alsamidi_initclass()
{
    if (s_alsamidi.cls)
        return;
    snd_lib_error_set_handler(quiet);
    s_alsamidi.quieted = true;
    mclass *c = class_new("alsamidi", TYX_METHOD(alsamidi_new), TYX_METHOD(alsamidi_free),
                          sizeof(t_alsamidi), nullptr, A_GIMME, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(alsamidi_info), "mididriverinfo", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(alsamidi_setup), "setup", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(alsamidi_openports), "openports", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(alsamidi_stop), "stop", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(alsamidi_portenable), "portenable", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(alsamidi_saveprefs), "saveprefs", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(alsamidi_setupdialog), "setupdialog", A_CANT, 0);
    class_register(gensym("nobox"), c);
    s_alsamidi.cls = c;
}

} // namespace tyx::midi

// The library's reports go back to its own handler.
void alsamidi_putback()
{
    if (s_alsamidi.quieted)
        snd_lib_error_set_handler(nullptr);
    tyx::putback(s_alsamidi);
}
