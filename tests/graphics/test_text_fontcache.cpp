// The font-file list's faces kept between runs: the list read with the cache
// is the list read without it, a file that changed is read again, and a
// cache that does not read whole is ignored.
#include "graphics/text/fontcache_internal.h"
#include "graphics/text/fontfiles_internal.h"
#include "support/scratchdir.h"

#include <gtest/gtest.h>

#include <cstdlib>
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
    const char *const k_bad[] = {
        "",
        "{",
        "[]",
        R"({"version":2,"files":[]})",
        R"({"version":1})",
        R"({"version":1,"files":[{"path":"/a.ttf","size":1,"modified":2,"faces":[]}]})",
        R"({"version":1,"files":[{"path":"/a.ttf","size":1,"modified":2,"inode":3,"faces":[{"index":-1,"family":"A","style":"B","monospaced":false}]}]})",
        R"({"version":1,"files":[{"path":"/a.ttf","size":1,"modified":2,"inode":3,"faces":[{"index":0,"family":7,"style":"B","monospaced":false}]}]})",
        R"({"version":1,"files":[{"path":"/a.ttf","size":"1","modified":2,"inode":3,"faces":[]}]})",
    };
    for (const char *text : k_bad)
        EXPECT_TRUE(fontcache_parse(text).empty()) << text;

    // What is written reads back as it was.
    fontcache c;
    font_file f;
    f.path = "/fonts/\"odd\"\tname.ttf";
    f.index = 2;
    f.family = "Fam\xc3\xa9";
    f.style = "Bold Italic";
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
