// Binbufs: storage and growth, the symbol conversions, cursors and deletion,
// text reading and writing with escapes, quotes and float correction, files,
// and evaluation with padded arguments.
#include <cmath>

#include "binbuf_fixture.h"
#include "tyx/charset.h"
#include "tyx/lexer.h"

using namespace binbuf_test;
using V = std::vector<std::string>;

TEST_F(BinbufTest, FreshAndOneFloat)
{
    t_binbuf *b = binbuf_new();
    EXPECT_EQ(b->b_count, 0);
    EXPECT_EQ(b->b_used, 4);
    t_atom_long i = 0, v = 0;
    atom a;
    // Reading past the last atom returns 1 and gives A_NOTHING.
    EXPECT_EQ(binbuf_getatom(b, &i, &v, &a), 1);
    EXPECT_EQ(a.a_type, A_NOTHING);

    atom f = F(0.1f);
    binbuf_append(b, nullptr, 1, &f);
    EXPECT_EQ(b->b_typesize, 4);
    // Four bytes of types and eight for the float's value make 12.
    EXPECT_EQ(b->b_used, 12);
    // The failed read left both cursors at 0, so this one finds the new atom and moves i by one
    // atom and v by the eight bytes of its value.
    ASSERT_EQ(binbuf_getatom(b, &i, &v, &a), 0);
    EXPECT_EQ(a.a_type, A_FLOAT);
    EXPECT_EQ(a.a_w.w_float, 0.1f);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(v, 8);
    freeobject(b);
}

TEST_F(BinbufTest, GrowthKeepsEveryAtom)
{
    // Atoms of every kind added one by one move the value area many times.
    t_binbuf *b = binbuf_new();
    // A parallel copy of what was added, compared at the end, when the storage has moved for the
    // last time.
    std::vector<atom> want;
    for (int k = 0; k < 3000; ++k) {
        atom a;
        switch (k % 5) {
        case 0:
            a = L(k);
            break;
        case 1:
            a = F(k + 0.5f);
            break;
        case 2:
            a = S((std::string("s").append(std::to_string(k))).c_str());
            break;
        case 3:
            a = Dollar(k % 10);
            break;
        default:
            a = DollSym("1-x");
            break;
        }
        tyx::files::binbuf_addatoms(b, 1, &a, true, false);
        want.push_back(a);
        // The type area must keep room for at least one more entry than there are atoms, checked
        // after each addition so that a failure stops at the atom that caused it.
        ASSERT_GE(b->b_typesize, b->b_count + 1);
    }
    EXPECT_EQ(show(contents(b)), show(want));
    // The handle is exactly as long as the used part, with no slack at its end.
    EXPECT_EQ(b->b_used, sysmem_handlesize(b->b_storage));
    freeobject(b);
}

TEST_F(BinbufTest, InsertCutsAtTheLimitAndConvertsPoundSymbols)
{
    t_binbuf *b = binbuf_new();
    std::vector<atom> big(5000, L(1));
    EXPECT_EQ(binbuf_insert(b, nullptr, 5000, big.data()), 0);
    // The 5000 atoms are cut to 4096, and the semicolon that ends an inserted message makes 4097.
    EXPECT_EQ(b->b_count, 4097);
    EXPECT_EQ(contents(b).back().a_type, A_SEMI);
    EXPECT_TRUE(posted(WARNING, "message too long"));
    // Inserting nothing adds no semicolon either, so the count stays.
    EXPECT_EQ(binbuf_insert(b, nullptr, 0, big.data()), 0);
    EXPECT_EQ(b->b_count, 4097);
    freeobject(b);

    b = binbuf_new();
    // A "#" with a single digit becomes an argument, or a dollar symbol when more text follows.
    // "#12" has two digits and stays a symbol, as do "#" and "#P".
    std::vector<atom> av = {S("#1"), S("#0-name"), S("#12"), S("#"), S("#P")};
    binbuf_insert(b, nullptr, 5, av.data());
    EXPECT_EQ(show(contents(b)), (V{"$1", "D0-name", "S#12", "S#", "S#P", ";"}));
    // The conversion writes into the array passed in, so it must be writable and cannot be reused
    // as if unchanged.
    EXPECT_EQ(show(av[0]), "$1"); // in the caller's array too
    freeobject(b);
}

