// The hand-over: what a framework receives and in which order, where the
// framework is found, and a plug-in bundle reaching the application through
// the real framework.
#include "handover/handover_internal.h"
#include "handover/setters_internal.h"
#include "platform/appbundle.h"
#include "sched/clocks_internal.h"
#include "sched/systimer_internal.h"
#include "support/console.h"
#include "support/scratchdir.h"
#include "support/start.h"
#include "tyx/clocks.h"
#include "tyx/handover.h"
#include "tyx/jbox.h"
#include "tyx/install.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/systimer.h"
#include "tyx/tick.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One entry of the fake framework's own log: the name it recorded and the address it was given
// with it. The log's first entry is the text "abi_set 1", so not each name is an interface
// function.
struct fake_call {
    std::string name;
    void *addr;
};

// Reads the log through dlsym, as the test program is not linked against the fake. A library
// without the three log functions, such as the real framework, yields an empty vector. The names
// are copied into strings, so the result can still be compared after the framework is closed.
std::vector<fake_call> fake_calls(void *fw)
{
    auto count = reinterpret_cast<int (*)()>(dlsym(fw, "fake_count"));
    auto name = reinterpret_cast<const char *(*)(int)>(dlsym(fw, "fake_name"));
    auto addr = reinterpret_cast<void *(*)(int)>(dlsym(fw, "fake_addr"));
    std::vector<fake_call> out;
    if (!count || !name || !addr)
        return out;
    for (int i = 0; i < count(); i++)
        out.push_back({name(i), addr(i)});
    return out;
}

// Searches the groups in table order and returns the first match. Null has two meanings here: the
// name is not listed, or it is listed and the application has no function for it. Where the
// difference matters, use table_entry.
void *table_address(const char *name)
{
    for (const auto &g : handover_groups)
        for (int k = 0; k < g.count; k++)
            if (std::string(g.entries[k].name) == name)
                return reinterpret_cast<void *>(g.entries[k].fn);
    return nullptr;
}

// The setters the fake framework has, in the order of the interface list.
const char *const k_fake_setters[] = {"outlet_int", "gensym",       "post",
                                      "error",      "clock_new",    "clock_gettime",
                                      "serialno",   "linklist_new", "appbuilder_register",
                                      "hosk_idle",  "jbox_new",     "object_inspect"};

// The expectation is worked out from the hand-over table instead of being written down, so it
// grows by itself when the application gains one of these functions. A setter whose function is
// absent from the application is left out, since the fake should not be called for it.
std::vector<std::string> expected_fake_calls()
{
    std::vector<std::string> names = {"abi_set 1"};
    for (const char *n : k_fake_setters)
        if (table_address(n))
            names.push_back(n);
    return names;
}

// Returns the row itself, so that a caller can tell an unlisted name (null) from a listed one the
// application does not define (a row whose fn is null).
const handover_entry *table_entry(const char *name)
{
    for (const auto &g : handover_groups)
        for (int k = 0; k < g.count; k++)
            if (std::string(g.entries[k].name) == name)
                return &g.entries[k];
    return nullptr;
}

// Where the framework's function of that name forwards to: each one is a single
// "jmp *slot(%rip)", so its slot lies at the jump's end plus its displacement.
void *forwarded_to(void *fw, const char *name)
{
    auto code = static_cast<const unsigned char *>(dlsym(fw, name));
    // ff 25 is the x86-64 encoding of a jump through a slot addressed relative to the next
    // instruction. Any other code gives null, which the callers treat as a function that does not
    // forward.
    if (!code || code[0] != 0xff || code[1] != 0x25)
        return nullptr;
    int32_t disp;
    // The displacement is a signed 32-bit number right after the two opcode bytes. It is copied
    // out because nothing guarantees its alignment.
    std::memcpy(&disp, code + 2, sizeof disp);
    void *target;
    // The jump is 6 bytes long, two of opcode and four of displacement. With code at 0x1000 and
    // disp 0x2ffa the slot lies at 0x1000 + 6 + 0x2ffa = 0x4000. The slot is read at the time of
    // the call, so the answer changes once a setter has stored another address.
    std::memcpy(&target, code + 6 + disp, sizeof target);
    return target;
}

