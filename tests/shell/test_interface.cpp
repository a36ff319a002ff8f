// The interface-option messages and the keyed options of "setoption", and
// the application commands of the menus.
#include "shell_fixture.h"

#include "files/dialogs/dialogs_internal.h"
#include "files/dialogs/extras_internal.h"
#include "files/paths/searchpath_internal.h"
#include "support/perstart.h"
#include "tyx/fileformat.h"
#include "tyx/fontinfo.h"
#include "tyx/fontmap.h"
#include "kernel/console/console_internal.h"
#include "sched/clocks_internal.h"
#include "tyx/path.h"

using namespace shelltest;

// The limit itself is refused: 100 leaves the defaults of 600 by 400 in place, while 101 is taken.
TEST_F(Options, DefaultPatcherSizesMustExceedAHundred)
{
    struct {
        const char *setter, *getter;
        t_atom_long value;
        const char *reply;
    } cases[] = {
        {"setdefaultpatcherwidth", "getdefaultpatcherwidth", 100, "600"},
        {"setdefaultpatcherwidth", "getdefaultpatcherwidth", 101, "101"},
        {"setdefaultpatcherheight", "getdefaultpatcherheight", 100, "400"},
        {"setdefaultpatcherheight", "getdefaultpatcherheight", 101, "101"},
    };
    options_interface saved = options_interfacestate();
    for (const auto &k : cases) {
        // Put back before each case, so that a refused value is compared with the default and not
        // with what an earlier case stored.
        options_interfacestate() = saved;
        send(k.setter, {L(k.value)});
        EXPECT_EQ(ask(k.getter), (std::vector<Reply>{{"int", {k.reply}}}))
            << k.setter << " " << k.value;
    }
    options_interfacestate() = saved;
}

TEST_F(Options, BoxEditingOptionsStoreTheLowByteBehindTheirGetters)
{
    options_interface saved = options_interfacestate();
    // The first two rows are crossed on purpose: "autoboxedit" is read through the getter of
    // "autoboxedit_patching" and the other way round. Both names have to reach the same option for
    // the rows to pass.
    struct {
        const char *setter, *getter;
    } cases[] = {
        {"autoboxedit", "getautoboxedit_patching"},
        {"autoboxedit_patching", "getautoboxedit"},
        {"autoboxedit_presentation", "getautoboxedit_presentation"},
        {"selecttextonclick_patching", "getselecttextonclick_patching"},
        {"selecttextonclick_presentation", "getselecttextonclick_presentation"},
    };
    for (const auto &k : cases) {
        // 257 is 256 + 1, so its low byte is 1 and the getter answers 1. The 0 sent afterwards
        // shows that the same message also turns the option off.
        send(k.setter, {L(257)});
        EXPECT_EQ(ask(k.getter), (std::vector<Reply>{{"int", {"1"}}})) << k.setter;
        send(k.setter, {L(0)});
        EXPECT_EQ(ask(k.getter), (std::vector<Reply>{{"int", {"0"}}})) << k.setter;
    }
    send("fixwidthratio", {F(1.5)});
    EXPECT_EQ(ask("getfixwidthratio"), (std::vector<Reply>{{"float", {"1.5"}}}));
    send("importfontscale", {F(2)});
    EXPECT_EQ(ask("getimportfontscale"), (std::vector<Reply>{{"float", {"1"}}}))
        << "accepted, and nothing changes";
    options_interfacestate() = saved;
}

// The flag keeps the low byte of the value: 300 is 44, 256 turns it off.
TEST_F(Options, MirroringToTheConsoleFollowsTheMessage)
{
    t_atom_long saved = console_getmirror();
    const struct {
        t_atom_long value, flag;
    } cases[] = {{1, 1}, {0, 0}, {300, 44}, {256, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.value);
        send("setmirrortoconsole", {L(c.value)});
        // The flag is looked at directly and through the getter message, which has to answer the
        // stored byte and not the number that was sent.
        EXPECT_EQ(console_getmirror(), c.flag);
        EXPECT_EQ(ask("getmirrortoconsole"),
                  (std::vector<Reply>{{"int", {std::to_string(c.flag)}}}));
    }
    // The mirror flag belongs to the console and is not covered by the options state, so it is
    // restored by itself.
    console_setmirror(saved);
}

