// Binary patcher files byte by byte, their reading (bad tags, cut and
// corrupted files, unknown symbol indices) and the fast loader.
#include "binbuf_fixture.h"
#include "files/text/binfile_internal.h"
#include "tyx/classes.h"

using namespace binbuf_test;
using V = std::vector<std::string>;
using Bytes = std::vector<unsigned char>;

namespace {

const Bytes kHeader = {2, 0, 0, 0};

Bytes operator+(Bytes a, const Bytes &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes file_bytes(const std::string &p)
{
    std::string s = read_file(p);
    return Bytes(s.begin(), s.end());
}

std::string as_string(const Bytes &b) { return std::string(b.begin(), b.end()); }

} // namespace

class Binfile : public BinbufTest {
protected:
    // The bytes after the header of a file written from the atoms.
    Bytes written(const std::vector<atom> &atoms)
    {
        t_binbuf *b = make_binbuf(atoms);
        EXPECT_EQ(binbuf_write(b, "enc.tyb", path, 1), 0);
        freeobject(b);
        Bytes all = file_bytes(dir / "enc.tyb");
        EXPECT_GE(all.size(), 4u);
        EXPECT_EQ(Bytes(all.begin(), all.begin() + 4), kHeader);
        return Bytes(all.begin() + 4, all.end());
    }
    // The atoms read back from a file of exactly these bytes, and the result.
    std::vector<atom> read_bytes(const Bytes &bytes, int16_t *result = nullptr)
    {
        dir.write("in.tyb", as_string(bytes));
        t_binbuf *b = binbuf_new();
        int16_t r = binbuf_read(b, "in.tyb", path, 1);
        if (result)
            *result = r;
        std::vector<atom> out = contents(b);
        freeobject(b);
        return out;
    }
};

TEST_F(Binfile, AtomEncodings)
{
    struct Case {
        atom a;
        Bytes bytes;
    } cases[] = {
        {L(7), {0x57}},
        {L(0), {0x50}},
        {L(15), {0x5F}},
        {L(16), {0x11, 0x10}},
        {L(200), {0x11, 0xC8}},
        {L(-1), {0x12, 0xFF, 0xFF}},
        {L(-32768), {0x12, 0x00, 0x80}},
        {L(32767), {0x12, 0xFF, 0x7F}},
        {L(70000), {0x14, 0x70, 0x11, 0x01, 0x00}},
        {L(-2147483647 - 1), {0x14, 0x00, 0x00, 0x00, 0x80}},
        {F(1.5f), {0x24, 0x00, 0x00, 0xC0, 0x3F}},
        {Sep(A_SEMI), {0xA0}},
        {Sep(A_COMMA), {0xB0}},
        {Dollar(1), {0xC1}},
        {Dollar(0), {0xC0}},
        {S("ab"), {0x70, 'a', 'b', 0}},
        {DollSym("1-x"), {0x90, '1', '-', 'x', 0}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(written({c.a}), c.bytes) << show(c.a);
        EXPECT_EQ(show(read_bytes(kHeader + c.bytes)), V{show(c.a)}) << show(c.a);
    }
}

TEST_F(Binfile, SymbolTable)
{
    Bytes tyx = {0x70, 't',  'y',  'x',  0,   0x71, 'f', 'o', 'o',
                 0,    0xA0, 0x71, 0x72, 'b', 'a',  'r', 0,   0xA0};
    EXPECT_EQ(written({S("tyx"), S("foo"), Sep(A_SEMI), S("foo"), S("bar"), Sep(A_SEMI)}), tyx);

    // The seventeenth distinct symbol takes a counted index; a dollar symbol
    // shares the numbering.
    std::vector<atom> atoms;
    for (int k = 0; k < 16; ++k)
        atoms.push_back(S((std::string("s").append(std::to_string(k))).c_str()));
    atoms.push_back(S("seventeen"));
    atoms.push_back(DollSym("1-a"));
    atoms.push_back(S("s3"));
    Bytes got = written(atoms);
    Bytes tail = {0x31, 0x10, 's',  'e',  'v', 'e', 'n', 't', 'e', 'e',
                  'n',  0,    0xD1, 0x11, '1', '-', 'a', 0,   0x73};
    ASSERT_GE(got.size(), tail.size());
    EXPECT_EQ(Bytes(got.end() - static_cast<long>(tail.size()), got.end()), tail);
    EXPECT_EQ(show(read_bytes(kHeader + got)), show(atoms));
}

TEST_F(Binfile, HeaderTests)
{
    int16_t r = 0;
    EXPECT_TRUE(read_bytes(kHeader, &r).empty());
    EXPECT_EQ(r, 0);
    EXPECT_EQ(show(read_bytes({3, 0, 0, 0, 0x55}, &r)), V{"L5"});
    EXPECT_EQ(r, 0);
    console_takerows();

    read_bytes({0, 0, 0, 1, 0x55}, &r);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g_binbuf_format, 1);
    EXPECT_TRUE(posted(ERROR, "in.tyb: can't read old format files"));
    for (const Bytes &bad : {Bytes{4, 0, 0, 0}, Bytes{2, 0}, Bytes{}, Bytes{'#', 'N', ' ', 'v'}}) {
        read_bytes(bad, &r);
        EXPECT_EQ(r, -1);
        EXPECT_TRUE(posted(ERROR, "in.tyb: bad magic number"));
    }

    int16_t kind = -1;
    dir.write("old.pat", std::string("\0\0\0\1", 4));
    EXPECT_EQ(bf_newformat("old.pat", path, &kind), 0);
    EXPECT_EQ(kind, 0);
    dir.write("new.pat", as_string(kHeader));
    EXPECT_EQ(bf_newformat("new.pat", path, &kind), 0);
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(bf_newformat("none.pat", path, &kind), 1);
    EXPECT_TRUE(posted(ERROR, "none.pat: error 2 opening file"));
}

TEST_F(Binfile, BadTagsAndSizes)
{
    console_takerows();
    EXPECT_EQ(show(read_bytes(kHeader + Bytes{0x55, 0x40, 0x56})), V{"L5"});
    EXPECT_TRUE(posted(ERROR, "bad file byte 64"));
    EXPECT_EQ(show(read_bytes(kHeader + Bytes{0x13, 0x55})), (V{"L0", "L5"}));
    EXPECT_TRUE(posted(ERROR, "bf_getlong: data size error 3"));
    EXPECT_EQ(show(read_bytes(kHeader + Bytes{0x22, 0x00, 0x00, 0xC0, 0x3F})), V{"F1.5"});
    EXPECT_TRUE(posted(ERROR, "unknown floating-point size"));
}

TEST_F(Binfile, SymbolIndicesThatNameNoSymbol)
{
    // No symbol read yet: the empty symbol; later, the first symbol.
    EXPECT_EQ(
        show(read_bytes(kHeader + Bytes{0x75, 0x70, 'a', 0, 0x79, 0x34, 0xFF, 0xFF, 0xFF, 0xFF})),
        (V{"S", "Sa", "Sa", "Sa"}));
    // A name cut by the end of the data is still read.
    EXPECT_EQ(show(read_bytes(kHeader + Bytes{0x70, 'a', 'b'})), V{"Sab"});
    // Names keep 4095 bytes.
    Bytes longname = {0x70};
    longname.insert(longname.end(), 5000, 'n');
    longname.push_back(0);
    longname.push_back(0x70);
    std::vector<atom> got = read_bytes(kHeader + longname);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(std::strlen(got[0].a_w.w_sym->s_name), 4095u);
}

// A cut file reads as the atoms before the cut (a name cut by it is read as
// far as it goes; a number cut by it is left out); a header cut by it reads
// nothing. A corrupted file still reads as well-formed atoms, at most one for
// each byte.
TEST_F(Binfile, CutAndCorruptedFilesReadAsWellFormedAtoms)
{
    std::vector<atom> atoms = {S("#N"),   S("vpatcher"), L(70000),     L(-200),
                               F(2.5f),   Sep(A_SEMI),   S("#P"),      DollSym("0-x"),
                               Dollar(3), Sep(A_COMMA),  S("vpatcher")};
    const V want = show(atoms);
    Bytes full = kHeader + written(atoms);
    for (size_t n = 0; n <= full.size(); ++n) {
        Bytes cut(full.begin(), full.begin() + static_cast<long>(n));
        int16_t r = 0;
        V got = show(read_bytes(cut, &r));
        if (n < kHeader.size()) {
            EXPECT_EQ(r, -1) << n;
            EXPECT_TRUE(got.empty()) << n;
        } else {
            EXPECT_EQ(r, 0) << n;
            ASSERT_LE(got.size(), want.size()) << n;
            for (size_t i = 0; i + 1 < got.size(); ++i)
                EXPECT_EQ(got[i], want[i]) << "cut at " << n << ", atom " << i;
            if (!got.empty()) {
                const std::string &last = got.back(), &whole = want[got.size() - 1];
                EXPECT_EQ(whole.rfind(last, 0), 0u) << "cut at " << n << ": " << last;
            }
        }
        if (n == full.size()) {
            EXPECT_EQ(got, want);
        }
        dir.write("cut.tyb", as_string(cut));
        console_takerows();
        // A cut that keeps "#N vpatcher" makes the patcher (its numbers
        // default), which then is what the load gave; nothing else is, and
        // the patcher left unfinished names nothing once freed.
        void *loaded = bf_fastload("cut.tyb", path, 1, 0, nullptr);
        if (loaded) {
            EXPECT_EQ(object_classname(loaded), gensym("jpatcher")) << n;
            object_free(loaded);
        }
        EXPECT_EQ(gensym("#P")->s_thing, nullptr) << n;
        if (n < kHeader.size()) {
            EXPECT_TRUE(posted(ERROR, "cut.tyb: can't open, bad header.")) << n;
        }
    }
    unsigned seed = 12345;
    for (int round = 0; round < 300; ++round) {
        Bytes bad = full;
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1103515245u + 12345u;
            bad[4 + (seed >> 8) % (bad.size() - 4)] = static_cast<unsigned char>(seed >> 16);
        }
        int16_t r = -1;
        std::vector<atom> got = read_bytes(bad, &r);
        EXPECT_EQ(r, 0) << round;
        EXPECT_LE(got.size(), bad.size() - kHeader.size()) << round;
        for (const atom &a : got) {
            const bool named = a.a_type == A_SYM || a.a_type == A_DOLLSYM;
            EXPECT_TRUE(named || a.a_type == A_LONG || a.a_type == A_FLOAT || a.a_type == A_SEMI ||
                        a.a_type == A_COMMA || a.a_type == A_DOLLAR)
                << round << ": type " << a.a_type;
            if (named) {
                EXPECT_NE(a.a_w.w_sym, nullptr) << round;
            }
        }
    }
    console_takerows();
}

