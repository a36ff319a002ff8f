// The keyword tables of sketch_keywords_internal.h. Symbols are interned, so
// a name compared by its text is the same symbol.
#include "graphics/sketch/sketch_keywords_internal.h"

#include <cstddef>
#include <cstring>

#include "tyx/atoms.h"

namespace {

// Pairs a keyword, spelled exactly as the message sends it, with its GL constant. Separate tables
// are needed because one word can mean different constants: "ambient" is GL_AMBIENT for a light
// but GL_LIGHT_MODEL_AMBIENT for the light model, and "fog" is GL_FOG as a capability but
// GL_FOG_HINT as a hint target.
struct kw {
    const char *name;
    GLenum value;
};
// Pairs an integer argument with its GL constant. The numbers are the messages' own numbering, not
// GL's enum values, so they have to be translated and cannot be passed through.
struct code {
    t_atom_long number;
    GLenum value;
};

// Floats count as numbers too, so a float argument goes to the integer codes rather than the
// keywords. A null atom is not a number.
bool is_number(const atom *a) { return a && (a->a_type == A_LONG || a->a_type == A_FLOAT); }

// Linear search by text, case-sensitive. N is deduced from the array, so a table can grow without
// a count to maintain. On a miss *out is left untouched; keyword and sketch_kw_primitive depend on
// that, because they load the fallback into it beforehand.
template <size_t N> bool find(const kw (&table)[N], const atom *a, GLenum *out)
{
    // The type is checked before the union is read as a symbol, so a number given to a table
    // without integer codes is simply a miss and ends in the fallback.
    if (!a || a->a_type != A_SYM || !a->a_w.w_sym)
        return false;
    const char *name = a->a_w.w_sym->s_name;
    for (const kw &k : table)
        if (!std::strcmp(k.name, name)) {
            *out = k.value;
            return true;
        }
    return false;
}

// A keyword of the table, else the fallback.
template <size_t N> GLenum keyword(const kw (&table)[N], const atom *a, GLenum other)
{
    // The result of find can be ignored here: v already holds the fallback and changes only on a
    // match.
    GLenum v = other;
    find(table, a, &v);
    return v;
}

// A keyword, or an integer code, of the table; symbols and numbers each
// have their own fallback.
template <size_t N, size_t M> GLenum coded(const kw (&table)[N], const code (&codes)[M],
                                           const atom *a, GLenum other, GLenum other_number)
{
    // A number never reaches the keyword table. With the light tables, 3 matches a code and gives
    // GL_LIGHT3, 9 matches none and gives other_number, and the symbol "light3" takes the path
    // below. A null atom also goes below and yields other.
    if (is_number(a)) {
        t_atom_long n = atom_getlong(a);
        for (const code &c : codes)
            if (c.number == n)
                return c.value;
        return other_number;
    }
    return keyword(table, a, other);
}

// "tri_grid" and "quad_grid" share their constants with "tri_strip" and "quad_strip", so after the
// lookup a caller can no longer tell a grid from a strip.
const kw k_primitives[] = {
    {"points", GL_POINTS},           {"lines", GL_LINES},          {"line_loop", GL_LINE_LOOP},
    {"line_strip", GL_LINE_STRIP},   {"triangles", GL_TRIANGLES},  {"tri_strip", GL_TRIANGLE_STRIP},
    {"tri_grid", GL_TRIANGLE_STRIP}, {"tri_fan", GL_TRIANGLE_FAN}, {"quads", GL_QUADS},
    {"quad_strip", GL_QUAD_STRIP},   {"quad_grid", GL_QUAD_STRIP}, {"polygon", GL_POLYGON},
};
// GL's longer spellings, kept apart so that only sketch_kw_primitive accepts them. Moving them
// into k_primitives would make "shapeprim" accept them as well.
const kw k_primitives_gl[] = {
    {"triangle_strip", GL_TRIANGLE_STRIP},
    {"triangle_fan", GL_TRIANGLE_FAN},
};

// The numbered entries are switches of their own: in GL a light contributes only when both its
// "lightN" and "lighting" are enabled. Eight lights and six clip planes are the minimum that GL
// guarantees.
const kw k_capabilities[] = {
    {"fog", GL_FOG},
    {"lighting", GL_LIGHTING},
    {"texture", GL_TEXTURE_2D},
    {"line_stipple", GL_LINE_STIPPLE},
    {"polygon_stipple", GL_POLYGON_STIPPLE},
    {"cull_face", GL_CULL_FACE},
    {"alpha_test", GL_ALPHA_TEST},
    {"blend", GL_BLEND},
    {"index_logic_op", GL_INDEX_LOGIC_OP},
    {"color_logic_op", GL_COLOR_LOGIC_OP},
    {"dither", GL_DITHER},
    {"stencil_test", GL_STENCIL_TEST},
    {"depth_test", GL_DEPTH_TEST},
    {"clip_plane0", GL_CLIP_PLANE0},
    {"clip_plane1", GL_CLIP_PLANE1},
    {"clip_plane2", GL_CLIP_PLANE2},
    {"clip_plane3", GL_CLIP_PLANE3},
    {"clip_plane4", GL_CLIP_PLANE4},
    {"clip_plane5", GL_CLIP_PLANE5},
    {"light0", GL_LIGHT0},
    {"light1", GL_LIGHT1},
    {"light2", GL_LIGHT2},
    {"light3", GL_LIGHT3},
    {"light4", GL_LIGHT4},
    {"light5", GL_LIGHT5},
    {"light6", GL_LIGHT6},
    {"light7", GL_LIGHT7},
    {"texture_gen_s", GL_TEXTURE_GEN_S},
    {"texture_gen_t", GL_TEXTURE_GEN_T},
    {"texture_gen_r", GL_TEXTURE_GEN_R},
    {"texture_gen_q", GL_TEXTURE_GEN_Q},
    {"point_smooth", GL_POINT_SMOOTH},
    {"line_smooth", GL_LINE_SMOOTH},
    {"polygon_smooth", GL_POLYGON_SMOOTH},
    {"scissor_test", GL_SCISSOR_TEST},
    {"color_material", GL_COLOR_MATERIAL},
    {"normalize", GL_NORMALIZE},
    {"auto_normal", GL_AUTO_NORMAL},
    {"polygon_offset_point", GL_POLYGON_OFFSET_POINT},
    {"polygon_offset_line", GL_POLYGON_OFFSET_LINE},
    {"polygon_offset_fill", GL_POLYGON_OFFSET_FILL},
};

const kw k_blend[] = {
    {"zero", GL_ZERO},
    {"one", GL_ONE},
    {"dst_color", GL_DST_COLOR},
    {"src_color", GL_SRC_COLOR},
    {"one_minus_dst_color", GL_ONE_MINUS_DST_COLOR},
    {"one_minus_src_color", GL_ONE_MINUS_SRC_COLOR},
    {"src_alpha", GL_SRC_ALPHA},
    {"one_minus_src_alpha", GL_ONE_MINUS_SRC_ALPHA},
    {"dst_alpha", GL_DST_ALPHA},
    {"one_minus_dst_alpha", GL_ONE_MINUS_DST_ALPHA},
    {"src_alpha_saturate", GL_SRC_ALPHA_SATURATE},
};
// Codes follow the order of the keyword table above, so 6 and "src_alpha" both give GL_SRC_ALPHA.
// A factor added to one table needs its entry in the other to be reachable both ways.
const code k_blend_codes[] = {
    {0, GL_ZERO},
    {1, GL_ONE},
    {2, GL_DST_COLOR},
    {3, GL_SRC_COLOR},
    {4, GL_ONE_MINUS_DST_COLOR},
    {5, GL_ONE_MINUS_SRC_COLOR},
    {6, GL_SRC_ALPHA},
    {7, GL_ONE_MINUS_SRC_ALPHA},
    {8, GL_DST_ALPHA},
    {9, GL_ONE_MINUS_DST_ALPHA},
    {10, GL_SRC_ALPHA_SATURATE},
};

const kw k_faces[] = {
    {"front", GL_FRONT}, {"back", GL_BACK}, {"front_and_back", GL_FRONT_AND_BACK}};
// Only codes that differ from the fallback are listed. 0 and 1 are absent and so give GL_BACK
// through sketch_kw_cullface.
const code k_cull_codes[] = {{2, GL_FRONT}, {3, GL_FRONT_AND_BACK}};
// "front_and_back" has no entry because the fallback of sketch_kw_materialface already is
// GL_FRONT_AND_BACK. Changing that fallback would lose the keyword.
const kw k_material_faces[] = {{"front", GL_FRONT}, {"back", GL_BACK}};
const code k_material_codes[] = {{1, GL_BACK}, {2, GL_FRONT}};

const kw k_polygon_modes[] = {{"fill", GL_FILL}, {"line", GL_LINE}, {"point", GL_POINT}};
// Code 0 is left to the fallback GL_FILL; the matrix, clip plane and light codes below omit their
// 0 in the same way.
const code k_polygon_codes[] = {{1, GL_LINE}, {2, GL_POINT}};

const kw k_matrix_modes[] = {
    {"modelview", GL_MODELVIEW}, {"projection", GL_PROJECTION}, {"texture", GL_TEXTURE}};
const code k_matrix_codes[] = {{1, GL_PROJECTION}, {2, GL_TEXTURE}};

const kw k_clip_planes[] = {
    {"clip_plane0", GL_CLIP_PLANE0}, {"clip_plane1", GL_CLIP_PLANE1},
    {"clip_plane2", GL_CLIP_PLANE2}, {"clip_plane3", GL_CLIP_PLANE3},
    {"clip_plane4", GL_CLIP_PLANE4}, {"clip_plane5", GL_CLIP_PLANE5},
};
const code k_clip_codes[] = {{1, GL_CLIP_PLANE1},
                             {2, GL_CLIP_PLANE2},
                             {3, GL_CLIP_PLANE3},
                             {4, GL_CLIP_PLANE4},
                             {5, GL_CLIP_PLANE5}};

const kw k_lights[] = {
    {"light0", GL_LIGHT0}, {"light1", GL_LIGHT1}, {"light2", GL_LIGHT2}, {"light3", GL_LIGHT3},
    {"light4", GL_LIGHT4}, {"light5", GL_LIGHT5}, {"light6", GL_LIGHT6}, {"light7", GL_LIGHT7},
};
const code k_light_codes[] = {{1, GL_LIGHT1}, {2, GL_LIGHT2}, {3, GL_LIGHT3}, {4, GL_LIGHT4},
                              {5, GL_LIGHT5}, {6, GL_LIGHT6}, {7, GL_LIGHT7}};

// The parameter decides how many floats GL reads from the caller's array: four for the three
// colours and "position", three for "spot_direction", one for the others.
const kw k_light_params[] = {
    {"ambient", GL_AMBIENT},
    {"diffuse", GL_DIFFUSE},
    {"specular", GL_SPECULAR},
    {"position", GL_POSITION},
    {"spot_direction", GL_SPOT_DIRECTION},
    {"spot_exponent", GL_SPOT_EXPONENT},
    {"spot_cutoff", GL_SPOT_CUTOFF},
    {"constant_attenuation", GL_CONSTANT_ATTENUATION},
    {"linear_attenuation", GL_LINEAR_ATTENUATION},
    {"quadratic_attenuation", GL_QUADRATIC_ATTENUATION},
};

// "ambient" takes four floats in GL, the other two a single value.
const kw k_light_model[] = {{"ambient", GL_LIGHT_MODEL_AMBIENT},
                            {"local_viewer", GL_LIGHT_MODEL_LOCAL_VIEWER},
                            {"two_side", GL_LIGHT_MODEL_TWO_SIDE}};

// "shininess" takes one value in GL, the others a four-component colour.
const kw k_material_params[] = {
    {"ambient", GL_AMBIENT},     {"diffuse", GL_DIFFUSE},
    {"specular", GL_SPECULAR},   {"emission", GL_EMISSION},
    {"shininess", GL_SHININESS}, {"ambient_and_diffuse", GL_AMBIENT_AND_DIFFUSE},
};

const kw k_logic_ops[] = {
    {"clear", GL_CLEAR},
    {"and", GL_AND},
    {"and_inverse", GL_AND_REVERSE},
    {"copy", GL_COPY},
    {"noop", GL_NOOP},
    {"xor", GL_XOR},
    {"or", GL_OR},
    {"nor", GL_NOR},
    {"equiv", GL_EQUIV},
    {"invert", GL_INVERT},
    {"or_reverse", GL_OR_REVERSE},
    {"copy_inverted", GL_COPY_INVERTED},
    {"or_inverted", GL_OR_INVERTED},
    {"nand", GL_NAND},
    {"set", GL_SET},
};

const kw k_hint_targets[] = {
    {"perspective_correction", GL_PERSPECTIVE_CORRECTION_HINT},
    {"point_smooth", GL_POINT_SMOOTH_HINT},
    {"line_smooth", GL_LINE_SMOOTH_HINT},
    {"polygon_smooth", GL_POLYGON_SMOOTH_HINT},
    {"fog", GL_FOG_HINT},
};
// "fastest" is not listed; it gets its constant from the fallback GL_FASTEST in
// sketch_kw_hintmode.
const kw k_hint_modes[] = {{"dont_care", GL_DONT_CARE}, {"nicest", GL_NICEST}};

const kw k_fog_modes[] = {{"linear", GL_LINEAR}, {"exp", GL_EXP}, {"exp2", GL_EXP2}};

const kw k_texenv_modes[] = {
    {"modulate", GL_MODULATE}, {"decal", GL_DECAL}, {"blend", GL_BLEND}, {"replace", GL_REPLACE}};

const kw k_texgen_coords[] = {{"s", GL_S}, {"t", GL_T}, {"r", GL_R}, {"q", GL_Q}};
// Unlike the tables above, 0 must be listed here: the number fallback in sketch_kw_texgencoord is
// 0, not GL_S, so without this entry code 0 would no longer select "s".
const code k_texgen_coord_codes[] = {{0, GL_S}, {1, GL_T}, {2, GL_R}, {3, GL_Q}};
const kw k_texgen_params[] = {{"texture_gen_mode", GL_TEXTURE_GEN_MODE},
                              {"object_plane", GL_OBJECT_PLANE},
                              {"eye_plane", GL_EYE_PLANE}};
const code k_texgen_param_codes[] = {{1, GL_OBJECT_PLANE}, {2, GL_EYE_PLANE}};
const kw k_texgen_modes[] = {{"object_linear", GL_OBJECT_LINEAR},
                             {"sphere_map", GL_SPHERE_MAP},
                             {"eye_linear", GL_EYE_LINEAR}};
// Codes start at 2, so 0 and 1 both end in the fallback GL_OBJECT_LINEAR. GL accepts the sphere
// map for the s and t coordinates only.
const code k_texgen_mode_codes[] = {{2, GL_SPHERE_MAP}, {3, GL_EYE_LINEAR}};

const kw k_texparam_names[] = {
    {"mag_filter", GL_TEXTURE_MAG_FILTER},
    {"min_filter", GL_TEXTURE_MIN_FILTER},
    {"wrap_s", GL_TEXTURE_WRAP_S},
    {"wrap_t", GL_TEXTURE_WRAP_T},
    {"border_color", GL_TEXTURE_BORDER_COLOR},
};
// Filters and wrap modes share one table, so nothing here ties a value to its parameter: "linear"
// is translated just the same for "wrap_s", and GL is left to reject it. The mipmap filters have
// no entry and give 0.
const kw k_texparam_values[] = {
    {"nearest", GL_NEAREST}, {"linear", GL_LINEAR}, {"clamp", GL_CLAMP}, {"repeat", GL_REPEAT}};

const kw k_clear_buffers[] = {{"color", GL_COLOR_BUFFER_BIT},
                              {"depth", GL_DEPTH_BUFFER_BIT},
                              {"stencil", GL_STENCIL_BUFFER_BIT},
                              {"accum", GL_ACCUM_BUFFER_BIT}};

} // namespace

