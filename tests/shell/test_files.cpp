// The file and path messages: patchers opened and closed under names, the
// front-window table, and the file tables and switches they set.
#include "shell_fixture.h"

#include "files/collectives/xpcoll_internal.h"
#include "files/fileops/fileformat_internal.h"
#include "files/loading/loader_internal.h"
#include "files/paths/searchpath_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "tyx/attr.h"

using namespace shelltest;

namespace {

// The path is joined from a macro of the build, so the tests do not depend on the folder they are
// started in.
const std::string kEmpty = std::string(TYX_TEST_EXAMPLES) + "/empty.tyxpat";

class Files : public Options {
protected:
    // Frees the patchers a test left bound to the two names. The class is checked first because
    // one test binds the fixture's own receiver to a name, and that object is not this method's to
    // free. The name is cleared in either case, and all of it happens before the base fixture
    // goes.
    void TearDown() override
    {
        for (const char *n : {"shelltest_p", "shelltest_q"}) {
            symbol *s = gensym(n);
            if (s->s_thing && object_classname(s->s_thing) == gensym("jpatcher"))
                object_free(s->s_thing);
            s->s_thing = nullptr;
        }
        Options::TearDown();
    }
};

} // namespace

TEST_F(Files, OpenfileBindsThePatcherAndClosefileFreesIt)
{
    send("openfile", {S("shelltest_p"), S(kEmpty.c_str())});
    object *p = gensym("shelltest_p")->s_thing;
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(object_classname(p), gensym("jpatcher"));
    // Drops the rows that opening posted, so the check at the end is about "closefile" alone.
    tyxtest::rows();
    send("closefile", {S("shelltest_p")});
    EXPECT_EQ(gensym("shelltest_p")->s_thing, nullptr);
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
}

TEST_F(Files, OpenAndCloseErrorsLeaveEverythingAsItWas)
{
    object *thing = &r->r_ob; // the receiver stands for anything bound
    gensym("shelltest_q")->s_thing = thing;
    // A name that is already bound is refused and keeps its object; the file at the given path
    // exists, so the name is the only reason for the error.
    send("openfile", {S("shelltest_q"), S(kEmpty.c_str())});
    EXPECT_EQ(gensym("shelltest_q")->s_thing, thing);
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "openfile: shelltest_q: symbol in use"));

    send("closefile", {S("shelltest_q")});
    EXPECT_EQ(gensym("shelltest_q")->s_thing, thing) << "not a patcher: left alone";
    EXPECT_TRUE(
        tyxtest::posted(tyxtest::ERROR, "closefile: no patcher associated with shelltest_q"));
    gensym("shelltest_q")->s_thing = nullptr;

    send("openfile", {S("shelltest_p"), S("shelltest_nosuchfile.tyxpat")});
    // A failed open leaves the name free, so it can be used for another file afterwards.
    EXPECT_EQ(gensym("shelltest_p")->s_thing, nullptr);
    EXPECT_TRUE(
        tyxtest::posted(tyxtest::ERROR, "openfile: shelltest_nosuchfile.tyxpat: file not found"));
}

// A patcher opened under a name and then freed another way (its window
// closed by the user) takes its binding with it; "closefile" then finds
// nothing to free twice.
TEST_F(Files, APatcherFreedElsewhereLeavesNoStaleBinding)
{
    send("openfile", {S("shelltest_p"), S(kEmpty.c_str())});
    object *p = gensym("shelltest_p")->s_thing;
    ASSERT_NE(p, nullptr);
    // Freed directly, past "closefile", as happens when the window is closed. If the symbol kept
    // its pointer, the "closefile" below would take it for a live patcher and free it again.
    object_free(p);
    EXPECT_EQ(gensym("shelltest_p")->s_thing, nullptr);
    tyxtest::rows();
    send("closefile", {S("shelltest_p")});
    EXPECT_TRUE(
        tyxtest::posted(tyxtest::ERROR, "closefile: no patcher associated with shelltest_p"));
}

TEST_F(Files, OpenfilefrontOpensOnceAndAgainAfterThePatcherGoes)
{
    symbol *name = gensym("shelltest_p");
    send("openfilefront", {S("shelltest_p"), S(kEmpty.c_str())});
    // There are two ways to know a patcher by name: "openfile" binds it to the symbol, while
    // "openfilefront" enters it in a table and marks it with the "openfrontname" attribute. The
    // table must drop its entry when the patcher is freed, or the third call would show a patcher
    // that is gone.
    object *p = options_frontpatcher(name);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(name->s_thing, nullptr) << "known only through the table";
    EXPECT_EQ(object_attr_getsym(p, gensym("openfrontname")), name);

    send("openfilefront", {S("shelltest_p"), S(kEmpty.c_str())});
    EXPECT_EQ(options_frontpatcher(name), p) << "shown again, not opened again";

    object_free(p); // the user closes its window
    EXPECT_EQ(options_frontpatcher(name), nullptr);
    send("openfilefront", {S("shelltest_p"), S(kEmpty.c_str())});
    object *again = options_frontpatcher(name);
    ASSERT_NE(again, nullptr);
    // An unknown box, a missing box and a number in place of the name: each is passed over without
    // an error row.
    send("tinge", {S("shelltest_p"), S("nobox")});
    send("tinge", {S("shelltest_p")});
    send("tinge", {L(1), S("nobox")});
    // Freed by hand because TearDown finds patchers only through the symbol, which "openfilefront"
    // leaves unbound.
    object_free(again);
    EXPECT_TRUE(tyxtest::row_texts(tyxtest::ERROR).empty());
}

