// The font-file list's faces kept between runs: the list read with the cache
// is the list read without it, a file that changed is read again, and a
// cache that does not read whole is ignored.
#include "graphics/text/fontcache_internal.h"
#include "graphics/text/fontfiles_internal.h"
#include "support/scratchdir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

using namespace tyx::graphics::text;

namespace {

// The cache in a folder of the test's own while it lives, the list read
// afresh at its start and its end.
class CacheHome {
public:
    CacheHome()
    {
        if (const char *v = std::getenv("XDG_CACHE_HOME"))
            saved_ = v, had_ = true;
        setenv("XDG_CACHE_HOME", dir_.path().c_str(), 1);
        fontfiles_putback();
    }
    ~CacheHome()
    {
        if (had_)
            setenv("XDG_CACHE_HOME", saved_.c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
        fontfiles_putback();
    }
    juce::File file() const { return fontcache_file(); }

private:
    ScratchDir dir_;
    std::string saved_;
    bool had_ = false;
};

std::vector<std::string> described(const std::vector<font_file> &files)
{
    std::vector<std::string> out;
    for (const font_file &f : files)
        out.push_back((f.path + " " + juce::String(f.index) + " " + f.family + " / " + f.style +
                       (f.monospaced ? " mono" : "") + (f.sans_serif ? " sans" : ""))
                          .toStdString());
    return out;
}

std::vector<std::string> read_afresh()
{
    fontfiles_putback();
    return described(font_files());
}

TEST(FontCache, TheListReadFromTheCacheIsTheListReadFromTheFiles)
{
    CacheHome home;
    ASSERT_FALSE(home.file().existsAsFile());
    std::vector<std::string> cold = read_afresh();
    ASSERT_FALSE(cold.empty()) << "no font installed";
    ASSERT_TRUE(home.file().existsAsFile()) << "the first reading keeps what it read";
    fontcache kept = fontcache_read(home.file());
    EXPECT_FALSE(kept.empty());
    EXPECT_EQ(read_afresh(), cold);
    // Read from the cache: a family changed in it shows.
    juce::String path = font_files().front().path;
    ASSERT_EQ(kept.count(path), 1u);
    kept[path].faces.front().family = "Kept Family";
    fontcache_write(home.file(), kept);
    std::vector<std::string> doctored = read_afresh();
    ASSERT_EQ(doctored.size(), cold.size());
    EXPECT_NE(doctored, cold);
    // A file that is not as it was when kept is read again.
    kept[path].id.modified += 1;
    fontcache_write(home.file(), kept);
    EXPECT_EQ(read_afresh(), cold);
    EXPECT_EQ(fontcache_read(home.file())[path].faces.front().family, font_files().front().family)
        << "the file read again is kept anew";
}

TEST(FontCache, ACacheThatDoesNotReadWholeIsIgnored)
{
    // One whole cache, then each way of spoiling it.
    const std::string good = "tyx fontfiles 2\n"
                             "/f/a.ttf\t1200\t1700000000000000000\t99\t2\n"
                             "\t0\tDejaVu Sans\tBook\t-\n"
                             "\t1\tDejaVu Sans Mono\tBold\tm\n"
                             "end\n";
    ASSERT_EQ(fontcache_parse(good.data(), good.size()).size(), 1u);
    ASSERT_EQ(fontcache_parse(good.data(), good.size()).begin()->second.faces.size(), 2u);
    auto spoilt = [&](const std::string &from, const std::string &to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    const std::string k_bad[] = {
        "",
        "{",
        R"({"version":1,"files":[]})", // the first form of the cache
        spoilt("fontfiles 2", "fontfiles 3"),
        spoilt("end\n", ""),                   // cut short
        spoilt("end\n", "end\nmore\n"),        // more after the end
        spoilt("end\n", "end"),                // the last line unended
        spoilt("\t2\n", "\t3\n"),              // fewer faces than counted
        spoilt("\t2\n", "\t1\n"),              // more faces than counted
        spoilt("\t0\tDejaVu", "\t-1\tDejaVu"), // index below 0
        spoilt("\t1\tDejaVu", "\t65536\tDejaVu"),
        spoilt("\tm\n", "\ty\n"), // monospaced is m or -
        spoilt("\t99\t", "\t99x\t"),
        spoilt("\t1200\t", "\t\t"),
        spoilt("\t1200\t", "\t99999999999999999999\t"), // past 64 bits
        spoilt("\t99\t2", "\t99"),                      // a field missing
        spoilt("Book\t-", "Book\t-\textra"),            // a field too many
        spoilt("/f/a.ttf", "/f/a\\q.ttf"),              // an unknown escape
        spoilt("/f/a.ttf", "/f/a.ttf\\"),
        spoilt("Book", std::string("Bo\0k", 4)),
        spoilt("Book", "Bo\xff\xfek"), // not UTF-8
    };
    for (const std::string &text : k_bad)
        EXPECT_TRUE(fontcache_parse(text.data(), text.size()).empty()) << text;
    const std::string negative = spoilt("\t99\t", "\t-99\t");
    EXPECT_EQ(fontcache_parse(negative.data(), negative.size()).size(), 1u)
        << "an identity is any 64-bit number";

    // What is written reads back as it was.
    fontcache c;
    font_file f;
    f.path = "/fonts/\"odd\"\tname\\with\nbreaks.ttf";
    f.index = 2;
    f.family = juce::String::fromUTF8("Fam\xc3\xa9");
    f.style = "Bold\tItalic\\";
    f.monospaced = true;
    c[f.path] = {{123, 4567890123456789, 42}, {f}};
    fontcache back = fontcache_parse(fontcache_text(c));
    ASSERT_EQ(back.size(), 1u);
    const cached_font_file &e = back.begin()->second;
    EXPECT_EQ(back.begin()->first, f.path);
    EXPECT_TRUE(e.id == c[f.path].id);
    ASSERT_EQ(e.faces.size(), 1u);
    EXPECT_EQ(described(e.faces), described({f}));
}

// The font folders are walked as the toolkit's recursive file search walks
// them: the same items, named alike, in the same order; hidden items, links
// to folders and to nothing, and names of dots alone among them.
TEST(FontCache, TheFoldersAreWalkedAsTheToolkitsFileSearchWalksThem)
{
    namespace fs = std::filesystem;
    ScratchDir dir;
    for (const char *name : {"a/b/c.ttf", "a/b/d.txt", "a/.hidden/e.otf", ".top.pcf", "f.PFB",
                             "a/g/h/i/j.ttf", "k l/m n.ttf", "caf\xc3\xa9/o.ttf"}) {
        fs::create_directories(fs::path(dir / name).parent_path());
        dir.write(name, "not a font");
    }
    fs::create_directories(dir / "empty");
    fs::create_directories(dir / "...");
    dir.write(".../p.ttf", "x");
    fs::create_directory_symlink(dir / "a/b", dir / "linked");
    fs::create_symlink(dir / "missing.ttf", dir / "dangling.ttf");
    fs::create_symlink(dir / "f.PFB", dir / "a/filelink.ttf");
    std::vector<std::string> toolkit, ours;
    for (const auto &entry :
         juce::RangedDirectoryIterator(juce::File(juce::String(dir.path())), true))
        toolkit.push_back(entry.getFile().getFullPathName().toStdString());
    std::vector<bool> stated;
    font_folder_walk(juce::String(dir.path()),
                     [&](const juce::String &path, const struct stat *st) {
                         ours.push_back(path.toStdString());
                         stated.push_back(st != nullptr);
                     });
    EXPECT_EQ(ours, toolkit);
    EXPECT_GE(ours.size(), 10u);
    for (size_t i = 0; i < ours.size(); ++i)
        EXPECT_EQ(stated[i], ours[i] != dir / "dangling.ttf") << ours[i];
    EXPECT_NE(std::find(ours.begin(), ours.end(), dir / "linked/c.ttf"), ours.end());
    EXPECT_EQ(std::find(ours.begin(), ours.end(), dir / ".../p.ttf"), ours.end());
}

// The files the list takes are those the toolkit's own test of their suffix
// takes.
TEST(FontCache, TheFilesTakenAreTheOnesTheToolkitsSuffixTestTakes)
{
    for (const char *path : {"/f/a.ttf", "/f/a.TTF", "/f/a.Otf", "/f/a.pfb", "/f/a.pcf", "/f/.pcf",
                             "/f/a.ttfx", "/f/a.ttf.bak", "/f/attf", "/f/a.tt", "/f/a.pfa",
                             "/f/a.fon", "/f.ttf/a", "/f/a.\xc3\xb6tf"}) {
        juce::String p = juce::String::fromUTF8(path);
        EXPECT_EQ(font_suffix(p), juce::File(p).hasFileExtension("ttf;pfb;pcf;otf")) << path;
    }
}

} // namespace