GLenum sketch_kw_primitive(const atom *a)
{
    // v starts as the fallback and survives two misses. "triangle_fan" misses the first table,
    // which leaves GL_LINES in v, and the second then overwrites it with GL_TRIANGLE_FAN.
    GLenum v = GL_LINES;
    if (!find(k_primitives, a, &v))
        find(k_primitives_gl, a, &v);
    return v;
}

GLenum sketch_kw_shapeprim(const atom *a) { return keyword(k_primitives, a, GL_QUAD_STRIP); }

// The only lookup that reports a miss instead of substituting a constant. *out is not written on
// false, so a caller must test the result before using it.
bool sketch_kw_capability(const atom *a, GLenum *out) { return find(k_capabilities, a, out); }

GLenum sketch_kw_blendfactor(const atom *a)
{
    return coded(k_blend, k_blend_codes, a, GL_ZERO, GL_ZERO);
}

GLenum sketch_kw_cullface(const atom *a)
{
    return coded(k_faces, k_cull_codes, a, GL_BACK, GL_BACK);
}

GLenum sketch_kw_materialface(const atom *a)
{
    return coded(k_material_faces, k_material_codes, a, GL_FRONT_AND_BACK, GL_FRONT_AND_BACK);
}

GLenum sketch_kw_polygonmode(const atom *a)
{
    return coded(k_polygon_modes, k_polygon_codes, a, GL_FILL, GL_FILL);
}

