// What the application knows of itself: the version word of each version
// text, the names read from a bundle's Info.plist with and without its keys,
// single-application mode, and property lists that are not what they claim.
#include "app/infoplist.h"
#include "app/sysinfo_internal.h"
#include "support/scratchdir.h"
#include "support/start.h"
#include "tyx/symbols.h"
#include "tyx/version.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The entries go in as they are, without escaping, so a caller writes markup such as &amp; itself
// and can nest one entry in another element.
std::string plist(const std::string &entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n" +
           entries + "</dict>\n</plist>\n";
}

std::string entry(const std::string &key, const std::string &value)
{
    return "\t<key>" + key + "</key>\n\t<string>" + value + "</string>\n";
}

// Makes <name>/Contents with an Info.plist (unless plisttext is null) and
// answers the Contents folder.
std::string bundle(const ScratchDir &dir, const std::string &name, const char *plisttext)
{
    // The folder is made even when there is no plist, which gives the tests a bundle that lacks
    // the file.
    std::string contents = dir.mkdir(name + "/Contents");
    if (plisttext)
        dir.write(name + "/Contents/Info.plist", plisttext);
    return contents;
}

} // namespace

TEST(Version, WordsOfVersionTexts)
{
    // The word is major * 256 + minor * 16 + patch. A patch above 9 counts as 0, so 4.6.10 gives
    // 0x460, but a large minor carries over: 4.20.1 is 1024 + 320 + 1 = 0x541. Missing parts are
    // 0, and blanks and a suffix such as b2 are ignored.
    struct {
        const char *text;
        int word;
    } cases[] = {
        {"4.6.0", 0x460},  {"5.0.12", 0x500},        {"4.6.3b2", 0x463}, {"4.6.9", 0x469},
        {"4.6.10", 0x460}, {"4.6", 0x460},           {"4", 0x400},       {"4.20.1", 0x541},
        {"0.1.0", 0x010},  {"4 . 6 . 3 b 7", 0x463},
    };
    for (auto c : cases) {
        EXPECT_EQ(sysinfo_versionword(c.text, false), c.word) << c.text;
        // The second argument adds 0x4000, so 4.6.3 becomes 0x4463.
        EXPECT_EQ(sysinfo_versionword(c.text, true), c.word + 0x4000) << c.text;
    }
    // An empty text gives 1120, which is 0x460, the same word as 4.6.0; unlike that text it does
    // not gain 0x4000.
    EXPECT_EQ(sysinfo_versionword("", false), 1120);
    EXPECT_EQ(sysinfo_versionword("", true), 1120) << "no version: 1120 in either mode";
}

TEST(Sysinfo, NamesAndVersionFromTheBundle)
{
    ScratchDir dir;
    // The two version keys differ so that a mix-up would show: the word must come from a text that
    // keeps its b2.
    std::string c =
        bundle(dir, "Foo.app",
               plist(entry("CFBundleExecutable", "Foo") + entry("CFBundleVersion", "4.6.3b2") +
                     entry("CFBundleShortVersionString", "4.6.3"))
                   .c_str());
    // The file name is that of the folder holding Contents, not the last part of the program's
    // path, which would be Foo.
    sysinfo_bundle b = sysinfo_readbundle(c, "/x/Foo.app/Contents/Linux/Foo");
    EXPECT_EQ(b.filename, "Foo.app");
    EXPECT_EQ(b.appname, "Foo");
    EXPECT_EQ(b.version, "4.6.3b2");
    EXPECT_EQ(b.shortversion, "4.6.3");
    EXPECT_TRUE(b.hasdictionary);
    EXPECT_EQ(b.error, "");
    EXPECT_EQ(sysinfo_versionword(b.version, false), 0x463);
}

TEST(Sysinfo, WithoutTheKeysOrTheDictionary)
{
    // CFBundleName does not supply the application name, so the default stands although the
    // dictionary was read.
    ScratchDir dir;
    sysinfo_bundle b =
        sysinfo_readbundle(bundle(dir, "Bar.app", plist(entry("CFBundleName", "Bar")).c_str()), "");
    EXPECT_EQ(b.filename, "Bar.app");
    EXPECT_EQ(b.appname, "Tyx/VRO");
    EXPECT_EQ(b.version, "");
    EXPECT_TRUE(b.hasdictionary);

    b = sysinfo_readbundle(bundle(dir, "None.app", nullptr), "");
    EXPECT_EQ(b.appname, "Tyx/VRO");
    EXPECT_FALSE(b.hasdictionary);
    EXPECT_EQ(b.error, "") << "a bundle without Info.plist is not an error";
    EXPECT_EQ(sysinfo_versionword(b.version, true), 1120);

    // An empty Contents path means there is no bundle, and the file name is then the last part of
    // the program's path.
    b = sysinfo_readbundle("", "/usr/local/bin/tyxtool");
    EXPECT_EQ(b.filename, "tyxtool") << "outside a bundle: the program's own name";
    EXPECT_EQ(b.appname, "Tyx/VRO");
}

