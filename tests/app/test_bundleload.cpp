// Plug-in bundles built by the tests against the framework: a class defined
// through the old install interface while "main" runs, made by name, by a
// patcher's box and by dropping its file; a class named other than its file,
// by the older interface (found under both names) and by class_new (not found);
// a bundle without "main" reported once per pass of the queue; one that cannot
// be loaded, with the loader's reason; a package of another kind; and the
// capture of standard error around the load.
#include "files/loader_fixture.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "files/paths/path_internal.h"
#include "handover/handover_internal.h"
#include "kernel/objects/classes_internal.h"
#include "patcher/jpatcher_internal.h"
#include "sched/qelem_internal.h"
#include "support/atoms.h"

using namespace loader_test;
using tyxtest::ERROR;
using tyxtest::POST;
using tyxtest::Row;
namespace fs = std::filesystem;

namespace {

class BundleTest : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        ASSERT_TRUE(handover_load(TYX_TEST_FRAMEWORK));
        console_takerows();
    }
    // A copy of a built test bundle in the searched folder.
    void bundle(const std::string &folder)
    {
        fs::copy(std::string(TYX_TEST_BUNDLES) + "/" + folder, dir / ("lib/" + folder),
                 fs::copy_options::recursive);
    }
};

std::vector<std::string> posts() { return tyxtest::row_texts(POST); }

// The line that names a bundle's executable as it loads.
std::string loaded(const std::string &folder, const std::string &bundle)
{
    std::string base = bundle.substr(0, bundle.rfind(".tyo"));
    return "plug-in " + folder + "/" + bundle + "/Contents/Linux/" + base + ".so";
}

} // namespace

TEST_F(BundleTest, ABundleDefinesAnOldInterfaceClassThatMakesObjectsByName)
{
    bundle("tyxold.tyo");
    // Dropped on the application: the class is named after the file.
    EXPECT_EQ(dropload("tyxold.tyo", lib), 1);
    EXPECT_EQ(posts(), (std::vector<std::string>{loaded(dir.path() + "/lib", "tyxold.tyo"),
                                                 "tyxold: loading tyxold"}))
        << "the thing of #I";
    EXPECT_EQ(gensym("#I")->s_thing, nullptr);
    mclass *c = class_getifloaded(gensym("box"), gensym("tyxold"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(class_getpath(c), lib);
    EXPECT_EQ(classname_isexternal(gensym("tyxold")), 1);

    atom five = tyxtest::L(5);
    void *x = object_new_typed(gensym("box"), gensym("tyxold"), 1, &five);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_class(x), c);
    atom three = tyxtest::L(3), f = tyxtest::F(1.5f), g = tyxtest::F(2.25f);
    typedmess(x, gensym("int"), 1, &three);
    typedmess(x, gensym("float"), 1, &f);
    typedmess(x, gensym("ft1"), 1, &g);
    typedmess(x, gensym("bang"), 0, nullptr);
    EXPECT_EQ(posts(), (std::vector<std::string>{"tyxold: new 5", "tyxold: 3 1.50 2.25"}));
    object_free(x);

    // A patcher's box of that class, with its loadbang.
    patcher("usesold.tyxpat", {"tyxold 9"});
    void *p = fileload("usesold.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(posts(), (std::vector<std::string>{"tyxold: new 9", "tyxold: loadbang 9"}));
    object_free(p);
}

TEST_F(BundleTest, AClassLoadedByNameFromItsBundleAtFirstUse)
{
    bundle("tyxold.tyo");
    patcher("firstuse.tyxpat", {"tyxold 4"});
    void *p = fileload("firstuse.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(objects_made(p), 1);
    EXPECT_EQ(posts(), (std::vector<std::string>{loaded(dir.path() + "/lib", "tyxold.tyo"),
                                                 "tyxold: loading tyxold", "tyxold: new 4",
                                                 "tyxold: loadbang 4"}));
    object_free(p);
}

TEST_F(BundleTest, AClassNamedOtherThanItsFileAnswersToTheFilesNameToo)
{
    bundle("tyxfile.tyo");
    void *x = object_new_typed(gensym("box"), gensym("tyxfile"), 0, nullptr);
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(object_classname(x), gensym("tyxnamed"));
    mclass *alias = class_getifloaded(gensym("box"), gensym("tyxfile"));
    ASSERT_NE(alias, nullptr);
    EXPECT_TRUE(alias->c_flags & CLASS_FLAG_ALIAS);
    typedmess(x, gensym("bang"), 0, nullptr);
    EXPECT_EQ(posts(), (std::vector<std::string>{loaded(dir.path() + "/lib", "tyxfile.tyo"),
                                                 "tyxnamed: tyxnamed"}));
    object_free(x);
}

TEST_F(BundleTest, AClassNewClassNamedOtherThanItsFileIsNotFoundUnderTheFilesName)
{
    bundle("tyxmisnamed.tyo");
    EXPECT_EQ(object_new_typed(gensym("box"), gensym("tyxmisnamed"), 0, nullptr), nullptr);
    EXPECT_EQ(class_getifloaded(gensym("box"), gensym("tyxmisnamed")), nullptr);
    // The class its "main" made stands under its own name.
    EXPECT_NE(class_getifloaded(gensym("box"), gensym("tyxother")), nullptr);
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<Row>{{POST, loaded(dir.path() + "/lib", "tyxmisnamed.tyo")}}))
        << "loaded, and nothing else said";
}

TEST_F(BundleTest, ABundleWithoutMainIsReportedOncePerPassOfTheQueue)
{
    bundle("tyxnomain.tyo");
    const Row nomain{ERROR, "tyxnomain: unable to load extern, object has no 'main' function"};
    EXPECT_EQ(object_new_typed(gensym("box"), gensym("tyxnomain"), 0, nullptr), nullptr);
    EXPECT_EQ(object_new_typed(gensym("box"), gensym("tyxnomain"), 0, nullptr), nullptr);
    EXPECT_EQ(tyxtest::rows(), std::vector<Row>{nomain});
    sched_dequeue(); // the main loop runs its queue: the failure is forgotten
    EXPECT_EQ(object_new_typed(gensym("box"), gensym("tyxnomain"), 0, nullptr), nullptr);
    EXPECT_EQ(tyxtest::rows(), std::vector<Row>{nomain});
}

TEST_F(BundleTest, ABundleThatCannotLoadShowsTheLoadersReason)
{
    bundle("tyxbroken.tyo");
    EXPECT_EQ(object_new_typed(gensym("box"), gensym("tyxbroken"), 0, nullptr), nullptr);
    std::vector<Row> got = tyxtest::rows();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0], (Row{ERROR, "tyxbroken: unable to load object bundle executable"}));
    EXPECT_EQ(got[1].kind, ERROR);
    EXPECT_EQ(got[1].text.rfind(" ", 0), 0u);
    EXPECT_NE(got[1].text.find("tyxbroken_missing_function"), std::string::npos) << got[1].text;
}

