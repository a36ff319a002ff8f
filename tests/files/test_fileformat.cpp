// The file-type registry: suffixes against type codes, suffix stripping, the
// content sniffers and packages.
#include <gtest/gtest.h>

#include <string>

#include "files/paths/path_internal.h"
#include "files_fixture.h"
#include "tyx/atoms.h"
#include "support/console.h"
#include "tyx/fileformat.h"
#include "files/fileops/fileformat_internal.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

class FileFormat : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        ASSERT_FALSE(dir.path().empty());
        folder = path_registerposix(dir.path());
        ASSERT_LT(folder, 0);
    }
    // The type found for a file written with the bytes; 0 when none.
    t_fourcc typeof_file(const std::string &name, const std::string &bytes, int16_t sniff = 1)
    {
        dir.write(name, bytes);
        t_fourcc t = 0;
        if (!fileformat_filetype(name.c_str(), folder, &t, nullptr, 0, sniff))
            return 0;
        return t;
    }
    static std::string str(t_fourcc t)
    {
        char s[5];
        fileformat_typetostring(t, s);
        return s;
    }
    ScratchDir dir;
    int16_t folder = 0;
};

TEST_F(FileFormat, TypeCodesAreNumbers)
{
    EXPECT_EQ(TYX_TYPE_TEXT, 0x54455854u);
    EXPECT_EQ(fileformat_symtofiletype(gensym("TEXT")), TYX_TYPE_TEXT);
    EXPECT_EQ(fileformat_symtofiletype(gensym("PNG")), TYX_FOURCC('P', 'N', 'G', ' '));
    EXPECT_EQ(fileformat_symtofiletype(gensym("JSONX")), TYX_TYPE_JSON);
    EXPECT_EQ(fileformat_filetypetosym(TYX_FOURCC('P', 'N', 'G', ' ')), gensym("PNG"));
    EXPECT_EQ(str(TYX_TYPE_COLLECTIVE), "ty@c");
}

TEST_F(FileFormat, SuffixesAndTypes)
{
    struct {
        const char *name;
        const char *suffix, *suffix2, *base;
        t_fourcc type;
    } cases[] = {
        {"song.tyxpat", ".tyxpat", "", "song", TYX_TYPE_JSON},
        {"SONG.TYXPAT", ".TYXPAT", "", "SONG", TYX_TYPE_JSON},
        {"a.b.pat", ".pat", ".b.pat", "a.b", TYX_TYPE_BINPATCHER},
        {"notes.txt", ".txt", "", "notes", TYX_TYPE_TEXT},
        {"x.unknown", ".unknown", "", "x", 0},
        {".hidden", ".hidden", "", ".hidden", 0},
        {"plain", "", "", "plain", 0},
    };
    for (const auto &c : cases) {
        char suffix[TYX_FILENAME_CHARS], suffix2[TYX_FILENAME_CHARS], sfx[TYX_FILENAME_CHARS],
            base[TYX_FILENAME_CHARS];
        fileformat_suffix(c.name, suffix);
        fileformat_suffix2(c.name, suffix2);
        fileformat_divide(c.name, sfx, base);
        EXPECT_STREQ(suffix, c.suffix) << c.name;
        EXPECT_STREQ(suffix2, c.suffix2) << c.name;
        EXPECT_STREQ(base, c.base) << c.name;
        t_fourcc t = 99;
        EXPECT_EQ(fileformat_type(c.name, &t), c.suffix[0] ? 1 : 0) << c.name;
        if (c.suffix[0]) {
            EXPECT_EQ(t, c.type) << c.name;
        }
    }
    EXPECT_EQ(fileformat_suffixtodesc(gensym(".tyf")), gensym("Collective"));
    EXPECT_EQ(fileformat_suffixtodesc(gensym(".txt")), nullptr);

    symbol *sfx[FILEFORMAT_MAXSUFFIXES];
    int16_t n = 0;
    fileformat_typetosuffix(TYX_TYPE_BINPATCHER, sfx, &n);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(sfx[0], gensym(".pat"));
    EXPECT_EQ(sfx[1], gensym(".tyb"));
    EXPECT_EQ(sfx[2], gensym(".help"));

    EXPECT_EQ(fileformat_suffixcouldmap("a.pat", TYX_TYPE_TEXT), 1);
    EXPECT_EQ(fileformat_suffixcouldmap("a.tyf", TYX_TYPE_TEXT), 0);
    EXPECT_EQ(fileformat_suffixcouldmap("a", TYX_TYPE_TEXT), 1);
}