// The functions the shipped plug-in bundles call through the framework.
const char *const k_bundle_functions[] = {"setup",
                                          "addmess",
                                          "addbang",
                                          "addint",
                                          "addfloat",
                                          "addftx",
                                          "newobject",
                                          "freeobject",
                                          "gensym",
                                          "post",
                                          "error",
                                          "floatin",
                                          "outlet_new",
                                          "outlet_float",
                                          "outlet_list",
                                          "defer",
                                          "evnum_get",
                                          "typedmess",
                                          "getfn",
                                          "proxy_new",
                                          "proxy_getinlet",
                                          "sysmem_newptrclear",
                                          "sysmem_freeptr",
                                          "class_new",
                                          "class_register",
                                          "class_addmethod",
                                          "object_alloc",
                                          "object_method",
                                          "object_classname",
                                          "atom_dynamic_start",
                                          "atom_dynamic_end",
                                          "atom_setfloat",
                                          "atom_getlong",
                                          "atom_getfloat",
                                          "hashtab_lookup",
                                          "common_symbols_gettable",
                                          "class_extra_lookup",
                                          "object_addattr_parse",
                                          "atom_gettype",
                                          "dictionary_new",
                                          "object_free",
                                          "object_attr_getlong"};

// A framework folder in tmp/sub whose executable is the given library.
std::string framework(const ScratchDir &tmp, const std::string &sub, const char *library)
{
    fs::path fw = fs::path(tmp / sub) / HANDOVER_FRAMEWORK;
    fs::create_directories(fw);
    // A relative link target would be looked up from the framework folder, not from the working
    // directory, so library has to be an absolute path.
    fs::create_symlink(library, fw / HANDOVER_EXECUTABLE);
    // The folder is returned, not the executable in it, because that is what machoglue_get answers
    // with and is compared against.
    return fw.string();
}

} // namespace

TEST(Handover, FrameworkGetsAbiSetFirstThenEachSetterItHasInListOrder)
{
    // Loading by path leaves the folder search out of this test; the search has tests of its own
    // below.
    ASSERT_TRUE(handover_load(TYX_TEST_FAKE_FRAMEWORK));
    std::vector<fake_call> calls = fake_calls(handover_framework());
    std::vector<std::string> names;
    for (const auto &c : calls)
        names.push_back(c.name);
    // Comparing whole vectors catches a wrong order, a missing setter, an extra one and a repeated
    // one in a single check.
    EXPECT_EQ(names, expected_fake_calls());

    // Order no longer matters from here on, so the addresses are looked up by name.
    std::map<std::string, void *> got;
    for (const auto &c : calls)
        got[c.name] = c.addr;
    // Each setter receives the application's own function of that name.
    EXPECT_EQ(got["gensym"], reinterpret_cast<void *>(&gensym));
    EXPECT_EQ(got["post"], reinterpret_cast<void *>(&post));
    EXPECT_EQ(got["error"], reinterpret_cast<void *>(&error));
    // The interface name and the C++ name differ here: the list says clock_gettime, which the C
    // library defines too, while the application's function is clock_getlogicaltime.
    EXPECT_EQ(got["clock_gettime"], reinterpret_cast<void *>(&clock_getlogicaltime));
    EXPECT_EQ(got["serialno"], reinterpret_cast<void *>(&serialno));
    EXPECT_EQ(got["appbuilder_register"], reinterpret_cast<void *>(&appbuilder_register));
    EXPECT_EQ(got["jbox_new"], reinterpret_cast<void *>(&jbox_new));
    // count is used because operator[] would insert the missing name and answer null, which could
    // not be told from a call made with a null address.
    EXPECT_EQ(got.count("path_resolvefile"), 0u)
        << "a function the application lacks was handed over";
    machoglue_close();
    // The loaded framework is state shared by the whole process, so closing has to leave none
    // behind for the tests that follow.
    EXPECT_EQ(handover_framework(), nullptr);
}

