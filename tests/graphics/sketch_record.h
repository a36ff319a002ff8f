// A recorder standing between the sketch's drawing messages and the GL
// library: every primitive begun (its mode and its vertices, with the
// colour and texture coordinate in force at each), the ends, and the
// buffers cleared, each call passed on so that the pixels are drawn too.
#pragma once

#include <vector>

#include "graphics/gl/glcalls_internal.h"

namespace sketchtest {

struct vertex_rec {
    float x, y, z;
    float colour[4];
    float tex[2];
};
struct primitive_rec {
    GLenum mode;
    std::vector<vertex_rec> vertices;
};

struct recording {
    std::vector<primitive_rec> primitives;
    int ends = 0;
    int colours = 0; // Color4f calls
    std::vector<GLbitfield> clears;
    float colour[4] = {0, 0, 0, 1};
    float tex[2] = {0, 0};
};

inline recording &rec()
{
    static recording r;
    return r;
}

namespace detail {
inline void begin(GLenum mode)
{
    rec().primitives.push_back({mode, {}});
    sketch_gl_library().Begin(mode);
}
inline void end()
{
    rec().ends++;
    sketch_gl_library().End();
}
inline void add(float x, float y, float z)
{
    recording &r = rec();
    if (!r.primitives.empty())
        r.primitives.back().vertices.push_back(
            {x, y, z, {r.colour[0], r.colour[1], r.colour[2], r.colour[3]}, {r.tex[0], r.tex[1]}});
}
inline void vertex3f(float x, float y, float z)
{
    add(x, y, z);
    sketch_gl_library().Vertex3f(x, y, z);
}
inline void vertex3fv(const float *v)
{
    add(v[0], v[1], v[2]);
    sketch_gl_library().Vertex3fv(v);
}
inline void color4f(float r, float g, float b, float a)
{
    recording &c = rec();
    c.colours++;
    c.colour[0] = r;
    c.colour[1] = g;
    c.colour[2] = b;
    c.colour[3] = a;
    sketch_gl_library().Color4f(r, g, b, a);
}
inline void texcoord2f(float s, float t)
{
    rec().tex[0] = s;
    rec().tex[1] = t;
    sketch_gl_library().TexCoord2f(s, t);
}
inline void clear(GLbitfield mask)
{
    rec().clears.push_back(mask);
    sketch_gl_library().Clear(mask);
}
} // namespace detail

// Starts recording from nothing.
inline void record()
{
    rec() = recording{};
    sketch_gl_calls calls = sketch_gl_library();
    calls.Begin = detail::begin;
    calls.End = detail::end;
    calls.Vertex3f = detail::vertex3f;
    calls.Vertex3fv = detail::vertex3fv;
    calls.Color4f = detail::color4f;
    calls.TexCoord2f = detail::texcoord2f;
    calls.Clear = detail::clear;
    sketch_gl_setcalls(&calls);
}

inline size_t vertex_count()
{
    size_t n = 0;
    for (const primitive_rec &p : rec().primitives)
        n += p.vertices.size();
    return n;
}

} // namespace sketchtest
