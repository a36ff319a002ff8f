// The sketch_image object, driven by message as plug-ins drive it.
#include <cstring>
#include <fstream>
#include <map>

#include "graphics/sketch/kromatrix_internal.h"
#include "graphics/sketch/sketch_image_internal.h"
#include "images_fixture.h"
#include "sketch_fixture.h"
#include "tyx/classes.h"

using namespace sketchtest;
using tyxtest::ERROR;
using tyxtest::F;
using tyxtest::L;
using tyxtest::O;
using tyxtest::Row;
using tyxtest::rows;
using tyxtest::S;

namespace {

t_sketch_image *as_image(void *x) { return static_cast<t_sketch_image *>(x); }

// This is the size the object records, not that of its native picture. The two are kept
// separately, so several tests check both.
std::pair<int, int> size_of(void *x) { return {as_image(x)->width, as_image(x)->height}; }

// Every pixel of the picture is the colour.
bool uniform(void *x, bgra c)
{
    // The object must have a native picture, as there is no check for null. The comparison is
    // exact in all four channels and stops at the first pixel that differs.
    t_sketch_native_image *im = native(x);
    for (int y = 0; y < im->height; y++)
        for (int k = 0; k < im->width; k++)
            if (!(pixel(im, k, y) == c))
                return false;
    return true;
}

} // namespace

TEST_F(SketchTest, ANewImageIsBlackAndOpaque)
{
    // No argument gives 32 by 32, one number serves for both sides, fractions are cut off (3.9
    // gives 3), and sides below 1 are raised to 1.
    const struct {
        std::vector<atom> args;
        int w, h;
    } cases[] = {{{}, 32, 32}, {{L(0), L(-5)}, 1, 1}, {{L(7)}, 7, 7}, {{F(3.9f), L(2)}, 3, 2}};
    for (const auto &c : cases) {
        void *x = make("sketch_image", c.args);
        ASSERT_NE(x, nullptr);
        EXPECT_EQ(size_of(x), std::make_pair(c.w, c.h));
        ASSERT_NE(native(x), nullptr);
        // The native picture is checked apart from the recorded size, since a mismatch would let
        // loops over one run outside the other.
        EXPECT_EQ(native(x)->width, c.w);
        EXPECT_TRUE(uniform(x, {0, 0, 0, 255}));
        object_free(x);
    }
}

TEST_F(SketchTest, SizeMakesANewClearedPicture)
{
    void *x = make("sketch_image");
    // The picture is made white first, so that black afterwards proves that the new size brought
    // cleared pixels and not the old ones.
    send(x, "clear", {F(1), F(1), F(1)});
    set(x, "size", {L(3), L(5)});
    EXPECT_EQ(size_of(x), std::make_pair(3, 5));
    EXPECT_EQ(native(x)->height, 5);
    EXPECT_TRUE(uniform(x, {0, 0, 0, 255}));
    set(x, "size", {L(6)});
    EXPECT_EQ(size_of(x), std::make_pair(6, 6));
    set(x, "size", {L(0), L(-3)});
    // The attribute keeps to the same lower limit as the constructor: 0 and -3 both become 1.
    EXPECT_EQ(size_of(x), std::make_pair(1, 1));
    t_atom_long wh[2] = {0, 0};
    // The getter must answer with the corrected side, 1, and not with the 0 that was set.
    object_attr_getlong_array(x, gensym("size"), 2, wh);
    EXPECT_EQ(wh[0], 1);
    object_free(x);
}

TEST_F(SketchTest, ImagePixelsBySetpixelAndGetpixel)
{
    void *x = make("sketch_image");
    send(x, "setpixel", {L(1), L(2), F(0.5f), F(0.25f), F(1.f), F(0.5f)});
    // Colours are multiplied by 255 and truncated: 0.5 gives 127 and 0.25 gives 63. The message
    // takes red first while bgra lists blue first, so the 1 sent third appears as the leading 255.
    EXPECT_EQ(pixel(native(x), 1, 2), (bgra{255, 63, 127, 127}));
    // The row 2.7 is cut to 2, the pixel just written. The answer is red, green, blue, alpha in
    // the range 0 to 1, and what comes back is 127 / 255, slightly under the 0.5 that was sent.
    std::vector<float> c = answer(x, "getpixel", {L(1), F(2.7f)});
    ASSERT_EQ(c.size(), 4u);
    EXPECT_FLOAT_EQ(c[0], 127 / 255.f);
    EXPECT_FLOAT_EQ(c[3], 127 / 255.f);
    // Missing colour arguments: black, alpha 1; outside the picture: 0 0 0 1.
    send(x, "setpixel", {L(3)});
    EXPECT_EQ(pixel(native(x), 3, 0), (bgra{0, 0, 0, 255}));
    // Columns run from 0 to 31, so 32 is the first one outside.
    EXPECT_EQ(answer(x, "getpixel", {L(32), L(0)}), (std::vector<float>{0, 0, 0, 1}));
    EXPECT_EQ(answer(x, "getpixel", {L(-1), L(0)}), (std::vector<float>{0, 0, 0, 1}));
    object_free(x);
}

