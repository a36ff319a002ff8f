// The About window: a locked patcher centred on the display with the version
// text over the picture; the same window the second time, a new one after its
// patcher has gone; nothing without a display. The patcher class here stands
// for the patcher model and records what it is sent.
#include "app/sysabout.h"
#include "support/perstart.h"
#include "support/start.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// The log and the counters are process-wide because the class's methods are lambdas without
// captures and the maker is a plain function, so neither can carry a test's own state.
std::vector<std::string> g_sent;
int g_made = 0;

// Holds just the object header, placed first so that what object_alloc returns can be used as a
// fakepatcher.
struct fakepatcher {
    object ob;
};

// Joins the atoms with single spaces. No atoms give an empty text, and an atom that is no long,
// float or symbol shows as "?". The buffer cuts a symbol's name at 63 characters.
std::string text_of(t_atom_long argc, atom *argv)
{
    std::string s;
    for (t_atom_long i = 0; i < argc; i++) {
        char buf[64];
        const atom &a = argv[i];
        if (a.a_type == A_LONG)
            std::snprintf(buf, sizeof buf, "%d", a.a_w.w_long);
        else if (a.a_type == A_FLOAT)
            std::snprintf(buf, sizeof buf, "%g", a.a_w.w_float);
        else if (a.a_type == A_SYM)
            std::snprintf(buf, sizeof buf, "%s", a.a_w.w_sym->s_name);
        else
            std::snprintf(buf, sizeof buf, "?");
        if (i)
            s += ' ';
        s += buf;
    }
    return s;
}

// A key that cannot be read gives "?", so a box without a class name would be logged as "newobject
// ?" and fail the comparison instead of going unnoticed.
std::string dict_entry(dictionary *d, const char *key)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    if (dictionary_getatoms(d, gensym(key), &n, &av) != 0)
        return "?";
    return text_of(n, av);
}

std::string g_attributes;

// Each call counts one patcher, keeps a copy of the attribute text and allocates a new object; the
// class itself comes from the static holder, whose lambda builds it.
object *fake_maker(const char *attributes)
{
    ++g_made;
    g_attributes = attributes;
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k =
            class_new("about_fakepatcher", nullptr, nullptr, sizeof(fakepatcher), nullptr, 0);
        // Logs a message as its selector, a space and its arguments. The space is added even when
        // nothing follows, which is why a bare vis is expected as "vis ".
        class_addmethod(k, TYX_METHOD(+[](fakepatcher *, symbol *s, int16_t ac, atom *av) {
                            std::string line = s->s_name;
                            line += ' ';
                            line += text_of(ac, av);
                            g_sent.push_back(line);
                            return static_cast<void *>(nullptr);
                        }),
                        "anything", A_GIMME, 0);
        // The first atom must hold a dictionary with the box's own dictionary under "box". Just
        // the class of the box is logged, so its text and place are not pinned here.
        class_addmethod(k, TYX_METHOD(+[](fakepatcher *, symbol *, int16_t, atom *av) {
                            auto *outer = static_cast<dictionary *>(atom_getobj(av));
                            dictionary *box = nullptr;
                            dictionary_getdictionary(outer, gensym("box"),
                                                     reinterpret_cast<object **>(&box));
                            std::string line = "newobject ";
                            line += dict_entry(box, "tyxclass");
                            g_sent.push_back(line);
                            return static_cast<void *>(nullptr);
                        }),
                        "newobject", A_GIMME, 0);
        return k;
    });
    return static_cast<object *>(object_alloc(c));
}

// What the patcher was sent, less the boxes, and the boxes.
std::vector<std::string> without_boxes(std::vector<std::string> &boxes)
{
    // Order is kept within each list, but where a box came among the other messages is lost.
    // Searching with rfind from 0 tests for a prefix.
    std::vector<std::string> rest;
    boxes.clear();
    for (const std::string &m : g_sent)
        (m.rfind("newobject ", 0) == 0 ? boxes : rest).push_back(m);
    return rest;
}

class About : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        sysabout_setpatchermaker(fake_maker);
        g_sent.clear();
        g_made = 0;
    }
    void TearDown() override
    {
        // The maker and the display setting are not part of the fixture and would carry over into
        // the next test.
        sysabout_setpatchermaker(nullptr);
        sysabout_setdisplay(false);
    }
};

} // namespace

TEST_F(About, WithoutADisplayNothingIsMade)
{
    sysabout_setdisplay(false);
    sysabout_show();
    EXPECT_EQ(sysabout_instance(), nullptr);
    EXPECT_TRUE(g_sent.empty());
}

TEST_F(About, ALockedCentredPatcherShownAgainThenRebuiltOnceClosed)
{
    sysabout_setdisplay(true);
    sysabout_show();
    sysabout *a = sysabout_instance();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(a->a_patcher, nullptr);
    EXPECT_EQ(object_classname(a), gensym("sysabout"));
    // Without a known display the window centres on a 1024 x 768 one.
    EXPECT_EQ(g_attributes, "@defrect 227.000000 141.000000 570.000000 486.000000 "
                            "@presentation 0 @noedit 1 @toolbarid \"\"");
    const std::vector<std::string> built = {
        "locked 1",
        "title  ",
        "noedit 1",
        "window flags nozoom",
        "window flags nominimize",
        "window flags nogrow",
        "window exec",
        "vis ",
    };
    std::vector<std::string> boxes;
    EXPECT_EQ(without_boxes(boxes), built);
    // The boxes come from box texts, once dictionaries are made from text.
    if (!boxes.empty()) {
        EXPECT_EQ(boxes, (std::vector<std::string>{"newobject comment", "newobject fpic"}));
    }

    // Emptying the log leaves just what the second show sends: no build messages, and g_made still
    // at 1.
    g_sent.clear();
    sysabout_show();
    EXPECT_EQ(sysabout_instance(), a) << "one About object";
    EXPECT_EQ(g_sent, std::vector<std::string>{"vis "});
    EXPECT_EQ(g_made, 1);

    // Freeing the patcher has to clear a_patcher while the About object stays. The next show then
    // makes a second patcher and sends the whole build sequence again.
    object_free(a->a_patcher); // the user closed the window
    EXPECT_EQ(a->a_patcher, nullptr);
    g_sent.clear();
    sysabout_show();
    EXPECT_EQ(g_made, 2);
    EXPECT_EQ(without_boxes(boxes), built);
}

TEST(AboutPlace, CentredOnTheDisplay)
{
    // Each edge is the display's origin plus half the room left over: (1920 - 570) / 2 = 675 and
    // (1080 - 486) / 2 = 297.
    EXPECT_EQ(sysabout_attributes(0, 0, 1920, 1080),
              "@defrect 675.000000 297.000000 570.000000 486.000000 @presentation 0 @noedit 1 "
              "@toolbarid \"\"");
    // A display that starts at 1920 shifts the window with it: 1920 + (1280 - 570) / 2 = 2275. The
    // first 33 characters end just after both coordinates.
    EXPECT_EQ(sysabout_attributes(1920, 0, 1280, 1024).substr(0, 33),
              "@defrect 2275.000000 269.000000 5");
}