TEST_F(FileFormat, RegistrationIsOncePerPairAndMarksAmbiguity)
{
    auto count = [](const char *suffix) {
        int n = 0;
        for (t_atom_long i = 0; const t_filemap *e = fileformat_entry(i); i++)
            if (e->suffix == gensym(suffix))
                n++;
        return n;
    };
    EXPECT_EQ(count(".pat"), 2);
    fileformat_add(gensym(".pat"), gensym("TEXT"), 0, nullptr, gensym("patcher"));
    EXPECT_EQ(count(".pat"), 2);
    for (t_atom_long i = 0; const t_filemap *e = fileformat_entry(i); i++) {
        if (e->suffix == gensym(".pat") || e->suffix == gensym(".help")) {
            EXPECT_EQ(e->ambiguous, 1) << e->suffix->s_name;
        }
        if (e->suffix == gensym(".txt")) {
            EXPECT_EQ(e->ambiguous, 0);
        }
        if (e->suffix == gensym(".tyxpat")) {
            EXPECT_EQ(e->kind, gensym("patcher"));
        }
    }

    fileformat_add(gensym(".tyxtest"), gensym("tsT1"), 0, gensym("first"), nullptr);
    EXPECT_EQ(count(".tyxtest"), 1);
    fileformat_add(gensym(".TYXTEST"), gensym("tsT2"), 0, nullptr, nullptr);
    EXPECT_EQ(fileformat_suffixtotype(gensym(".tyxtest")), TYX_FOURCC('t', 's', 'T', '1'));
    t_fourcc t = 0;
    char base[TYX_FILENAME_CHARS];
    t_fourcc both[2] = {TYX_FOURCC('t', 's', 'T', '2'), TYX_FOURCC('t', 's', 'T', '1')};
    EXPECT_EQ(fileformat_match("x.tyxtest", both, 2, base, &t), 1);
    EXPECT_EQ(t, TYX_FOURCC('t', 's', 'T', '1'));
    EXPECT_STREQ(base, "x");
    EXPECT_EQ(fileformat_match("x.tyxtest", both, 1, base, &t), 0) << "only the first entry counts";
}

TEST_F(FileFormat, StrippingSuffixes)
{
    const t_fourcc json[] = {TYX_TYPE_JSON};
    const t_fourcc plugin[] = {TYX_TYPE_PLUGIN};
    struct {
        const char *name;
        const t_fourcc *types;
        int16_t n, striphelp;
        const char *out;
    } cases[] = {
        {"song.tyxpat", json, 1, 0, "song"},
        {"SONG.TYXPAT", json, 1, 0, "SONG"},
        {"ref.tyxhelp", json, 1, 0, "ref.tyxhelp"}, // help files keep their suffix
        {"ref.tyxhelp", json, 1, 1, "ref"},
        {"cycle~.tyo", plugin, 1, 0, "cycle~"},
        {"cycle~.tyo", json, 1, 0, "cycle~.tyo"},
        {"song.tyxpat", nullptr, 0, 0, "song.tyxpat"}, // no types: nothing cut
        {"plain", json, 1, 0, "plain"},
    };
    for (const auto &c : cases) {
        char buf[TYX_FILENAME_CHARS];
        strcpy(buf, c.name);
        fileformat_stripsuffixnosub(buf, c.types, c.n, c.striphelp);
        EXPECT_STREQ(buf, c.out) << c.name << " striphelp " << c.striphelp;
    }
    EXPECT_EQ(fileformat_subok(gensym(".tyxpat")), 1);
    EXPECT_EQ(fileformat_subok(gensym(".tyxhelp")), 0);
    EXPECT_EQ(fileformat_strcmp("song.tyxpat", "song", json, 1), 0);
    EXPECT_EQ(fileformat_strcmp("song", "song", json, 1), 0);
    EXPECT_NE(fileformat_strcmp("song.tyxpat", "other", json, 1), 0);

    char out[TYX_FILENAME_CHARS];
    fileformat_typesuffix("a.tyxpat", out, json, 1);
    EXPECT_STREQ(out, ".tyxpat");
    fileformat_typesuffix("a.txt", out, json, 1);
    EXPECT_STREQ(out, "");
    fileformat_add(gensym(".tyxref.xml"), gensym("TEXT"), 0, nullptr, nullptr);
    const t_fourcc text[] = {TYX_TYPE_TEXT};
    fileformat_typesuffix("obj.tyxref.xml", out, text, 1);
    EXPECT_STREQ(out, ".tyxref.xml");
}