TEST_F(SketchTest, ClearChannelFlipAndAdjustByName)
{
    void *x = make("sketch_image", {L(4), L(2)});
    send(x, "clear", {F(0.2f), F(0.4f), F(0.6f), F(0.8f)});
    EXPECT_TRUE(uniform(x, {153, 102, 51, 204}));
    send(x, "clearchannel", {S("green"), F(1)});
    EXPECT_TRUE(uniform(x, {153, 255, 51, 204}));
    // Without arguments the channel is red and the value 1: red goes from 51 to 255 and the others
    // stay.
    send(x, "clearchannel", {});
    EXPECT_TRUE(uniform(x, {153, 255, 255, 204}));
    // Names are matched with their case, so "Green" is as unknown as "purple", and both messages
    // leave the picture alone.
    send(x, "clearchannel", {S("Green"), F(0)});
    send(x, "adjustchannel", {S("purple"), F(0)});
    EXPECT_TRUE(uniform(x, {153, 255, 255, 204}));
    send(x, "adjustchannel", {S("blue"), F(0.5f), F(0.1f)});
    // The channel is scaled and then shifted, each part truncated on its own: 153 * 0.5 gives 76
    // and 0.1 * 255 gives 25, together 101.
    EXPECT_TRUE(uniform(x, {25 + 76, 255, 255, 204}));

    // One black pixel in a corner makes the direction of each flip visible.
    send(x, "setpixel", {L(0), L(0), F(0), F(0), F(0), F(1)});
    send(x, "flip");
    // Without arguments the picture is turned over both ways: in a 4 by 2 picture, 0, 0 lands at
    // 3, 1.
    EXPECT_EQ(pixel(native(x), 3, 1), (bgra{0, 0, 0, 255}));
    send(x, "flip", {L(0), L(1)});
    // The arguments 0 and 1 leave the columns and swap the rows, so the pixel goes from 3, 1 to 3,
    // 0.
    EXPECT_EQ(pixel(native(x), 3, 0), (bgra{0, 0, 0, 255}));
    object_free(x);
}

TEST_F(SketchTest, AlphachromaKeysAlphaOnTheDistanceFromAColour)
{
    void *x = make("sketch_image", {L(5), L(1)});
    // Green 255, 230, 204, 179 and 0: distances 0, 25, 51, 76 and 255.
    const unsigned greens[] = {255, 230, 204, 179, 0};
    for (int k = 0; k < 5; k++)
        put(native(x), k, 0, {0, greens[k], 0, 77});
    send(x, "alphachroma", {F(0), F(1), F(0), F(0.1f), F(0.2f), F(0), F(1)});
    // The arguments are the colour, the tolerance, the fade, and the alphas near and far.
    // Tolerance 0.1 is about 25 and fade 0.2 about 51. At distance 51 the ramp is (51 - 25) * 256
    // / 51 = 130, and 130 * 255 shifted by 8 is 129. Up to 25 the near alpha holds, and from 76 on
    // the far one.
    const unsigned alphas[] = {0, 0, 129, 255, 255};
    for (int k = 0; k < 5; k++)
        EXPECT_EQ(pixel(native(x), k, 0), (bgra{0, greens[k], 0, alphas[k]})) << k;
    // No fade: a step at the tolerance.
    send(x, "alphachroma", {F(0), F(1), F(0), F(0.1f), F(0), F(1), F(0)});
    // The two alphas are exchanged in this call, so a pixel within the tolerance is now the opaque
    // one. Distance 25 still counts as within and 51 does not.
    EXPECT_EQ(pixel(native(x), 1, 0).a, 255u);
    EXPECT_EQ(pixel(native(x), 2, 0).a, 0u);
    // A wide fade is a gentle slope: alpha 1 at distance 25 with a fade of
    // 10, whatever large tolerances and fades give beyond what a distance
    // reaches.
    send(x, "alphachroma", {F(0), F(1), F(0), F(0), F(10), F(0), F(1)});
    // The ramp is 25 * 256 / 2560 = 2 in whole numbers, and 2 * 255 shifted by 8 is 1.
    EXPECT_EQ(pixel(native(x), 1, 0).a, 1u);
    EXPECT_EQ(pixel(native(x), 4, 0).a, 24u) << "(255 * 256 / 2560) * 255, shifted by 8";
    send(x, "alphachroma", {F(0), F(1), F(0), F(0), F(1e30f), F(0.5f), F(1)});
    // With so wide a fade the ramp is still at its start at 255, the greatest distance there is,
    // so the near alpha 0.5 stays as 127.
    EXPECT_EQ(pixel(native(x), 4, 0).a, 127u);
    send(x, "alphachroma", {F(0), F(1), F(0), F(-1e30f), F(1e30f), F(1), F(0)});
    EXPECT_EQ(pixel(native(x), 4, 0).a, 255u);
    object_free(x);
}

