// Path name styles and types, with a boot volume named "Boot Disk", the
// application folder /Applications/Player, its support folder Orvanta inside
// it, and a second volume named Work.
#include <gtest/gtest.h>

#include <string>

#include "files/paths/path_internal.h"
#include "files_fixture.h"
#include "tyx/path.h"

using namespace tyx::files;

namespace {

// The fixture gives the converter fixed names, so the expected strings below do not depend on
// where the test program runs. These settings belong to the process and not to the fixture object,
// which is why every test has to be followed by TearDown.
class NameConform : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        nameconform_setbootname("Boot Disk");
        nameconform_setfolders("Boot Disk:/Applications/Player",
                               "Boot Disk:/Applications/Player/Orvanta");
    }
    // Puts back the process's own folders, which later tests rely on.
    void TearDown() override
    {
        // Nothing is saved in SetUp. The two folder names are rebuilt from their path ids, which
        // the replaced strings do not alter.
        nameconform_setbootname(TYX_BOOT_VOLUME_NAME);
        char app[TYX_PATH_CHARS] = "", support[TYX_PATH_CHARS] = "";
        path_topathname(path_getapppath(), nullptr, app);
        path_topathname(path_getsupportpath(), nullptr, support);
        nameconform_setfolders(app, support);
    }
};

// style and type are passed on unchanged as the last two arguments of path_nameconform.
struct Case {
    const char *in;
    int style;
    int type;
    const char *out; // "" with result -1
};

TEST_F(NameConform, Table)
{
    // In these rows type 0 only rewrites the form, type 1 gives a full name with its volume, type
    // 2 a name relative to the application folder and type 4 one relative to the support folder.
    // Types 3 and 5 drop the boot volume and put other volumes under /Volumes. A name outside the
    // folder that types 2 or 4 need has no answer, so "Work:/a" with type 2 fails.
    const Case cases[] = {
        {"/Volumes/Work/songs/a.txt", 0, 0, "Work:/songs/a.txt"},
        {"Boot Disk:\\Users\\me", 0, 0, "Boot Disk:/Users/me"},
        {"../x", 0, 0, "./../x"},
        {":sub:file", 0, 0, "./sub/file"},
        {"abc", 3, 0, "abc:/"},
        {"/Users/me/a.txt", 0, 1, "Boot Disk:/Users/me/a.txt"},
        {"/Users/me", 2, 1, "Boot Disk:Users:me"},
        {"/Users/me", 4, 1, "Boot Disk:\\Users\\me"},
        {"./patches/a.txt", 0, 1, "Boot Disk:/Applications/Player/patches/a.txt"},
        {"Q81:/help/x.txt", 0, 1, "Boot Disk:/Applications/Player/Orvanta/help/x.txt"},
        {"Work:/a", 0, 1, "Work:/a"},
        {"Boot Disk:/Applications/Player/patches/a.txt", 0, 2, "./patches/a.txt"},
        {"/Applications/Player/patches", 0, 2, "./patches"},
        {"Work:/a", 0, 2, ""},
        {"Q81:/a", 0, 2, ""},
        // a sibling whose name begins like the application folder is not inside it
        {"Boot Disk:/Applications/PlayerOld/a", 0, 2, ""},
        {"Boot Disk:/Users/me", 0, 3, "/Users/me"},
        {"Boot Disk:/Users/me", 0, 5, "/Users/me"},
        {"Work:/a/b", 0, 3, "/Volumes/Work/a/b"},
        {"Work:/a/b", 0, 5, "/Volumes/Work/a/b"},
        {"./patches", 0, 5, "/Applications/Player/patches"},
        {"Q81:/help", 0, 5, "/Applications/Player/Orvanta/help"},
        {"/Users/me", 0, 5, "/Users/me"},
        {"Boot Disk:/", 0, 5, "/"},
        {"Boot Disk:/Applications/Player/Orvanta/help/x", 0, 4, "Q81:/help/x"},
        {"/Applications/Player/Orvanta/help", 0, 4, "Q81:/help"},
        {"./x", 0, 4, ""},
        {"Work:/x", 0, 4, ""},
        {"Q81:/x", 0, 4, "Q81:/x"},
        // /VolumesOld is an ordinary folder, not the volume list
        {"/VolumesOld/a/b", 0, 0, "/VolumesOld/a/b"},
        {"", 0, 0, ""},
    };
    for (const auto &c : cases) {
        // The buffer starts with text no row expects, so an empty result shows that the function
        // cleared it.
        char out[TYX_PATH_CHARS] = "junk";
        int16_t r = path_nameconform(c.in, out, c.style, c.type);
        EXPECT_STREQ(out, c.out) << c.in << " style " << c.style << " type " << c.type;
        // An empty result means failure only when the input had text: "Work:/a" with type 2 wants
        // -1, while the empty name converts to itself and wants 0.
        bool wanterror = c.out[0] == 0 && c.in[0] != 0;
        EXPECT_EQ(r, wanterror ? -1 : 0) << c.in << " type " << c.type;
    }
}