TEST(Handover, InitFindsTheBundlesFrameworkBeforeTheSystemOne)
{
    ScratchDir tmp;
    // The two folders hold different libraries so that the one chosen can be recognised: only the
    // fake has fake_count.
    framework(tmp, "bundle", TYX_TEST_FAKE_FRAMEWORK);
    framework(tmp, "system", TYX_TEST_FRAMEWORK);
    handover_setsearchfolders(tmp / "bundle", tmp / "system");
    machoglue_init();
    // This must stop the test: with glibc a null handle makes dlsym search the whole program
    // instead of one library.
    ASSERT_NE(handover_framework(), nullptr);
    EXPECT_NE(dlsym(handover_framework(), "fake_count"), nullptr)
        << "the system framework was used";
    // Shows that machoglue_init also handed the functions over and did not merely load the
    // library.
    EXPECT_EQ(fake_calls(handover_framework()).size(), expected_fake_calls().size());
    machoglue_close();
}

TEST(Handover, FrameworkSearch)
{
    ScratchDir tmp;
    std::string empty = tmp.mkdir("empty");
    std::string sys = framework(tmp, "system", TYX_TEST_FAKE_FRAMEWORK);
    std::string system = tmp / "system";

    // The first argument is the bundle's folder, the second the system's. An existing bundle
    // folder without a framework must let the search go on to the second.
    handover_setsearchfolders(empty, system);
    EXPECT_EQ(machoglue_get(HANDOVER_FRAMEWORK), sys) << "only in the system folder";
    handover_setsearchfolders(system, "");
    EXPECT_EQ(machoglue_get(HANDOVER_FRAMEWORK), sys);
    // Both folders exist but hold no framework, and the answer is an empty string, not a path that
    // would fail later.
    handover_setsearchfolders(empty, empty);
    EXPECT_EQ(machoglue_get(HANDOVER_FRAMEWORK), "");
    handover_setsearchfolders("", "");
    machoglue_init(); // nothing found: nothing happens, nothing is reported
    EXPECT_EQ(handover_framework(), nullptr);
}

