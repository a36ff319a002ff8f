// The patcher's "script" message on a patcher with real boxes: each command
// and what it leaves, replace keeping the old box's id and cords, and names
// and texts that a format or an attribute parser would misread.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/oldtext/patcher_script.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace {

symbol *S(const char *s) { return gensym(s); }

class Scripting : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        atom av[4];
        for (int i = 0; i < 4; ++i)
            atom_setfloat(av + i, i < 2 ? 10 : 400);
        p = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 4, av));
        ASSERT_NE(p, nullptr);
        // a (+ 1) -> b (+ 2) -> c (print out)
        script("new a newex 10 10 40 196617 + 1");
        script("new b newex 10 50 40 196617 + 2");
        script("new c newex 10 90 60 196617 print out");
        script("connect a 0 b 0");
        script("connect b 0 c 0");
        tyxtest::rows();
    }
    void TearDown() override
    {
        if (p)
            object_free(p);
    }

    // One "script" message, its words parsed as a message box's.
    void script(const char *words)
    {
        t_atom_long n = 0;
        atom *av = nullptr;
        ASSERT_EQ(atom_setparse(&n, &av, words), 0);
        script_atoms(std::vector<atom>(av, av + n));
        sysmem_freeptr(av);
    }
    void script_atoms(std::vector<atom> av)
    {
        typedmess(&p->ob, S("script"), static_cast<int16_t>(av.size()), av.data());
    }

    t_jbox *box(const char *name) { return jpatcher_getnamedbox(p, S(name)); }
    bool joined(const char *from, t_atom_long outlet, const char *to, t_atom_long inlet)
    {
        return box(from) && box(to) &&
               jpatcher_getpatchline(p, box(from), outlet, box(to), inlet) != nullptr;
    }
    std::string text(const char *name)
    {
        t_jbox *b = box(name);
        return b && b->b_object ? object_classname(b->b_object)->s_name : "";
    }

    t_jpatcher *p = nullptr;
};

TEST_F(Scripting, NewNamesTheBoxAndASecondNewTakesTheName)
{
    ASSERT_NE(box("a"), nullptr);
    t_jbox *first = box("a");
    script("new a newex 200 10 40 196617 + 9");
    ASSERT_NE(box("a"), nullptr);
    EXPECT_NE(box("a"), first);
    EXPECT_EQ(object_attr_getsym(first, S("varname")), S(""));
    // The hidden prefix hides what "new" makes, and "move" after it moves
    // as "move" alone does.
    script("hidden new h newex 10 200 40 196617 + 1");
    ASSERT_NE(box("h"), nullptr);
    EXPECT_EQ(object_attr_getlong(box("h"), S("hidden")), 1);
    script("hidden move h 30 40");
    EXPECT_EQ(box("h")->b_patching_rect.x, 30);
    EXPECT_EQ(box("h")->b_patching_rect.y, 40);
}

TEST_F(Scripting, ConnectJoinsOnceAndSaysWhenItCannot)
{
    EXPECT_TRUE(joined("a", 0, "b", 0));
    script("connect a 0 b 0"); // already joined: nothing, silently
    EXPECT_TRUE(tyxtest::rows().empty());
    script("connect a -1 b 0");
    EXPECT_EQ(tyxtest::row_texts(tyxtest::ERROR),
              (std::vector<std::string>{"script connect: can't make connection (a -1 -> b 0)"}));
    script("connect a 0 nobody 0");
    EXPECT_EQ(
        tyxtest::row_texts(tyxtest::ERROR),
        (std::vector<std::string>{"script connect: can't make connection (a 0 -> nobody 0)"}));
    script("disconnect a 0 b 0");
    EXPECT_FALSE(joined("a", 0, "b", 0));
}

