// Loading patcher files: JSON patchers become patchers whose object boxes make
// their objects by name, abstractions included; a patcher that would load
// itself is refused while the outer one loads; one parse serves several
// instances, each with its own arguments; "loadbang" waits for the outermost
// load and goes to inner patchers first; suspension; refusals of bad files;
// old text and binary patchers; documents that are no patchers; dropped
// files and loading by name.
#include "files/loader_fixture.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>

#include "files/loading/loader_hooks.h"
#include "files/paths/pathcache_internal.h"
#include "files/text/binbuf_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/memory/memory_internal.h"
#include "kernel/messages/lockout_internal.h"
#include "patcher/jpatcher_internal.h"
#include "support/atoms.h"
#include "support/failpoints.h"
#include "support/perstart.h"
#include "tyx/binbuf.h"
#include "tyx/lockout.h"

using namespace loader_test;
using tyxtest::ERROR;
using tyxtest::POST;
using tyxtest::Row;

namespace {

// Reading the posts also takes them, so a second call in a test returns only what was posted since
// the first. Tests use this to split the rows of creation from those of loadbang.
std::vector<std::string> posts() { return tyxtest::row_texts(POST); }

// Takes every waiting console row, not just those of the wanted kind: a post read along with the
// errors is dropped, and a later posts() will not show it.
std::vector<Row> rows_of(int kind)
{
    std::vector<Row> out;
    for (const Row &r : tyxtest::rows())
        if (r.kind == kind)
            out.push_back(r);
    return out;
}

} // namespace

