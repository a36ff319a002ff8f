// Patchers in the old text form: what its creators and messages build, and
// old text pasted into a patcher reaching only the receivers that build
// patchers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "files/text/binbuf_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/record/patcher_dict.h"
#include "patcher/oldtext/patcher_oldtext.h"
#include "support/console.h"
#include "support/start.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/linklist.h"

namespace {

symbol *S(const char *s) { return gensym(s); }

// A new, empty patcher of the old form's constructor.
t_jpatcher *new_patcher()
{
    atom av[4];
    for (int i = 0; i < 4; ++i)
        atom_setfloat(av + i, i < 2 ? 10 : 300);
    return static_cast<t_jpatcher *>(object_new_typed(S("nobox"), S("jpatcher"), 4, av));
}

t_binbuf *parsed(const char *text)
{
    t_binbuf *b = binbuf_new();
    auto n = static_cast<t_atom_long>(std::strlen(text));
    t_handle h = sysmem_newhandle(n);
    std::memcpy(*h, text, static_cast<size_t>(n));
    binbuf_text(b, h, n);
    sysmem_freehandle(h);
    return b;
}

// Old text evaluated into the patcher, as a paste does.
void paste(t_jpatcher *p, const char *text)
{
    t_binbuf *b = parsed(text);
    ASSERT_NE(b, nullptr);
    jpatcher_pastefrombinbuf(p, b, 1);
    freeobject(b);
}

t_jbox *box_at(t_jpatcher *p, long index)
{
    return static_cast<t_jbox *>(linklist_getindex(p->boxes, index));
}

std::string classname(t_jbox *b) { return b ? object_classname(b)->s_name : ""; }

TEST(OldText, CreatorsMakeTheirClassesOrPlaceholders)
{
    tyx_test_start();
    t_jpatcher *p = new_patcher();
    ASSERT_NE(p, nullptr);
    console_takerows();
    // A class that does not exist: a placeholder at the old position, 100
    // by 20; "user" with no class name makes nothing.
    paste(p, "#P user nosuchclass 20 30; #P user;");
    ASSERT_EQ(linklist_getsize(p->boxes), 1);
    t_jbox *b = box_at(p, 0);
    EXPECT_EQ(classname(b), "juibogus");
    EXPECT_EQ(b->b_patching_rect.x, 20);
    EXPECT_EQ(b->b_patching_rect.y, 30);
    EXPECT_EQ(b->b_patching_rect.width, 100);
    EXPECT_EQ(b->b_patching_rect.height, 20);
    // An object box of the old arguments: position and text.
    paste(p, "#P newex 40 50 60 196617 + 5;");
    b = box_at(p, 0);
    EXPECT_EQ(classname(b), "newobj");
    EXPECT_EQ(b->b_patching_rect.x, 40);
    EXPECT_EQ(b->b_patching_rect.y, 50);
    EXPECT_NE(b->b_object, nullptr);
    // "user" naming a class whose objects are no boxes: the object made is
    // freed and a placeholder, moved by the paste offset, stands for it.
    p->pasteoffset.x = 5;
    p->pasteoffset.y = 5;
    paste(p, "#P user + 60 70 1;");
    ASSERT_EQ(linklist_getsize(p->boxes), 3);
    b = box_at(p, 0);
    EXPECT_EQ(classname(b), "juibogus");
    EXPECT_EQ(b->b_patching_rect.x, 65);
    EXPECT_EQ(b->b_patching_rect.y, 75);
    object_free(p);
}

TEST(OldText, BackgroundObjectNameAndWindowCommandsTakeTheBoxMadeLast)
{
    tyx_test_start();
    t_jpatcher *p = new_patcher();
    ASSERT_NE(p, nullptr);
    paste(p, "#P newex 10 10 40 196617 + 1; #P newex 10 40 40 196617 + 2;"
             "#P newex 10 70 40 196617 + 3; #P background; #P objectname third;");
    ASSERT_EQ(linklist_getsize(p->boxes), 3);
    for (long i = 0; i < 3; ++i)
        EXPECT_EQ(object_attr_getlong(box_at(p, i), S("background")), i == 0 ? 1 : 0) << i;
    EXPECT_EQ(jpatcher_getnamedbox(p, S("third")), box_at(p, 0));

    // "setfont" with "Sans Serif" takes the patcher's default font; the
    // line count stays until the paste ends.
    t_binbuf *b = parsed("#P window setfont \"Sans Serif\" 9.;");
    S("#P")->s_thing = &p->ob;
    binbuf_make(b, 0, nullptr, nullptr);
    S("#P")->s_thing = nullptr;
    freeobject(b);
    EXPECT_EQ(p->oldfont->name, p->default_fontname);
    EXPECT_DOUBLE_EQ(p->oldfont->size, 9.0);
    object_free(p);
}

TEST(OldText, PastedTextThatNamesOtherReceiversIsRefusedWithAWarning)
{
    tyx_test_start();
    t_jpatcher *p = new_patcher();
    ASSERT_NE(p, nullptr);
    // A receiver that would hear the message if it were sent.
    t_jpatcher *listener = new_patcher();
    paste(listener, "#P newex 10 10 60 196617 r pasted_target;"
                    "#P newex 10 40 60 196617 print heard; #P connect 1 0 0 0;");
    console_takerows();
    paste(p, "tyx v2; #P newex 10 10 40 196617 + 1; tyx quit; pasted_target bang;");
    EXPECT_EQ(linklist_getsize(p->boxes), 1);
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<tyxtest::Row>{
                  {tyxtest::WARNING, "patcher text: message to tyx refused"},
                  {tyxtest::WARNING, "patcher text: message to pasted_target refused"}}));
    object_free(p);
    object_free(listener);
}