TEST_F(FileFormat, SniffersDecideWhatSuffixesLeaveOpen)
{
    const std::string bin("\x02\x00\x00\x00pat 1", 9);
    const std::string bin3("\x03\x00\x00\x00p", 5);
    const std::string midi("MThd\0\0\0\x06\0\x01", 10);
    struct {
        const char *name;
        std::string bytes;
        t_fourcc type;
    } cases[] = {
        {"a.pat", bin, TYX_TYPE_BINPATCHER}, // ambiguous suffix: content decides
        {"b.pat", bin3, TYX_TYPE_BINPATCHER},
        {"c.pat", "#N vpatcher 10 10;\n", TYX_TYPE_TEXT},
        {"d.help", bin, TYX_TYPE_BINPATCHER},
        {"song", midi, TYX_TYPE_MIDI}, // no suffix: sniffed
        {"empty", "", TYX_TYPE_TEXT},
        {"g", "G", TYX_TYPE_TEXT}, // the text test runs before "GIF"
        {"pic", "GIF89a\x01\x00", TYX_FOURCC('G', 'I', 'F', 'f')},
        {"snd", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), TYX_FOURCC('W', 'A', 'V', 'E')},
        {"aif",
         std::string("FORM\0\0\0\x10"
                     "AIFF",
                     12),
         TYX_FOURCC('A', 'I', 'F', 'F')},
        {"mov", std::string("\0\0\0\x20moov", 8), TYX_FOURCC('M', 'o', 'o', 'V')},
        {"coll", "ty@c\x01\x02", TYX_TYPE_COLLECTIVE},
        {"notp", std::string("\x02\0\0\0qrstuvw", 11), 0}, // the version word without "p"
        {"bytes", "\x80\x81\x82\x83\x84\x85\x86\x87\x88", 0},
        // a file shorter than a pattern matches when it agrees with the pattern's start
        {"tiny", "\x80\x81", TYX_FOURCC('M', 'o', 'o', 'V')},
        {"notes.txt", "MThd", TYX_TYPE_TEXT}, // a plain suffix wins over content
        {"odd.xyz", midi, TYX_TYPE_MIDI},     // an unknown suffix is sniffed
        {"head.xyz", "MThd", TYX_TYPE_TEXT},  // four letters are text first
    };
    for (const auto &c : cases)
        EXPECT_EQ(str(typeof_file(c.name, c.bytes)), str(c.type)) << c.name;

    EXPECT_EQ(typeof_file("nosniff", "MThd", 0), 0u);
    EXPECT_EQ(str(typeof_file("e.pat", bin, 0)), "tyxb") << "first entry without sniffing";
    EXPECT_EQ(str(typeof_file("f.pat", "text", 0)), "tyxb");
}