TEST_F(BinbufTest, SetAndAppendConvertSymbols)
{
    t_binbuf *b = binbuf_new();
    // "$0" and "$12" stay symbols; a lone argument is converted from one digit other than 0. In
    // "a\\;b\\" the first backslash gives way to the character it protects and the last one, with
    // nothing after it, is dropped.
    std::vector<atom> av = {S(";"),    S(","),   S("$1"),      S("$0"),
                            S("$1-x"), S("$12"), S("a\\;b\\"), S("$a")};
    binbuf_set(b, nullptr, static_cast<int16_t>(av.size()), av.data());
    EXPECT_EQ(show(contents(b)), (V{";", ",", "$1", "S$0", "D1-x", "S$12", "Sa;b", "S$a"}));
    std::vector<atom> more = {S("x"), S(";")};
    binbuf_append(b, nullptr, 2, more.data());
    // Eight atoms plus two: appending adds no semicolon of its own, as binbuf_insert does.
    EXPECT_EQ(b->b_count, 10);
    binbuf_set(b, nullptr, 1, more.data());
    EXPECT_EQ(show(contents(b)), V{"Sx"});
    freeobject(b);
}

TEST_F(BinbufTest, DeleteBetweenCursors)
{
    t_binbuf *b = make_binbuf({S("a"), L(1), F(2.5f), S("b"), Sep(A_SEMI), L(3)});
    // Cursors before atom 1 and before atom 4.
    t_atom_long i1 = 1, v1 = sizeof(void *), i4 = 4, v4 = 2 * sizeof(void *) + 12;
    // Both indexes come first, then both value offsets, and a pair must name the same place. The
    // second offset has passed two symbols of pointer size, four bytes for the long and eight for
    // the float. The range is half open: atoms 1 to 3 go, and the semicolon at 4 stays.
    binbuf_delete(b, i1, i4, v1, v4);
    EXPECT_EQ(show(contents(b)), (V{"Sa", ";", "L3"}));
    // Deleting shrinks the handle as well.
    EXPECT_EQ(b->b_used, sysmem_handlesize(b->b_storage));
    binbuf_delete(b, 0, 3, 0, 0);
    EXPECT_EQ(b->b_count, 0);
    EXPECT_EQ(contents(b).size(), 0u);
    freeobject(b);
}

TEST_F(BinbufTest, SmallQueries)
{
    t_binbuf *b = make_binbuf({S("table"), L(1), L(2), S("foo")});
    t_handle h = nullptr;
    t_atom_long n = 0;
    ASSERT_EQ(binbuf_gethandle(b, &h, &n, gensym("table")), 0);
    ASSERT_EQ(n, 2);
    // The handle holds plain 32-bit integers, not atoms.
    EXPECT_EQ(reinterpret_cast<int32_t *>(*h)[1], 2);
    EXPECT_TRUE(posted(WARNING, "extra baggage after table"));
    sysmem_freehandle(h);
    // A first symbol other than the one asked for gives 1.
    EXPECT_EQ(binbuf_gethandle(b, &h, &n, gensym("nottable")), 1);
    EXPECT_EQ(binbuf_chkload(b), 1);
    EXPECT_EQ(binbuf_misc(b), 0);
    freeobject(b);

    b = make_binbuf({S("p"), S("x"), Sep(A_COMMA)});
    EXPECT_EQ(binbuf_misc(b), 3);
    EXPECT_EQ(binbuf_chkload(b), 0);
    freeobject(b);
}

