// The sample buffer "buffer~": a named block of samples (frames of one or
// more interleaved channels) that cycle~ and drisk~ read. "buffer~ name"
// makes it empty, "buffer~ name file" reads a sound file into it, "buffer~
// name frames [channels]" makes it that size in silence; "read" and "size"
// do the same later. It is bound to its name, so readers find it as the
// name's thing.
#include <algorithm>
#include <cstring>
#include <mutex>

#include "buffer_internal.h"
#include "registry.h"
#include "tyx/tyxbuffer.h"

#define TYXAUDIO_EXPORT extern "C" __attribute__((visibility("default")))

namespace tyxaudio {

namespace {

struct buffer {
    t_buffer_obj b;
    symbol *name;
    double sr;
};

// The most samples a buffer holds (frames times channels): a quarter of a
// gigabyte of floats, which every block size below stays within.
constexpr int64_t k_most_samples = int64_t(1) << 26;
constexpr int32_t k_most_channels = 64;

symbol *s_buffer_class()
{
    static symbol *const s = gensym("buffer~");
    return s;
}

// The new samples stand in for the old ones: readers see the buffer invalid
// meanwhile, and the old samples go only once every vector that may have
// read them has ended.
void buffer_replace(buffer *x, float *samples, int32_t frames, int32_t chans, double sr)
{
    TYX_BUFFER_STORE(x->b.b_valid, 0);
    buffer_waitvectors();
    float *old = x->b.b_samples;
    TYX_BUFFER_STORE(x->b.b_samples, samples);
    TYX_BUFFER_STORE(x->b.b_frames, frames);
    TYX_BUFFER_STORE(x->b.b_nchans, chans);
    x->sr = sr;
    TYX_BUFFER_STORE(x->b.b_valid, samples ? 1 : 0);
    if (old)
        sysmem_freeptr(old);
}

// A silent block of that size, or null (said) when it is out of range.
float *buffer_block(buffer *x, t_atom_long frames, t_atom_long chans)
{
    if (frames < 0 || chans < 1 || chans > k_most_channels ||
        int64_t(frames) * chans > k_most_samples) {
        error("buffer~: %s: %ld frames of %ld channels is out of range", x->name->s_name,
              long(frames), long(chans));
        return nullptr;
    }
    // Room for one sample at least, so that a buffer of no frames is still
    // a valid one.
    int64_t n = std::max<int64_t>(int64_t(frames) * chans, 1);
    auto *s = static_cast<float *>(sysmem_newptrclear(t_atom_long(n * int64_t(sizeof(float)))));
    if (!s)
        error("buffer~: %s: no memory for %ld frames", x->name->s_name, long(frames));
    return s;
}

void buffer_size(buffer *x, t_atom_long frames, t_atom_long chans)
{
    if (chans == 0)
        chans = std::max<int32_t>(x->b.b_nchans, 1);
    if (float *s = buffer_block(x, frames, chans))
        buffer_replace(x, s, int32_t(frames), int32_t(chans), x->sr);
}

void buffer_read(buffer *x, symbol *file)
{
    if (!file || !file->s_name[0]) {
        error("buffer~: %s: read needs a file name", x->name->s_name);
        return;
    }
    char name[TYX_PATH_CHARS];
    std::snprintf(name, sizeof name, "%s", file->s_name);
    int16_t path = 0;
    t_fourcc type = 0;
    if (locatefile_extended(name, &path, &type, nullptr, 0)) {
        error("buffer~: %s: can't find %s", x->name->s_name, file->s_name);
        return;
    }
    t_sndfileinfo info;
    std::memset(&info, 0, sizeof info);
    if (sndfile_info(name, path, type, &info)) {
        error("buffer~: %s: %s is not a sound file it can read", x->name->s_name, file->s_name);
        return;
    }
    // The header's blocks are not kept.
    if (info.inst)
        sysmem_freeptr(info.inst);
    if (info.mark)
        sysmem_freeptr(info.mark);
    t_filehandle f = nullptr;
    if (path_opensysfile(name, path, &f, PATH_PERM_READ) || !f) {
        error("buffer~: %s: can't open %s", x->name->s_name, file->s_name);
        return;
    }
    // No more frames than the file holds after the header says they start.
    t_ptr_size eof = 0;
    sysfile_geteof(f, &eof);
    int64_t bytes =
        std::max<int64_t>(0, std::min<int64_t>(info.length, int64_t(eof) - info.offset));
    int64_t frames = info.framesize > 0 ? bytes / info.framesize : 0;
    float *samples =
        buffer_block(x, t_atom_long(std::min<int64_t>(frames, k_most_samples)), info.nchans);
    if (!samples) {
        sysfile_close(f);
        return;
    }
    int64_t count = frames * info.nchans;
    size_t have = size_t(frames * info.framesize);
    auto *raw = static_cast<unsigned char *>(sysmem_newptr(t_atom_long(std::max<size_t>(have, 1))));
    t_ptr_size got = t_ptr_size(have);
    bool ok = raw && sysfile_setpos(f, SYSFILE_FROMSTART, info.offset) == 0 &&
              sysfile_read(f, &got, raw) == 0 && size_t(got) == have;
    sysfile_close(f);
    if (ok && buffer_decode(raw, size_t(count), info.sampsize, info.comptype, info.bigendian != 0,
                            samples) < 0) {
        char t[5] = {char(info.comptype >> 24), char(info.comptype >> 16), char(info.comptype >> 8),
                     char(info.comptype), 0};
        error("buffer~: %s: %s holds samples of type %s, which it does not read", x->name->s_name,
              file->s_name, t);
        ok = false;
    } else if (!ok) {
        error("buffer~: %s: can't read the samples of %s", x->name->s_name, file->s_name);
    }
    if (raw)
        sysmem_freeptr(raw);
    if (!ok) {
        sysmem_freeptr(samples);
        return;
    }
    buffer_replace(x, samples, int32_t(frames), info.nchans, double(info.sr));
}

// There is no display of the samples: double-clicking says what it holds.
void buffer_dblclick(buffer *x)
{
    post("buffer~ %s: %ld frames, %ld channels, %g Hz", x->name->s_name,
         long(TYX_BUFFER_LOAD(x->b.b_frames)), long(TYX_BUFFER_LOAD(x->b.b_nchans)), x->sr);
}

void buffer_assist(buffer *x, void *, t_atom_long kind, t_atom_long index, char *text)
{
    if (kind == 1 && index == 0)
        std::strcpy(text, "read (file name), size (frames, channels)");
}

// The class, for its constructor; buffer_putback forgets it at shut-down
// (the kernel frees the class itself).
struct buffer_records {
    mclass *cls = nullptr;
} g_buffer;

void *buffer_new(symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || argv[0].a_type != A_SYM || !argv[0].a_w.w_sym->s_name[0]) {
        error("buffer~: needs a name");
        return nullptr;
    }
    auto *x = static_cast<buffer *>(object_alloc(g_buffer.cls));
    if (!x)
        return nullptr;
    x->name = argv[0].a_w.w_sym;
    x->sr = 44100;
    if (object *had = x->name->s_thing; had && had != &x->b.b_obj)
        error("buffer~: %s is already in use", x->name->s_name);
    else
        x->name->s_thing = &x->b.b_obj;
    if (argc >= 2 && argv[1].a_type == A_SYM)
        buffer_read(x, argv[1].a_w.w_sym);
    else if (argc >= 2)
        buffer_size(x, atom_getlong(&argv[1]), argc >= 3 ? atom_getlong(&argv[2]) : 1);
    return x;
}

// The kernel has told its clients "free" already; readers still inside a
// vector finish it before the samples go.
void buffer_free(buffer *x)
{
    TYX_BUFFER_STORE(x->b.b_valid, 0);
    buffer_waitvectors();
    if (x->name->s_thing == &x->b.b_obj)
        x->name->s_thing = nullptr;
    if (x->b.b_samples)
        sysmem_freeptr(x->b.b_samples);
    x->b.b_samples = nullptr;
}

} // namespace

void buffer_putback() { g_buffer = buffer_records(); }

void buffer_waitvectors()
{
    std::lock_guard<std::mutex> hold(registry_lock());
    for (graph *g : registry_graphs())
        graph_waitvector(*g);
}

} // namespace tyxaudio

using namespace tyxaudio;

TYXAUDIO_EXPORT void buffer_setup(void)
{
    mclass *c = class_new("buffer~", reinterpret_cast<method>(buffer_new),
                          reinterpret_cast<method>(buffer_free), sizeof(buffer), nullptr, A_GIMME);
    class_addmethod(c, reinterpret_cast<method>(buffer_read), "read", A_DEFSYM);
    class_addmethod(c, reinterpret_cast<method>(buffer_size), "size", A_LONG, A_DEFLONG);
    class_addmethod(c, reinterpret_cast<method>(buffer_dblclick), "dblclick", A_CANT);
    class_addmethod(c, reinterpret_cast<method>(buffer_assist), "assist", A_CANT);
    class_register(gensym("box"), c);
    g_buffer.cls = c;
    s_buffer_class();
}