TEST_F(LoaderTest, AJsonPatcherBecomesAPatcherAndItsBoxesTheirObjects)
{
    patcher("one.tyxpat", {"loadprobe a 1", "loadprobe b"}, 2);
    void *p = fileload("one.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(object_classname(p), gensym("jpatcher"));
    // Both boxes count, the one with two arguments and the one with a single argument; the second
    // check below compares the order as well as the number.
    EXPECT_EQ(objects_made(p), 2);
    // Boxes are made in the file's order; the load sequence goes from the
    // back-most box, the one made last, to the front-most.
    EXPECT_EQ(posts(),
              (std::vector<std::string>{"loadprobe new a 1", "loadprobe new b",
                                        "loadprobe loadbang b", "loadprobe loadbang a 1"}));
    // With no patcher view to show it in, "vis" shows nothing and says nothing.
    object_method(p, gensym("vis"));
    EXPECT_EQ(posts(), std::vector<std::string>{});
    object_free(p);
}

namespace {

// "dictcount": notes how many dictionaries exist when it is made.
mclass *g_dictcount = nullptr;
// One count for each "dictcount" box, in the order the boxes are made. It gathers over loads, so a
// test clears it before each load it measures.
std::vector<t_atom_long> g_dictionary_counts;

void *dictcount_new(symbol *, t_atom_long, atom *)
{
    // The count is taken while the loader is in the middle of its work, so it includes the
    // dictionaries of boxes still waiting to be made.
    g_dictionary_counts.push_back(dictionary_instancecount());
    return object_alloc(g_dictcount);
}

} // namespace

TEST_F(LoaderTest, AFileIsLoadedBoxByBoxWithoutHoldingTheBoxesItMadeButAKeptParseStaysWhole)
{
    if (!g_dictcount) {
        g_dictcount = class_new("dictcount", TYX_METHOD(dictcount_new), nullptr, sizeof(object),
                                nullptr, A_GIMME, 0);
        class_register(gensym("box"), g_dictcount);
    }
    patcher("counted.tyxpat", {"dictcount", "dictcount", "dictcount", "dictcount"}, 0);
    g_dictionary_counts.clear();
    void *p = fileload("counted.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    // A copy, because the global list is cleared and filled again by the second load.
    std::vector<t_atom_long> counts = g_dictionary_counts;
    ASSERT_EQ(counts.size(), 4u);
    // Strictly falling counts mean that a box's own dictionaries were freed before the next box
    // was made. Holding the whole parse to the end would give equal counts and fail at box 1.
    for (size_t i = 1; i < counts.size(); ++i)
        EXPECT_LT(counts[i], counts[i - 1]) << "box " << i << ": the boxes before it are gone";
    object_free(p);
    // An abstraction's parse is kept for its other instances: whole for each.
    patcher("twice.tyxpat", {"counted", "counted"});
    g_dictionary_counts.clear();
    void *q = fileload("twice.tyxpat", lib);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(objects_made(q), 2);
    counts = g_dictionary_counts;
    ASSERT_EQ(counts.size(), 8u) << "every box of both instances";
    // Counts 0 to 3 come from the first instance and 4 to 7 from the second. Only the first four
    // are compared with each other: none may fall, since the second instance still needs every box
    // of the shared parse.
    for (size_t i = 1; i < 4; ++i)
        EXPECT_GE(counts[i], counts[i - 1]) << "the first instance leaves its parse whole";
    object_free(q);
    console_takerows();
}

TEST_F(LoaderTest, APatcherThatWouldLoadItselfIsRefusedWhileTheOuterOneLoads)
{
    // The self-naming box comes first, so the probe after it shows that the refusal does not stop
    // the boxes that follow.
    patcher("selfish.tyxpat", {"selfish", "loadprobe kept"});
    void *p = fileload("selfish.tyxpat", lib);
    ASSERT_NE(p, nullptr) << "the outer patcher still loads";
    EXPECT_EQ(objects_made(p), 1) << "the box naming itself stays empty";
    // All rows are read at once rather than by kind, because the check includes the order: both
    // error lines come before the post of the next box.
    std::vector<Row> got = tyxtest::rows();
    std::vector<Row> expected = {
        {ERROR, "patcher attempting to load itself: " + lib_pathname() + "/selfish.tyxpat"},
        {ERROR, "perhaps you have mistakenly named a patcher file the same name as an object it "
                "contains. this is not permitted."},
        {POST, "loadprobe new kept"},
        {POST, "loadprobe loadbang kept"}};
    EXPECT_EQ(got, expected);
    object_free(p);
}

TEST_F(LoaderTest, TwoInstancesOfAnAbstractionShareOneParseAndKeepTheirOwnArguments)
{
    // ("abs" is a built-in box: the abstraction has a name of its own.)
    patcher("absn.tyxpat", {"loadprobe #1 #2"});
    // The third instance gives only one argument. Its "#2" becomes 0, as the expected "3 0" rows
    // below show.
    patcher("host.tyxpat", {"absn 1 first", "absn 2 second", "absn 3"});
    // The parse counter runs on across loads, so the test compares differences from this starting
    // value.
    t_atom_long parses = loader_jsonparses();
    void *p = fileload("host.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    // Three boxes name the abstraction, yet only one parse is added for it: host 1 + absn 1 = 2.
    EXPECT_EQ(loader_jsonparses() - parses, 2) << "the host and the abstraction, once";
    EXPECT_EQ(objects_made(p), 3);
    // The inner patchers get their loadbangs in the order they were loaded, first to last. This
    // differs from the boxes within one patcher, which go from last to first.
    EXPECT_EQ(posts(),
              (std::vector<std::string>{"loadprobe new 1 first", "loadprobe new 2 second",
                                        "loadprobe new 3 0", "loadprobe loadbang 1 first",
                                        "loadprobe loadbang 2 second", "loadprobe loadbang 3 0"}));
    // The next load parses again: the parsed files went with the outer load.
    void *q = fileload("host.tyxpat", lib);
    // Two parses for each outer load, so 4 after the second one; a total of 2 would mean that
    // parsed files outlive the load.
    EXPECT_EQ(loader_jsonparses() - parses, 4);
    object_free(q);
    object_free(p);
}

TEST_F(LoaderTest, LoadbangWaitsForTheOutermostLoadAndReachesInnerPatchersFirst)
{
    patcher("inner.tyxpat", {"loadprobe inner"});
    patcher("mid.tyxpat", {"inner", "loadprobe mid"});
    patcher("outer.tyxpat", {"mid", "loadprobe outer"});
    void *p = fileload("outer.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    // Boxes are made depth first: the abstraction is the first box of its host, so its contents
    // are complete before the host's own probe is made. No loadbang may appear among the "new"
    // rows, even though the inner loads have ended by then.
    EXPECT_EQ(posts(),
              (std::vector<std::string>{"loadprobe new inner", "loadprobe new mid",
                                        "loadprobe new outer", "loadprobe loadbang inner",
                                        "loadprobe loadbang mid", "loadprobe loadbang outer"}));
    object_free(p);
}

TEST_F(LoaderTest, SuspendedLoadbangsComeWhenResumed)
{
    patcher("first.tyxpat", {"loadprobe first"});
    patcher("second.tyxpat", {"loadprobe second"});
    // The two loads below are separate outermost loads, so each would run its own loadbang at its
    // end. The suspension has to hold both back and keep them in load order.
    loadbang_suspend();
    void *a = fileload("first.tyxpat", lib);
    void *b = fileload("second.tyxpat", lib);
    EXPECT_EQ(posts(), (std::vector<std::string>{"loadprobe new first", "loadprobe new second"}));
    loadbang_resume();
    EXPECT_EQ(posts(),
              (std::vector<std::string>{"loadprobe loadbang first", "loadprobe loadbang second"}));
    loadbang_resume(); // not suspended: nothing more
    EXPECT_TRUE(posts().empty());
    object_free(a);
    object_free(b);
}

TEST_F(LoaderTest, ABoxOfAClassNothingProvidesIsReportedOnce)
{
    patcher("missing.tyxpat", {"loader_nothing_of_this_name 1"});
    void *p = fileload("missing.tyxpat", lib);
    // An unknown class costs only its box; the patcher around it is still returned and has to be
    // freed.
    ASSERT_NE(p, nullptr);
    // The whole list of errors is compared, so a second report of the same name would fail here.
    EXPECT_EQ(rows_of(ERROR),
              (std::vector<Row>{{ERROR, "loader_nothing_of_this_name: No such object"}}));
    object_free(p);
}

TEST_F(LoaderTest, BadPatcherFilesAreRefusedWithTheirErrors)
{
    struct {
        const char *name, *text;
        std::vector<std::string> errors; // the first lines posted
    } cases[] = {
        {"empty.tyxpat", "", {"error parsing patcher file empty.tyxpat"}},
        {"cut.tyxpat",
         "{ \"patcher\" : { \"boxes\" : [",
         {"error parsing patcher file cut.tyxpat"}},
        {"garbage.tyxpat", "not json at all", {"error parsing patcher file garbage.tyxpat"}},
        {"list.tyxpat", "[ 1, 2 ]", {"patcher file list.tyxpat missing patcher!"}},
        {"nopatcher.tyxpat",
         "{ \"other\" : 1 }",
         {"patcher file nopatcher.tyxpat missing patcher!"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        put(std::string("lib/") + c.name, c.text);
        EXPECT_EQ(fileload(c.name, lib), nullptr);
        std::vector<Row> errors = rows_of(ERROR);
        // The reader may post further rows after the expected ones, so the count is a lower bound
        // and only the first lines are compared.
        ASSERT_GE(errors.size(), c.errors.size());
        for (size_t i = 0; i < c.errors.size(); ++i)
            EXPECT_EQ(errors[i].text, c.errors[i]);
        // A refused file has to take itself off the recursion list too. An entry left behind would
        // still be there when the next case loads.
        EXPECT_TRUE(tyx::files::loader_recursion().empty());
    }
    // A file that is not there.
    EXPECT_EQ(jpatcher_load("absent.tyxpat", lib, 0, nullptr), nullptr);
    std::vector<Row> errors = rows_of(ERROR);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, "can't load patcher: error 2 opening absent.tyxpat");
}

TEST_F(LoaderTest, AJsonPatcherLoadsFromMemory)
{
    // The string has to outlive the call below, which gets a bare pointer and a length that leaves
    // out the closing zero.
    std::string text = patcher_json({"loadprobe memory"});
    void *p = lowload_jpatcher_frombuffer(text.c_str(), static_cast<t_ptr_size>(text.size()));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(posts(),
              (std::vector<std::string>{"loadprobe new memory", "loadprobe loadbang memory"}));
    object_free(p);
}

// ---- old text and binary patchers, and other documents

namespace {

// The object header comes first, so that a pointer to the struct also serves as an object pointer.
struct made {
    object ob;
    int number; // in the order made, from 1
};

mclass *g_made_class = nullptr;
// One shared log for makes, frees, names and hook calls, so that a single comparison checks their
// order against each other.
std::vector<std::string> g_events;
int g_made_count = 0;

void made_free(made *x) { g_events.push_back("free " + std::to_string(x->number)); }

// The format is logged because it tells the two old kinds apart: the tests expect 0 after a text
// file and 2 after a binary one.
void made_filename(made *, const char *name, t_atom_long path, t_atom_long format)
{
    g_events.push_back(std::string("filename ") + name + " " + std::to_string(format));
}

// The old vocabulary's "#N" receiver, for these tests only: "make" returns a
// new object, telling whether the lockout flag was raised; "starve" also marks
// memory low. The new-object receiver's methods are called without it, as
// constructors are. The options object "tyx" takes "showdoc", and "int",
// whose method returns nothing.
struct receiver {
    object ob;
};

// The event is logged before the object is allocated, with the lockout flag as it stands during
// the message; after the load the flag is down again. The number is given only when the allocation
// worked.
void *receiver_make(symbol *, t_atom_long argc, atom *argv)
{
    g_events.push_back("make " + atoms_text(argc, argv) +
                       (lockout_get() ? " locked" : " unlocked"));
    auto *x = static_cast<made *>(object_alloc(g_made_class));
    if (x)
        x->number = ++g_made_count;
    return x;
}

void *receiver_starve(symbol *s, t_atom_long argc, atom *argv)
{
    // The flag stays raised after the call, and the object is still made and returned. The fixture
    // lowers the flag again at its end.
    g_tyx_memislow = 1;
    return receiver_make(s, argc, argv);
}

// Any other name is a box for the loader, as with the real receiver.
void *receiver_anything(symbol *s, t_atom_long argc, atom *argv)
{
    return newload(s, static_cast<int16_t>(argc), argv);
}

// Unlike the "make" methods, this one gets the receiver as its first parameter; the two forms must
// not be mixed.
void *receiver_showdoc(receiver *, symbol *, t_atom_long argc, atom *argv)
{
    g_events.push_back("showdoc " + atoms_text(argc, argv));
    return nullptr;
}

// With no return value there is nothing here that may be taken for a loaded object, which is the
// case the last-message test needs.
void receiver_int(receiver *, t_atom_long n) { g_events.push_back("int " + std::to_string(n)); }

void edit_text(const char *name, int16_t) { g_events.push_back(std::string("edit ") + name); }
void edit_binbuf(t_binbuf *, const char *name, int16_t)
{
    g_events.push_back(std::string("edit atoms ") + name);
}

void opened(const char *name, int16_t, t_fourcc)
{
    g_events.push_back(std::string("opened ") + name);
}

// Puts test receivers behind the symbols "#N" and "tyx" and records the editor and "opened" hooks,
// then puts back what the symbols held before. The objects are new for each test, while the
// classes are made once for each start of the system.
class OldFormats : public LoaderTest {
protected:
    void SetUp() override
    {
        LoaderTest::SetUp();
        static tyxtest::PerStart<bool> classes;
        classes.get([] {
            g_made_class =
                class_new("loader_made", nullptr, TYX_METHOD(made_free), sizeof(made), nullptr, 0);
            class_addmethod(g_made_class, TYX_METHOD(made_filename), "filename", A_CANT, 0);
            // Registered under "nobox", so the class is not offered as a box name; the tests make
            // the objects from the class pointer.
            class_register(gensym("nobox"), g_made_class);
            mclass *r =
                class_new("loader_receiver", nullptr, nullptr, sizeof(receiver), nullptr, 0);
            class_addmethod(r, TYX_METHOD(receiver_make), "make", A_GIMME, 0);
            class_addmethod(r, TYX_METHOD(receiver_starve), "starve", A_GIMME, 0);
            class_addmethod(r, TYX_METHOD(receiver_anything), "anything", A_GIMME, 0);
            class_register(gensym("nobox"), r);
            receiver_class = r;
            mclass *t = class_new("loader_options", nullptr, nullptr, sizeof(receiver), nullptr, 0);
            class_addmethod(t, TYX_METHOD(receiver_showdoc), "showdoc", A_GIMME, 0);
            class_addmethod(t, TYX_METHOD(receiver_int), "int", A_LONG, 0);
            class_register(gensym("nobox"), t);
            options_class = t;
            return true;
        });
        rcv = object_alloc(receiver_class);
        options = object_alloc(options_class);
        for (const char *name : {"#N", "tyx"})
            saved.push_back(gensym(name)->s_thing);
        gensym("#N")->s_thing = static_cast<object *>(rcv);
        gensym("tyx")->s_thing = static_cast<object *>(options);
        tyx::loader::set_editor(edit_text, edit_binbuf);
        tyx::loader::set_opened(opened);
        g_events.clear();
        g_made_count = 0;
    }
    void TearDown() override
    {
        // The symbols get their old objects back before the test receivers are freed, so that
        // neither symbol is left pointing at a freed object.
        gensym("#N")->s_thing = saved[0];
        gensym("tyx")->s_thing = saved[1];
        tyx::loader::set_editor(nullptr, nullptr);
        tyx::loader::set_opened(nullptr);
        object_free(rcv);
        object_free(options);
        // A raised low-memory flag would otherwise stay for the tests that follow, whose
        // old-format loads could then be refused.
        g_tyx_memislow = 0;
        LoaderTest::TearDown();
    }
    static inline mclass *receiver_class = nullptr, *options_class = nullptr;
    void *rcv = nullptr, *options = nullptr;
    std::vector<object *> saved;
};

} // namespace

TEST_F(OldFormats, ATextPatcherIsEvaluatedWithTheLockoutRaised)
{
    put("lib/old.pat", "#N make 3 x;\n");
    void *o = fileload("old.pat", lib);
    ASSERT_NE(o, nullptr);
    // The name is sent to the object only after the message has been evaluated, so "filename"
    // comes last.
    EXPECT_EQ(g_events, (std::vector<std::string>{"make 3 x locked", "filename old.pat 0"}));
    EXPECT_EQ(lockout_get(), 0);
    object_free(o);
}

TEST_F(OldFormats, ABinaryPatcherIsFastLoaded)
{
    t_binbuf *b = binbuf_new();
    atom av[] = {tyxtest::S("#N"), tyxtest::S("make"), tyxtest::L(4), tyxtest::L(0)};
    // The fourth atom is built as a plain 0 and then turned into the semicolon that ends the
    // message.
    av[3].a_type = A_SEMI;
    binbuf_insert(b, nullptr, 4, av);
    ASSERT_EQ(binbuf_write(b, "old.tyb", lib, 1), 0);
    // The binbuf is freed before the load, so what is made below comes from the file alone.
    freeobject(b);
    void *o = fileload("old.tyb", lib);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(g_events, (std::vector<std::string>{"make 4 locked", "filename old.tyb 2"}));
    object_free(o);
}

// The loaded object is what the last message made through the new-object
// receiver; a last message to another receiver, whose method may return
// nothing, loads nothing. The other objects made, which no box took, are
// freed. Text and binary files alike.
TEST_F(OldFormats, TheLoadedObjectIsWhatTheLastMessageMadeAndTheRestIsFreed)
{
    // In the first case object 2 is loaded and object 1 is freed. In the second the last message
    // goes to "tyx", so object 1 is freed although it is the only one made. The third makes no
    // object at all. "free 1" has to come before the "filename" event.
    const struct {
        const char *what;
        const char *text;
        std::vector<std::string> events; // of the load
        bool loaded;
    } cases[] = {
        {"two made",
         "#N make 1;\n#N make 2;\n",
         {"make 1 locked", "make 2 locked", "free 1"},
         true},
        {"made, then a method returning nothing",
         "#N make 1;\ntyx 9;\n",
         {"make 1 locked", "int 9", "free 1"},
         false},
        {"only a method returning nothing", "tyx,9", {"int 9"}, false},
    };
    for (const auto &c : cases) {
        for (bool binary : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (binary ? ", binary" : ", text"));
            std::string name = binary ? "last.tyb" : "last.pat";
            if (binary) {
                t_binbuf *b = binbuf_new();
                // The handle holds exactly the characters, without the closing zero, and the same
                // length goes to binbuf_text.
                const size_t n = std::strlen(c.text);
                t_handle h = sysmem_newhandle(static_cast<t_atom_long>(n));
                std::memcpy(*h, c.text, n);
                ASSERT_EQ(binbuf_text(b, h, static_cast<t_atom_long>(n)), 0);
                sysmem_freehandle(h);
                ASSERT_EQ(binbuf_write(b, name.c_str(), lib, 1), 0);
                freeobject(b);
            } else {
                put("lib/" + name, c.text);
            }
            g_events.clear();
            // Numbering restarts for every run, so "free 1" means the same object in the text run
            // and in the binary one.
            g_made_count = 0;
            void *o = fileload(name.c_str(), lib);
            std::vector<std::string> events = c.events;
            // Only a loaded object is told its name. The suffix is the format, so the same case
            // expects " 0" as text and " 2" as binary.
            if (c.loaded)
                events.push_back("filename " + name + (binary ? " 2" : " 0"));
            EXPECT_EQ(g_events, events);
            EXPECT_EQ(o != nullptr, c.loaded);
            if (o)
                object_free(o);
        }
    }
}

TEST_F(OldFormats, AnObjectMadeWhileMemoryRanLowIsDropped)
{
    put("lib/starved.pat", "#N starve 1;\n");
    // The object was made; it is the flag raised during the message that turns the result into a
    // refusal with the single error below.
    EXPECT_EQ(fileload("starved.pat", lib), nullptr);
    EXPECT_EQ(rows_of(ERROR),
              (std::vector<Row>{{ERROR, "starved.pat: can't load, out of memory"}}));
}

TEST_F(OldFormats, ATextThatIsNoPatcherGoesToTheEditorOnlyWhenOpenedAsADocument)
{
    put("lib/notes.txt", "hello world;\n");
    EXPECT_EQ(fileload("notes.txt", lib), nullptr);
    EXPECT_EQ(g_events, std::vector<std::string>{"edit notes.txt"});
    g_events.clear();
    // The same file through the other entry point: the result is null again, but the editor hook
    // must stay untouched.
    EXPECT_EQ(primload("notes.txt", lib), nullptr);
    EXPECT_TRUE(g_events.empty()) << "a start-up file is not edited";
}

TEST_F(OldFormats, AnXmlTextGoesToTheDocumentationAndNotToTheEditor)
{
    put("lib/page.xml", "<page/>\n");
    // The type is given as plain text, so it is the content or the name that leads to the
    // documentation. The full path is passed on, not the bare name.
    EXPECT_EQ(lowload_type("page.xml", lib, TYX_TYPE_TEXT, 0, nullptr, 1), nullptr);
    EXPECT_EQ(g_events, std::vector<std::string>{"showdoc " + lib_pathname() + "/page.xml"});
}

TEST_F(OldFormats, DroppedFiles)
{
    patcher("dropped.tyxpat", {"loadprobe dropped"});
    put("lib/broken.tyxpat", "{");
    // The result tells whether the file was there, not whether it became a patcher: the broken
    // file still gives 1, and only the absent one gives 0.
    struct {
        const char *name;
        int16_t result;
        std::vector<std::string> events;
    } cases[] = {
        {"dropped.tyxpat", 1, {}},
        {"broken.tyxpat", 1, {"opened broken.tyxpat"}}, // no patcher made: the "opened" boxes
        {"absent.tyxpat", 0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        g_events.clear();
        EXPECT_EQ(dropload(c.name, lib), c.result);
        EXPECT_EQ(g_events, c.events);
    }
    // The dropped patcher ran its loadbang; being shown ("vis"), with no
    // patcher view yet, adds nothing to the console.
    EXPECT_EQ(posts(),
              (std::vector<std::string>{"loadprobe new dropped", "loadprobe loadbang dropped"}));
}

TEST_F(LoaderTest, PatchersAreFoundByNameAlongTheSearchPath)
{
    patcher("named.tyxpat", {"loadprobe #1"});
    // Starts at a value that neither outcome gives, so the checks for 0 and -1 prove that the call
    // wrote it.
    int16_t result = 7;
    atom arg = tyxtest::L(42);
    void *p = nameload("named", 1, &arg, 1, &result);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(posts(), (std::vector<std::string>{"loadprobe new 42", "loadprobe loadbang 42"}));
    object_free(p);
    EXPECT_EQ(nameload("loader_no_such_file", 0, nullptr, 0, &result), nullptr);
    EXPECT_EQ(result, -1);
    void *q = stringload("named");
    ASSERT_NE(q, nullptr);
    // Loaded with no arguments, then shown ("vis"), which says nothing.
    EXPECT_EQ(posts(), (std::vector<std::string>{"loadprobe new #1", "loadprobe loadbang #1"}));
    object_free(q);
}

TEST_F(LoaderTest, TheNextLoadByNameLooksInTheFolderSetForItOnce)
{
    int16_t elsewhere = folder("elsewhere");
    put("elsewhere/hidden.tyxpat", patcher_json({"loadprobe hidden"}));
    // The folder is not on the search path, so this first failure shows that the later success
    // comes from loader_setpath alone.
    EXPECT_EQ(newload(gensym("hidden"), 0, nullptr), nullptr);
    EXPECT_EQ(rows_of(ERROR), (std::vector<Row>{{ERROR, "hidden: No such object"}}));
    loader_setpath(TYX_TYPE_JSON, elsewhere);
    void *p = newload(gensym("hidden.tyxpat"), 0, nullptr);
    ASSERT_NE(p, nullptr);
    object_free(p);
    // The folder setting served one lookup; the same name that loaded just above is now found
    // nowhere.
    EXPECT_EQ(newload(gensym("hidden.tyxpat"), 0, nullptr), nullptr) << "taken by that load";
}

namespace {

// The class file of a name along the search path, as the loader asks for
// it: true when found.
bool finds(const std::string &name)
{
    // Each lookup works on a fresh copy of the name in a full-size path buffer, so the caller's
    // string is the same for the next one.
    char buf[TYX_PATH_CHARS];
    std::snprintf(buf, sizeof buf, "%s", name.c_str());
    int16_t path = 0;
    t_fourcc type = 0;
    return loader_findclassfile(buf, &path, &type) == 0;
}

} // namespace

TEST_F(LoaderTest, ANameFoundNowhereIsAskedForOnceInALoadAndForgottenAfterIt)
{
    // loader_beginload and loader_endload count as pairs. Two begins need two ends before the
    // remembered misses go, and a begin without its end would leave them to the tests that follow.
    loader_beginload();
    EXPECT_FALSE(finds("missedonce"));
    patcher("missedonce.tyxpat", {"loadprobe late"});
    // The file now exists, but writing it does not tell the loader anything; the miss noted above
    // still answers.
    EXPECT_FALSE(finds("missedonce")) << "remembered while the load lasts";
    loader_beginload(); // a load inside it
    loader_endload();
    EXPECT_FALSE(finds("missedonce")) << "the outer load goes on";
    loader_endload();
    EXPECT_TRUE(finds("missedonce")) << "forgotten when the last load ends";
    // Outside a load nothing is remembered.
    EXPECT_FALSE(finds("missedoutside"));
    patcher("missedoutside.tyxpat", {"loadprobe late"});
    EXPECT_TRUE(finds("missedoutside"));
}

TEST_F(LoaderTest, ARememberedMissGoesWhenWhatASearchCanFindChanges)
{
    int16_t other = folder("other");
    // Each change is one way in which a search can start to find more: a folder joins the path,
    // the cache takes in a folder, or the default folder moves.
    const struct {
        const char *name;
        std::function<void()> change;
    } cases[] = {
        {"missedfolder", [&] { add("joined"); }},
        {"missedcache",
         [&] {
             if (pathcache_fast *c = path_getcache())
                 pathcache_fast_addfolder(c, lib);
         }},
        {"misseddefault", [&] { path_setdefault(other, 0); }},
    };
    // Put back after each case, so that the folder set by the last one does not help any other
    // search.
    int16_t before = path_getdefault();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        loader_beginload();
        EXPECT_FALSE(finds(c.name));
        patcher(std::string(c.name) + ".tyxpat", {"loadprobe late"});
        // The file is written in both folders because the last case moves the default folder to
        // "other" while the first two leave it. It is written after the miss, so that only the
        // change can bring the name back.
        put(std::string("other/") + c.name + ".tyxpat", patcher_json({"loadprobe late"}));
        c.change();
        EXPECT_TRUE(finds(c.name));
        loader_endload();
        path_setdefault(before, 0);
    }
}

TEST_F(LoaderTest, AClassRegisteredAfterItWasMissedIsFoundInTheSameLoad)
{
    loader_beginload();
    // This lookup plants the miss; without it the second lookup would prove nothing about
    // forgetting.
    EXPECT_EQ(class_findbyname(gensym("box"), gensym("latecomer")), nullptr);
    mclass *c = class_new("latecomer", TYX_METHOD(probe_new), TYX_METHOD(probe_free), sizeof(probe),
                          nullptr, A_GIMME, 0);
    class_register(gensym("box"), c);
    EXPECT_EQ(class_findbyname(gensym("box"), gensym("latecomer")), c);
    loader_endload();
}

TEST(TypeLists, FlagsGiveTheirTypesInOrder)
{
    // Flags add up: 5 is 1 + 4, patcher types and then collectives. The order of the list is not
    // the order of the bits, since the plugin types of flag 2 come before the patcher types of
    // flag 1.
    struct {
        t_atom_long flags;
        std::vector<t_fourcc> types;
    } cases[] = {
        {1, {TYX_TYPE_JSON, TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT}},
        {2, {TYX_TYPE_PLUGIN, TYX_TYPE_PLUGINFILE}},
        {3,
         {TYX_TYPE_PLUGIN, TYX_TYPE_PLUGINFILE, TYX_TYPE_JSON, TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT}},
        {4, {TYX_TYPE_COLLECTIVE}},
        {5, {TYX_TYPE_JSON, TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT, TYX_TYPE_COLLECTIVE}},
        {7,
         {TYX_TYPE_PLUGIN, TYX_TYPE_PLUGINFILE, TYX_TYPE_JSON, TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT,
          TYX_TYPE_COLLECTIVE}},
        {0, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.flags);
        // Six is exactly the longest list, the one for flags 7: two plugin types, three patcher
        // types and the collective.
        t_fourcc list[6] = {};
        int16_t n = -1;
        typelist_make(list, c.flags, &n);
        EXPECT_EQ(std::vector<t_fourcc>(list, list + n), c.types);
        for (t_fourcc t : c.types)
            EXPECT_EQ(typelist_included(t, list, n), 1);
        // An empty list takes any type: for flags 0 n is 0 and the answer is 1, while a list with
        // entries refuses a type it does not hold.
        EXPECT_EQ(typelist_included(TYX_TYPE_APPL, list, n), n ? 0 : 1);
    }
}

TEST(Crosshatch, TenSymbolsOfTheTopLevel)
{
    // crosshatch gets no length, so the caller has to provide room for all ten atoms.
    atom av[10];
    crosshatch(av);
    const char *const names[] = {"#0", "#1", "#2", "#3", "#4", "#5", "#6", "#7", "#8", "#9"};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(atom_getsym(&av[i]), gensym(names[i]));
}

// Whatever allocation fails, a load ends cleanly: nothing leaks (the leak
// checker runs on every test), the loader's state is as before, and what was
// made can be freed.
TEST_F(LoaderTest, EveryAllocationFailingLeavesTheLoaderAsItWas)
{
    TYX_NEEDS_FAILPOINTS();
    patcher("fabs.tyxpat", {"loadprobe #1"});
    // Two instances of one abstraction and a name that nothing provides, so that failures also
    // strike the shared parse and the error report.
    patcher("fhost.tyxpat", {"fabs 1", "fabs 2", "loader_none_such"});
    long allocations = tyxtest::each_allocation_failing([&](long nth) {
        void *p;
        bool failed;
        {
            // The failure is armed for this block only. The checks and the freeing after it
            // allocate normally, and failed() has to be read before the block ends.
            tyxtest::Failing f(tyxtest::site::alloc, nth);
            p = fileload("fhost.tyxpat", lib);
            failed = f.failed() > 0;
        }
        EXPECT_TRUE(tyx::files::loader_recursion().empty()) << nth;
        EXPECT_EQ(g_loader_inlowload, 0) << nth;
        EXPECT_EQ(lockout_get(), 0) << nth;
        // A run in which an allocation failed may give no patcher or a partial one, so the full
        // count of 2 is asked only of a run without failures. The third box names no class and
        // does not count.
        if (!failed) {
            EXPECT_EQ(objects_made(p), 2);
        }
        if (p)
            object_free(p);
        // A failed allocation can leave the low-memory flag raised, which would spoil the next
        // run; the rows are emptied for the same reason.
        g_tyx_memislow = 0;
        console_takerows();
        return failed;
    });
    // A floor on the number of allocations tried, so that a sweep that stops early does not pass
    // unnoticed.
    EXPECT_GT(allocations, 50);
}