GLenum sketch_kw_matrixmode(const atom *a)
{
    return coded(k_matrix_modes, k_matrix_codes, a, GL_MODELVIEW, GL_MODELVIEW);
}

GLenum sketch_kw_clipplane(const atom *a)
{
    return coded(k_clip_planes, k_clip_codes, a, GL_CLIP_PLANE0, GL_CLIP_PLANE0);
}

GLenum sketch_kw_light(const atom *a)
{
    return coded(k_lights, k_light_codes, a, GL_LIGHT0, GL_LIGHT0);
}

GLenum sketch_kw_lightparam(const atom *a) { return keyword(k_light_params, a, GL_AMBIENT); }

GLenum sketch_kw_lightmodel(const atom *a)
{
    return keyword(k_light_model, a, GL_LIGHT_MODEL_AMBIENT);
}

GLenum sketch_kw_materialparam(const atom *a)
{
    return keyword(k_material_params, a, GL_AMBIENT_AND_DIFFUSE);
}

// GL_COPY is also GL's initial logic operation: the incoming value is written unchanged.
GLenum sketch_kw_logicop(const atom *a) { return keyword(k_logic_ops, a, GL_COPY); }

// 0 is no hint target, so GL answers an unknown name with an invalid-enum error and changes no
// hint.
GLenum sketch_kw_hinttarget(const atom *a) { return keyword(k_hint_targets, a, 0); }