TEST_F(Binfile, FastLoad)
{
    Recorder r({"fl_r"});
    t_binbuf *b = fromtext("fl_r set $1 caf\xC3\xA9; fl_r bang");
    ASSERT_EQ(binbuf_write(b, "fast.tyb", path, 1), 0);
    freeobject(b);
    atom args[2] = {L(0), L(9)};
    // Evaluated; no message went to the new-object receiver, so no object
    // was loaded.
    EXPECT_EQ(bf_fastload("fast.tyb", path, 1, 2, args), nullptr);
    EXPECT_EQ(r.log, (V{"set 9 caf\xC3\xA9", "bang"}));
    EXPECT_EQ(g_binbuf_format, 2);

    // Symbol names that are not UTF-8 are read as Mac Roman.
    r.log.clear();
    dir.write("roman.tyb", as_string(kHeader + Bytes{0x70, 'f', 'l', '_', 'r', 0, 0x71, 'c', 'a',
                                                     'f', 0x8E, 0}));
    bf_fastload("roman.tyb", path, 1, 0, nullptr);
    EXPECT_EQ(r.log, V{"caf\xC3\xA9"});

    // Table data makes nothing and is not evaluated.
    r.log.clear();
    dir.write("table.tyb",
              as_string(kHeader + Bytes{0x70, 't', 'a', 'b', 'l', 'e', 0, 0x51, 0x52}));
    EXPECT_EQ(bf_fastload("table.tyb", path, 1, 0, nullptr), nullptr);

    console_takerows();
    dir.write("bad.tyb", "#N vpatcher;");
    EXPECT_EQ(bf_fastload("bad.tyb", path, 1, 0, nullptr), nullptr);
    EXPECT_TRUE(posted(ERROR, "bad.tyb: can't open, bad header."));
    EXPECT_EQ(bf_fastload("gone.tyb", path, 1, 0, nullptr), nullptr);
    EXPECT_TRUE(posted(ERROR, "gone.tyb: can't open, error 2"));
    EXPECT_TRUE(r.log.empty());
}

