// A stand-in for the sample buffer its readers see: an object of a class
// named "buffer~" (in "nobox", beside the real class in "box") with the
// buffer's record, bound to its name, whose samples, frame count, channel
// count and valid flag a test sets directly. The samples are an array of
// exactly frames * channels floats, so the address sanitizer sees any read
// past them. Freed with object_free like the real one: its clients receive
// "free" first. It counts the "dblclick" calls it gets.
#pragma once

#include <vector>

#include "support/perstart.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/tyxbuffer.h"

namespace tyxtest {

struct buffer_double {
    t_buffer_obj b;
    symbol *name;
    std::vector<float> *samples;
    int dblclicks;
};

inline void buffer_double_free(buffer_double *x)
{
    if (x->name->s_thing == &x->b.b_obj)
        x->name->s_thing = nullptr;
    delete x->samples;
}

inline void buffer_double_dblclick(buffer_double *x) { x->dblclicks++; }

inline mclass *buffer_double_class()
{
    static PerStart<mclass *> made;
    return made.get([] {
        mclass *c = class_new("buffer~", nullptr, TYX_METHOD(buffer_double_free),
                              sizeof(buffer_double), nullptr, 0);
        class_addmethod(c, TYX_METHOD(buffer_double_dblclick), "dblclick", A_CANT);
        class_register(gensym("nobox"), c);
        return c;
    });
}

// A buffer of that name holding frames of chans channels, sample (f, h)
// being fill(f, h); valid.
template <typename Fill>
buffer_double *buffer_double_new(const char *name, int32_t frames, int32_t chans, Fill fill)
{
    auto *x = static_cast<buffer_double *>(object_alloc(buffer_double_class()));
    x->name = gensym(name);
    x->samples = new std::vector<float>(size_t(frames) * size_t(chans));
    for (int32_t f = 0; f < frames; f++)
        for (int32_t h = 0; h < chans; h++)
            (*x->samples)[size_t(f) * size_t(chans) + size_t(h)] = fill(f, h);
    // A buffer of no frames still has a sample pointer: only its frame count
    // says there is nothing to read.
    static float nothing = 0.0f;
    x->b.b_samples = x->samples->empty() ? &nothing : x->samples->data();
    x->b.b_frames = frames;
    x->b.b_nchans = chans;
    x->b.b_valid = 1;
    x->name->s_thing = &x->b.b_obj;
    return x;
}

} // namespace tyxtest
