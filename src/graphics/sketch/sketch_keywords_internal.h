// The keyword tables of the sketch messages: a keyword (or, where a table
// has integer codes, an integer) to the GL constant it names. A keyword a
// table does not know, and a missing argument (null), give the table's
// fallback, which goes to GL unchanged.
#pragma once

#include <GL/gl.h>

#include "tyx/types.h"

// Primitive modes of "glbegin"; fallback GL_LINES.
GLenum sketch_kw_primitive(const atom *a);
// Primitive modes of "shapeprim": the same names without "triangle_strip"
// and "triangle_fan"; fallback GL_QUAD_STRIP.
GLenum sketch_kw_shapeprim(const atom *a);
// Capabilities of "glenable" and "gldisable"; false for a keyword that names
// none (then no call is made).
bool sketch_kw_capability(const atom *a, GLenum *out);
// Blend factors, integer codes 0..10; fallback GL_ZERO.
GLenum sketch_kw_blendfactor(const atom *a);
// Faces as "glcullface" reads them; fallback GL_BACK.
GLenum sketch_kw_cullface(const atom *a);
// Faces as the material and polygon-mode messages read them; fallback
// GL_FRONT_AND_BACK.
GLenum sketch_kw_materialface(const atom *a);
GLenum sketch_kw_polygonmode(const atom *a);
GLenum sketch_kw_matrixmode(const atom *a);
GLenum sketch_kw_clipplane(const atom *a);
GLenum sketch_kw_light(const atom *a);
GLenum sketch_kw_lightparam(const atom *a);
GLenum sketch_kw_lightmodel(const atom *a);
GLenum sketch_kw_materialparam(const atom *a);
GLenum sketch_kw_logicop(const atom *a);
// Hint targets (fallback 0) and modes (fallback GL_FASTEST).
GLenum sketch_kw_hinttarget(const atom *a);
GLenum sketch_kw_hintmode(const atom *a);
GLenum sketch_kw_fogmode(const atom *a);
GLenum sketch_kw_texenvmode(const atom *a);
// Texture generation: coordinates (integer fallback 0), parameters, modes.
GLenum sketch_kw_texgencoord(const atom *a);
GLenum sketch_kw_texgenparam(const atom *a);
GLenum sketch_kw_texgenmode(const atom *a);
// Texture parameter names and values; fallback 0 for both.
GLenum sketch_kw_texparamname(const atom *a);
GLenum sketch_kw_texparamvalue(const atom *a);
// Buffers of "glclear"; fallback colour and depth together.
GLbitfield sketch_kw_clearbuffers(const atom *a);