TEST_F(Binfile, WriterStates)
{
    atom a = L(1);
    bf_putatom(&a);
    EXPECT_TRUE(posted(BUG, "no text yet"));
    EXPECT_EQ(bf_opentowrite("x.tyb", path, 0), 1);
    EXPECT_TRUE(posted(BUG, "bf_opentowrite"));
    ASSERT_EQ(bf_opentowrite("x.tyb", path, 1), 0);
    atom o = O(nullptr);
    bf_putatom(&o);
    EXPECT_TRUE(posted(BUG, "bf_putatom"));
    EXPECT_EQ(bf_closewrite(), 0);
    EXPECT_EQ(file_bytes(dir / "x.tyb"), kHeader);
    // An existing file of the temporary name's form is left alone.
    dir.write("y.tyb0", "keep");
    dir.write("y.tyb1", "keep");
    t_binbuf *b = make_binbuf({L(1)});
    ASSERT_EQ(binbuf_write(b, "y.tyb", path, 1), 0);
    freeobject(b);
    EXPECT_EQ(read_file(dir / "y.tyb0"), "keep");
    EXPECT_EQ(read_file(dir / "y.tyb1"), "keep");
    EXPECT_EQ(file_bytes(dir / "y.tyb"), (kHeader + Bytes{0x51}));
    t_atom_long n = 0;
    atom got;
    EXPECT_EQ(bf_getatom(&got), -1);
    EXPECT_TRUE(posted(BUG, "no text yet"));
    (void)n;
}