TEST_F(SketchTest, ImageCopiesAndBlendsFromAnotherImage)
{
    void *src = make("sketch_image", {L(4), L(4)});
    send(src, "clear", {F(1), F(0), F(0), F(0.5f)});
    // One green pixel in the last column of the first row tells that column apart from the rest of
    // the red source.
    send(src, "setpixel", {L(3), L(0), F(0), F(1), F(0), F(1)});
    void *dst = make("sketch_image", {L(4), L(4)});
    // To x -3: the source's column 3 lands in column 0.
    send(dst, "copypixels", {O(src), L(-3), L(0)});
    EXPECT_EQ(pixel(native(dst), 0, 0), (bgra{0, 255, 0, 255}));
    // A copy takes alpha over as it is: the half transparent red arrives with its 127 and is not
    // mixed with the black below.
    EXPECT_EQ(pixel(native(dst), 0, 1), (bgra{0, 0, 255, 127}));
    // Just one source column overlaps the target at x -3, so column 1 keeps its black.
    EXPECT_EQ(pixel(native(dst), 1, 0), (bgra{0, 0, 0, 255}));

    // Blended by its own alpha (127) times the amount.
    void *mix = make("sketch_image", {L(2), L(2)});
    send(mix, "blendpixels", {O(src), F(1), L(0), L(0), L(0), L(1), L(1), L(1)});
    // Red is 255 * 127 shifted by 8, which is 126. The target's own alpha stays 255, and the
    // neighbour checked next is outside the blended area.
    EXPECT_EQ(pixel(native(mix), 0, 0), (bgra{0, 0, 126, 255}));
    EXPECT_EQ(pixel(native(mix), 1, 0), (bgra{0, 0, 0, 255}));

    // A source that is not a picture, or none: nothing.
    void *other = make("sketch_image", {L(2), L(2)});
    send(other, "copypixels", {L(3)});
    // A symbol is an object too, but not one that holds a picture, so being an object is not
    // enough to be taken as a source.
    send(other, "copypixels", {O(gensym("x"))});
    send(other, "copychannel", {S("red")});
    EXPECT_TRUE(uniform(other, {0, 0, 0, 255}));

    // One channel, inverted, into alpha; then mixed in by half.
    send(other, "copychannel", {O(src), S("red"), S("alpha"), L(1)});
    // The source's red is 255 here, so its inverse, 0, goes into alpha. The colour channels are
    // not touched.
    EXPECT_EQ(pixel(native(other), 0, 0), (bgra{0, 0, 0, 0}));
    send(other, "blendchannel", {O(src), F(0.5f), S("red"), S("blue")});
    // The amount 0.5 becomes 128 of 256. The target's blue was 0, so the result is just the
    // source's share, 127.
    EXPECT_EQ(pixel(native(other), 0, 0), (bgra{(255u * 128) >> 8, 0, 0, 0}));
    for (void *o : {src, dst, mix, other})
        object_free(o);
}