TEST(Handover, AFrameworkWhoseExecutableDoesNotLoadGetsNothing)
{
    ScratchDir tmp;
    fs::path fw = fs::path(tmp / "b") / HANDOVER_FRAMEWORK;
    fs::create_directories(fw);
    // The helper would link a real library, so this framework is built by hand: the folder is
    // found by the search, and the failure comes only when its executable is loaded.
    FILE *f = std::fopen((fw / HANDOVER_EXECUTABLE).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a library", f);
    std::fclose(f);
    handover_setsearchfolders(tmp / "b", "");
    machoglue_init();
    EXPECT_EQ(handover_framework(), nullptr);
    // Closing is exercised here with no framework held.
    machoglue_close();
}

TEST(Handover, BundleCallsReachTheApplication)
{
    tyx_test_start();
    // The hand-over comes before the bundle runs. Until a function is set, the framework's version
    // answers zero, and the bundle's calls would not arrive.
    ASSERT_TRUE(handover_load(TYX_TEST_FRAMEWORK));
    // RTLD_NOW resolves the bundle's functions at load time, so a name the framework lacks fails
    // here with a message from dlerror, not in the middle of a call.
    void *bundle = dlopen(TYX_TEST_BUNDLE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(bundle, nullptr) << dlerror();
    auto entry = reinterpret_cast<int (*)(void *)>(dlsym(bundle, "main"));
    ASSERT_NE(entry, nullptr);
    tyxtest::row_texts();

    systimer_settime(1234.5); // a logical time the bundle cannot report by chance
    // The timer alone is not enough: the logical time has to be brought up to it, which the next
    // line checks before the bundle is asked for it.
    sched_settime();
    ASSERT_EQ(clock_getlogicaltime(), 1234.5);
    // Only the address of marker matters. The bundle is given it and stores it in a symbol, so
    // finding it there proves that both sides looked up the same symbol record.
    int marker = 0;
    EXPECT_EQ(entry(&marker), 0);
    // The bundle's gensym returned the application's own symbol record.
    EXPECT_EQ(gensym("tyxtest_bundle")->s_thing, reinterpret_cast<object *>(&marker));
    // Its post arrived with every variadic argument, the double included.
    std::vector<std::string> texts = tyxtest::row_texts();
    // The arguments can survive because the framework's function is a bare jump: it leaves
    // registers and stack as the caller set them, so no variadic list has to be rebuilt on the
    // way.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "tyxtest: tyxtest_bundle 42 2.50"),
              texts.end());
    char time[64];
    // The expected text is built from the application's own clock in the same format. For 1234.5
    // it reads "tyxtest: time 1234.500".
    std::snprintf(time, sizeof time, "tyxtest: time %.3f", clock_getlogicaltime());
    EXPECT_NE(std::find(texts.begin(), texts.end(), time), texts.end())
        << "the bundle's clock_gettime";
    // Its attribute made from text through object_addattr_parse read back.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "tyxtest: attribute 42"), texts.end())
        << "the bundle's object_addattr_parse";

    // The symbol outlives this test while marker is on its stack, so the pointer has to be cleared
    // before returning.
    gensym("tyxtest_bundle")->s_thing = nullptr;
    // The bundle goes first, as its calls run through the framework that is closed after it.
    dlclose(bundle);
    machoglue_close();
}

TEST(Handover, EveryFunctionTheBundlesCallReachesTheApplicationsOwn)
{
    // Pins the length of the list, so that dropping or adding a name is a deliberate change in two
    // places.
    static_assert(sizeof k_bundle_functions / sizeof k_bundle_functions[0] == 42);
    ASSERT_TRUE(handover_load(TYX_TEST_FRAMEWORK));
    void *fw = handover_framework();
    for (const char *name : k_bundle_functions) {
        SCOPED_TRACE(name);
        const handover_entry *e = table_entry(name);
        ASSERT_NE(e, nullptr) << "not in the interface list";
        // A setter carries the function's name behind "fset_", so gensym is set through
        // fset_gensym.
        EXPECT_NE(dlsym(fw, (std::string("fset_") + name).c_str()), nullptr);
        void *target = forwarded_to(fw, name);
        ASSERT_NE(target, nullptr) << "the framework's function does not forward through a slot";
        // Where the application has the function, the framework's function of
        // that name ends in it; otherwise it keeps the framework's stand-in.
        if (e->fn)
            EXPECT_EQ(target, reinterpret_cast<void *>(e->fn));
        else
            EXPECT_NE(target, nullptr);
    }
    // The loop trusts the table for the expected address. These two compare with the functions
    // themselves, which would show a table row filled with a different function of the same name,
    // such as the C library's error.
    EXPECT_EQ(forwarded_to(fw, "gensym"), reinterpret_cast<void *>(&gensym));
    EXPECT_EQ(forwarded_to(fw, "error"), reinterpret_cast<void *>(&error));
    machoglue_close();
}

// The older install interface and the loader are the application's own now:
// a shipped bundle's setup, addmess and the rest reach them, never the
// framework's stand-ins.
TEST(Handover, BundlesReachTheInstallInterfaceAndTheLoader)
{
    const char *const names[] = {
        "setup",         "addmess",          "addbang",          "addint",       "addfloat",
        "addinx",        "addftx",           "newobject",        "alias",        "class_setname",
        "class_noinlet", "nametab_filename", "fileload",         "intload",      "stringload",
        "nameload",      "xpcoll_open",      "loadbang_suspend", "typelist_make"};
    ASSERT_TRUE(handover_load(TYX_TEST_FRAMEWORK));
    void *fw = handover_framework();
    for (const char *name : names) {
        SCOPED_TRACE(name);
        const handover_entry *e = table_entry(name);
        ASSERT_NE(e, nullptr);
        ASSERT_NE(e->fn, nullptr) << "the application does not define it";
        EXPECT_EQ(forwarded_to(fw, name), reinterpret_cast<void *>(e->fn));
    }
    // Checked against the function itself as well, so the result does not rest on the table alone.
    EXPECT_EQ(forwarded_to(fw, "setup"), reinterpret_cast<void *>(&setup));
    machoglue_close();
}

TEST(Handover, TheRealFrameworkForwardsEveryFunctionTheApplicationHas)
{
    ASSERT_TRUE(handover_load(TYX_TEST_FRAMEWORK));
    void *fw = handover_framework();
    // Counts the functions really compared. With a table full of null addresses the loop would
    // skip each row, and the check after it is what fails then.
    int handed = 0;
    for (const auto &g : handover_groups) {
        for (int k = 0; k < g.count; k++) {
            const handover_entry &e = g.entries[k];
            void *target = forwarded_to(fw, e.name);
            // Checked before the skip below, so functions the application lacks must have a filled
            // slot too.
            ASSERT_NE(target, nullptr) << e.name << " of group " << g.number;
            if (!e.fn)
                continue;
            EXPECT_EQ(target, reinterpret_cast<void *>(e.fn)) << e.name << " of group " << g.number;
            handed++;
        }
    }
    EXPECT_GT(handed, 0);
    machoglue_close();
}

// The setters read from the framework's symbol table are the ones the
// dynamic loader answers by name, for every interface function and for both
// the real framework and the tests' own, which lacks some.
TEST(Handover, TheSettersReadFromTheSymbolTableAreTheOnesDlsymFinds)
{
    for (const char *library : {TYX_TEST_FRAMEWORK, TYX_TEST_FAKE_FRAMEWORK}) {
        void *fw = dlopen(library, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(fw, nullptr) << library;
        tyx::handover::setter_index index(fw);
        // read has to succeed before find is asked anything, as it is what fills the index from
        // the library.
        ASSERT_TRUE(index.read()) << library;
        int found = 0, missing = 0;
        for (const auto &g : handover_groups)
            for (int k = 0; k < g.count; k++) {
                const char *name = g.entries[k].name;
                void *by_name = dlsym(fw, (std::string("fset_") + name).c_str());
                // Also covers the missing setters: where dlsym gives null, the index must give
                // null as well.
                EXPECT_EQ(index.find(name), by_name) << name << " in " << library;
                (by_name ? found : missing)++;
            }
        EXPECT_GT(found, 0) << library;
        EXPECT_EQ(index.find("no_such_function"), nullptr);
        EXPECT_EQ(index.find("fset_gensym"), nullptr) << "a setter's own name is no interface name";
        // Closed last in each round, since the addresses compared above belong to this library.
        dlclose(fw);
    }
    // Without a library there is nothing to read, and read says so by returning false.
    EXPECT_FALSE(tyx::handover::setter_index(nullptr).read());
}

// A framework as it is first loaded into a process: each function answers
// zero, saying so once, until the application sets it. 0 when so.
static int framework_functions_answer_zero_until_set()
{
    void *fw = dlopen(TYX_TEST_FRAMEWORK, RTLD_NOW | RTLD_LOCAL);
    if (!fw)
        return 1;
    auto serial = reinterpret_cast<t_atom_long (*)()>(dlsym(fw, "serialno"));
    auto set = reinterpret_cast<void (*)(void *)>(dlsym(fw, "fset_serialno"));
    if (!serial || !set)
        return 2;
    testing::internal::CaptureStderr();
    // Two calls are needed: the second must answer zero again without adding a second line to the
    // captured text.
    bool ok = serial() == 0 && serial() == 0;
    std::string said = testing::internal::GetCapturedStderr();
    ok = ok && said == "TyxAPI: serialno called before the application set it\n"; // once
    set(reinterpret_cast<void *>(&serialno));
    // The call through the framework and the direct call must agree once the address is set.
    ok = ok && serial() == serialno();
    set(nullptr); // back to the stand-in
    ok = ok && serial() == 0;
    dlclose(fw);
    return ok ? 0 : 3;
}

// In a fresh process: the framework stays loaded, its functions set, once
// a test of this program has handed the interface over.
TEST(Handover, FrameworkFunctionsAnswerZeroUntilSet)
{
    // In this style the child starts the test program afresh and runs only this test. The "fast"
    // style merely forks, and the child would inherit a framework that earlier tests had already
    // set.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit ends the child at once with the function's result, without running exit handlers or
    // static destructors. The empty pattern accepts whatever was written to standard error.
    EXPECT_EXIT(std::_Exit(framework_functions_answer_zero_until_set()), testing::ExitedWithCode(0),
                "");
}

TEST(Handover, BundleOfAFunction)
{
    void *fw = dlopen(TYX_TEST_FRAMEWORK, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(fw, nullptr);
    // The bundle is worked out from the library that holds the given address, so a function from
    // the framework stands for code running inside it.
    char *b = GetCurrentlyExecutingBundleOfFunction(dlsym(fw, "gensym"));
    ASSERT_NE(b, nullptr);
    // .../TyxRuntime.app/Contents/Frameworks/TyxAPI.framework/libTyxAPI.so.1
    EXPECT_EQ(fs::path(b).filename(), "TyxRuntime.app");
    // The returned string belongs to the caller and is released with free.
    std::free(b);
    dlclose(fw);
    // The test program lives in no bundle.
    EXPECT_EQ(GetCurrentlyExecutingBundleOfFunction(reinterpret_cast<void *>(&machoglue_init)),
              nullptr);
    EXPECT_EQ(GetCurrentlyExecutingBundleOfFunction(nullptr), nullptr);
}

TEST(Handover, BundleOfAFunctionIsTheFolderAboveItsInnermostContents)
{
    // A folder called Contents, or one whose name ends in it, higher up the
    // path must not be taken for the bundle's.
    struct {
        // A null bundle means that none should be found. In the first case the inner Contents
        // gives Contents/X.app, while stopping at the outer one would give the scratch folder
        // itself.
        const char *library, *bundle;
    } cases[] = {
        {"Contents/X.app/Contents/Linux/lib.so", "Contents/X.app"},
        {"MyContents/X.app/Contents/Linux/lib.so", "MyContents/X.app"},
        {"a/X.app/Contents/Frameworks/F.framework/lib.so", "a/X.app"},
        {"b/NotABundle/lib.so", nullptr},
    };
    ScratchDir tmp;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.library);
        fs::path lib = tmp / c.library;
        fs::create_directories(lib.parent_path());
        // Copied, not linked: the loader recognises a file it already holds by its identity and
        // would answer with the library under its earlier path. A copy is a new file with a path
        // of its own.
        fs::copy_file(TYX_TEST_FAKE_FRAMEWORK, lib);
        void *h = dlopen(lib.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(h, nullptr) << dlerror();
        char *b = GetCurrentlyExecutingBundleOfFunction(dlsym(h, "fake_count"));
        // A string must not be built from a null pointer, so a missing answer is turned into
        // "(none)" and shows up as an ordinary mismatch.
        if (c.bundle)
            EXPECT_EQ(b ? std::string(b) : "(none)", tmp / c.bundle);
        else
            EXPECT_EQ(b, nullptr);
        // Also reached with null in the case without a bundle, which free accepts.
        std::free(b);
        dlclose(h);
    }
}

TEST(AppBundle, ContentsFolderOfAnExecutable)
{
    struct {
        // An empty contents means the executable is in no bundle. The folder has to be called
        // Contents exactly, so Contents.old does not count.
        const char *exe, *contents;
    } cases[] = {
        {"/x/TyxRuntime.app/Contents/Linux/TyxRuntime", "/x/TyxRuntime.app/Contents"},
        {"/Contents/Linux/TyxRuntime", "/Contents"},
        {"/x/build/bin/test_app", ""},
        {"/x/Contents.old/Linux/TyxRuntime", ""},
        {"TyxRuntime", ""},
        {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform_contents_of(c.exe), c.contents) << c.exe;
}

TEST(Handover, WhatTheHandOverFoundWrongIsSaidInOneWarningLater)
{
    tyx_test_start();
    ScratchDir tmp;
    std::string empty = tmp.mkdir("empty");
    fs::path bad = fs::path(tmp / "bad") / HANDOVER_FRAMEWORK;
    fs::create_directories(bad);
    FILE *f = std::fopen((bad / HANDOVER_EXECUTABLE).c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a library", f);
    std::fclose(f);
    // The functions the application has whose setter the fake lacks.
    int has = 0, set = 0;
    for (const auto &g : handover_groups)
        for (int k = 0; k < g.count; k++)
            has += g.entries[k].fn != nullptr;
    for (const char *n : k_fake_setters)
        set += table_address(n) != nullptr;
    std::string skipped = "plug-in interface: TyxAPI.framework has no setter for " +
                          std::to_string(has - set) +
                          " of the application's functions: plug-ins calling them get 0";

    struct {
        const char *what;
        // The lambdas capture the folders by reference, so they are run while tmp and empty are
        // still alive.
        std::function<void()> handover;
        std::string said; // the start of the one error row, or empty for none
    } cases[] = {
        {"no framework",
         [&] {
             handover_setsearchfolders(empty, empty);
             machoglue_init();
         },
         "plug-in interface: TyxAPI.framework not found: plug-ins cannot load"},
        {"one that does not load",
         [&] {
             handover_setsearchfolders(tmp / "bad", "");
             machoglue_init();
         },
         "plug-in interface: TyxAPI.framework did not load ("},
        {"setters missing", [] { handover_load(TYX_TEST_FAKE_FRAMEWORK); }, skipped},
        {"the real framework", [] { handover_load(TYX_TEST_FRAMEWORK); }, ""},
    };
    for (const auto &c : cases) {
        // Drops rows left by earlier cases or tests, so that the count below covers this hand-over
        // alone.
        console_takerows();
        c.handover();
        machoglue_report();
        // The second call must add nothing; if it repeated the warning, the size check below would
        // see two rows.
        machoglue_report(); // once a hand-over
        std::vector<std::string> rows = tyxtest::row_texts(tyxtest::ERROR);
        if (c.said.empty()) {
            EXPECT_EQ(rows, std::vector<std::string>{}) << c.what;
        } else {
            ASSERT_EQ(rows.size(), 1u) << c.what;
            // Only the start is compared, because the text after the bracket depends on why the
            // library did not load.
            EXPECT_EQ(rows[0].substr(0, c.said.size()), c.said) << c.what;
        }
        // Each case closes what it loaded, so the next begins without a framework.
        machoglue_close();
    }
}

TEST(Handover, ASystemFolderOthersMayWriteIntoIsNotSearched)
{
    ScratchDir tmp;
    std::string empty = tmp.mkdir("empty");
    std::string sys = framework(tmp, "system", TYX_TEST_FAKE_FRAMEWORK);
    fs::path system = tmp / "system";
    handover_setsearchfolders(empty, system);
    // Shows that the framework is found with the permissions as created. Without this, the empty
    // answers below could have another cause.
    ASSERT_EQ(machoglue_get(HANDOVER_FRAMEWORK), sys);
    for (fs::perms p : {fs::perms::group_write, fs::perms::others_write}) {
        // Both the search folder and the framework folder inside it are tried, giving four cases
        // with the two permissions.
        for (const fs::path &where : {system, fs::path(sys)}) {
            fs::permissions(where, p, fs::perm_options::add);
            EXPECT_EQ(machoglue_get(HANDOVER_FRAMEWORK), "") << where << " writable by others";
            // Taken away again at once, so that each round tests a single permission on a single
            // folder.
            fs::permissions(where, p, fs::perm_options::remove);
        }
    }
    // The application's own bundle is its own: only the system folder is checked.
    fs::permissions(system, fs::perms::others_write, fs::perm_options::add);
    // The same writable folder now stands in the bundle's place, and the framework in it is found.
    handover_setsearchfolders(system, "");
    EXPECT_EQ(machoglue_get(HANDOVER_FRAMEWORK), sys);
    fs::permissions(system, fs::perms::others_write, fs::perm_options::remove);
    machoglue_close();
}
