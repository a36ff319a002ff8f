// The GL command messages of the sketch: keywords to GL constants, the
// numbers doubled on a supersampled sketch, the colour and the matrices,
// errors GL records reported, and a primitive drawn into the pixels.
#include <string>
#include <vector>

#include "graphics/sketch/sketch_internal.h"
#include "sketch_fixture.h"
#include "sketch_record.h"

using namespace sketchtest;
using tyxtest::ERROR;
using tyxtest::F;
using tyxtest::L;
using tyxtest::Row;
using tyxtest::rows;
using tyxtest::S;

namespace {

t_sketch *as_sketch(void *x) { return static_cast<t_sketch *>(x); }

// The buffer holds sixteen values because glGetIntegerv writes as many as the name has: one for a
// mode, four for a box, sixteen for a matrix. Just the first is handed back, so names with several
// values need their own query.
GLint geti(GLenum name)
{
    GLint v[16] = {};
    glGetIntegerv(name, v);
    return v[0];
}

// The query writes into room for sixteen floats, enough for a matrix, and the result is then cut
// to n so that it compares equal to a literal of the same length. Keep n between 1 and 16; a
// larger n would add zeros that GL never gave.
std::vector<float> getf(GLenum name, int n)
{
    std::vector<float> v(16);
    glGetFloatv(name, v.data());
    v.resize(static_cast<size_t>(n));
    return v;
}

// A sketch without supersampling, so that GL's numbers are the logical ones.
void *plain_sketch()
{
    void *x = make("sketch");
    // The flag travels as a bare integer through object_method, not as an atom list as with
    // send(). The caller owns the returned object and frees it with object_free.
    object_method(x, gensym("nofsaa"), static_cast<intptr_t>(1));
    return x;
}

} // namespace

