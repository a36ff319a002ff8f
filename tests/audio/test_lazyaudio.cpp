// The audio framework loaded when first needed: a launch that found it
// leaves it unloaded, with the class "dsp" waiting in "nobox", a stand-in
// bound to "dsp" and the pre-process registrations kept; the first signal
// bundle the real loader opens, the first message to "dsp" or the first
// lookup of its class loads it, the one copy, and the stand-ins give way.
#include "files/loader_fixture.h"

#include <dlfcn.h>
#include <elf.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "handover/bundleneeds_internal.h"
#include "handover/handover_internal.h"
#include "kernel/objects/classes_internal.h"
#include "support/atoms.h"
#include "tyx/dspx.h"
#include "tyx/memory.h"

namespace {

namespace fs = std::filesystem;

const char *const k_soname = "libTyxAudioAPI.so.1";

// A bundle stays loaded for the process, and the framework it links with
// it: a test that needs a process where the framework never loaded runs
// again alone in a child of its own when an earlier test loaded it.
bool resident() { return dlopen(k_soname, RTLD_NOW | RTLD_NOLOAD) != nullptr; }

bool passes_in_child()
{
    char self[4096];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return false;
    self[n] = 0;
    const auto *info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string command = "env -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX '" + std::string(self) +
                          "' --gtest_filter=" + info->test_suite_name() + "." + info->name() +
                          " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

#define IN_A_FRESH_PROCESS()                                                                       \
    do {                                                                                           \
        if (resident()) {                                                                          \
            EXPECT_TRUE(passes_in_child());                                                        \
            return;                                                                                \
        }                                                                                          \
    } while (0)

std::vector<symbol *> nobox_names()
{
    t_atom_long n = 0;
    symbol **names = nullptr;
    class_namespace_getclassnames(gensym("nobox"), &n, &names);
    std::vector<symbol *> v(names, names + (names ? n : 0));
    if (names)
        sysmem_freeptr(names);
    return v;
}

class LazyAudio : public loader_test::LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        // As the application's start finds it: the bundle's Frameworks folder.
        fs::path frameworks = fs::path(TYX_TEST_FRAMEWORK).parent_path().parent_path();
        handover_setsearchfolders(frameworks.string(), "");
        machoglue_init();
        handover_dspinit(); // the start-up step, now with the framework found
    }
    void TearDown() override
    {
        for (void *x : made)
            object_free(x);
        LoaderTest::TearDown();
    }
    // A shipped bundle copied into the searched folder.
    void bundle(const char *name, const std::string &under = "")
    {
        fs::path to = fs::path(dir / "lib") / under;
        fs::create_directories(to);
        fs::copy(fs::path(TYX_TEST_SIGNAL_BUNDLES) / (std::string(name) + ".tyo"),
                 to / (std::string(name) + ".tyo"), fs::copy_options::recursive);
    }
    void *make(const char *cls)
    {
        void *x = object_new_typed(gensym("box"), gensym(cls), 0, nullptr);
        if (x)
            made.push_back(x);
        return x;
    }
    static bool waits()
    {
        auto names = nobox_names();
        return !handover_audioloaded() &&
               std::find(names.begin(), names.end(), gensym("dsp")) != names.end();
    }
    std::vector<void *> made;
};

