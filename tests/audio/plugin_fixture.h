// The shipped plug-in bundles and the audio framework's test bundles, copied
// into a searched folder and loaded through the real loader by name, with
// both frameworks handed over; graphs of their objects rendered offline.
#pragma once

#include "files/loader_fixture.h"

#include <dlfcn.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include "handover/handover_internal.h"
#include "support/atoms.h"
#include "tyx/dspx.h"
#include "tyx/inout.h"

namespace plugin_test {

// The audio framework's offline interface, reached through the loaded
// framework as a plug-in's calls are.
template <typename F> F dspx_fn(const char *name)
{
    void *f = dlsym(handover_audioframework(), name);
    if (!f)
        ADD_FAILURE() << "the audio framework has no " << name;
    return reinterpret_cast<F>(f);
}
#define DSPX(name) plugin_test::dspx_fn<decltype(&::name)>(#name)

constexpr double k_sr = 44100;
constexpr int32_t k_vs = 64;
constexpr int32_t k_vectors = 20;
constexpr int32_t k_samples = k_vs * k_vectors;

class PluginTest : public loader_test::LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        ASSERT_TRUE(handover_load(TYX_TEST_FRAMEWORK));
        ASSERT_TRUE(handover_loadaudio(TYX_TEST_AUDIO_FRAMEWORK));
        namespace fs = std::filesystem;
        for (const char *b : {"cycle~", "drisk~", "pink~", "minimum~", "wendle~", "plenk",
                              "universal", "buffer~", "tyxramp~", "tyxgain~"})
            fs::copy(fs::path(TYX_TEST_SIGNAL_BUNDLES) / (std::string(b) + ".tyo"),
                     fs::path(dir / "lib") / (std::string(b) + ".tyo"),
                     fs::copy_options::recursive);
        console_takerows();
    }
    void TearDown() override
    {
        for (void *x : made)
            object_free(x);
        if (graph)
            DSPX(dspx_graph_free)(graph);
        LoaderTest::TearDown();
    }
    // An object of the class made by name in "box" (the loader finds its
    // bundle), freed at the end of the test.
    void *make(const char *cls, std::initializer_list<atom> args = {})
    {
        std::vector<atom> a(args);
        void *x = object_new_typed(gensym("box"), gensym(cls), t_atom_long(a.size()), a.data());
        EXPECT_NE(x, nullptr) << cls;
        if (x)
            made.push_back(x);
        return x;
    }
    // Not freed at the end (the test frees it).
    void *make_own(const char *cls, std::initializer_list<atom> args = {})
    {
        void *x = make(cls, args);
        made.pop_back();
        return x;
    }
    // A constant signal: a ramp of step 0 from the value.
    void *constant(float v)
    {
        void *r = make("tyxramp~", {tyxtest::F(0.0f)});
        send(r, 1, v);
        return r;
    }
    static void send(void *x, int32_t inlet, float v)
    {
        atom a = tyxtest::F(v);
        typedmess(inlet ? inlet_nth(x, inlet) : x, gensym("float"), 1, &a);
    }
    static void message(void *x, const char *sel, std::initializer_list<atom> args = {})
    {
        std::vector<atom> a(args);
        typedmess(x, gensym(sel), int16_t(a.size()), a.data());
    }
    // A graph of the objects, the cords (source, outlet, destination, inlet)
    // and captures of the outlets, compiled.
    struct cord {
        void *src;
        int32_t outlet;
        void *dst;
        int32_t inlet;
    };
    void build(std::initializer_list<void *> objects, std::initializer_list<cord> cords,
               std::initializer_list<std::pair<void *, int32_t>> captures)
    {
        if (graph)
            DSPX(dspx_graph_free)(graph);
        graph = DSPX(dspx_graph_new)(k_sr, k_vs);
        for (void *x : objects)
            DSPX(dspx_graph_add)(graph, x);
        for (const cord &c : cords)
            DSPX(dspx_graph_connect)(graph, c.src, c.outlet, c.dst, c.inlet);
        for (auto &[x, o] : captures)
            DSPX(dspx_capture)(graph, x, o);
        ASSERT_EQ(DSPX(dspx_compile)(graph), 0);
    }
    void run(int32_t vectors = k_vectors) { DSPX(dspx_run)(graph, vectors); }
    std::vector<float> captured(void *x, int32_t outlet = 0)
    {
        int32_t n = 0;
        const float *v = DSPX(dspx_captured)(graph, x, outlet, &n);
        return v ? std::vector<float>(v, v + n) : std::vector<float>();
    }
    static std::vector<std::string> errors() { return tyxtest::row_texts(tyxtest::ERROR); }
    static std::vector<std::string> posts() { return tyxtest::row_texts(tyxtest::POST); }

    dspx_graph *graph = nullptr;
    std::vector<void *> made;
};

// The samples f(k) for k = 0 .. count - 1.
template <typename F> std::vector<float> samples(F f, int32_t count = k_samples)
{
    std::vector<float> v(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; k++)
        v[size_t(k)] = f(k);
    return v;
}

// The largest difference between two sample lists of one length.
inline double max_difference(const std::vector<float> &a, const std::vector<float> &b)
{
    if (a.size() != b.size())
        return 1e30;
    double m = 0;
    for (size_t i = 0; i < a.size(); i++)
        m = std::max(m, std::abs(double(a[i]) - double(b[i])));
    return m;
}

} // namespace plugin_test