TEST_F(SketchTest, SwapxyTransposesThePicture)
{
    void *x = make("sketch_image", {L(3), L(5)});
    // Each pixel carries its own column in blue and its row in green, so its place after the swap
    // can be checked against where it came from.
    for (int y = 0; y < 5; y++)
        for (int k = 0; k < 3; k++)
            put(native(x), k, y, {static_cast<unsigned>(k), static_cast<unsigned>(y), 9, 255});
    send(x, "swapxy");
    EXPECT_EQ(size_of(x), std::make_pair(5, 3));
    // The test stops here if the width is wrong, because the loop below reads up to column 4,
    // which a picture still 3 wide does not have.
    ASSERT_EQ(native(x)->width, 5);
    for (int y = 0; y < 3; y++)
        for (int k = 0; k < 5; k++)
            EXPECT_EQ(pixel(native(x), k, y),
                      (bgra{static_cast<unsigned>(y), static_cast<unsigned>(k), 9, 255}));
    object_free(x);
}

TEST_F(SketchTest, ScaleResamplesToAtLeastFourPixels)
{
    void *x = make("sketch_image", {L(8), L(6)});
    send(x, "clear", {F(0.2f), F(0.4f), F(0.6f), F(1)});
    send(x, "scale", {L(2)});
    // One number stands for both sides, and the 2 is raised to 4 on each.
    EXPECT_EQ(size_of(x), std::make_pair(4, 4));
    send(x, "scale", {L(10)});
    EXPECT_EQ(size_of(x), std::make_pair(10, 10));
    send(x, "scale", {L(20), L(7)});
    EXPECT_EQ(size_of(x), std::make_pair(20, 7));
    EXPECT_EQ(native(x)->width, 20);
    // One colour stays near that colour (the kernel's weights are sampled).
    for (auto [k, y] : {std::pair{0, 0}, {19, 6}, {10, 3}}) {
        bgra p = pixel(native(x), k, y);
        EXPECT_NEAR(p.b, 153, 5) << k << "," << y;
        EXPECT_NEAR(p.g, 102, 5);
        EXPECT_NEAR(p.r, 51, 5);
        EXPECT_NEAR(p.a, 255, 5);
    }
    object_free(x);
}

TEST_F(SketchTest, ImagesAreReadFromFiles)
{
    ScratchDir dir;
    // Red follows the column and blue the row, so exchanged channels or axes would show. The pixel
    // at 2, 1 has red 20, green 20 and blue 30.
    juce::Image pic = imgtest::pattern(juce::Image::ARGB, 3, 2, [](int x, int y) {
        return juce::Colour::fromRGBA(static_cast<juce::uint8>(10 * x), 20,
                                      static_cast<juce::uint8>(30 * y), 255);
    });
    std::string file = dir.path() + "/pic.png";
    // The stream is a temporary that closes at the end of the statement, so the whole file is
    // written before the object reads it.
    std::ofstream(file, std::ios::binary) << imgtest::encoded(pic, false);

    void *x = make("sketch_image", {S(file.c_str())});
    // No size is given with the name, so 3 by 2 has to come from the file.
    ASSERT_EQ(size_of(x), std::make_pair(3, 2));
    EXPECT_EQ(pixel(native(x), 2, 1), (bgra{30, 20, 20, 255}));
    EXPECT_EQ(rows(), std::vector<Row>{});

    // A name not found: the error, and the picture kept.
    send(x, "read", {S("nosuchpicture.png")});
    EXPECT_EQ(rows(),
              (std::vector<Row>{{ERROR, "sketch_image: can't find file nosuchpicture.png"}}));
    EXPECT_EQ(size_of(x), std::make_pair(3, 2));
    EXPECT_EQ(pixel(native(x), 2, 1), (bgra{30, 20, 20, 255}));

    // Not a picture: the importer's error.
    std::string text = dir.path() + "/notes.png";
    // The name ends like a picture's but the content is plain text, so the file is found and the
    // failure comes from decoding it.
    std::ofstream(text) << "not a picture";
    send(x, "read", {S(text.c_str())});
    auto texts = tyxtest::row_texts(ERROR);
    ASSERT_EQ(texts.size(), 1u);
    // Just a part of the message is looked for, with the full text printed if it is not there.
    EXPECT_NE(texts[0].find("error -1 opening file"), std::string::npos) << texts[0];
    EXPECT_EQ(size_of(x), std::make_pair(3, 2));

    // A name longer than any file name is not cut to another.
    std::string longname(3000, 'a');
    send(x, "read", {S(longname.c_str())});
    EXPECT_EQ(tyxtest::row_texts(ERROR).size(), 1u);
    object_free(x);

    // Created from a name that is not found: a cleared picture of the size.
    void *y = make("sketch_image", {S("nosuchpicture.png"), L(4), L(3)});
    // The numbers after the name are used when the file gives no size.
    EXPECT_EQ(size_of(y), std::make_pair(4, 3));
    EXPECT_TRUE(uniform(y, {0, 0, 0, 255}));
    object_free(y);
}

