// The object palette on a private X server, over a real patcher view: the
// view sent "objectpalette" shows the palette in its holder beside the
// point; "unp" typed on the keyboard highlights unpack, and Return makes an
// unpack box at the target point and closes the palette; Tab takes the
// prototype badge away.
#include <cmath>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "files/loading/prototypes_internal.h"
#include "files/paths/path_internal.h"
#include "shell/palettes/objectpalette_internal.h"
#include "shell/palettes/paletteboxes_internal.h"
#include "support/scratchdir.h"
#include "patcher/queries/patcher_queries.h"
#include "support/xinput.h"
#include "tyx/jbox.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "view/palettes/holder_internal.h"
#include "view/palettes/palettes_internal.h"
#include "view/patcherview/patcherview_insert.h"

using namespace viewtest;
using tyx::view::JPatcherHolderComponent;
using tyx::view::PatcherClickScreen;
using tyxtest::wait_until;

namespace {

// X keysyms for two keys that have no character of their own; input->tap() takes a keysym, not a
// key code.
constexpr unsigned long kReturn = 0xff0d, kTab = 0xff09;

// Builds the JSON of one palette box. The action is pasted in unescaped, so it must hold no quote
// or backslash. The boxes differ in their action alone, and tracked() later tells them apart by
// that action.
std::string entry(const char *action)
{
    return std::string(R"({"box": {"tyxclass": "fpic", "patching_rect": [0, 0, 40, 40], )") +
           R"("pic": "generic.svg", "palette_action": ")" + action + "\"}}";
}

class ObjectPaletteOnDisplay : public ViewsOnDisplay {
protected:
    // With no display this returns before anything here is made, so input, targetpatcher and
    // target stay null; TearDown tests the same condition before it touches them.
    void SetUp() override
    {
        ViewsOnDisplay::SetUp();
        if (x.display.empty())
            return;
        input = std::make_unique<tyxtest::xinput>(x.display);
        // A fatal failure here makes googletest skip the test body but still run TearDown, so
        // TearDown has to cope with a half-finished set-up.
        ASSERT_TRUE(input->ok()) << "no test extension";
        jpatcherholder_initclass();
        tyx::shell::fpic_initclass();
        tyx::view::palettes_register();
        // The start-up chain's registration of the object palette.
        tyx::view::palette_hooks hooks = tyx::view::get_palette_hooks();
        // The hooks are copied, one member is changed and the whole set is written back, so hooks
        // installed by others keep their values.
        hooks.objectpalette_startup = tyx::shell::objectpalette_open;
        tyx::view::set_palette_hooks(&hooks);
        dir.mkdir("object-palettes");
        dir.write("object-palettes/a.json", std::string(R"({"patcher": {"boxes": [)") +
                                                entry("pack") + ", " + entry("unpack") + ", " +
                                                entry("uzi") + "]}}");
        // The folder is named after the object it belongs to. Its three files are what gives pack
        // a badge in the Tab test.
        dir.mkdir("object-prototypes/pack");
        for (const char *n : {"one", "two", "three"})
            dir.write(std::string("object-prototypes/pack/") + n + ".tyxproto",
                      R"({"boxes": [{"box": {"tyxclass": "pack"}}]})");
        path_addpath(tyx::files::path_registerposix(dir.path()), 1, 0);
        tyx::files::prototype_gatherfolder(
            tyx::files::path_registerposix(dir / "object-prototypes"));
        targetpatcher = patcher("@rect 40 40 500 400");
        target = view(targetpatcher);
        object_method(target, S("vis"));
        // The tests compare screen positions, so the view has to be on screen before they open the
        // palette.
        ASSERT_TRUE(wait_until([this] { return component(target)->isShowing(); }));
    }
    void TearDown() override
    {
        if (x.display.empty())
            return;
        tyx::files::prototype_gatherfolder(0);
        input.reset();
        ViewsOnDisplay::TearDown();
    }