TEST_F(Files, ExportimageNeedsAPatcherWithAView)
{
    send("exportimage");
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "exportimage: missing arguments"));
    // A number is no name, so the lookup goes on with an empty one and the error line ends right
    // after "with ".
    send("exportimage", {L(3)});
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "exportimage: no patcher associated with "));
    // Now the name leads to a patcher, so the message gets past the lookup and stops at the next
    // condition, the missing view. TearDown frees the patcher.
    send("openfile", {S("shelltest_p"), S(kEmpty.c_str())});
    tyxtest::rows();
    send("exportimage", {S("shelltest_p"), S("out.png")});
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "exportimage: no patcherview for patcher"));
}

TEST_F(Options, FileformatNeedsTwoSymbolsAndRegistersTheSuffix)
{
    send("fileformat", {S(".shelltestx")});
    // A type of 0 means that the suffix is unknown. The check after each incomplete form shows
    // that neither one argument nor a number as the second registers anything; only then does the
    // full form make the entry.
    EXPECT_EQ(fileformat_suffixtotype(gensym(".shelltestx")), 0u);
    send("fileformat", {S(".shelltestx"), L(5)});
    EXPECT_EQ(fileformat_suffixtotype(gensym(".shelltestx")), 0u);
    send("fileformat", {S(".shelltestx"), S("STXX")});
    EXPECT_EQ(fileformat_suffixtotype(gensym(".shelltestx")), TYX_FOURCC('S', 'T', 'X', 'X'));
}

TEST_F(Options, ObjectfileRecordsTheClassUnderItsFile)
{
    // The arguments are the class, its file and its help name. The lookup goes by class and
    // returns 1 when it has filled the buffer.
    send("objectfile", {S("shelltest_obj"), S("shelltest_file"), S("shelltest_help")});
    char help[256];
    EXPECT_EQ(nametab_helpname(help, gensym("shelltest_obj")), 1);
    EXPECT_STREQ(help, "shelltest_help");
}

TEST_F(Options, LoaderSwitchesTakeTheirValues)
{
    // The flag is a global of the loader, so its value is kept and put back for the tests that
    // follow.
    char cfm = g_tyx_nocfmload;
    send("disablecfmobjects", {L(0)});
    EXPECT_EQ(g_tyx_nocfmload, 0);
    send("disablecfmobjects", {L(1)});
    EXPECT_EQ(g_tyx_nocfmload, 1);
    g_tyx_nocfmload = cfm;

    send("useslowbutcompletesearching", {L(256)});
    EXPECT_FALSE(tyx::files::path_slowsearch()) << "the low byte of 256 is 0";
    send("useslowbutcompletesearching", {L(1)});
    EXPECT_TRUE(tyx::files::path_slowsearch());
    // Back to off, since this switch too outlasts the test.
    send("useslowbutcompletesearching", {L(0)});

    send("setdlgtofilepath", {L(1)});
    EXPECT_EQ(ask("getsetdlgtofilepath"), (std::vector<Reply>{{"int", {"1"}}}));
    send("setdlgtofilepath", {L(0)});
    // Nothing here has set the path cache, so this is the answer it starts with.
    EXPECT_EQ(ask("getenablepathcache"), (std::vector<Reply>{{"int", {"1"}}}));
}

TEST_F(Options, CollectivepluginsSetsWhetherPluginsOfDocumentsLoad)
{
    using tyx::files::xpcoll_getpluginconsent;
    // The order matters: "ask" comes last, so that is the consent in force when the wrong modes
    // are sent below and must be left standing.
    struct {
        const char *mode;
        tyx::files::plugin_consent want;
    } cases[] = {{"always", tyx::files::CONSENT_ALWAYS},
                 {"never", tyx::files::CONSENT_NEVER},
                 {"ask", tyx::files::CONSENT_ASK}};
    for (const auto &c : cases) {
        send("collectiveplugins", {S(c.mode)});
        EXPECT_EQ(xpcoll_getpluginconsent(), c.want) << c.mode;
    }
    console_takerows();
    send("collectiveplugins", {S("often")});
    // A missing argument is treated as an empty word and reported with the same line, with nothing
    // between the quotes.
    send("collectiveplugins");
    EXPECT_EQ(xpcoll_getpluginconsent(), tyx::files::CONSENT_ASK) << "a wrong mode changes nothing";
    EXPECT_EQ(tyxtest::rows(),
              (std::vector<tyxtest::Row>{
                  {tyxtest::ERROR, "collectiveplugins: \"often\" is not ask, always or never"},
                  {tyxtest::ERROR, "collectiveplugins: \"\" is not ask, always or never"}}));
}