TEST_F(BinbufTest, TextWriting)
{
    recorder_class();
    void *obj = object_alloc(recorder_class());
    // A symbol is quoted if it is empty, has white space or would read as a number; 1e5 would not,
    // so it stays bare. A semicolon alone takes a backslash, but inside quotes needs none. The
    // symbol "$1" is written "\\$1" to keep it apart from the argument, and a dollar symbol with a
    // space is escaped, not quoted. Whole floats keep their point, as in "5.", so that they read
    // back as floats.
    struct Case {
        std::vector<atom> atoms;
        const char *text;
    } cases[] = {
        {{S("a"), L(1), Sep(A_COMMA), S("b"), Sep(A_SEMI), S("x")}, "a 1, b;\rx"},
        {{S("12"), S("-1.5"), S("1e5"), S("0x1F"), S("-"), S("5.")},
         "\"12\" \"-1.5\" 1e5 \"0x1F\" - \"5.\""},
        {{S("a;b"), S("a b"), S("a b;c"), S("q\"q"), S("back\\slash")},
         "a\\;b \"a b\" \"a b;c\" q\\\"q back\\\\slash"},
        {{S("$1"), S("$0"), S("$x"), S(""), S("tab\there")}, "\\$1 $0 $x \"\" \"tab\there\""},
        {{S("$1;x"), S("$2\"q\""), DollSym("1 x")}, "\\$1\\;x \\$2\\\"q\\\" $1\\ x"},
        {{Dollar(3), DollSym("1-x"), DollSym("0-a;b"), O(obj)}, "$3 $1-x $0-a\\;b (test_recorder)"},
        {{F(5.0f), F(0.1f), F(-0.5f), F(1000.1f), F(12345.6f), F(2.15f), F(999.99994f)},
         "5. 0.1 -0.5 1000.1 12345.6 2.15 1000."},
        {{F(-1000.1f), F(1.000001f), F(3.000001f), F(100.501f), F(7.1234f)},
         "-1000.1 1.000001 3. 100.5 7.1234"},
    };
    for (const auto &c : cases) {
        t_binbuf *b = make_binbuf(c.atoms);
        EXPECT_EQ(totext(b), c.text);
        freeobject(b);
    }
    // The object has to outlive the loop, since its class name is looked up when the text is
    // written.
    freeobject(obj);

    // Correction off: the six decimals stay.
    g_tyx_floatcorrect = 0;
    t_binbuf *b = make_binbuf({F(1000.1f)});
    EXPECT_EQ(totext(b), "1000.099976");
    // The setting is global, so it is put back for the tests that follow. The EXPECT above does
    // not leave the function on failure, so this line is still reached.
    g_tyx_floatcorrect = 1;
    freeobject(b);
}