// Each command with the rectangle or flag it leaves on box a (at 10, 10).
TEST_F(Scripting, CommandsMoveSizeAndFlagTheNamedBox)
{
    struct Case {
        const char *words;
        double x, y;
        const char *flag;
        long value;
    };
    const t_rect b = box("b")->b_patching_rect;
    const Case cases[] = {
        {"move a 100 120", 100, 120, nullptr, 0},
        {"offset a 5 -20", 105, 100, nullptr, 0},
        {"offsetfrom a b 0 5 5", b.x + 5, b.y + 5, nullptr, 0},
        {"offsetfrom a b 1 5 5", b.x + b.width + 5, b.y + b.height + 5, nullptr, 0},
        {"move a 1.5 2", b.x + b.width + 5, b.y + b.height + 5, nullptr, 0}, // not integers
        {"size nobody 10 10", b.x + b.width + 5, b.y + b.height + 5, nullptr, 0},
        {"hide a", b.x + b.width + 5, b.y + b.height + 5, "hidden", 1},
        {"show a", b.x + b.width + 5, b.y + b.height + 5, "hidden", 0},
        {"ignoreclick a", b.x + b.width + 5, b.y + b.height + 5, "ignoreclick", 1},
        {"respondtoclick a", b.x + b.width + 5, b.y + b.height + 5, "ignoreclick", 0},
        {"background a 1", b.x + b.width + 5, b.y + b.height + 5, "background", 1},
    };
    for (const Case &c : cases) {
        script(c.words);
        ASSERT_NE(box("a"), nullptr) << c.words;
        EXPECT_EQ(box("a")->b_patching_rect.x, c.x) << c.words;
        EXPECT_EQ(box("a")->b_patching_rect.y, c.y) << c.words;
        if (c.flag) {
            EXPECT_EQ(object_attr_getlong(box("a"), S(c.flag)), c.value) << c.words;
        }
    }
    script("size a 77 30");
    EXPECT_EQ(box("a")->b_patching_rect.width, 77);
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
}

TEST_F(Scripting, ReplaceKeepsTheIdPlaceNameAndCords)
{
    t_jbox *old = box("b");
    symbol *id = old->b_id;
    const t_rect r = old->b_patching_rect;
    long index = linklist_objptr2index(p->boxes, old);
    script("replace b newex 0 0 40 196617 * 3");
    t_jbox *now = box("b");
    ASSERT_NE(now, nullptr);
    // (The new box may sit where the old one was freed: it is told by its
    // object.)
    EXPECT_EQ(now->b_id, id);
    EXPECT_EQ(now->b_patching_rect.x, r.x);
    EXPECT_EQ(now->b_patching_rect.y, r.y);
    EXPECT_EQ(linklist_objptr2index(p->boxes, now), index);
    EXPECT_EQ(text("b"), "*");
    EXPECT_TRUE(joined("a", 0, "b", 0));
    EXPECT_TRUE(joined("b", 0, "c", 0));
    EXPECT_EQ(linklist_getsize(p->boxes), 3);
    // The chain now multiplies: (1 + 1) * 3.
    tyxtest::rows();
    script("send a 1");
    std::vector<std::string> posts = tyxtest::row_texts(tyxtest::POST);
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_NE(posts[0].find('6'), std::string::npos) << posts[0];
}

TEST_F(Scripting, DeleteTakesTheBoxAndItsName)
{
    script("delete b");
    EXPECT_EQ(box("b"), nullptr);
    EXPECT_EQ(linklist_getsize(p->boxes), 2);
    script("delete b"); // no such name any more: nothing
    EXPECT_EQ(linklist_getsize(p->boxes), 2);
}

// "newdefault": a name holding a "%", spaces, an "@" and a trailing
// backslash, and a text with a quote, are the box's name and text as given,
// never a format or further attributes.
TEST_F(Scripting, NewdefaultTakesNameAndTextAsGiven)
{
    const char *odd = "n%s %d @hidden 1 \\";
    std::vector<atom> av(6);
    atom_setsym(&av[0], S("newdefault"));
    atom_setsym(&av[1], S(odd));
    atom_setlong(&av[2], 100);
    atom_setlong(&av[3], 200);
    atom_setsym(&av[4], S("+"));
    atom_setlong(&av[5], 500);
    av.resize(6);
    script_atoms(av);
    t_jbox *b = box(odd);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->b_patching_rect.x, 100);
    EXPECT_EQ(b->b_patching_rect.y, 200);
    EXPECT_EQ(object_attr_getlong(b, S("hidden")), 0);
    ASSERT_NE(b->b_object, nullptr);
    EXPECT_EQ(std::string(object_classname(b->b_object)->s_name), "+");
    // A text argument holding a quote, "%n" and an "@" stays one argument
    // of the class's text.
    atom_setsym(&av[1], S("quoted"));
    atom_setsym(&av[4], S("print"));
    atom_setsym(&av[5], S("a\"%n @hidden 1"));
    script_atoms(av);
    ASSERT_NE(box("quoted"), nullptr);
    EXPECT_EQ(object_attr_getlong(box("quoted"), S("hidden")), 0);
    ASSERT_NE(box("quoted")->b_object, nullptr);
    EXPECT_EQ(std::string(object_classname(box("quoted")->b_object)->s_name), "print");
    EXPECT_EQ(box("quoted")->b_textbuf->a_argc, 2);
    // Without a position, and a class whose text is no box: a placeholder
    // object under the name, nothing else.
    atom_setsym(&av[1], S("second"));
    atom_setsym(&av[2], S("nosuchclass%s%n"));
    av.resize(3);
    script_atoms(av);
    EXPECT_NE(box("second"), nullptr);
}

} // namespace