TEST_F(Options, SetoptionKeys)
{
    using tyx::files::path_collectiveexclusive;
    // The sense is reversed between the two: searching for missing files is off exactly when the
    // collective is exclusive, so 0 gives true and 1 gives false.
    send("setoption", {S("searchformissingfiles"), L(0)});
    EXPECT_TRUE(path_collectiveexclusive());
    send("setoption", {S("searchformissingfiles"), L(1)});
    EXPECT_FALSE(path_collectiveexclusive());

    send("setoption", {S("noloadbangdisable"), L(1)});
    EXPECT_EQ(noloadbangdisable_get(), 1);
    send("setoption", {S("noloadbangdisable"), L(256)});
    EXPECT_EQ(noloadbangdisable_get(), 0) << "the low byte";

    send("setoption", {S("cantclosetoplevelpatchers"), L(1)});
    EXPECT_EQ(options_interfacestate().cantclosetoplevelpatchers, 1);
    // Set back by hand, because this test does not save the options state.
    send("setoption", {S("cantclosetoplevelpatchers"), L(0)});

    // Short or unknown forms do nothing.
    send("setoption", {S("noloadbangdisable")});
    // After the key without a value come an unknown key, a number in place of the key and no
    // arguments. None of them posts a row, and the flag keeps the 0 that the value 256 gave it
    // above.
    send("setoption", {S("nosuchkey"), L(1)});
    send("setoption", {L(1), L(1)});
    send("setoption");
    EXPECT_EQ(noloadbangdisable_get(), 0);
    EXPECT_TRUE(tyxtest::rows().empty());
}

TEST_F(Options, UsesearchpathAddsTheApplicationFolderOnlyForNonZero)
{
    auto searched = [] {
        return tyx::files::pathlist_find(tyx::files::pathlist_first(tyx::files::LIST_SEARCH),
                                         path_getapppath()) != nullptr;
    };
    // The folder may be in the list already, so the state before is what 0 is measured against: it
    // must neither add the folder nor remove it.
    bool before = searched();
    send("setoption", {S("usesearchpath"), L(0)});
    EXPECT_EQ(searched(), before);
    send("setoption", {S("usesearchpath"), L(1)});
    EXPECT_TRUE(searched());
}

TEST_F(Options, SetcontextKeepsTheLastThreeDigits)
{
    // Of 1234 the last three digits stay, 234. While the context is in use, gensym puts that
    // number in place of the leading "---", which makes "234shelltest".
    send("setcontext", {L(1234)});
    send("usecontext", {L(1)});
    symbol *s = gensym("---shelltest");
    // Switched off before the check, so that later names are taken as written. The symbol made in
    // between keeps its name.
    send("usecontext", {L(0)});
    EXPECT_STREQ(s->s_name, "234shelltest");
}

TEST_F(Options, ThePointerCallsAreNotCounted)
{
    // Hidden twice and shown once, the pointer is visible again; a counter would still hold it
    // hidden. The three calls post only two rows, as the second "hidecursor" finds nothing to
    // change.
    send("hidecursor");
    send("hidecursor");
    EXPECT_EQ(options_interfacestate().pointervisible, 0);
    send("showcursor");
    EXPECT_EQ(options_interfacestate().pointervisible, 1);
    EXPECT_EQ(tyxtest::row_texts(),
              (std::vector<std::string>{"hiding the mouse pointer: not available yet",
                                        "showing the mouse pointer: not available yet"}));
}

namespace {
std::vector<Reply> g_midi;
// Registered under "anything", so it gets whatever selector is forwarded and records it with its
// arguments as text. It is a plain function and has no captures, which is why the record is a
// global.
void midi_anything(object *, symbol *s, t_atom_long argc, atom *argv)
{
    Reply r{s->s_name, {}};
    for (t_atom_long i = 0; i < argc; i++)
        r.args.push_back(atom_text(argv[i]));
    g_midi.push_back(r);
}
} // namespace

