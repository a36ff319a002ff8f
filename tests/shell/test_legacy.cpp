// The obsolete drawing and cursor calls and the undo record (the legacy
// trace switch is tried with the menus it shows on, test_interfacelayer.cpp).
#include "shell_fixture.h"

#include <cstring>

#include "shell/services/obsolete_internal.h"
#include "shell/services/trace_internal.h"

using namespace shelltest;

namespace {

std::vector<std::pair<int, int>> g_moves;
void record_move(int x, int y) { g_moves.push_back({x, y}); }

std::vector<std::pair<t_undo *, int>> g_calls;
void undo_record(t_atom_long, t_undo *u, int16_t code) { g_calls.push_back({u, code}); }

} // namespace

TEST_F(Options, SetcursorReportsTheCursorOfItsType)
{
    const char *k_names[] = {"arrow",  "wait",  "edit",     "hand",    "cross",
                             "pencil", "blank", "fourgrow", "twogrow", "diaggrow"};
    for (int16_t type = 1; type <= 10; type++) {
        wind_setcursor(type);
        EXPECT_EQ(
            tyxtest::row_texts(tyxtest::BUG),
            (std::vector<std::string>{std::string(k_names[type - 1]) + "cursor: not supported"}));
    }
    for (int16_t type : {0, 11, -1})
        wind_setcursor(type);
    EXPECT_TRUE(tyxtest::rows().empty());
}

TEST_F(Options, TheOldCallsReportThemselvesOrDoNothing)
{
    plug_setloopfun(nullptr);
    drawstr("x");
    nocursor();
    EXPECT_EQ(CopyFromGWorld(nullptr, nullptr), nullptr);
    GWorldFromPict();
    hilite_clearall();
    hilite_settarget();
    notify_free();
    EXPECT_EQ(
        tyxtest::row_texts(tyxtest::BUG),
        (std::vector<std::string>{"plug_setloopfun: no longer supported in tyx 5.",
                                  "drawstr: no longer supported", "nocursor: not supported"}));
    inspector_open(x);
    auto rows = tyxtest::rows_of_kind(tyxtest::POST);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].text, "inspector_open() no longer supported");
    symbol *name = nullptr;
    EXPECT_EQ(patcher_boxname(nullptr, nullptr, &name), -1);
}

TEST_F(Options, ThePointerMovesToTheUnpackedPoint)
{
    g_moves.clear();
    tyx::shell::pointermove_fn before = tyx::shell::pointer_setmover(record_move);
    movecursor(100 * 65536 + 200);
    movecursor(static_cast<t_atom_long>((uint32_t(100) << 16) | 0xFFF6u)); // y -10
    movecursor(static_cast<t_atom_long>((uint32_t(0xFFFB) << 16) | 7u));   // x -5
    send("movecursor", {L(30), L(-40)});
    send("pupdate", {L(-1), L(2)});
    t_qdpoint pt = {4, 3};
    MoveMouseTo(&pt);
    MoveMouseTo(nullptr);
    t_qdrect r = {0, 0, 11, 21};
    MoveToCenter(&r);
    t_qdrect neg = {0, 0, -5, -5}; // half of -5 taken toward minus infinity: -3
    MoveToCenter(&neg);
    tyx::shell::pointer_setmover(before);
    EXPECT_EQ(g_moves,
              (std::vector<std::pair<int, int>>{
                  {100, 200}, {100, -10}, {-5, 7}, {30, -40}, {-1, 2}, {3, 4}, {10, 5}, {-3, -3}}));
}

TEST(UndoRecord, SetUndoAndTheMenuText)
{
    g_calls.clear();
    t_undo *u = undo_new(7);
    ASSERT_NE(u, nullptr);
    char text[64] = "untouched";
    undo_setitem(u, text, 0);
    EXPECT_STREQ(text, "untouched") << "no callback: nothing written";
    undo_set(u, "Paste", undo_record);
    undo_setitem(u, text, 0);
    EXPECT_STREQ(text, "Undo Paste");
    std::strcpy(text, "untouched");
    undo_setitem(u, text, 1);
    EXPECT_STREQ(text, "untouched");
    undo_undo(u);
    undo_setitem(u, text, 1);
    EXPECT_STREQ(text, "Redo Paste");
    // set (0), then undo's new record 0, old 1, new 3, old 2.
    ASSERT_EQ(g_calls.size(), 5u);
    EXPECT_EQ(g_calls[0], std::make_pair(u, 0));
    EXPECT_EQ(g_calls[2], std::make_pair(u, 1));
    EXPECT_EQ(g_calls[1].second, 0);
    EXPECT_EQ(g_calls[3].second, 3);
    EXPECT_EQ(g_calls[4], std::make_pair(u, 2));
    undo_clear(u);
    std::strcpy(text, "untouched");
    undo_setitem(u, text, 0);
    EXPECT_STREQ(text, "untouched");
    undo_free(u);
    EXPECT_EQ(g_calls.back().second, 4) << "cleared";
}