// A box whose text makes a patcher ("#N vpatcher") while it is read, and the
// lines that follow: the box may not hold a patcher that holds it, nor a
// "newobj" line the cord made before it. Each is one error, not a patcher
// inside itself (freeing it never ended).
TEST(OldText, ABoxNeverHoldsThePatcherItIsIn)
{
    tyx_test_start();
    const char *const texts[] = {
        "#P newex 10 10 40 \002#19N vpatcher 10 10 300 300;\n#P pop;\n",
        "#N vpatcher 10 10 300 300;\n#P newex 10 10 40 196617 loadbang;\n"
        "#P newex 10 40 40 196617 print;\n#P connect 1 0 0 0;\n"
        "#P newobj 10 70 40 196617 p;\n#P pop;\n",
    };
    for (const char *text : texts) {
        t_jpatcher *p = new_patcher();
        ASSERT_NE(p, nullptr);
        console_takerows();
        paste(p, text);
        bool said = false;
        for (const auto &r : tyxtest::rows())
            said |= r.text.find("a patcher can't contain itself") != std::string::npos ||
                    r.text.find("newobj: no object made for this box") != std::string::npos;
        EXPECT_TRUE(said) << text;
        object_free(p);
        gensym("#P")->s_thing = nullptr;
    }
}

// Patchers nested deeper than the reader takes: one error a patcher refused,
// the rest read; freeing them does not run out of stack.
TEST(OldText, PatchersNestedTooDeepAreRefused)
{
    tyx_test_start();
    std::string text;
    const int n = 20000; // deep enough to overflow the stack of a walk through them
    for (int i = 0; i < n; ++i)
        text += "#N vpatcher 10 10 100 100;\n";
    for (int i = 0; i < n; ++i)
        text += "#P pop;\n#P newobj 10 10 40 196617 p;\n";
    t_jpatcher *p = new_patcher();
    ASSERT_NE(p, nullptr);
    console_takerows();
    paste(p, text.c_str());
    int refused = 0;
    for (const auto &r : tyxtest::rows())
        refused += r.text == "patcher: patchers nested more than 256 deep";
    EXPECT_GT(refused, 0);
    object_free(p);
    gensym("#P")->s_thing = nullptr;
}

} // namespace