TEST_F(Options, MidiForwardsToTheManagerWhenOneIsBound)
{
    send("midi", {S("enable"), L(1)});
    EXPECT_TRUE(tyxtest::rows().empty()) << "no manager: nothing";
    static tyxtest::PerStart<mclass *> mc_made;
    mclass *mc = mc_made.get([] {
        mclass *c = class_new("shelltest_midi", nullptr, nullptr, sizeof(object), nullptr, 0);
        class_addmethod(c, TYX_METHOD(midi_anything), "anything", A_GIMME, 0);
        return c;
    });
    auto *manager = static_cast<object *>(object_alloc(mc));
    // The manager is found through this symbol alone, so binding an object to it is enough to
    // stand in for one.
    gensym("#SM")->s_thing = manager;
    g_midi.clear();
    send("midi", {S("enable"), L(1)});
    // Without arguments there is no selector to forward; the single entry expected below shows
    // that nothing reached the manager.
    send("midi");
    // Unbound before the object is freed, so the symbol does not point at a freed manager in the
    // tests that follow.
    gensym("#SM")->s_thing = nullptr;
    object_free(manager);
    EXPECT_EQ(g_midi, (std::vector<Reply>{{"enable", {"1"}}}));
}

TEST_F(Options, UpdatecommandAnswersForTheSchedulerAndTheDebugger)
{
    auto answer = [this](const char *cmd) {
        // The method's result comes back as a pointer although it is a small number. Casting it to
        // a signed integer of the same width keeps the -1 below intact.
        return reinterpret_cast<intptr_t>(
            object_method(gensym("tyx")->s_thing, gensym("updatecommand"), gensym(cmd)));
    };
    EXPECT_EQ(answer("resume"), 0) << "the scheduler runs";
    // Stopping the scheduler is what turns the answer for "resume" from 0 to 1. The message sent
    // next has to start it again, since the scheduler is shared with the other tests.
    sched_stop();
    EXPECT_EQ(answer("resume"), 1);
    send("resume");
    EXPECT_EQ(sched_isstopped(), 0) << "resume restarts the scheduler";
    EXPECT_EQ(answer("tracestep"), 0);
    EXPECT_EQ(answer("tracepause"), 0);
    EXPECT_EQ(answer("traceenable"), 1);
    // A command that belongs neither to the scheduler nor to the debugger gets -1, which is
    // distinct from the 0 of a command that cannot be used now.
    EXPECT_EQ(answer("newpatcher"), -1);
    (void)x;
}

TEST_F(Options, CommandsWithoutArgumentsOrTheirPartSaySo)
{
    // Each case gives a message, its arguments and the one row it may post; a null line means no
    // row at all, and the kind is then not looked at. "opendoc" and "openweb" report under the
    // names "showdoc" and "showweb".
    struct {
        const char *sel;
        std::vector<atom> args;
        int kind;
        const char *line; // null: nothing
    } cases[] = {
        {"showdoc", {}, tyxtest::ERROR, "tyx showdoc needs URL/filename and optional style arg"},
        {"opendoc", {}, tyxtest::ERROR, "tyx showdoc needs URL/filename and optional style arg"},
        {"openweb", {}, tyxtest::ERROR, "tyx showweb needs URL/filename"},
        {"showdoc", {S("x.xml")}, 0, nullptr}, // a window on a blank page
        // Without the inspector's class the preferences window opens nothing.
        {"preferences", {}, 0, nullptr},
        {"newtext", {}, tyxtest::POST, "the text editor: not available yet"},
        // Without the MIDI manager no set-up window opens.
        {"midisetup", {}, 0, nullptr},
        // A kind word alone asks for the patcher, and headless the dialog
        // is cancelled.
        {"makeamp", {S("a")}, 0, nullptr},
        {"hidemenubar", {}, 0, nullptr},
        {"showmenubar", {}, 0, nullptr},
        {"newpatcher", {}, 0, nullptr},
        {"traceenable", {}, 0, nullptr},
        {"install", {}, 0, nullptr},
        {"v2", {}, 0, nullptr},
        {"showclue", {}, 0, nullptr},
        {"db.reset", {}, 0, nullptr},
        {"settyxwindowsize", {L(1), L(2), L(3), L(4)}, 0, nullptr},
    };
    for (auto &k : cases) {
        send(k.sel, k.args);
        // Taken once for each case, so a row that one message posts is not charged to the next.
        auto rows = tyxtest::rows();
        if (!k.line) {
            EXPECT_TRUE(rows.empty()) << k.sel;
            continue;
        }
        EXPECT_EQ(rows, (std::vector<tyxtest::Row>{{k.kind, k.line}})) << k.sel;
    }
}