TEST_F(BinbufTest, FloatCorrectionRules)
{
    using tyx::files::atomtext_float;
    // The values are given as doubles with the digits a float shows at six decimals: 1000.1f
    // prints as 1000.099976. Stray last digits are removed downwards, 5.300010 to 5.3, or upwards,
    // 5.12998 to 5.13. Not everything near a short number is touched: 5.12398, 0.999999 and
    // 1.999999 stay as they are.
    struct Case {
        double v;
        const char *text;
    } cases[] = {
        {1000.099976, "1000.1"}, {12345.599609, "12345.6"}, {2.150001, "2.15"},
        {999.999939, "1000."},   {-999.999939, "-1000."},   {0.1, "0.1"},
        {0.999999, "0.999999"},  {1.999999, "1.999999"},    {5.000010, "5."},
        {5.030001, "5.03"},      {5.300010, "5.3"},         {5.12998, "5.13"},
        {5.12398, "5.12398"},    {5.12345, "5.12345"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(atomtext_float(c.v, true), c.text) << c.v;
}

TEST_F(BinbufTest, TextRoundTrip)
{
    // The list holds pairs that must not merge in the text, such as the symbol ";" and the
    // separator, or the symbol "12" and numbers. show puts the type before the value, so a symbol
    // read back as a number would fail.
    std::vector<atom> atoms = {
        S("12"),          S("a;b"),         S("a b"),    S("$1"),       S("\"q\""),
        S("back\\slash"), S("tab\there"),   S(""),       S("0x1F"),     S("-3"),
        S(";"),           S(","),           S("$1 x"),   S("$1;x"),     S("$2\"q\""),
        DollSym("1 x y"), S("caf\xC3\xA9"), L(-7),       L(2147483647), F(0.5f),
        F(-2.25f),        F(1000.1f),       F(1e-3f),    Dollar(4),     DollSym("1-gain"),
        Sep(A_COMMA),     S("after"),       Sep(A_SEMI), S("next"),
    };
    t_binbuf *b = make_binbuf(atoms);
    t_binbuf *back = fromtext(totext(b));
    EXPECT_EQ(show(contents(back)), show(atoms));
    freeobject(b);
    freeobject(back);
}

// A symbol is quoted exactly when the lexer would read its bare text as a
// number, so that the edges of the number test read back as the same symbol.
TEST_F(BinbufTest, SymbolsAtTheEdgesOfTheNumberTestReadBackAsThemselves)
{
    // None of these is empty or holds a space, a separator or a quote, so looking like a number is
    // the one reason left to quote them. The last is a superscript one, a digit outside ASCII.
    const char *const tokens[] = {"0",   "-0",   "-",     ".",    "-.",      "..",         "1.2.3",
                                  "0x",  "-0x1", "0x1",   "0xfF", "0x1g",    "00x1",       "0X1",
                                  "x0",  "1x",   "+1",    "1e5",  "1.",      ".5",         "-.5",
                                  "--1", "1-",   "0x1.5", "0x.",  "0xa",     "9999999999", "0x1f.",
                                  "a1",  "1a",   "-x",    "0.x",  "\xC2\xB9"};
    for (const char *t : tokens) {
        const char *p = t;
        t_atom_long pos = 0;
        atom bare;
        static char buf[TYX_LEXER_BUFSIZE];
        ASSERT_TRUE(readatom(buf, &p, &pos, static_cast<t_atom_long>(std::strlen(t)), &bare));
        // The lexer itself decides what is expected, so a change in its number test that the
        // writer does not follow fails here.
        const bool number = bare.a_type != A_SYM;
        t_binbuf *b = make_binbuf({S(t)});
        const std::string text = totext(b);
        EXPECT_EQ(text.front() == '"', number) << t << " written as " << text;
        t_binbuf *back = fromtext(text);
        EXPECT_EQ(show(contents(back)), show(std::vector<atom>{S(t)})) << t;
        freeobject(b);
        freeobject(back);
    }
}

// A name that is not UTF-8 (an old file read by the old rules can give one)
// is written as its Mac Roman reading, so that the text stays UTF-8 and the
// other names of it come back unchanged.
TEST_F(BinbufTest, TextWithANameThatIsNotUtf8)
{
    // The first name is valid UTF-8 and must not change. The byte 0xBF alone is not; in Mac Roman
    // it is the letter that UTF-8 writes as C3 B8. The literal is split before "e" because a hex
    // escape would otherwise take that letter as another digit.
    t_binbuf *b = make_binbuf({S("v\xC3\xB2\xC3\xBB"), Sep(A_SEMI),
                               S("\xBF"
                                 "e\xBF"),
                               DollSym("1-\xBF")});
    std::string text = totext(b);
    EXPECT_TRUE(charset_isvalidutf8(text.c_str(), static_cast<t_ptr_size>(text.size()), nullptr))
        << text;
    t_binbuf *back = fromtext(text);
    EXPECT_EQ(show(contents(back)), (V{"Sv\xC3\xB2\xC3\xBB", ";",
                                       "S\xC3\xB8"
                                       "e\xC3\xB8",
                                       "D1-\xC3\xB8"}));
    freeobject(b);
    freeobject(back);
}

TEST_F(BinbufTest, TextReading)
{
    // Separators need no spaces around them: "foo;bar" gives three atoms.
    t_binbuf *b = fromtext("foo;bar 1 2.5, $1 $1-x");
    EXPECT_EQ(show(contents(b)), (V{"Sfoo", ";", "Sbar", "L1", "F2.5", ",", "$1", "D1-x"}));
    freeobject(b);
    b = fromtext("a;b, c", true);
    // With the flag set, separators come back as the symbols ";" and ",", as the leading S shows.
    EXPECT_EQ(show(contents(b)), (V{"Sa", "S;", "Sb", "S,", "Sc"}));
    freeobject(b);

    // Not UTF-8: read as Mac Roman, curly single quotes quoting as double ones.
    b = fromtext("caf\x8E \xD4"
                 "a b\xD5");
    EXPECT_EQ(show(contents(b)), (V{"Scaf\xC3\xA9", "Sa b"}));
    freeobject(b);

    // Many batches of 4096 atoms.
    std::string text;
    // 10000 atoms take two full batches of 4096 and a third of 1808, so both a full and a partial
    // batch are joined.
    for (int k = 0; k < 10000; ++k)
        text += std::to_string(k) + " ";
    b = fromtext(text);
    EXPECT_EQ(b->b_count, 10000);
    EXPECT_EQ(show(contents(b)[9999]), "L9999");
    freeobject(b);
}

TEST_F(BinbufTest, FilesTextAndBinary)
{
    std::vector<atom> atoms = {S("#N"),      S("vpatcher"), L(10),      L(-20),    F(1.5f),
                               Sep(A_SEMI),  S("#P"),       S("a b"),   Dollar(1), DollSym("0-x"),
                               Sep(A_COMMA), S("12"),       Sep(A_SEMI)};
    t_binbuf *b = make_binbuf(atoms);
    // The same atoms go through both forms, text first and then binary, and both files stay for
    // the checks after the loop.
    for (int binary = 0; binary < 2; ++binary) {
        const char *name = binary ? "out.tyb" : "out.txt";
        ASSERT_EQ(binbuf_write(b, name, path, static_cast<int16_t>(binary)), 0);
        t_binbuf *r = binbuf_new();
        ASSERT_EQ(binbuf_read(r, name, path, static_cast<int16_t>(binary)), 0) << binary;
        EXPECT_EQ(show(contents(r)), show(atoms)) << binary;
        // Reading records the form it found, 0 for text and 2 for binary.
        EXPECT_EQ(g_binbuf_format, binary ? 2 : 0);
        freeobject(r);
    }
    // Text files take the platform's line breaks.
    EXPECT_EQ(read_file(dir / "out.txt").find('\r'), std::string::npos);
    // Nothing is left behind but the files written.
    int files = 0;
    // The fixture's .anchor is not counted, so a total of 2 means that writing left no temporary
    // file.
    for (const auto &e : std::filesystem::directory_iterator(dir.path()))
        files += e.path().filename() != ".anchor";
    EXPECT_EQ(files, 2);

    t_binbuf *r = binbuf_new();
    EXPECT_NE(binbuf_read(r, "missing.txt", path, 0), 0);
    EXPECT_TRUE(posted(ERROR, "missing.txt: can't load, error 2"));
    freeobject(r);
    freeobject(b);
}

TEST_F(BinbufTest, ReadToHandle)
{
    dir.write("t.txt", "one\r\ntwo");
    t_handle h = nullptr;
    t_atom_long n = 0;
    ASSERT_EQ(readtohandle("t.txt", path, &h, &n), 0);
    // The pair "\r\n" has become one "\n", and n is the length after that change: 7, not 8.
    EXPECT_EQ(std::string(*h, static_cast<size_t>(n)), "one\ntwo");
    read_dispose(h);
    EXPECT_EQ(readtohandle("nope.txt", path, &h, &n), 1);
    EXPECT_TRUE(posted(ERROR, "nope.txt: can't open"));
}

TEST_F(BinbufTest, SaveBox)
{
    t_binbuf *src = make_binbuf(
        {S("metro"), L(100), S("a;b"), Sep(A_SEMI), Dollar(2), DollSym("1-x"), S("#1")});
    t_binbuf *dst = binbuf_new();
    binbuf_savebox(src, dst, gensym("newex"), 10, 20, 70, 196617, 1, 0);
    // The separators of the box's own text are saved as symbols, so the semicolon added at the end
    // is the one that closes the message. The argument becomes the symbol "$2" and the dollar
    // symbol gains a backslash, while "#1" turns into a real argument.
    EXPECT_EQ(show(contents(dst)),
              (V{"S#P", "Shidden", "Snewex", "L10", "L20", "L70", "L196617", "Smetro", "L100",
                 "Sa\\;b", "S;", "S$2", "D\\$1-x", "$1", ";"}));
    freeobject(src);
    freeobject(dst);
}

TEST_F(BinbufTest, Evaluation)
{
    Recorder r({"bb_r"});
    t_binbuf *b = fromtext("bb_r set $1 $2 $3, bang; bb_nobody foo; bb_r sym $0; bb_r sym $0-name");
    atom args[2] = {L(5), S("five")};
    // Read before the evaluation, which uses this value for "$0-name" and leaves the counter one
    // higher.
    t_atom_long zero = g_tyx_dollzerocount;
    EXPECT_EQ(binbuf_eval(b, 2, args, nullptr), nullptr) << "no object made";
    EXPECT_EQ(g_tyx_dollzerocount, zero + 1);
    // Two arguments were given, and the missing third arrives as 0. A lone "$0" is not replaced;
    // "$0-name" is.
    EXPECT_EQ(r.log, (V{"set 5 five 0", "bang", "sym $0",
                        std::string("sym ").append(std::to_string(zero)) + "-name"}));
    EXPECT_EQ(rows(), (std::vector<Row>{{ERROR, "bb_nobody: no such object"},
                                        {ERROR, "\"$\" variable out of range"}}));

    // The caller's arguments as they are: element N is argument N.
    r.log.clear();
    atom mine[3] = {L(0), L(41), L(42)};
    binbuf_make(b, 3, mine, nullptr);
    // Nothing is padded or shifted here: "$1" is mine[1], and "$3" lies past the three elements,
    // so it stays as text.
    EXPECT_EQ(r.log[0], "set 41 42 $3");

    // A small stack drops the long message only.
    r.log.clear();
    // Drops the rows of the two evaluations before, so the overflow found below comes from the
    // next call.
    console_takerows();
    binbuf_eval_dynamic(b, 0, nullptr, nullptr, 3);
    // Three atoms fit, so "bb_r sym $0" passes while the five atoms of the "set" message do not.
    // The "bang" after the comma still finds its receiver. The counter is at zero + 1, the value
    // binbuf_eval left, so binbuf_make must not move it.
    EXPECT_EQ(r.log, (V{"bang", "sym $0",
                        std::string("sym ").append(std::to_string(zero + 1)) + "-name"}));
    EXPECT_TRUE(has_row(console_takerows(), ERROR, "Message stack overflow"));
    freeobject(b);

    atom pad[10];
    int16_t n = 0;
    // Element 0 is kept free, so the argument lands in pad[1] and the rest up to pad[9] are zeros.
    // The array must have room for ten atoms even when one is passed.
    argpad(1, args, &n, pad);
    EXPECT_EQ(n, 10);
    EXPECT_EQ(show(pad[1]), "L5");
    EXPECT_EQ(show(pad[9]), "L0");
}

TEST_F(BinbufTest, EvaluationFollowsChangesToItsOwnBinbuf)
{
    Recorder r({"bb_self_r"});
    t_binbuf *b = fromtext("bb_self append bb_self_r int 7; bb_self_r bang;");
    // Binding the symbol to the binbuf makes it a receiver, so its own text can send it messages
    // that change it while it is being evaluated.
    gensym("bb_self")->s_thing = reinterpret_cast<object *>(b);
    binbuf_eval(b, 0, nullptr, nullptr);
    // The appended message grew the type area and was evaluated after the rest.
    EXPECT_EQ(r.log, (V{"bang", "int 7"}));

    r.log.clear();
    binbuf_text(b, nullptr, 0);
    t_binbuf *c = fromtext("bb_self set; bb_self_r bang");
    // The "set" without arguments empties the binbuf, so the "bang" behind the semicolon must not
    // be reached.
    atom av[4] = {S("bb_self"), S("set"), Sep(A_SEMI), S("bb_self_r")};
    binbuf_set(b, nullptr, 4, av);
    std::vector<atom> more = {S("bang")};
    binbuf_append(b, nullptr, 1, more.data());
    // Emptying the binbuf ends its evaluation.
    binbuf_eval(b, 0, nullptr, nullptr);
    EXPECT_TRUE(r.log.empty());
    // The symbol outlives the binbuf, so it is unbound before the binbuf is freed.
    gensym("bb_self")->s_thing = nullptr;
    freeobject(b);
    freeobject(c);
}

TEST_F(BinbufTest, LoadEvalAndVinsert)
{
    Recorder r({"bb_le"});
    t_binbuf *b = binbuf_new();
    // The letters tell how to read the arguments: s a symbol, l a long, f a float, o an object. A
    // variadic call does not convert to the type expected, hence the cast to t_atom_long. The
    // semicolon at the end is added by the call.
    binbuf_vinsert(b, "sslfo", gensym("bb_le"), gensym("set"), static_cast<t_atom_long>(3), 0.25,
                   r.object());
    EXPECT_EQ(show(contents(b)), (V{"Sbb_le", "Sset", "L3", "F0.25", "O", ";"}));
    // Without clearing, the first message would stay and be evaluated along with the next.
    binbuf_clear(b);
    binbuf_vinsert(b, "ssl", gensym("bb_le"), gensym("set"), static_cast<t_atom_long>(9));
    // Evaluated, but only a message to the new-object receiver makes the
    // loaded object: what another receiver's method returns is no object.
    EXPECT_EQ(binbuf_loadeval(b, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(r.log, V{"set 9"});
    binbuf_clear(b);
    binbuf_vinsert(b, "sl", gensym("table"), static_cast<t_atom_long>(9));
    EXPECT_EQ(binbuf_loadeval(b, 0, nullptr, nullptr), nullptr);
    freeobject(b);
}