TEST_F(SketchTest, PrimitiveKeywordsOfGlbeginAndShapeprim)
{
    // The two messages take different words and have different defaults. "triangle_fan" is a fan
    // to "glbegin" but unknown to "shapeprim", which wants "tri_fan". With no argument, an unknown
    // word or a number, "glbegin" falls back to GL_LINES and "shapeprim" to GL_QUAD_STRIP.
    const struct {
        std::vector<atom> args;
        GLenum begin, shape;
    } cases[] = {
        {{S("triangle_strip")}, GL_TRIANGLE_STRIP, GL_QUAD_STRIP},
        {{S("triangle_fan")}, GL_TRIANGLE_FAN, GL_QUAD_STRIP},
        {{S("tri_fan")}, GL_TRIANGLE_FAN, GL_TRIANGLE_FAN},
        {{S("tri_grid")}, GL_TRIANGLE_STRIP, GL_TRIANGLE_STRIP},
        {{S("quad_grid")}, GL_QUAD_STRIP, GL_QUAD_STRIP},
        {{S("points")}, GL_POINTS, GL_POINTS},
        {{S("line_loop")}, GL_LINE_LOOP, GL_LINE_LOOP},
        {{S("polygon")}, GL_POLYGON, GL_POLYGON},
        {{}, GL_LINES, GL_QUAD_STRIP},
        {{S("zigzag")}, GL_LINES, GL_QUAD_STRIP},
        {{L(4)}, GL_LINES, GL_QUAD_STRIP},
    };
    void *x = plain_sketch();
    for (const auto &c : cases) {
        // The recorder is started afresh in each round, which is why exactly one primitive is
        // expected below and not a growing count.
        record();
        send(x, "glbegin", c.args);
        send(x, "glend");
        ASSERT_EQ(rec().primitives.size(), 1u);
        EXPECT_EQ(rec().primitives[0].mode, c.begin);
        // "shapeprim" draws nothing by itself here: the choice is stored in the object, so it is
        // read from the field and not from the recorder.
        send(x, "shapeprim", c.args);
        EXPECT_EQ(static_cast<GLenum>(as_sketch(x)->shapeprim), c.shape);
    }
    // An empty list means that none of the messages above, the unknown keywords included, posted
    // an error.
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(SketchTest, ASecondGlbeginEndsTheFirstPrimitive)
{
    void *x = plain_sketch();
    record();
    send(x, "glbegin", {S("points")});
    // The object keeps its own note of the open primitive. That note is what lets a later
    // "glbegin" or "glend" know whether there is something to close.
    EXPECT_EQ(as_sketch(x)->primitive_open, 1);
    send(x, "glvertex", {F(0.25f), F(0.5f)});
    // GL does not allow glBegin inside an open primitive, so the message has to call glEnd first.
    // The count of 1 straight after it shows that the end came from this "glbegin", before any
    // "glend" was sent.
    send(x, "glbegin", {S("triangle_fan")});
    EXPECT_EQ(rec().ends, 1);
    send(x, "glend");
    EXPECT_EQ(rec().ends, 2);
    EXPECT_EQ(as_sketch(x)->primitive_open, 0);
    // "glvertex" moves the pen.
    EXPECT_FLOAT_EQ(as_sketch(x)->pen[0], 0.25f);
    EXPECT_FLOAT_EQ(as_sketch(x)->pen[1], 0.5f);
    // The vertex was given two numbers, and z is 0 without a third.
    EXPECT_FLOAT_EQ(as_sketch(x)->pen[2], 0);
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(SketchTest, BlendFactorsFromKeywordsAndCodes)
{
    // A missing source factor becomes GL_SRC_ALPHA and a missing destination factor
    // GL_ONE_MINUS_SRC_ALPHA. Codes run from 0 to 10, so 3 is GL_SRC_COLOR and 9
    // GL_ONE_MINUS_DST_ALPHA, and words and codes can be mixed. An unknown word or the code 11
    // gives GL_ZERO, not the default.
    const struct {
        std::vector<atom> args;
        GLenum src, dst;
    } cases[] = {
        {{}, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA},
        {{L(1)}, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {{S("dst_color"), S("zero")}, GL_DST_COLOR, GL_ZERO},
        {{L(10), L(3)}, GL_SRC_ALPHA_SATURATE, GL_SRC_COLOR},
        {{S("one_minus_dst_alpha"), L(9)}, GL_ONE_MINUS_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA},
        {{S("bogus"), L(11)}, GL_ZERO, GL_ZERO},
    };
    void *x = plain_sketch();
    for (const auto &c : cases) {
        send(x, "glblendfunc", c.args);
        // The factors are read back from GL itself, so the check covers the whole way from atom to
        // GL state and not just the lookup of the keyword.
        EXPECT_EQ(static_cast<GLenum>(geti(GL_BLEND_SRC)), c.src);
        EXPECT_EQ(static_cast<GLenum>(geti(GL_BLEND_DST)), c.dst);
    }
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

// Sizes in pixels are logical: twice as many native pixels while
// supersampled, the scissor box included.
TEST_F(SketchTest, PixelSizesAreDoubledWhileSupersampled)
{
    for (int fsaa : {1, 0}) {
        void *x = make("sketch");
        if (!fsaa)
            object_method(x, gensym("nofsaa"), static_cast<intptr_t>(1));
        // k is the number of native pixels to a logical one along each side. A line width of 3 is
        // expected as 6 with supersampling and as 3 without.
        const float k = fsaa ? 2.f : 1.f;
        send(x, "gllinewidth", {L(3)});
        EXPECT_FLOAT_EQ(getf(GL_LINE_WIDTH, 1)[0], 3 * k);
        send(x, "glpointsize", {F(1.5f)});
        EXPECT_FLOAT_EQ(getf(GL_POINT_SIZE, 1)[0], 1.5f * k);
        // The origin is scaled as well as the size: 1 2 10 12 becomes 2 4 20 24 while
        // supersampled. Scaling the size alone would shift the view towards the corner.
        send(x, "glviewport", {L(1), L(2), L(10), L(12)});
        EXPECT_EQ(getf(GL_VIEWPORT, 4), (std::vector<float>{k, 2 * k, 10 * k, 12 * k}));
        send(x, "glscissor", {L(3), L(4), L(5), L(6)});
        EXPECT_EQ(getf(GL_SCISSOR_BOX, 4), (std::vector<float>{3 * k, 4 * k, 5 * k, 6 * k}));
        EXPECT_EQ(rows(), std::vector<Row>{});
        object_free(x);
    }
}

TEST_F(SketchTest, GlcolorSetsTheColourAndTheMaterial)
{
    void *x = make("sketch");
    set(x, "defaultmode", {L(1)});
    send(x, "glcolor", {L(1), L(0), L(0)});
    // Three numbers were sent, so the fourth, alpha, is the default 1.
    const std::vector<float> red{1, 0, 0, 1};
    EXPECT_EQ(std::vector<float>(as_sketch(x)->colour, as_sketch(x)->colour + 4), red);
    EXPECT_EQ(getf(GL_CURRENT_COLOR, 4), red);
    // glGetMaterialfv takes one face at a time, so front and back are asked for separately.
    // Ambient and diffuse must both follow the colour, or a lit shape would show a different
    // colour from an unlit one.
    for (GLenum face : {GL_FRONT, GL_BACK})
        for (GLenum what : {GL_AMBIENT, GL_DIFFUSE}) {
            std::vector<float> m(4);
            glGetMaterialfv(face, what, m.data());
            EXPECT_EQ(m, red) << face << " " << what;
        }
    send(x, "glcolor", {F(0.25f), F(0.5f), F(0.75f), F(0.5f)});
    // The four values are exact in binary, so they can be compared for equality after the trip
    // through GL.
    EXPECT_EQ(getf(GL_CURRENT_COLOR, 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 0.5f}));
    object_free(x);
}

TEST_F(SketchTest, MatricesLoadOverTheIdentity)
{
    void *x = plain_sketch();
    send(x, "glmatrixmode", {S("modelview")});
    // GL keeps matrices column by column, so the four numbers fill the first column, and the other
    // twelve entries come from the identity.
    send(x, "glloadmatrix", {L(2), L(3), L(4), L(5)});
    EXPECT_EQ(getf(GL_MODELVIEW_MATRIX, 16),
              (std::vector<float>{2, 3, 4, 5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));
    // Fifteen numbers are given and the last entry stays 1 from the identity. The matrix is a move
    // by 7 in x. Multiplied from the right, it puts 2 * 7 = 14 into entry 12, where the 2 is the
    // first entry loaded above.
    send(
        x, "glmultmatrix",
        {L(1), L(0), L(0), L(0), L(0), L(1), L(0), L(0), L(0), L(0), L(1), L(0), L(7), L(0), L(0)});
    EXPECT_FLOAT_EQ(getf(GL_MODELVIEW_MATRIX, 16)[12], 14);
    send(x, "glloadidentity");
    // The identity is saved here so that the pop further down has something to return to; entry 12
    // going from 1 back to 0 shows it.
    send(x, "glpushmatrix");
    send(x, "gltranslate", {F(1), F(2), F(3)});
    send(x, "glscale", {F(2)});
    std::vector<float> m = getf(GL_MODELVIEW_MATRIX, 16);
    // A single scale factor applies to x alone, and y becomes 0, not 1 or a copy of x. The
    // translation 1 2 3 survives because a scale multiplied from the right changes just the first
    // three columns.
    EXPECT_EQ((std::vector<float>{m[0], m[5], m[12], m[13], m[14]}),
              (std::vector<float>{2, 0, 1, 2, 3}));
    send(x, "glpopmatrix");
    EXPECT_FLOAT_EQ(getf(GL_MODELVIEW_MATRIX, 16)[12], 0);
    send(x, "glmatrixmode", {L(1)});
    EXPECT_EQ(geti(GL_MATRIX_MODE), GL_PROJECTION);
    send(x, "gluortho2d", {F(0), F(32), F(0), F(32)});
    // An orthographic projection scales x by 2 / (right - left), which is 2 / 32 for the range 0
    // to 32.
    EXPECT_FLOAT_EQ(getf(GL_PROJECTION_MATRIX, 16)[0], 2.f / 32);
    send(x, "glmatrixmode", {S("texture")});
    EXPECT_EQ(geti(GL_MATRIX_MODE), GL_TEXTURE);
    // An unknown word selects the modelview matrix. The mode was GL_TEXTURE just before, so the
    // check sees a real change.
    send(x, "glmatrixmode", {S("nonsense")});
    EXPECT_EQ(geti(GL_MATRIX_MODE), GL_MODELVIEW);
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

// Each message with its arguments and the GL state it leaves.
TEST_F(SketchTest, StateMessagesSetWhatTheirKeywordsName)
{
    // The rows run in order on one sketch and some lean on the row before: "gldisable" undoes the
    // "glenable" above it, and "round" falls back to GL_FLAT after "smooth" had set GL_SMOOTH.
    // Integers are cut to GL's types: 256 has a zero low byte and so turns the depth mask off, and
    // 0x1ffff keeps its low sixteen bits, 0xffff.
    const struct {
        const char *message;
        std::vector<atom> args;
        GLenum query;
        GLint expected;
    } cases[] = {
        {"gllogicop", {S("and_inverse")}, GL_LOGIC_OP_MODE, GL_AND_REVERSE},
        {"gllogicop", {S("what")}, GL_LOGIC_OP_MODE, GL_COPY},
        {"glhint", {S("fog"), S("nicest")}, GL_FOG_HINT, GL_NICEST},
        {"glhint", {S("line_smooth"), S("fastest")}, GL_LINE_SMOOTH_HINT, GL_FASTEST},
        {"glcullface", {L(3)}, GL_CULL_FACE_MODE, GL_FRONT_AND_BACK},
        {"glcullface", {S("front")}, GL_CULL_FACE_MODE, GL_FRONT},
        {"glcullface", {S("sideways")}, GL_CULL_FACE_MODE, GL_BACK},
        {"glenable", {S("cull_face")}, GL_CULL_FACE, GL_TRUE},
        {"gldisable", {S("cull_face")}, GL_CULL_FACE, GL_FALSE},
        {"glenable", {S("light3")}, GL_LIGHT3, GL_TRUE},
        {"glenable", {S("texture_gen_q")}, GL_TEXTURE_GEN_Q, GL_TRUE},
        {"glshademodel", {S("smooth")}, GL_SHADE_MODEL, GL_SMOOTH},
        {"glshademodel", {S("round")}, GL_SHADE_MODEL, GL_FLAT},
        {"glshademodel", {L(2)}, GL_SHADE_MODEL, GL_SMOOTH},
        {"glshademodel", {}, GL_SHADE_MODEL, GL_FLAT},
        {"gldepthmask", {L(256)}, GL_DEPTH_WRITEMASK, GL_FALSE},
        {"gldepthmask", {L(1)}, GL_DEPTH_WRITEMASK, GL_TRUE},
        {"gllinestipple", {}, GL_LINE_STIPPLE_PATTERN, 240},
        {"gllinestipple", {L(3), L(0x1ffff)}, GL_LINE_STIPPLE_PATTERN, 0xffff},
        {"gllinestipple", {L(3)}, GL_LINE_STIPPLE_REPEAT, 3},
        {"glfog", {S("exp2"), F(0.5f)}, GL_FOG_MODE, GL_EXP2},
        {"glfog", {}, GL_FOG_MODE, GL_LINEAR},
        {"glcolormaterial", {S("back"), S("specular")}, GL_COLOR_MATERIAL_FACE, GL_BACK},
        {"glcolormaterial", {S("back"), S("specular")}, GL_COLOR_MATERIAL_PARAMETER, GL_SPECULAR},
        {"glcolormaterial", {L(7)}, GL_COLOR_MATERIAL_PARAMETER, GL_AMBIENT_AND_DIFFUSE},
        {"glcolormaterial", {L(7)}, GL_COLOR_MATERIAL_FACE, GL_FRONT_AND_BACK},
    };
    void *x = plain_sketch();
    for (const auto &c : cases) {
        // Each message is followed at once by its query, since later rows overwrite the same
        // state.
        send(x, c.message, c.args);
        EXPECT_EQ(geti(c.query), c.expected) << c.message;
    }
    // The texture environment mode goes to GL as a float.
    GLint env = 0;
    send(x, "gltexenv", {S("mode"), S("decal")});
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_DECAL);
    // Without a value the mode is GL_MODULATE. It follows "decal", so a message that did nothing
    // would be caught.
    send(x, "gltexenv", {S("mode")});
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
    EXPECT_EQ(env, GL_MODULATE);
    // GL_POLYGON_MODE gives two values, front and then back. geti() returns just the first, hence
    // the direct query.
    GLint modes[2];
    send(x, "glpolygonmode", {S("front"), S("line")});
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[0], GL_LINE);
    EXPECT_EQ(modes[1], GL_FILL);
    send(x, "glpolygonmode", {L(1)});
    glGetIntegerv(GL_POLYGON_MODE, modes);
    EXPECT_EQ(modes[1], GL_FILL);
    // Any value other than zero switches a channel on, so 0.5 counts as 1 and is not truncated to
    // 0. The missing alpha is off.
    send(x, "glcolormask", {L(1), L(0), F(0.5f)});
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    EXPECT_EQ(std::vector<int>(mask, mask + 4), (std::vector<int>{1, 0, 1, 0}));
    send(x, "glclearcolor", {F(0.5f), F(0.25f), F(1)});
    // The missing alpha is 0 here, while "glcolor" takes 1.
    EXPECT_EQ(getf(GL_COLOR_CLEAR_VALUE, 4), (std::vector<float>{0.5f, 0.25f, 1, 0}));
    send(x, "gltexparameter", {S("wrap_s"), S("clamp")});
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP);
    send(x, "gllight", {S("light2"), S("diffuse"), F(0.5f), F(0.25f), F(1), F(1)});
    std::vector<float> light(4);
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, light.data());
    EXPECT_EQ(light, (std::vector<float>{0.5f, 0.25f, 1, 1}));
    // Planes are kept in eye coordinates: given under the identity.
    send(x, "glloadidentity");
    // The first argument picks the plane and the next four are its equation. GL transforms the
    // equation by the inverse of the modelview matrix as it stores it, so any other matrix would
    // give back different numbers.
    send(x, "glclipplane", {L(2), F(1), F(2), F(3), F(4)});
    double plane[4];
    glGetClipPlane(GL_CLIP_PLANE2, plane);
    EXPECT_EQ(std::vector<double>(plane, plane + 4), (std::vector<double>{1, 2, 3, 4}));
    // An unknown capability makes no call.
    send(x, "glenable", {S("everything")});
    // Had the unknown capability reached GL, an "Invalid enumeration" error would be in this list.
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

TEST_F(SketchTest, GlclearClearsWhatItNames)
{
    const struct {
        std::vector<atom> args;
        // The mask is the one passed to glClear. No argument and an unknown word both mean colour
        // and depth together.
        GLbitfield mask;
    } cases[] = {
        {{}, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT},
        {{S("color")}, GL_COLOR_BUFFER_BIT},
        {{S("depth")}, GL_DEPTH_BUFFER_BIT},
        {{S("nothing")}, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT},
    };
    void *x = plain_sketch();
    for (const auto &c : cases) {
        record();
        send(x, "glclear", c.args);
        EXPECT_EQ(rec().clears, std::vector<GLbitfield>{c.mask});
    }
    object_free(x);
}

// GL records errors on its own; each message reports the one it caused,
// and an open primitive reports what gathered in it when it closes.
TEST_F(SketchTest, ErrorsOfGlCommandsAreReportedUnderTheirNames)
{
    void *x = plain_sketch();
    // Nothing has been pushed on this new sketch, and GL refuses to pop the last matrix of a
    // stack.
    send(x, "glpopmatrix");
    EXPECT_EQ(rows(),
              (std::vector<Row>{{ERROR, "sketch - glpopmatrix:: GL Error: Stack underflow"}}));
    send(x, "gllinewidth", {L(-1)});
    // The list holds this error alone: rows() hands over what has gathered since it was last
    // called, so the underflow above is not seen again.
    EXPECT_EQ(rows(),
              (std::vector<Row>{{ERROR, "sketch - gllinewidth:: GL Error: Invalid value"}}));
    // Unlike an unknown word to "glenable", an unknown hint target does get as far as GL, which
    // rejects it.
    send(x, "glhint", {S("nothing"), S("nicest")});
    EXPECT_EQ(rows(),
              (std::vector<Row>{{ERROR, "sketch - glhint:: GL Error: Invalid enumeration"}}));
    send(x, "glbegin", {S("lines")});
    // glEnable is not allowed between glBegin and glEnd, and neither is glGetError. The error
    // therefore stays with GL, the list is still empty here, and "glend" reports it under its own
    // name once the primitive is closed.
    send(x, "glenable", {S("blend")});
    EXPECT_EQ(rows(), std::vector<Row>{});
    send(x, "glend");
    EXPECT_EQ(rows(), (std::vector<Row>{{ERROR, "sketch - glend:: GL Error: Invalid operation"}}));
    // Reporting an error also takes it out of GL; one left behind would be blamed on the next
    // message.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    object_free(x);
}

TEST_F(SketchTest, AQuadDrawnByCommandsReachesThePixels)
{
    void *x = plain_sketch();
    send(x, "glcolor", {L(1), L(0), L(0)});
    send(x, "glbegin", {S("quads")});
    // The corners go round the square in order, as GL_QUADS needs; a crossed order would not fill
    // it. The square covers the middle half of the view each way, so the centre pixel is inside
    // and the one at 2, 2 outside.
    for (auto [px, py] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}})
        send(x, "glvertex", {F(px), F(py)});
    send(x, "glend");
    t_sketch_native_image *im = native(x);
    ASSERT_NE(im, nullptr);
    // The fields of bgra are blue, green, red, alpha, so this value is opaque red.
    EXPECT_EQ(pixel(im, 16, 16), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(pixel(im, 2, 2), (bgra{255, 255, 255, 255}));
    // "glrect" in the same colour, then a clear to the clear colour.
    send(x, "glclearcolor", {L(0), L(0), L(1), L(1)});
    send(x, "glclear");
    // The picture is asked for again after each change, so that the pixels read are those drawn
    // since.
    im = native(x);
    EXPECT_EQ(pixel(im, 16, 16), (bgra{255, 0, 0, 255}));
    send(x, "glrect", {F(-1), F(-1), F(0), F(0)});
    im = native(x);
    // GL's y runs upwards while the rows of the picture run downwards. The rectangle from -1 to 0
    // is therefore at the lower left, at column 4 and row 28, and the upper right keeps the clear
    // colour. The red is still the one set before the clear.
    EXPECT_EQ(pixel(im, 4, 28), (bgra{0, 0, 255, 255}));
    EXPECT_EQ(pixel(im, 28, 4), (bgra{255, 0, 0, 255}));
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}

// Every message is a method of the class: 55 commands and the texture.
TEST_F(SketchTest, TheClassKnowsEveryGlMessage)
{
    const char *names[] = {
        "glbegin",       "glend",        "glvertex",       "glnormal",       "gltexcoord",
        "glcolor",       "gledgeflag",   "glrect",         "glmatrixmode",   "glloadidentity",
        "glloadmatrix",  "glmultmatrix", "glpushmatrix",   "glpopmatrix",    "gltranslate",
        "glrotate",      "glscale",      "glortho",        "glfrustum",      "glviewport",
        "gldepthrange",  "glulookat",    "gluortho2d",     "gluperspective", "glenable",
        "gldisable",     "glshademodel", "glpolygonmode",  "glcullface",     "glpolygonoffset",
        "glpointsize",   "gllinewidth",  "gllinestipple",  "glhint",         "glfog",
        "gllogicop",     "glblendfunc",  "glcolormask",    "gldepthmask",    "glscissor",
        "glclipplane",   "gllightmodel", "gllight",        "glmaterial",     "glcolormaterial",
        "gltexenv",      "gltexgen",     "gltexparameter", "glclearcolor",   "glcleardepth",
        "glclear",       "glpushattrib", "glpopattrib",    "glfinish",       "glflush",
        "glbindtexture",
    };
    // The count is fixed so that a name dropped from the table fails the test instead of going
    // unchecked.
    EXPECT_EQ(sizeof names / sizeof names[0], 56u);
    void *x = plain_sketch();
    for (const char *n : names)
        EXPECT_NE(object_getmethod(x, gensym(n)), nullptr) << n;
    object_free(x);
}

namespace {
// It has the signature of the call it replaces and answers as a failed creation does, with null.
OSMesaContext no_context(const int *, OSMesaContext) { return nullptr; }
} // namespace

// After a rebuild that made no context the drawing messages change nothing:
// no GL call reaches another sketch's context, and the pen stays.
TEST_F(SketchTest, ASketchWithoutAContextIgnoresItsDrawingMessages)
{
    // This sketch has to be made before the calls are replaced, since it needs a real context that
    // stray GL calls could reach.
    void *other = plain_sketch();
    sketch_gl_calls calls = sketch_gl_library();
    calls.CreateContextAttribs = no_context;
    sketch_gl_setcalls(&calls);
    void *x = make("sketch");
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(as_sketch(x)->context, nullptr);
    record();
    // The result is thrown away on purpose: it empties the list, so that the check at the end
    // concerns just the messages sent below.
    rows();
    // The order matters for the stroke: it gets two points before "endstroke", enough for a line.
    // "glvertex" and "line" are the ones that would move the pen.
    const struct {
        const char *message;
        std::vector<atom> args;
    } messages[] = {
        {"glbegin", {S("quads")}},
        {"glvertex", {F(1), F(1)}},
        {"glend", {}},
        {"glcolor", {L(1), L(0), L(0)}},
        {"glclear", {}},
        {"glenable", {S("blend")}},
        {"glpushmatrix", {}},
        {"glrect", {F(0), F(0), F(1), F(1)}},
        {"line", {L(1), L(1)}},
        {"cube", {}},
        {"circle", {}},
        {"roundedplane", {}},
        {"beginstroke", {}},
        {"strokepoint", {L(0), L(0)}},
        {"strokepoint", {L(1), L(1)}},
        {"endstroke", {}},
        {"setpixel", {L(1), L(1), L(1)}},
        {"copypixels", {tyxtest::O(other)}},
        {"text", {S("hello")}},
        {"glfinish", {}},
        {"glflush", {}},
    };
    for (const auto &m : messages)
        send(x, m.message, m.args);
    EXPECT_EQ(rec().primitives.size(), 0u);
    EXPECT_EQ(rec().colours, 0);
    EXPECT_EQ(rec().clears, std::vector<GLbitfield>{});
    EXPECT_EQ((std::vector<float>(as_sketch(x)->pen, as_sketch(x)->pen + 3)),
              (std::vector<float>{0, 0, 0}));
    // Questions still get an answer of the usual length: opaque black for a pixel, 0 for a depth
    // and the origin for a point.
    EXPECT_EQ(answer(x, "getpixel", {L(1), L(1)}), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(answer(x, "depthatpixel", {F(1), F(1)}), std::vector<float>{0});
    EXPECT_EQ(answer(x, "worldtoscreen", {F(0), F(0), F(0)}), (std::vector<float>{0, 0, 0}));
    EXPECT_EQ(rows(), std::vector<Row>{});
    // The other sketch's state is untouched.
    send(other, "glloadidentity");
    // The depth is 1 when nothing is pushed. A "glpushmatrix" meant for x that landed in the other
    // sketch's context would have left 2.
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    object_free(x);
    object_free(other);
}