// A launch with no signal object: nothing loaded, "dsp" listed and bound.
// The first signal bundle opened through the loader finds the framework
// loaded: its own search (its run path reaches a second copy here) never
// runs, and the class and object the framework makes replace the stand-ins.
// A bundle that does not link the framework leaves it unloaded.
TEST_F(LazyAudio, TheFirstSignalBundleFindsTheApplicationsCopyLoaded)
{
    IN_A_FRESH_PROCESS();
    ASSERT_TRUE(waits());
    object *standin = gensym("dsp")->s_thing;
    ASSERT_NE(standin, nullptr);
    int32_t pending = tyx::classes::pending_count();

    bundle("plenk");
    ASSERT_NE(make("plenk"), nullptr);
    EXPECT_TRUE(waits()) << "plenk does not link the audio framework";

    // The bundle's run path ($ORIGIN and five folders up) holds copies of
    // both frameworks, as a bundle built against another install would.
    bundle("cycle~", "x");
    add("lib/x");
    const std::pair<const char *, const char *> copies[] = {{TYX_TEST_FRAMEWORK, "libTyxAPI.so.1"},
                                                            {TYX_TEST_AUDIO_FRAMEWORK, k_soname}};
    for (auto [path, soname] : copies) {
        fs::path from(path);
        fs::path to = fs::path(dir.path()) / "Frameworks" / from.parent_path().filename();
        fs::create_directories(to);
        fs::copy_file(from, to / soname);
    }
    void *osc = make("cycle~");
    ASSERT_NE(osc, nullptr) << testing::PrintToString(tyxtest::row_texts());
    ASSERT_TRUE(handover_audioloaded());
    EXPECT_EQ(dlopen(k_soname, RTLD_NOW | RTLD_NOLOAD), handover_audioframework());
    std::string second = dir.path() + "/Frameworks/TyxAudioAPI.framework/" + k_soname;
    EXPECT_EQ(dlopen(second.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr) << "a second copy loaded";

    EXPECT_LT(tyx::classes::pending_count(), pending);
    mclass *dsp = class_getifloaded(gensym("nobox"), gensym("dsp"));
    ASSERT_NE(dsp, nullptr);
    object *bound = gensym("dsp")->s_thing;
    ASSERT_NE(bound, nullptr);
    EXPECT_NE(bound, standin);
    EXPECT_EQ(object_class(bound), dsp);
}

// Each trigger loads it alone, in a process of its own: a message to the
// stand-in reaches the framework's object; a lookup of the class makes it.
TEST_F(LazyAudio, AMessageToDspLoadsTheFrameworkAndReachesItsObject)
{
    IN_A_FRESH_PROCESS();
    ASSERT_TRUE(waits());
    console_takerows();
    typedmess(gensym("dsp")->s_thing, gensym("status"), 0, nullptr);
    EXPECT_TRUE(handover_audioloaded());
    EXPECT_EQ(tyxtest::row_texts(tyxtest::POST), std::vector<std::string>{"dsp: off"});
    EXPECT_NE(class_getifloaded(gensym("nobox"), gensym("dsp")), nullptr);
}

TEST_F(LazyAudio, ALookupOfTheClassLoadsTheFramework)
{
    IN_A_FRESH_PROCESS();
    ASSERT_TRUE(waits());
    mclass *c = class_findbyname(gensym("nobox"), gensym("dsp"));
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(handover_audioloaded());
    ASSERT_NE(gensym("dsp")->s_thing, nullptr);
    EXPECT_EQ(object_class(gensym("dsp")->s_thing), c);
}

struct preprocess_seen {
    std::atomic<int> calls{0};
};

void preprocess_count(void *arg) { static_cast<preprocess_seen *>(arg)->calls++; }

// A registration made before the load (as the transports make theirs at
// start-up) runs once a vector once the framework is up, counted once.
TEST_F(LazyAudio, ARegistrationMadeBeforeTheLoadRunsOnceAVector)
{
    IN_A_FRESH_PROCESS();
    ASSERT_TRUE(waits());
    auto thing = [] {
        object *published = gensym("dsp_setpreprocess")->s_thing;
        return reinterpret_cast<void (*)(void (*)(void *), void *)>(
            reinterpret_cast<void *>(published));
    };
    ASSERT_NE(thing(), nullptr);
    preprocess_seen seen;
    thing()(preprocess_count, &seen);
    thing()(preprocess_count, &seen);
    EXPECT_FALSE(handover_audioloaded()) << "registering loads nothing";

    bundle("tyxramp~");
    void *ramp = make("tyxramp~"); // the bundle loads the framework
    ASSERT_NE(ramp, nullptr);
    void *fw = handover_audioframework();
    ASSERT_NE(fw, nullptr);
    EXPECT_NE(reinterpret_cast<void *>(thing()), reinterpret_cast<void *>(&handover_setpreprocess));
    auto fn = [fw](const char *name) { return dlsym(fw, name); };
#define LAZY_DSPX(name) reinterpret_cast<decltype(&name)>(fn(#name))
    dspx_graph *g = LAZY_DSPX(dspx_graph_new)(44100, 64);
    ASSERT_NE(g, nullptr);
    LAZY_DSPX(dspx_graph_add)(g, ramp);
    LAZY_DSPX(dspx_capture)(g, ramp, 0);
    ASSERT_EQ(LAZY_DSPX(dspx_compile)(g), 0);
    ASSERT_EQ(LAZY_DSPX(dspx_realtime_startclock)(g), 0);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen.calls.load() < 3 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    LAZY_DSPX(dspx_realtime_stop)(g);
    int32_t n = 0;
    LAZY_DSPX(dspx_captured)(g, ramp, 0, &n);
    EXPECT_GE(seen.calls.load(), 3);
    EXPECT_EQ(seen.calls.load(), n / 64) << "once a vector, registered once";
    LAZY_DSPX(dspx_graph_free)(g);
#undef LAZY_DSPX
}

// A start, a signal object, a shut-down, a start again: the framework found
// again waits again, and loads again for the next signal object.
TEST_F(LazyAudio, TheSystemStartsAgainAfterASignalObjectAndWaitsAgain)
{
    bundle("cycle~");
    ASSERT_NE(make("cycle~"), nullptr);
    ASSERT_TRUE(handover_audioloaded());
    for (void *x : made)
        object_free(x);
    made.clear();
    tyx_test_shutdown();
    EXPECT_FALSE(handover_audioloaded());
    EXPECT_EQ(gensym("dsp")->s_thing, nullptr);
    EXPECT_EQ(gensym("dsp_setpreprocess")->s_thing, nullptr);
    tyx_test_start();
    fs::path frameworks = fs::path(TYX_TEST_FRAMEWORK).parent_path().parent_path();
    handover_setsearchfolders(frameworks.string(), "");
    machoglue_init();
    handover_dspinit();
    EXPECT_TRUE(waits());
    lib = add("lib");
    tyx::files::path_setslowsearch(true);
    ASSERT_NE(make("cycle~"), nullptr);
    EXPECT_TRUE(handover_audioloaded());
    EXPECT_NE(class_getifloaded(gensym("nobox"), gensym("dsp")), nullptr);
}

// A bundle's needed libraries are read from its file: what it links is
// listed, what it does not is not, and a file cut short, of another class or
// byte order, or no ELF file at all lists nothing.
TEST(BundleNeeds, AnExecutableListsWhatItLinksAndAMalformedOneNothing)
{
    using tyx::handover::elf_file_needs;
    using tyx::handover::elf_image_needs;
    const std::string bundles = TYX_TEST_SIGNAL_BUNDLES;
    const std::string cycle = bundles + "/cycle~.tyo/Contents/Linux/cycle~.so";
    const std::string plenk = bundles + "/plenk.tyo/Contents/Linux/plenk.so";
    EXPECT_TRUE(elf_file_needs(cycle.c_str(), k_soname));
    EXPECT_TRUE(elf_file_needs(cycle.c_str(), "libTyxAPI.so.1"));
    EXPECT_FALSE(elf_file_needs(cycle.c_str(), "libTyxAudioAPI.so"));
    EXPECT_FALSE(elf_file_needs(plenk.c_str(), k_soname));
    EXPECT_TRUE(elf_file_needs(plenk.c_str(), "libTyxAPI.so.1"));
    EXPECT_FALSE(elf_file_needs("/nonexistent/cycle~.so", k_soname));
    EXPECT_FALSE(elf_file_needs(bundles.c_str(), k_soname)); // a folder
    EXPECT_FALSE(elf_file_needs(nullptr, k_soname));

    std::ifstream in(cycle, std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(image.size(), 4096u);
    EXPECT_TRUE(elf_image_needs(image.data(), image.size(), k_soname));
    const struct {
        const char *what;
        size_t size;
        size_t at;
        uint8_t value;
    } broken[] = {
        {"the header alone", 64, 0, 0x7f},
        {"cut in the program headers", 100, 0, 0x7f},
        {"cut before the string table", 1024, 0, 0x7f},
        {"not ELF", image.size(), 1, 'X'},
        {"32-bit", image.size(), 4, 1},
        {"big-endian", image.size(), 5, 2},
        {"no program headers", image.size(), 56, 0},
    };
    for (const auto &b : broken) {
        SCOPED_TRACE(b.what);
        std::vector<uint8_t> copy(image.begin(), image.begin() + long(b.size));
        copy[b.at] = b.value;
        if (b.at == 56)
            copy[57] = 0;
        EXPECT_FALSE(elf_image_needs(copy.data(), copy.size(), k_soname));
    }
    EXPECT_FALSE(elf_image_needs(nullptr, 0, k_soname));

    // A dynamic segment too small for one entry lists nothing.
    std::vector<uint8_t> copy = image;
    Elf64_Ehdr eh;
    std::memcpy(&eh, copy.data(), sizeof eh);
    bool cut = false;
    for (int i = 0; i < eh.e_phnum; i++) {
        Elf64_Phdr ph;
        uint8_t *at = copy.data() + eh.e_phoff + size_t(i) * sizeof ph;
        std::memcpy(&ph, at, sizeof ph);
        if (ph.p_type == PT_DYNAMIC) {
            ph.p_filesz = sizeof(Elf64_Dyn) - 1;
            std::memcpy(at, &ph, sizeof ph);
            cut = true;
        }
    }
    ASSERT_TRUE(cut);
    EXPECT_FALSE(elf_image_needs(copy.data(), copy.size(), k_soname));
}

} // namespace