TEST_F(NameConform, WithoutSupportFolder)
{
    // With no support folder the Q81 prefix has nothing to stand for, so conversion fails both
    // from it (type 1) and to it (type 4).
    nameconform_setfolders("Boot Disk:/Applications/Player", "");
    char out[TYX_PATH_CHARS] = "junk";
    EXPECT_EQ(path_nameconform("Q81:/help/x.txt", out, 0, 1), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(path_nameconform("Boot Disk:/a", out, 0, 4), -1);
}

TEST_F(NameConform, NullArgumentsAndLongNames)
{
    char out[TYX_PATH_CHARS] = "junk";
    // A null input still clears the output buffer, while a null output is refused with -1.
    EXPECT_EQ(path_nameconform(nullptr, out, 0, 0), -1);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(path_nameconform("a", nullptr, 0, 0), -1);

    // A name of 5001 characters is cut to fill the buffer, less one place for the terminating
    // zero, and the call still reports success.
    std::string huge = "/" + std::string(5000, 'x');
    ASSERT_EQ(path_nameconform(huge.c_str(), out, 0, 1), 0);
    EXPECT_EQ(strlen(out), (size_t)TYX_PATH_CHARS - 1);
    ASSERT_EQ(path_nameconform(huge.c_str(), out, 0, 5), 0);
    EXPECT_EQ(strlen(out), (size_t)TYX_PATH_CHARS - 1);
}

TEST_F(NameConform, StyleAndSeparator)
{
    // The two answers are independent. "Boot Disk:\a" has style 4 yet its separator is the colon,
    // and "a\b" has no style but does have a separator. In "a/b:c" the slash decides both.
    struct {
        const char *name;
        int style;
        int sep;
    } cases[] = {
        {"Boot Disk:/a", 3, '/'}, {"Boot Disk:a", 2, ':'}, {"Boot Disk:\\a", 4, ':'},
        {"/a", 3, '/'},           {"abc", -1, 0},          {"a\\b", -1, '\\'},
        {"a/b:c", 3, '/'},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(path_getstyle(c.name), c.style) << c.name;
        EXPECT_EQ(path_getseparator(c.name), c.sep) << c.name;
    }
}

TEST_F(NameConform, RelativeAndSeparators)
{
    // kind is 1 for a leading colon and 2 for a leading dot with a separator. "../a" does not
    // count as relative here. flag stays 0 for "a/b" and "../a" although both contain separators.
    struct {
        const char *name;
        int relative, kind, hasseps, flag;
    } cases[] = {
        {":a", 1, 1, 1, 1},   {"./a", 1, 2, 1, 1}, {".\\a", 1, 2, 1, 1},
        {"a/b", 0, 0, 1, 0},  {"/a", 0, 0, 1, 1},  {"a:b", 0, 0, 1, 1},
        {"a\\b", 0, 0, 1, 1}, {"abc", 0, 0, 0, 0}, {"../a", 0, 0, 1, 0},
    };
    for (const auto &c : cases) {
        // Both start at -1, a value no row expects, so the functions must store a result even when
        // they answer 0.
        int16_t kind = -1, flag = -1;
        EXPECT_EQ(path_nameisrelative(c.name, &kind), c.relative) << c.name;
        EXPECT_EQ(kind, c.kind) << c.name;
        EXPECT_EQ(path_namehasseparators(c.name, &flag), c.hasseps) << c.name;
        EXPECT_EQ(flag, c.flag) << c.name;
    }
}

TEST_F(NameConform, SplittingAndJoining)
{
    // A trailing separator is skipped by path_splitnames and path_lastname but not by
    // path_namefrompathname: "Boot Disk:/a/b/" gives "b" from the first two and an empty name from
    // the third. A name without separators goes whole into the folder part.
    struct {
        const char *in, *folder, *name, *last, *after;
    } cases[] = {
        {"Boot Disk:/a/b/", "Boot Disk:/a", "b", "b", ""},
        {"Boot Disk:/a/b", "Boot Disk:/a", "b", "b", "b"},
        {"plain", "plain", "", "plain", "plain"},
        {"Boot Disk:a:b", "Boot Disk:a", "b", "b", "b"},
    };
    for (const auto &c : cases) {
        char folder[TYX_PATH_CHARS], name[TYX_PATH_CHARS], last[TYX_PATH_CHARS],
            after[TYX_PATH_CHARS];
        path_splitnames(c.in, folder, name);
        path_lastname(c.in, last);
        path_namefrompathname(c.in, after);
        EXPECT_STREQ(folder, c.folder) << c.in;
        EXPECT_STREQ(name, c.name) << c.in;
        EXPECT_STREQ(last, c.last) << c.in;
        EXPECT_STREQ(after, c.after) << c.in;
    }

    char buf[TYX_PATH_CHARS];
    strcpy(buf, "Boot Disk:a");
    path_finalseparator(buf, 2);
    EXPECT_STREQ(buf, "Boot Disk:a:");
    // The name already ends in a colon, so asking for style 3 adds nothing and does not change the
    // colon to a slash.
    path_finalseparator(buf, 3);
    EXPECT_STREQ(buf, "Boot Disk:a:");
    strcpy(buf, "x");
    path_finalseparator(buf, 4);
    EXPECT_STREQ(buf, "x\\");

    path_concat(buf, "Boot Disk:/a", "b.txt", '/');
    EXPECT_STREQ(buf, "Boot Disk:/a/b.txt");
    // The folder name ends in a separator here, so the join must not double it.
    path_concat(buf, "Boot Disk:/", "b.txt", '/');
    EXPECT_STREQ(buf, "Boot Disk:/b.txt");
}

} // namespace