TEST(Sysinfo, NamesAreInComposedForm)
{
    ScratchDir dir;
    // The same word in two spellings: e followed by the combining accent U+0301, and the single
    // character U+00E9. Both the folder's name and the plist's value must come out in the second.
    const std::string decomposed = "Cafe\xcc\x81", composed = "Caf\xc3\xa9";
    std::string c =
        bundle(dir, decomposed + ".app", plist(entry("CFBundleExecutable", decomposed)).c_str());
    sysinfo_bundle b = sysinfo_readbundle(c, "");
    EXPECT_EQ(b.filename, composed + ".app");
    EXPECT_EQ(b.appname, composed);
}

TEST(Sysinfo, ABrokenInfoPlistIsReportedAndReadsAsNoDictionary)
{
    ScratchDir dir;
    // The text breaks off inside the version string. The part already read, 4.6, must not appear
    // as the version.
    sysinfo_bundle b = sysinfo_readbundle(
        bundle(dir, "Bad.app", "<plist><dict><key>CFBundleVersion</key><string>4.6"), "");
    EXPECT_FALSE(b.hasdictionary);
    EXPECT_EQ(b.version, "");
    EXPECT_EQ(b.error.rfind("Info.plist: ", 0), 0u) << b.error;
}

TEST(InfoPlist, KeepsTheTopLevelTextsOnly)
{
    // A key whose value is no string must not pass its name on to a later string, and C after the
    // nested dictionary must still be found. An empty string is kept as an entry, not dropped.
    std::string text = plist(
        entry("A", "1") + "\t<key>Num</key><integer>5</integer>\n" + "\t<key>Flag</key><true/>\n" +
        "\t<key>Arr</key><array>" + entry("Inner", "no") + "</array>\n" + "\t<key>Sub</key><dict>" +
        entry("B", "hidden") + "</dict>\n" + entry("C", "a &amp; b") + entry("Empty", ""));
    infoplist_strings out;
    std::string err;
    ASSERT_TRUE(infoplist_parse(text.data(), text.size(), out, err)) << err;
    EXPECT_EQ(out, (infoplist_strings{{"A", "1"}, {"C", "a & b"}, {"Empty", ""}}));
}

TEST(InfoPlist, RefusesWhatIsNoPropertyList)
{
    // Errors found in the XML itself end with a line number; those about what the document holds
    // or declares do not.
    struct {
        const char *text;
        const char *error;
    } cases[] = {
        {"", "no element found at line 1"},
        {"<dict><key>A</key><string>x</string></dict>", "not a property list"},
        {"<plist version=\"1.0\"><array/></plist>", "no dictionary"},
        {"<plist><dict><key>A</key><string>x</dict></plist>", "mismatched tag at line 1"},
        {"<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaa\">]>"
         "<plist><dict><key>A</key><string>&a;</string></dict></plist>",
         "entity declarations are not allowed"},
        {"<plist><dict>\xff</dict></plist>", "not well-formed (invalid token) at line 1"},
    };
    for (auto c : cases) {
        // The map starts with an entry so that the test shows a failed parse empties it.
        infoplist_strings out{{"stale", "x"}};
        std::string err;
        EXPECT_FALSE(infoplist_parse(c.text, std::strlen(c.text), out, err)) << c.text;
        EXPECT_EQ(err, c.error) << c.text;
        EXPECT_TRUE(out.empty());
    }
}

TEST(SingleApplication, TheBundleHoldsACollectiveOfItsOwnName)
{
    tyx_test_start(); // the file types name the suffixes
    // The .app suffix is replaced, while another suffix is kept and .tyf added after it.
    EXPECT_EQ(single_collectivename("Foo.app"), "Foo.tyf");
    EXPECT_EQ(single_collectivename("Foo"), "Foo.tyf");
    EXPECT_EQ(single_collectivename("Foo.bar"), "Foo.bar.tyf");

    ScratchDir dir;
    std::string foo = bundle(dir, "Foo.app", nullptr);
    EXPECT_FALSE(single_checkin(foo, "Foo.app"));
    // An empty file is enough, so the check goes by name and kind, not by content. Asking for
    // Other.app in the same folder fails because the name no longer matches.
    dir.write("Foo.app/Contents/Foo.tyf", "");
    EXPECT_TRUE(single_checkin(foo, "Foo.app"));
    EXPECT_FALSE(single_checkin(foo, "Other.app"));
    std::string bar = bundle(dir, "Bar.app", nullptr);
    dir.mkdir("Bar.app/Contents/Bar.tyf");
    EXPECT_FALSE(single_checkin(bar, "Bar.app")) << "a folder of that name is no collective";
    EXPECT_FALSE(single_checkin("", "Foo.app"));
}

// A test program lies in no bundle: its names are the defaults and its
// version word 1120, and the application name is bound for everyone.
TEST(Sysinfo, StartUpRecordsWhatItRead)
{
    tyx_test_start();
    EXPECT_EQ(sysinfo_current().appname, "Tyx/VRO");
    EXPECT_EQ(tyxversion(), 1120);
    // Checked on its own because the word cannot tell: without a version it is 1120 in either
    // mode.
    EXPECT_FALSE(single_mode());
    // The symbol's s_thing holds a C string here, not an object, so it has to be cast before it is
    // read.
    auto *name = reinterpret_cast<const char *>(gensym("__#appname#__")->s_thing);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "Tyx/VRO");
    // The value depends on the machine, so the test asks just for a positive one.
    EXPECT_GT(sysinfo_systemversion(), 0);
}
