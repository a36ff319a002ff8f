// The fixture of the signal-chain tests: the system started with both
// frameworks handed over and the project's signal bundles and patcher files
// beside the loader's library folder; the audio framework's calls reached
// through the loaded framework, as a plug-in's calls are.
#pragma once

#include "files/loader_fixture.h"

#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <filesystem>
#include <string>
#include <vector>

#include "handover/handover_internal.h"
#include "sched/clocks_internal.h"
#include "support/atoms.h"
#include "tyx/dspx.h"
#include "tyx/clocks.h"
#include "tyx/inout.h"

namespace signalchain_test {

using namespace loader_test;
using tyxtest::ERROR;
using tyxtest::POST;
namespace fs = std::filesystem;


// The audio framework's offline interface, reached through the loaded
// framework as a plug-in's calls are.
template <typename F> F dspx_fn(const char *name)
{
    void *f = dlsym(handover_audioframework(), name);
    if (!f)
        ADD_FAILURE() << "the audio framework has no " << name;
    return reinterpret_cast<F>(f);
}
#define DSPX(name) dspx_fn<decltype(&::name)>(#name)

constexpr double k_sr = 44100;
constexpr int32_t k_vs = 64;
constexpr int32_t k_vectors = 20;
constexpr int32_t k_samples = k_vs * k_vectors;

class SignalChain : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        ASSERT_TRUE(handover_load(TYX_TEST_FRAMEWORK));
        ASSERT_TRUE(handover_loadaudio(TYX_TEST_AUDIO_FRAMEWORK));
        handover_dspinit();
        for (const char *b : {"tyxgain~.tyo", "tyxramp~.tyo"})
            fs::copy(fs::path(TYX_TEST_SIGNAL_BUNDLES) / b, fs::path(dir / "lib") / b,
                     fs::copy_options::recursive);
        for (const auto &f : fs::directory_iterator(TYX_AUDIO_TEST_DATA))
            fs::copy(f.path(), dir / "lib" / f.path().filename());
        console_takerows();
    }
    void TearDown() override
    {
        DSPX(dspx_graph_free)(graph);
        LoaderTest::TearDown();
    }
    // The object of the patcher's box i, the box whose id is "obj-<i + 1>".
    static void *box(void *p, int i)
    {
        symbol *id = gensym(("obj-" + std::to_string(i + 1)).c_str());
        auto *jp = static_cast<t_jpatcher *>(p);
        for (t_atom_long k = 0; t_jbox *b = jpatcher_getnthobject(jp, k); k++)
            if (jbox_get_id(b) == id)
                return b->b_object;
        return nullptr;
    }
    std::vector<float> captured(void *x, int32_t outlet = 0)
    {
        int32_t n = 0;
        const float *v = DSPX(dspx_captured)(graph, x, outlet, &n);
        return v ? std::vector<float>(v, v + n) : std::vector<float>();
    }
    static std::vector<std::string> errors() { return tyxtest::row_texts(ERROR); }
    static std::vector<std::string> posts() { return tyxtest::row_texts(POST); }
    dspx_graph *graph = nullptr;
};

} // namespace signalchain_test
