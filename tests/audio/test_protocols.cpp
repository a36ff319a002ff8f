// What the seven classes answer the application's protocol calls with (the
// assistance texts, plenk's stored-value inlets), drisk~'s analysis of a
// buffer, universal made outside any patcher, and cycle~'s negative offset
// from its creation arguments.
#include "plugin_fixture.h"

#include <cstring>

#include "buffer_double.h"

using namespace plugin_test;
using tyxtest::F;
using tyxtest::L;
using tyxtest::S;

namespace {

class Protocols : public PluginTest {
protected:
    // The class writes its text into a buffer owned by this helper, which returns it as a string.
    // In the rows below, kind 1 asks about an inlet and kind 2 about an outlet, both counted from
    // 0.
    std::string assist(void *x, t_atom_long kind, t_atom_long index)
    {
        // Starts empty, so a class that writes nothing for an index matches the rows that expect
        // "", such as cycle~'s inlet 2, one past the two it names.
        char text[512] = "";
        object_method(x, gensym("assist"), nullptr, intptr_t(kind), intptr_t(index), text);
        return text;
    }
};

} // namespace

TEST_F(Protocols, EachClassNamesItsInletsAndOutlets)
{
    struct row {
        const char *cls;
        t_atom_long kind, index;
        const char *text;
    };
    const row rows[] = {
        {"cycle~", 1, 0, "(signal/float) Frequency"},
        {"cycle~", 1, 1, "(signal/float) Phase (0-1)"},
        {"cycle~", 2, 0, "(signal) Output"},
        {"cycle~", 1, 2, ""},
        {"drisk~", 1, 0, "(signal) index"},
        {"drisk~", 1, 1, "(signal) pitch"},
        {"drisk~", 2, 0, ""},
        {"pink~", 1, 0, "(signal) Ignore This Inlet"},
        {"pink~", 2, 0, "(signal) The Noise"},
        {"minimum~", 1, 0, "(Signal) Signal to be compared with Right Inlet"},
        {"minimum~", 1, 1, "(Signal) Signal to be compared with Left Inlet"},
        {"minimum~", 2, 0, "(Signal) Minimum of Left and Right Signals"},
        {"wendle~", 1, 0, "(signal) incr"},
        {"wendle~", 1, 1, "(int/float) min"},
        {"wendle~", 1, 2, "(int/float) max"},
        {"wendle~", 2, 0, "(signal) count"},
        {"plenk", 1, 0, "Input to be scaled"},
        {"plenk", 1, 4, "Output Maximum"},
        {"plenk", 2, 0, "Scaled Output"},
        {"universal", 1, 0, "Class Name and Message"},
        {"universal", 2, 0, ""},
    };
    for (const row &r : rows) {
        // Only drisk~ is made with an argument, a buffer name. This test creates no buffer called
        // b, so the texts have to come without one.
        void *x = make(r.cls, r.cls == std::string("drisk~") ? std::initializer_list<atom>{S("b")}
                                                             : std::initializer_list<atom>{});
        ASSERT_NE(x, nullptr) << r.cls;
        EXPECT_EQ(assist(x, r.kind, r.index), r.text) << r.cls << " " << r.kind << " " << r.index;
    }
    // plenk's four right inlets only store their number.
    void *p = make("plenk");
    for (t_atom_long i = 0; i < 5; i++) {
        // Cleared for each inlet, so a 1 left by the previous call cannot be mistaken for this
        // inlet's answer.
        char flag = 0;
        object_method(p, gensym("inletinfo"), nullptr, intptr_t(i), &flag);
        EXPECT_EQ(flag, i ? 1 : 0) << "inlet " << i;
    }
}

TEST_F(Protocols, AnalyzePostsTheBuffersPeaksAndZeroCrossings)
{
    // Each xing row gives a frame and the three samples ending there: frame 2 closes 0.5 0.5 -0.5,
    // frame 4 closes -0.5 -0.5 0.2. The step down from 0.2 to -0.1 at frame 5 gets no xing row of
    // its own.
    const float s[] = {0.5f, 0.5f, -0.5f, -0.5f, 0.2f, -0.1f};
    auto *b = tyxtest::buffer_double_new("peaks", 6, 1, [&](int32_t f, int32_t) { return s[f]; });
    made.push_back(b);
    void *d = make("drisk~", {S("peaks")});
    // This message is what binds the buffer for analyze. The second object below has the same
    // creation argument but no "set", and it posts nothing.
    message(d, "set", {S("peaks")});
    // Takes away the rows said so far, so that the comparison sees only what analyze posts.
    console_takerows();
    message(d, "analyze");
    EXPECT_EQ(posts(),
              (std::vector<std::string>{"peak: 0 [0.5]", "xing: 2 [0.5 0.5 -0.5]",
                                        "new slow xing = -0.25", "new fast xing = -0.25",
                                        "xing: 4 [-0.5 -0.5 0.2]", "new slow xing = -0.1"}));
    // Without a bound buffer, nothing.
    void *unbound = make("drisk~", {S("peaks")});
    console_takerows();
    message(unbound, "analyze");
    EXPECT_EQ(tyxtest::row_texts(), std::vector<std::string>{});
}

TEST_F(Protocols, AUniversalMadeOutsideAPatcherReachesNoBox)
{
    void *u = make("universal", {L(1)});
    void *plenk = make("plenk", {L(0), L(1), L(0), L(1)});
    ASSERT_TRUE(u && plenk);
    console_takerows();
    // The two forms of a broadcast, with the class name as the message and with the class name as
    // the first argument of "send". Each one adds its own identical row to the expected list.
    message(u, "plenk", {F(0.5f)});
    message(u, "send", {S("plenk"), F(0.5f)});
    // The kernel's report of a call on no object, once a broadcast, is all
    // that happens.
    EXPECT_EQ(tyxtest::row_texts(),
              (std::vector<std::string>{"method iterate called on invalid object",
                                        "method iterate called on invalid object"}));
}

TEST_F(Protocols, ANegativeOffsetFromTheArgumentsReadsZerosBeforeTheBuffer)
{
    // Frame f holds f + 1, so no frame holds 0 and a zero in the output can only come from outside
    // the buffer. At sample 10 the table reaches frame 0 and gives 1; at sample 63, the last one
    // rendered, it gives 54.
    auto *b = tyxtest::buffer_double_new("early", 600, 1,
                                         [](int32_t f, int32_t) { return float(f + 1); });
    made.push_back(b);
    // One table point a sample from frame -10: ten zeros, then frames 0 on.
    void *c = make("cycle~", {S("early"), F(float(k_sr / 512)), F(0.0f), L(-10)});
    build({c}, {}, {{c, 0}});
    run(1);
    EXPECT_EQ(captured(c),
              samples([](int32_t k) { return k < 10 ? 0.0f : float(k - 10 + 1); }, k_vs));
}