TEST_F(BundleTest, APackageOfAnotherKindIsNotTried)
{
    fs::create_directories(dir / "lib/other.bundle/Contents/Linux");
    fs::copy(std::string(TYX_TEST_BUNDLES) + "/tyxold.tyo/Contents/Linux/tyxold.so",
             dir / "lib/other.bundle/Contents/Linux/other.so");
    std::ofstream(dir / "lib/other.bundle/Contents/Info.plist")
        << "<plist><dict><key>CFBundlePackageType</key><string>BNDL</string></dict></plist>\n";
    EXPECT_NE(external_load("other.bundle", lib, gensym("other")), 0);
    EXPECT_TRUE(tyxtest::rows().empty());
    EXPECT_EQ(class_getifloaded(gensym("box"), gensym("tyxold")), nullptr);
    // A plain file is no plug-in either.
    put("lib/plain.tyo.txt", "text");
    EXPECT_NE(external_load("plain.tyo.txt", lib, gensym("plain")), 0);
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<Row>{{ERROR, "plain.tyo.txt: unknown external object type"}}));
}

TEST(StderrCapture, WhatIsWrittenMeanwhileComesBackByLinesAndTheFileGoes)
{
    tyx_test_start();
    tyx::files::stderr_capture c;
    ASSERT_TRUE(tyx::files::stderr_capture_begin(c));
    std::string file = c.posix;
    EXPECT_EQ(file.rfind(tyx::files::tempfolder_posix() + "/", 0), 0u)
        << "inside the private temporary folder";
    std::string longline(300, 'x');
    std::string text = "first line\n\nsecond line\n" + longline + "\nno newline at the end";
    ASSERT_EQ(write(2, text.data(), text.size()), ssize_t(text.size()));
    std::vector<std::string> lines = tyx::files::stderr_capture_end(c);
    EXPECT_EQ(lines, (std::vector<std::string>{"first line", "second line", std::string(255, 'x'),
                                               "no newline at the end"}));
    EXPECT_FALSE(fs::exists(file));
}