GLenum sketch_kw_hintmode(const atom *a) { return keyword(k_hint_modes, a, GL_FASTEST); }

// The fallback differs from GL's own initial fog mode, which is GL_EXP. Linear fog is governed by
// the start and end distances, not by the density.
GLenum sketch_kw_fogmode(const atom *a) { return keyword(k_fog_modes, a, GL_LINEAR); }

GLenum sketch_kw_texenvmode(const atom *a) { return keyword(k_texenv_modes, a, GL_MODULATE); }

GLenum sketch_kw_texgencoord(const atom *a)
{
    // The two fallbacks differ: an unknown symbol or a missing argument gives GL_S, while a number
    // outside 0..3, such as 4, gives 0, which GL does not accept as a coordinate.
    return coded(k_texgen_coords, k_texgen_coord_codes, a, GL_S, 0);
}

GLenum sketch_kw_texgenparam(const atom *a)
{
    return coded(k_texgen_params, k_texgen_param_codes, a, GL_TEXTURE_GEN_MODE,
                 GL_TEXTURE_GEN_MODE);
}

GLenum sketch_kw_texgenmode(const atom *a)
{
    return coded(k_texgen_modes, k_texgen_mode_codes, a, GL_OBJECT_LINEAR, GL_OBJECT_LINEAR);
}

GLenum sketch_kw_texparamname(const atom *a) { return keyword(k_texparam_names, a, 0); }

GLenum sketch_kw_texparamvalue(const atom *a) { return keyword(k_texparam_values, a, 0); }

GLbitfield sketch_kw_clearbuffers(const atom *a)
{
    // A keyword selects one buffer, so "depth" leaves the colour alone. The fallback is two bits
    // joined, which works because the result is a mask; stencil and accumulation are cleared only
    // when named.
    return keyword(k_clear_buffers, a, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