namespace {

// A stand-in for the video extension: matrices registered by name, each
// answering "lock", "getinfo", "setinfo" and "getdata".
struct fake_matrix {
    t_kro_matrix_info info{};
    // The cells lie one after another, with the planes of a cell side by side. shape() replaces
    // the contents, so a pointer from "getdata" holds only until the next "setinfo".
    std::vector<unsigned char> data;
    intptr_t locked = 0;
    int32_t max_side = 1 << 20; // the largest size "setinfo" takes
    std::vector<std::string> calls;
    // The strides are in bytes with no padding between rows: 3 by 2 with four planes has strides 4
    // and 12 and 24 bytes in all. A type other than "char" changes just the name, and the data
    // still has one byte per plane.
    void shape(int w, int h, int planes = 4, const char *type = "char")
    {
        info.type = gensym(type);
        info.planecount = planes;
        info.dimcount = 2;
        info.dim[0] = w;
        info.dim[1] = h;
        info.dimstride[0] = planes;
        info.dimstride[1] = w * planes;
        data.assign(static_cast<size_t>(w) * h * planes, 0);
    }
};

// The map does not own the matrices, which live in the tests. Symbols can be keys by address
// because gensym gives the same symbol for the same name.
std::map<symbol *, fake_matrix *> g_matrices;

void *fake_findregistered(symbol *name)
{
    auto it = g_matrices.find(name);
    return it == g_matrices.end() ? nullptr : it->second;
}

// Each message is noted by name before it is answered, so a test can check the order of the calls.
// The one argument is a number for "lock" and a pointer to the info for "getinfo" and "setinfo".
void *fake_method(void *x, symbol *s, intptr_t a)
{
    auto *m = static_cast<fake_matrix *>(x);
    m->calls.push_back(s->s_name);
    if (s == gensym("lock")) {
        // The former state is returned so that the caller can put it back when it is done.
        intptr_t was = m->locked;
        m->locked = a;
        return reinterpret_cast<void *>(was);
    }
    if (s == gensym("getinfo"))
        *reinterpret_cast<t_kro_matrix_info *>(a) = m->info;
    if (s == gensym("setinfo")) {
        auto *i = reinterpret_cast<t_kro_matrix_info *>(a);
        // A request larger than max_side is silently cut, so the caller finds out the real size
        // only by asking again. The reshaping also clears the data.
        m->shape(std::min(i->dim[0], m->max_side), std::min(i->dim[1], m->max_side));
    }
    if (s == gensym("getdata"))
        return m->data.data();
    return nullptr;
}

void *fake_nothing(void *) { return nullptr; }

// It puts an object under the symbol "krovel", where the image code looks for the extension, for
// as long as it lives. A test without one runs as if the extension were absent.
class KroFake {
public:
    KroFake()
    {
        cls = class_new("krovel_fake", nullptr, nullptr, sizeof(object), nullptr, 0);
        const char *sels[] = {"exp_kro_object_method",         "exp_kro_object_getmethod",
                              "exp_kro_object_findregistered", "exp_tyx_kro_obex_kroob_get",
                              "exp_tyx_kro_method_is_attr",    "exp_tyx_kro_obex_attrlist_get",
                              "exp_kro_mop_ioproc_tosym",      "exp_tyx_kro_classex_get",
                              "exp_tyx_defer_method",          "exp_tyx_kro_usurp_method"};
        for (const char *s : sels) {
            // Each selector gets the function that answers null, and then the two that the tests
            // rely on get working ones.
            method m = TYX_METHOD(fake_nothing);
            if (!std::strcmp(s, "exp_kro_object_method"))
                m = TYX_METHOD(fake_method);
            if (!std::strcmp(s, "exp_kro_object_findregistered"))
                m = TYX_METHOD(fake_findregistered);
            class_addmethod(cls, m, s, A_CANT, 0);
        }
        bridge = static_cast<object *>(object_alloc(cls));
        gensym("krovel")->s_thing = bridge;
    }
    ~KroFake()
    {
        // The symbol is cleared before the object is freed, so that nothing can find it half gone
        // and later tests see no extension. The object then goes before its class, which it still
        // needs while it is freed.
        gensym("krovel")->s_thing = nullptr;
        g_matrices.clear();
        object_free(bridge);
        class_free(cls);
    }
    mclass *cls;
    object *bridge;
};

} // namespace