TEST_F(FileFormat, SniffingWithWantedTypes)
{
    dir.write("m", std::string("MThd\0\0\0\x06", 8));
    t_fourcc t = 0;
    const t_fourcc midi[] = {TYX_TYPE_MIDI};
    const t_fourcc json[] = {TYX_TYPE_JSON};
    const t_fourcc order[] = {TYX_TYPE_MIDI, TYX_TYPE_TEXT};
    EXPECT_EQ(fileformat_sniff("m", folder, &t, midi, 1), 1);
    EXPECT_EQ(t, TYX_TYPE_MIDI);
    EXPECT_EQ(fileformat_sniff("m", folder, &t, json, 1), 0);
    EXPECT_EQ(fileformat_sniff("m", folder, &t, order, 2), 1);
    EXPECT_EQ(t, TYX_TYPE_MIDI) << "wanted types are tried in their order";
    dir.write("t", "MThd");
    EXPECT_EQ(fileformat_sniff("t", folder, &t, nullptr, 0), 1);
    EXPECT_EQ(t, TYX_TYPE_TEXT) << "any type: the sniffers' order";
    EXPECT_EQ(fileformat_sniff("t", folder, &t, midi, 1), 1);
    EXPECT_EQ(t, TYX_TYPE_MIDI);
    EXPECT_EQ(fileformat_sniff("missing", folder, &t, nullptr, 0), 0);

    EXPECT_EQ(fileformat_sniffdata("MThd", 4, &t, midi, 1), 1);
    const t_fourcc bin[] = {TYX_TYPE_BINPATCHER};
    EXPECT_EQ(fileformat_sniffdata("\x02\0\0\0", 4, &t, bin, 1), 0) << "fewer than five bytes";
    EXPECT_EQ(fileformat_sniffdata("\x02\0\0\0p", 5, &t, bin, 1), 1);
    EXPECT_EQ(fileformat_sniffdata("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9, &t, nullptr, 0), 0);
    std::string big(1000, 'a');
    EXPECT_EQ(fileformat_sniffdata(big.data(), (t_ptr_size)big.size(), &t, nullptr, 0), 1);
    EXPECT_EQ(t, TYX_TYPE_TEXT);
}

TEST_F(FileFormat, DefinedSniffers)
{
    atom av[5];
    atom_setsym(av, gensym("tsTP"));
    atom_setlong(av + 1, 0x7F);
    atom_setsym(av + 2, gensym("Z"));
    atom_setsym(av + 3, gensym("*"));
    atom_setlong(av + 4, 0x01);
    ASSERT_EQ(fileformat_definesniffer(nullptr, gensym("definesniffer"), 5, av), 0);
    EXPECT_NE(fileformat_definesniffer(nullptr, gensym("definesniffer"), 5, av), 0)
        << "a second sniffer for the same type is dropped";
    t_fourcc t = 0;
    const t_fourcc want[] = {TYX_FOURCC('t', 's', 'T', 'P')};
    EXPECT_EQ(fileformat_sniffdata("\x7FZq\x01rest", 8, &t, want, 1), 1);
    EXPECT_EQ(fileformat_sniffdata("\x7FZq\x02", 4, &t, want, 1), 0);
    EXPECT_EQ(fileformat_sniffdata("\x7FZ", 2, &t, want, 1), 1) << "a short file matches its start";

    // A long is its own 16-bit pattern value: 0xFFFF matches any byte, and a
    // value above 0xFF matches none.
    atom_setsym(av, gensym("tsTQ"));
    atom_setlong(av + 1, 0xFFFF);
    atom_setlong(av + 2, 0x141);
    ASSERT_EQ(fileformat_definesniffer(nullptr, gensym("definesniffer"), 3, av), 0);
    const t_fourcc want2[] = {TYX_FOURCC('t', 's', 'T', 'Q')};
    EXPECT_EQ(fileformat_sniffdata("\x93", 1, &t, want2, 1), 1);
    EXPECT_EQ(fileformat_sniffdata("\xFF\x41", 2, &t, want2, 1), 0);
}

TEST_F(FileFormat, PackagesAndFolders)
{
    dir.mkdir("cycle~.tyo/Contents/Linux");
    dir.mkdir("Thing.bundle/Contents");
    dir.write("Thing.bundle/Contents/PkgInfo", "BNDL????");
    dir.mkdir("plain.tyo.d");
    dir.mkdir("folder");
    struct {
        const char *name;
        int16_t pkg;
        const char *suffix;
        t_fourcc type;
    } cases[] = {
        {"cycle~.tyo", 1, ".tyo", TYX_TYPE_PLUGIN},
        {"Thing.bundle", 1, ".bundle", TYX_FOURCC('B', 'N', 'D', 'L')},
        {"plain.tyo.d", 0, "", TYX_TYPE_FOLDER},
        {"folder", 0, "", TYX_TYPE_FOLDER},
    };
    for (const auto &c : cases) {
        char suffix[TYX_FILENAME_CHARS] = "";
        t_fourcc t = 0;
        EXPECT_EQ(fileformat_ispkg(c.name, folder, suffix, &t), c.pkg) << c.name;
        if (c.pkg) {
            EXPECT_STREQ(suffix, c.suffix) << c.name;
            EXPECT_EQ(str(t), str(c.type)) << c.name;
        }
        t = 0;
        EXPECT_EQ(fileformat_filetype(c.name, folder, &t, nullptr, 0, 1), 1) << c.name;
        EXPECT_EQ(str(t), str(c.type)) << c.name;
    }
    // a plug-in package is a file to the path layer, with its parent as folder
    int16_t id = 0;
    char name[TYX_FILENAME_CHARS];
    ASSERT_EQ(path_frompathname((dir / "cycle~.tyo").c_str(), &id, name), 0);
    EXPECT_EQ(id, folder);
    EXPECT_STREQ(name, "cycle~.tyo");
    EXPECT_EQ(path_getpath_pack(folder, "cycle~.tyo", &id, 1), -1);
    EXPECT_EQ(path_getpath_pack(folder, "cycle~.tyo", &id, 0), 0);

    t_fsref ref;
    strcpy(ref.path, (dir / "cycle~.tyo").c_str());
    char ext[TYX_FILENAME_CHARS];
    EXPECT_EQ(fileformat_ispackage(&ref, ext, nullptr), 1);
    EXPECT_STREQ(ext, "tyo");
    EXPECT_EQ(fileformat_typeisfolder(TYX_TYPE_APPL), 1);
    EXPECT_EQ(fileformat_typeisfolder(TYX_TYPE_TEXT), 0);
}

TEST_F(FileFormat, PrintList)
{
    tyxtest::row_texts();
    fileformat_printlist();
    std::vector<std::string> v = tyxtest::row_texts();
    ASSERT_GE(v.size(), 11u);
    EXPECT_EQ(v[0], ".txt -> TEXT, nosub 0, ambiguous 0");
    EXPECT_EQ(v[7], ".help -> tyxb, nosub 1, ambiguous 1");
}

} // namespace
