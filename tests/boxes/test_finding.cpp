// Finding boxes through a patcher and its subpatcher by class name, text and
// scripting name under the case and whole-string flags, and the help name
// and description of a subpatcher.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "patcher/jpatcher_internal.h"
#include "patcher/queries/patcher_find.h"
#include "patcher/oldtext/patcher_oldtext.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/jbox.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

symbol *S(const char *s) { return gensym(s); }

class Finding : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        atom av[4];
        for (int i = 0; i < 4; ++i)
            atom_setfloat(av + i, i < 2 ? 10 : 300);
        p = static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 4, av));
        ASSERT_NE(p, nullptr);
        const char *text = "#N vpatcher 0 0 100 100;"
                           "#P newex 10 10 40 196617 + 1; #P newex 10 40 40 196617 + 2;"
                           "#P newex 10 70 40 196617 print x; #P objectname shown;"
                           "#N vpatcher 0 0 100 100;"
                           "#P newex 10 10 40 196617 + 3; #P newex 10 40 40 196617 + 4;"
                           "#P newex 10 70 40 196617 + 5; #P pop;"
                           "#P newobj 10 100 40 196617 p sub; #P pop;";
        t_binbuf *b = binbuf_new();
        auto n = static_cast<t_atom_long>(std::strlen(text));
        t_handle h = sysmem_newhandle(n);
        std::memcpy(*h, text, static_cast<size_t>(n));
        binbuf_text(b, h, n);
        sysmem_freehandle(h);
        jpatcher_pastefrombinbuf(p, b, 1);
        freeobject(b);
        ASSERT_EQ(linklist_getsize(p->boxes), 4);
        sub = reinterpret_cast<t_jpatcher *>(
            static_cast<t_jbox *>(linklist_getindex(p->boxes, 0))->b_object);
        ASSERT_TRUE(jpatcher_is_patcher(sub));
    }
    void TearDown() override
    {
        if (p)
            object_free(p);
    }

    // The count of box ids at top level and the pairs, as "id count".
    std::pair<long, std::vector<std::string>> find(const char *text, t_atom_long flags)
    {
        t_atom_long nb = -1, np = -1;
        atom *ids = nullptr, *pairs = nullptr;
        EXPECT_EQ(jpatcher_find(p, text, flags, &nb, &ids, &np, &pairs), 0);
        std::vector<std::string> out;
        for (t_atom_long i = 0; i < np; ++i)
            out.push_back(std::string(atom_getsym(pairs + 2 * i)->s_name) + " " +
                          std::to_string(atom_getlong(pairs + 2 * i + 1)));
        if (ids)
            sysmem_freeptr(ids);
        if (pairs)
            sysmem_freeptr(pairs);
        return {static_cast<long>(nb), out};
    }

    t_jpatcher *p = nullptr;
    t_jpatcher *sub = nullptr;
};

TEST_F(Finding, FlagsChooseWhatMatchesAndHow)
{
    const std::string in_sub = std::string(sub->patcherid->s_name);
    struct Case {
        const char *text;
        t_atom_long flags;
        long top;
        std::vector<std::string> others;
    };
    const Case cases[] = {
        {"+", JPATCHER_FIND_CLASS, 2, {in_sub + " 3"}},
        {"PRINT", JPATCHER_FIND_CLASS, 1, {}},
        {"PRINT", JPATCHER_FIND_CLASS | JPATCHER_FIND_CASE, 0, {}},
        {"pri", JPATCHER_FIND_CLASS, 1, {}},
        {"pri", JPATCHER_FIND_CLASS | JPATCHER_FIND_WHOLE, 0, {}},
        {"+ 4", JPATCHER_FIND_TEXT, 0, {in_sub + " 1"}},
        {"shown", JPATCHER_FIND_VARNAME, 1, {}},
        {"shown", JPATCHER_FIND_CLASS | JPATCHER_FIND_TEXT, 0, {}},
        {"", JPATCHER_FIND_CLASS, 0, {}},
    };
    for (const Case &c : cases) {
        auto [top, others] = find(c.text, c.flags);
        EXPECT_EQ(top, c.top) << c.text << " " << c.flags;
        EXPECT_EQ(others, c.others) << c.text << " " << c.flags;
    }
    t_atom_long n = 0;
    atom *a = nullptr;
    EXPECT_EQ(jpatcher_find(p, "+", 1, &n, &a, nullptr, &a), -1);
}

TEST_F(Finding, ASubpatcherInAnObjectBoxIsHelpedAsPatcherAndDescribedByItsText)
{
    char help[512] = "";
    jpatcher_helpname(sub, help);
    EXPECT_STREQ(help, "patcher");
    char description[64] = "";
    jpatcher_getdescription(sub, description, sizeof description);
    EXPECT_STREQ(description, "subpatcher sub");
    jpatcher_getdescription(p, description, sizeof description);
    EXPECT_STREQ(description, "");
}

} // namespace