    // The palette shown at the canvas point; its holder window.
    JPatcherHolderComponent *open_palette(double px, double py)
    {
        atom a[2];
        atom_setfloat(a, px);
        atom_setfloat(a + 1, py);
        object_method_typed(target, S("objectpalette"), 2, a, nullptr);
        object *pv = record(target)->palettepatcherview;
        auto *h = pv ? reinterpret_cast<t_jpatcherholder *>(record(pv)->wind) : nullptr;
        JPatcherHolderComponent *w = h ? h->window : nullptr;
        if (!w || !wait_until([w] { return w->isShowing() && w->getPeer(); }))
            return nullptr;
        return w;
    }
    // The keys go to the holder window once the server gives it the focus.
    bool focused(JPatcherHolderComponent *w)
    {
        // The true counts focus held by a child of the holder too, so it does not matter which
        // component inside takes the keys.
        return tyxtest::ask_focus(*w, [w] {
            juce::ComponentPeer *peer = w->getPeer();
            return peer && peer->isFocused() && w->hasKeyboardFocus(true);
        });
    }
    // Works for Latin-1 text because the X keysym of such a character equals its code: 'u' is sent
    // as 0x75. The holder must have the focus first; see focused().
    void type(const std::string &keys)
    {
        // The step through unsigned char keeps a character above 0x7f from being sign-extended
        // into a huge keysym.
        for (char c : keys)
            input->tap(static_cast<unsigned long>(static_cast<unsigned char>(c)));
        input->sync();
    }
    // An empty string means that no action could be read, which keeps the waits and the failure
    // message free of null checks.
    static std::string tracked(PatcherClickScreen *s)
    {
        symbol *a = tyx::shell::palette_box_sym(s->getTrackedBox(), "palette_action");
        return a ? a->s_name : "";
    }
    // The first box of the target patcher whose object is of the class.
    object *box_of(const char *cls)
    {
        // The array filled in by jpatcher_getboxes is the caller's to free, the boxes in it are
        // not. The loop ends by its condition rather than by a return, so the free below is
        // reached on a hit as well.
        t_atom_long n = 0;
        atom *boxes = nullptr;
        jpatcher_getboxes(targetpatcher, &n, &boxes);
        object *found = nullptr;
        for (t_atom_long i = 0; i < n && !found; ++i) {
            auto *b = static_cast<t_jbox *>(atom_getobj(boxes + i));
            if (b && object_classname(jbox_get_object(b)) == S(cls))
                found = &b->b_ob;
        }
        if (boxes)
            sysmem_freeptr(boxes);
        return found;
    }

    ScratchDir dir;
    std::unique_ptr<tyxtest::xinput> input;
    t_jpatcher *targetpatcher = nullptr;
    object *target = nullptr;
};

TEST_F(ObjectPaletteOnDisplay, TypingUnpAndReturnMakesUnpackAtTheTargetPointAndCloses)
{
    JPatcherHolderComponent *w = open_palette(120, 90);
    ASSERT_NE(w, nullptr);
    // Beside the point, not over it.
    juce::Point<int> point = component(target)->canvasToScreen({120, 90});
    juce::Rectangle<int> b = w->getScreenBounds();
    EXPECT_FALSE(b.contains(point));
    EXPECT_TRUE(b.expanded(60).contains(point)) << "near the point";
    // The false asks whether the window is modal at all, not whether it is the foremost modal one.
    EXPECT_TRUE(w->isCurrentlyModal(false));

    // Keys typed before the window has the focus would go elsewhere, and the waits below would run
    // out.
    ASSERT_TRUE(focused(w));
    PatcherClickScreen *s = w->getClickScreen();
    ASSERT_NE(s, nullptr);
    // A "u" alone begins both unpack and uzi; with "unp" just one of the three entries still fits.
    type("unp");
    ASSERT_TRUE(wait_until([s] { return tracked(s) == "unpack"; }))
        << "highlighted: \"" << tracked(s) << "\"";
    input->tap(kReturn);
    input->sync();
    ASSERT_TRUE(wait_until([this] { return box_of("unpack") != nullptr; }));
    EXPECT_TRUE(wait_until([w] { return !w->isVisible(); })) << "the palette closes";
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(reinterpret_cast<t_jbox *>(box_of("unpack")), &r);
    // The new box's corner belongs at the canvas point given to open_palette, within one unit.
    EXPECT_NEAR(r.x, 120, 1);
    EXPECT_NEAR(r.y, 90, 1);
}

TEST_F(ObjectPaletteOnDisplay, TabTakesThePrototypeBadgeAway)
{
    JPatcherHolderComponent *w = open_palette(60, 60);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(focused(w));
    PatcherClickScreen *s = w->getClickScreen();
    ASSERT_NE(s, nullptr);
    // The letters "pa" occur in unpack as well, so this also needs pack to be chosen ahead of it.
    type("pa");
    ASSERT_TRUE(wait_until([s] { return tracked(s) == "pack"; }));
    ASSERT_TRUE(wait_until([s] { return s->getPrototypeButton() != nullptr; }))
        << "pack has three prototypes";
    input->tap(kTab);
    input->sync();
    EXPECT_TRUE(wait_until([s] { return s->getPrototypeButton() == nullptr; }));
    // Tab drops the highlight together with the badge.
    EXPECT_TRUE(wait_until([s] { return s->getTrackedBox() == nullptr; }));
    // Escape closes without a choice.
    input->tap(0xff1b);
    input->sync();
    EXPECT_TRUE(wait_until([w] { return !w->isVisible(); }));
    // Read after the palette has closed, so a box made by Tab or by the closing itself would be
    // found.
    EXPECT_EQ(box_of("pack"), nullptr);
}

} // namespace
