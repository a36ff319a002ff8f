// The kernel's walk over the patchers of every window, over real patchers:
// a patcher shown in two windows is visited once, a subpatcher is reached
// through the box that holds it, and the old "vpatcher" line makes a locked
// patcher of its rectangle.
#include "patcher/patcher_fixture.h"

#include "kernel/messages/dispatch_internal.h"
#include "kernel/objects/traversal_internal.h"
#include "support/perstart.h"
#include "tyx/traversal.h"

using namespace patchertest;

namespace {

std::vector<void *> g_shown; // each window's patcher, first to last

using step_fn = t_atom_long (*)(void *assoc, void *arg, void *window);

void *windows_iterate(void *, step_fn fn, void *arg)
{
    for (size_t i = g_shown.size(); i-- > 0;)
        if (fn(g_shown[i], arg, nullptr))
            break;
    return nullptr;
}

// The windows the fixture's window class stands for, able to list themselves.
void windows_can_iterate()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *c = class_findbyname(S("nobox"), S("jwind"));
        if (!c)
            c = window_class();
        // The window class's own "iterate" gives way to the fixture's.
        class_addmethod(c, TYX_METHOD(windows_iterate), "iterate", A_CANT, 0);
        return true;
    });
}

t_atom_long note(void *p, void *arg)
{
    static_cast<std::vector<void *> *>(arg)->push_back(p);
    return 0;
}

class PatcherTraverse : public PatcherTest {};

} // namespace

TEST_F(PatcherTraverse, EveryPatcherOfEveryWindowOnce)
{
    windows_can_iterate();
    box_class("tr_box", 0);
    t_jpatcher *outer = empty_patcher();
    t_jpatcher *inner = empty_patcher();
    t_jpatcher *other = empty_patcher();
    t_jbox *holder = box_from(outer, "@tyxclass tr_box @patching_rect 0 0 60 22");
    ASSERT_NE(holder, nullptr);
    hold(holder, &inner->ob);
    inner->box = &holder->b_ob; // what the box does when it makes its patcher
    EXPECT_EQ(ispatcher(outer), 1);
    EXPECT_EQ(ispatcher(holder), 0);

    // outer in two windows, inner in one of its own, other alone
    g_shown = {outer, inner, other, outer};
    std::vector<void *> seen;
    patcher_eachdo(note, &seen);
    EXPECT_EQ(seen, (std::vector<void *>{outer, inner, other}));

    g_shown.clear();
    seen.clear();
    patcher_eachdo(note, &seen);
    EXPECT_TRUE(seen.empty());
    inner->box = nullptr;
    object_free(outer); // the box frees inner with it
    object_free(other);
}

TEST_F(PatcherTraverse, OldPatcherLinesMakeALockedPatcherOfTheirRectangle)
{
    auto *p = static_cast<t_jpatcher *>(vpatcher_new(10, 20, 110, 220, 5));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(ispatcher(p), 1);
    EXPECT_DOUBLE_EQ(p->defrect.x, 10);
    EXPECT_DOUBLE_EQ(p->defrect.y, 20);
    EXPECT_DOUBLE_EQ(p->defrect.width, 100);
    EXPECT_DOUBLE_EQ(p->defrect.height, 200 + p->toolbarheight);
    EXPECT_EQ(p->locked, 1);
    object_method(p, S("pop"));
    object_free(p);
}