TEST_F(Options, LookupcommandAnswersTheEmptySymbol)
{
    // Starts as the number 7, so the type and symbol checked below can only have been written by
    // the call.
    atom rv = L(7);
    object_method_typed(gensym("tyx")->s_thing, gensym("lookupcommand"), 0, nullptr, &rv);
    EXPECT_EQ(rv.a_type, A_SYM);
    EXPECT_EQ(rv.a_w.w_sym, gensym(""));
    const char *sep = static_cast<const char *>(
        object_method(gensym("tyx")->s_thing, gensym("getpattr_separator")));
    EXPECT_STREQ(sep, "::");
}

TEST_F(Options, FontMapsGoToTheFileLayersTables)
{
    send("fontmap", {S("ShelltestOld"), S("ShelltestNew")});
    char found = 0;
    EXPECT_EQ(fontmap_getmapping(gensym("ShelltestOld"), &found), gensym("ShelltestNew"));
    EXPECT_EQ(found, 1);
    send("fontmap", {S("ShelltestOld"), S("ShelltestNewer")});
    EXPECT_EQ(fontmap_getmapping(gensym("ShelltestOld"), &found), gensym("ShelltestNewer"))
        << "a later mapping of the name replaces the earlier";
    // Mappings for saving are kept apart from those of "fontmap" and are read through their own
    // lookup.
    send("savefontmap", {S("ShelltestSaved"), S("ShelltestAs")});
    EXPECT_EQ(fontmap_getsavemapping(gensym("ShelltestSaved")), gensym("ShelltestAs"));
}

TEST_F(Options, SetdialogpathRemembersAFolderForItsTypeAndIgnoresOthers)
{
    // The four letters are the file type, packed into one number for the lookup. The folder is
    // kept for that type alone.
    send("setdialogpath", {S("STXT"), S(TYX_TEST_EXAMPLES)});
    int16_t path = 0;
    EXPECT_EQ(fileutils_getdialogpath(TYX_FOURCC('S', 'T', 'X', 'T'), &path), 0);
    EXPECT_NE(path, 0);
    // A folder that does not exist is not remembered, so the lookup for its type answers -1 as for
    // a type never set.
    send("setdialogpath", {S("SNOP"), S("/shelltest/no/such/folder")});
    EXPECT_EQ(fileutils_getdialogpath(TYX_FOURCC('S', 'N', 'O', 'P'), &path), -1);
}

// "fontinfo" adds to the legacy font table in both directions; a second
// mapping of the number replaces its name while the first name still finds
// it; "fontinfomake" and "fontinfomakecode" do nothing.
TEST_F(Options, FontinfoMapsANumberAndANameBothWays)
{
    send("fontinfo", {L(400), S("Futura")});
    EXPECT_STREQ(fontinfo_getname(400)->s_name, "Futura");
    // Found in lower case although it was entered as "Futura": names are compared without regard
    // to case, and the upper-case lookup below relies on the same.
    EXPECT_EQ(fontinfo_getnumber(gensym("futura")), 400);
    send("fontinfo", {L(400), S("Gill Sans")});
    EXPECT_STREQ(fontinfo_getname(400)->s_name, "Gill Sans");
    EXPECT_EQ(fontinfo_getnumber(gensym("FUTURA")), 400);
    send("fontinfomake", {S("x")});
    send("fontinfomakecode", {S("x")});
    // An entry these messages have not touched still answers as before.
    EXPECT_STREQ(fontinfo_getname(3)->s_name, "Geneva");
}
