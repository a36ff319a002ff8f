// Atombufs: box texts lexed, written back, evaluated with arguments,
// iterated, edited and saved.
#include "binbuf_fixture.h"
#include "files/text/atombuf_internal.h"

using namespace binbuf_test;
using V = std::vector<std::string>;

namespace {

// The atoms are copied by value, so a vector taken before an edit or atombuf_free can still be
// compared afterwards.
std::vector<atom> atoms_of(const t_atombuf *x)
{
    return std::vector<atom>(x->a_argv, x->a_argv + x->a_argc);
}

// Because x is null on entry, atombuf_text makes the atombuf and hands it back through &x; the
// caller ends it with atombuf_free.
t_atombuf *lexed(const std::string &text)
{
    t_atombuf *x = nullptr;
    char *p = const_cast<char *>(text.data());
    atombuf_text(&x, &p, static_cast<t_atom_long>(text.size()));
    return x;
}

std::string written(const t_atombuf *x)
{
    t_handle h = sysmem_newhandle(0);
    // A length of -1 cannot pass unnoticed: if atombuf_totext left n unset, the string below could
    // not be built.
    t_atom_long n = -1;
    EXPECT_EQ(atombuf_totext(x, h, &n), 0);
    std::string s(*h, static_cast<size_t>(n));
    sysmem_freehandle(h);
    return s;
}

} // namespace

class Atombuf : public BinbufTest {};

TEST_F(Atombuf, TextInAndOut)
{
    t_atombuf *x = lexed("  \t ");
    EXPECT_EQ(atombuf_count(x), 0);
    EXPECT_EQ(written(x), "");
    atombuf_free(x);

    x = lexed("metro 100 \"a;b\" 1.5, $1 $1-x;");
    // Quotes keep the semicolon inside one symbol, while the bare comma and semicolon become
    // separators. "$1" alone is an argument, but with "-x" attached it is a dollar symbol.
    EXPECT_EQ(show(atoms_of(x)), (V{"Smetro", "L100", "Sa;b", "F1.5", ",", "$1", "D1-x", ";"}));
    std::string text = written(x);
    EXPECT_EQ(text, "metro 100 a\\;b 1.5, $1 $1-x;\r");
    t_atombuf *y = lexed(text);
    // The spelling has changed, from quotes to a backslash, so the round trip is compared by atoms
    // and not by text.
    EXPECT_EQ(show(atoms_of(y)), show(atoms_of(x)));
    atombuf_free(x);
    atombuf_free(y);
}

TEST_F(Atombuf, LongTextKeepsTheFirst4096Atoms)
{
    std::string text;
    for (int k = 0; k < 5000; ++k)
        text += std::to_string(k) + " ";
    t_atombuf *x = lexed(text);
    // The numbers equal their indexes, so L4095 in the last place shows that the tail, 4096 to
    // 4999, was cut. A shorter result must stop here, before that index is read.
    ASSERT_EQ(atombuf_count(x), 4096);
    EXPECT_EQ(show(x->a_argv[0]), "L0");
    EXPECT_EQ(show(x->a_argv[4095]), "L4095");
    EXPECT_TRUE(posted(BUG, "atombuf_text"));
    atombuf_free(x);
}

TEST_F(Atombuf, EvaluationWithArguments)
{
    Recorder r({"ab_r"});
    t_atombuf *x = lexed("ab_r set $1 $2; ab_r bang");
    atom args[2] = {L(5), L(7)};
    EXPECT_EQ(atombuf_eval(x, 2, args, nullptr), nullptr) << "no object made";
    EXPECT_EQ(r.log, (V{"set 5 7", "bang"}));
    // Without arguments every "$" argument is out of range.
    r.log.clear();
    atombuf_eval(x, 0, nullptr, nullptr);
    // The message is still sent, with "$1" and "$2" left as they were.
    EXPECT_EQ(r.log, (V{"set $1 $2", "bang"}));
    // Arguments past the twentieth are not passed.
    std::vector<atom> many(30, L(3));
    many[19] = L(20);
    many[20] = L(21);
    t_atombuf *y = lexed("ab_r set $9");
    r.log.clear();
    atombuf_eval(y, 30, many.data(), nullptr);
    // "$9" is the ninth argument, many[8], hence 3.
    EXPECT_EQ(r.log, V{"set 3"});
    atombuf_free(x);
    atombuf_free(y);
    console_takerows();
}

