// The open-documents event's parameter routines: the walk over its files
// (an item that names no file ends it as a read error, a handler's false
// with -1), and the error text and number put into its reply.
#include "shell/services/sysiac_internal.h"
#include "support/scratchdir.h"
#include "support/start.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_handled;
bool g_answer = true;

bool handle(t_fsref *ref)
{
    g_handled.push_back(ref->path);
    return g_answer;
}

// A length-prefixed string of the text.
std::string pascal(const std::string &t) { return std::string(1, static_cast<char>(t.size())) + t; }

const unsigned char *p(const std::string &s)
{
    return reinterpret_cast<const unsigned char *>(s.data());
}

class Sysiac : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        g_handled.clear();
        g_answer = true;
    }
    ScratchDir dir;
};

} // namespace

TEST_F(Sysiac, ADirectObjectThatIsNoListOpensNothing)
{
    AppleEvent e, reply;
    EXPECT_EQ(sysiac_iterate(&e, &reply, 0, handle), AE_ERR_NO_DIRECT);
    e.hasdirect = true;
    EXPECT_EQ(sysiac_iterate(&e, &reply, 0, handle), AE_ERR_NOT_LIST);
    EXPECT_TRUE(g_handled.empty());
}

TEST_F(Sysiac, AFileThatCannotBeReadEndsTheWalk)
{
    std::string a = dir.write("a.tyxpat", "{}"), c = dir.write("c.tyxpat", "{}");
    AppleEvent e = appleevent_opendocuments({a, dir / "missing.tyxpat", c});
    AppleEvent reply;
    int16_t err = sysiac_iterate(&e, &reply, 5, handle);
    EXPECT_LT(err, 0);
    EXPECT_NE(err, -1) << "a read error, not the handler's";
    EXPECT_EQ(g_handled, (std::vector<std::string>{a}));
    EXPECT_EQ(tyx::shell::sysiac_refcon(), 5);
    // A relative path is no file reference.
    e = appleevent_opendocuments({"relative.tyxpat"});
    EXPECT_EQ(sysiac_iterate(&e, &reply, 0, handle), AE_ERR_NOT_FILE);
    // The handler's false ends it with -1.
    g_handled.clear();
    g_answer = false;
    e = appleevent_opendocuments({a, c});
    EXPECT_EQ(sysiac_iterate(&e, &reply, 0, handle), -1);
    EXPECT_EQ(g_handled.size(), 1u);
    g_answer = true;
    EXPECT_EQ(sysiac_iterate(&e, &reply, 0, handle), 0);
}

TEST_F(Sysiac, ErrorsGoIntoTheReplyTheLaterReplacingTheEarlier)
{
    std::string a = dir.write("a.tyxpat", "{}"), b = dir.write("b.tyxpat", "{}");
    AppleEvent e = appleevent_opendocuments({a, b});
    AppleEvent reply;
    int calls = 0;
    static int *s_calls;
    s_calls = &calls;
    sysiac_iterate(&e, &reply, 0, [](t_fsref *ref) {
        std::string t = std::string(std::strrchr(ref->path, '/') + 1) + ": error opening file";
        std::string ps = std::string(1, static_cast<char>(t.size())) + t;
        EXPECT_TRUE(sysiac_returnerror(static_cast<int16_t>(-1 - *s_calls),
                                       reinterpret_cast<const unsigned char *>(ps.data())));
        ++*s_calls;
        return true;
    });
    std::string text;
    EXPECT_EQ(appleevent_replyerror(&reply, &text), -2);
    EXPECT_EQ(text, "b.tyxpat: error opening file");
    EXPECT_TRUE(e.params.empty()) << "the event itself is left alone";

    // An empty text is an empty TEXT parameter, and the number.
    AppleEvent r2;
    sysiac_iterate(&e, &r2, 0, nullptr);
    std::string empty = pascal("");
    EXPECT_TRUE(sysiac_returnerror(-7, p(empty)));
    AEDesc d;
    ASSERT_EQ(appleevent_getparam(&r2, 0x65727273, &d), 0);
    EXPECT_EQ(d.type, 0x54455854u);
    EXPECT_TRUE(d.bytes.empty());
    EXPECT_EQ(appleevent_replyerror(&r2, &text), -7);
}