TEST_F(SketchTest, NamedMatricesExchangePixels)
{
    KroFake kro;
    fake_matrix m;
    m.shape(3, 2);
    // Cells: alpha, red, green, blue.
    for (int i = 0; i < 6; i++) {
        // Red holds the number of the cell, counted along the rows, and so tells the cells apart.
        // The pixel at 2, 1 is cell 1 * 3 + 2 = 5.
        m.data[4 * i] = 200;
        m.data[4 * i + 1] = static_cast<unsigned char>(i);
        m.data[4 * i + 2] = 50;
        m.data[4 * i + 3] = 60;
    }
    m.locked = 0;
    g_matrices[gensym("frames")] = &m;

    void *x = make("sketch_image");
    send(x, "fromnamedmatrix", {S("frames")});
    EXPECT_EQ(size_of(x), std::make_pair(3, 2));
    // The matrix has alpha first and the picture blue first, so the four bytes come out in reverse
    // order.
    EXPECT_EQ(pixel(native(x), 2, 1), (bgra{60, 50, 5, 200}));
    // The lock taken for reading has been given back.
    EXPECT_EQ(m.locked, 0);

    send(x, "setpixel", {L(0), L(0), F(1), F(0), F(0), F(1)});
    fake_matrix out;
    // The target starts at 1 by 1, so the 3 by 2 found later can come only from the message.
    out.shape(1, 1);
    g_matrices[gensym("out")] = &out;
    send(x, "tonamedmatrix", {S("out")});
    ASSERT_EQ(out.info.dim[0], 3);
    ASSERT_EQ(out.info.dim[1], 2);
    EXPECT_EQ(std::vector<unsigned char>(out.data.begin(), out.data.begin() + 8),
              (std::vector<unsigned char>{255, 255, 0, 0, 200, 1, 50, 60}));
    // The info is read a second time, under the lock, after the size was requested, because a
    // matrix may settle on another size. The data is fetched only while locked, and the last
    // "lock" restores the former state.
    EXPECT_EQ(out.calls, (std::vector<std::string>{"getinfo", "setinfo", "lock", "getinfo",
                                                   "getdata", "lock"}));

    // A matrix that does not take the size is written only as far as it goes.
    fake_matrix small;
    small.shape(1, 1);
    small.max_side = 2;
    g_matrices[gensym("small")] = &small;
    send(x, "tonamedmatrix", {S("small")});
    // The request for 3 by 2 is cut to 2 by 2, which makes 16 bytes with four planes. Writing rows
    // of the picture's own width would run past them.
    EXPECT_EQ(small.data.size(), 16u);
    EXPECT_EQ(small.data[0], 255);

    // Not four planes of bytes, or no such name: nothing changes.
    fake_matrix floats;
    floats.shape(2, 2, 4, "float32");
    g_matrices[gensym("floats")] = &floats;
    send(x, "fromnamedmatrix", {S("floats")});
    send(x, "fromnamedmatrix", {S("nosuch")});
    send(x, "fromnamedmatrix", {});
    EXPECT_EQ(size_of(x), std::make_pair(3, 2));
    // A refused matrix must not stay locked either.
    EXPECT_EQ(floats.locked, 0);
    object_free(x);
}

TEST_F(SketchTest, WithoutTheVideoExtensionNamedMatricesDoNothing)
{
    void *x = make("sketch_image", {L(2), L(2)});
    // No KroFake lives in this test, so there is nothing under the symbol "krovel" to ask.
    send(x, "fromnamedmatrix", {S("frames")});
    send(x, "tonamedmatrix", {S("frames")});
    EXPECT_EQ(size_of(x), std::make_pair(2, 2));
    EXPECT_EQ(rows(), std::vector<Row>{});
    object_free(x);
}