TEST_F(Atombuf, IterationAndTests)
{
    // The vector is a temporary that ends with this statement, so atombuf_new has to copy the
    // atoms.
    t_atombuf *x = atombuf_new(3, std::vector<atom>{S("p"), S("foo"), Sep(A_SEMI)}.data());
    EXPECT_EQ(atombuf_misc(x), 1);
    t_atombuf *y = atombuf_new(3, std::vector<atom>{S("patcher"), Sep(A_SEMI), S("foo")}.data());
    EXPECT_EQ(atombuf_misc(y), 3);
    t_atombuf *e = atombuf_new(0, nullptr);
    EXPECT_EQ(atombuf_misc(e), 0);

    t_atom_long i = 0;
    atom a;
    EXPECT_EQ(atombuf_next(x, &i, &a), 0);
    EXPECT_EQ(show(a), "Sp");
    // No atoms stand before the separator, hence 0, and i moves past it.
    EXPECT_EQ(atombuf_moveargc(y, &i), 0); // from index 1: the semicolon
    EXPECT_EQ(i, 2);
    EXPECT_EQ(atombuf_nextargc(y, 2), 1);
    EXPECT_EQ(atombuf_nextargv(y, 3), nullptr);
    atom z = L(9);
    // Index 3 equals the count, so nothing changes; index 2 below is the last that can be
    // replaced.
    atombuf_subst(x, &z, 3);
    EXPECT_EQ(show(atoms_of(x)), (V{"Sp", "Sfoo", ";"}));
    atombuf_subst(x, &z, 2);
    EXPECT_EQ(show(x->a_argv[2]), "L9");
    EXPECT_TRUE(atombuf_match(x, 3, x->a_argv));
    EXPECT_FALSE(atombuf_match(x, 2, x->a_argv));

    t_atombuf *t = atombuf_new(4, std::vector<atom>{S("table"), L(1), L(2), S("foo")}.data());
    t_handle h = nullptr;
    t_atom_long n = 0;
    console_takerows();
    ASSERT_EQ(atombuf_gethandle(t->a_argc, t->a_argv, &h, &n, gensym("table")), 0);
    EXPECT_EQ(n, 2);
    EXPECT_TRUE(posted(WARNING, "extra baggage after table"));
    sysmem_freehandle(h);
    for (t_atombuf *b : {x, y, e, t})
        atombuf_free(b);
}

TEST_F(Atombuf, EditingAndSaving)
{
    t_atombuf *x = lexed("b c");
    std::vector<atom> add = {S(";"), S("$2"), S("a\\,b")};
    // Appending converts symbols: ";" becomes a separator, "$2" an argument, and the backslash
    // before the comma goes.
    atombuf_append(&x, nullptr, 3, add.data());
    EXPECT_EQ(show(atoms_of(x)), (V{"Sb", "Sc", ";", "$2", "Sa,b"}));
    std::vector<atom> front = {S("a")};
    atombuf_prepend(&x, nullptr, 1, front.data());
    EXPECT_EQ(show(x->a_argv[0]), "Sa");
    EXPECT_EQ(atombuf_count(x), 6);
    atom saved[6];
    // Saving converts the other way, so separators and arguments become plain symbols and the
    // comma gets its backslash back.
    EXPECT_EQ(atombuf_save(x, saved, 6), 6);
    EXPECT_EQ(show(std::vector<atom>(saved, saved + 6)),
              (V{"Sa", "Sb", "Sc", "S;", "S$2", "Sa\\,b"}));
    atombuf_replace(&x, nullptr, 1, front.data());
    EXPECT_EQ(show(atoms_of(x)), V{"Sa"});

    t_atombuf *p = atombuf_new(2, std::vector<atom>{S("#1"), S("x")}.data());
    atom args[2] = {L(0), L(42)};
    // "#1" takes args[1], which is 42, whereas "$1" in atombuf_eval takes args[0].
    EXPECT_EQ(atombuf_replacepoundargs(p, 2, args), 1);
    EXPECT_EQ(show(p->a_argv[0]), "L42");
    atombuf_free(p);
    atombuf_free(x);
}
