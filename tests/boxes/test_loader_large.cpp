// Large patcher files: the outermost load reads the boxes and cords one at a
// time from the file's text as the patcher makes them. The patcher is the one
// a whole parse makes, a later "boxes" array still replaces an earlier one,
// and a bad element anywhere fails the load before any box is made, with the
// rows a whole parse posts; the text's pages go back as its parts are read.
#include "files/loader_fixture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <string>

#include "files/json/jsonreader_internal.h"
#include "files/loading/spenttext.h"
#include "files/json_support.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/record/patcher_dict.h"
#include "support/perstart.h"
#include "tyx/jpatchline.h"

using namespace loader_test;
using tyxtest::ERROR;
using tyxtest::POST;
using tyxtest::Row;

namespace {

// Past the size from which a file is read box by box.
const std::string &padding()
{
    static const std::string pad(70 * 1024, 'x');
    return pad;
}

// A top-level document: the patcher's members and a long member beside it.
std::string document(const std::string &members)
{
    return "{ \"patcher\" : { \"fileversion\" : 1, " + members + " }, \"pad\" : \"" + padding() +
           "\" }\n";
}

std::string box(int id, const std::string &text, int outs)
{
    return "{ \"box\" : { \"id\" : \"obj-" + std::to_string(id) +
           "\", \"tyxclass\" : \"newobj\", \"text\" : \"" + text + "\", \"numinlets\" : 2, " +
           "\"numoutlets\" : " + std::to_string(outs) + ", \"outlettype\" : [ " +
           (outs ? "\"int\"" : "") + " ], \"patching_rect\" : [ " + std::to_string(10 * id) +
           ".0, 40.0, 40.0, 22.0 ] } }";
}

std::string boxes(const std::vector<std::string> &texts, int first = 1, int outs = 0)
{
    std::string s = "\"boxes\" : [ ";
    for (size_t i = 0; i < texts.size(); ++i)
        s += (i ? ", " : "") + box(first + int(i), texts[i], outs);
    return s + " ]";
}

// n "+ 1" boxes, each corded to the next, with a number and a string among
// the boxes (left out by every load).
std::string chain(int n)
{
    std::string s = "\"boxes\" : [ 7, ";
    for (int i = 1; i <= n; ++i)
        s += (i > 1 ? ", " : "") + box(i, "+ 1", 1);
    s += ", \"stray\" ], \"lines\" : [ ";
    for (int i = 1; i < n; ++i)
        s += std::string(i > 1 ? ", " : "") + "{ \"patchline\" : { \"source\" : [ \"obj-" +
             std::to_string(i) + "\", 0 ], \"destination\" : [ \"obj-" + std::to_string(i + 1) +
             "\", 0 ] } }";
    return s + " ]";
}

std::string saved(void *p)
{
    dictionary *d = dictionary_new();
    jpatcher_appendtodictionary(static_cast<t_jpatcher *>(p), d);
    std::string s = jsontest::write_dictionary(d);
    object_free(d);
    return s;
}

t_atom_long cords_of(void *p)
{
    t_atom_long n = 0;
    for (object *l = jpatcher_getfirstline(static_cast<t_jpatcher *>(p)); l;
         l = jpatchline_get_nextline(l))
        ++n;
    return n;
}

// "dictwatch": notes how many dictionaries exist when it is made.
std::vector<t_atom_long> g_counts;

void *dictwatch_new(symbol *, t_atom_long, atom *);

// The class, made in each run of the system (each shut-down frees it).
mclass *dictwatch_class()
{
    static tyxtest::PerStart<mclass *> c;
    return c.get([] {
        mclass *m = class_new("dictwatch", TYX_METHOD(dictwatch_new), nullptr, sizeof(object),
                              nullptr, A_GIMME, 0);
        class_register(gensym("box"), m);
        return m;
    });
}

void *dictwatch_new(symbol *, t_atom_long, atom *)
{
    g_counts.push_back(dictionary_instancecount());
    return object_alloc(dictwatch_class());
}

} // namespace

TEST_F(LoaderTest, ALargeFileMakesThePatcherAWholeParseMakes)
{
    std::string text = document(chain(300));
    put("lib/chain.tyxpat", text);
    void *read = fileload("chain.tyxpat", lib);
    ASSERT_NE(read, nullptr);
    void *whole =
        jpatcher_load_frombuffer(nullptr, 0, text.c_str(), t_ptr_size(text.size()), 0, nullptr);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(objects_made(read), 300);
    EXPECT_EQ(cords_of(read), 299);
    EXPECT_EQ(saved(read), saved(whole));
    object_free(read);
    object_free(whole);
    console_takerows();
}

TEST_F(LoaderTest, ALargeFileIsReadBoxByBoxHoldingNoParseOfTheBoxesToCome)
{
    dictwatch_class();
    std::vector<std::string> texts(400, "dictwatch");
    put("lib/watched.tyxpat", document(boxes(texts)));
    g_counts.clear();
    void *p = fileload("watched.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(g_counts.size(), 400u);
    auto [lo, hi] = std::minmax_element(g_counts.begin(), g_counts.end());
    EXPECT_LT(*hi - *lo, 8) << "a whole parse would hold two dictionaries for each box to come";
    object_free(p);
}

TEST_F(LoaderTest, InALargeFileALaterBoxesArrayStillReplacesTheFirst)
{
    put("lib/twice.tyxpat",
        document(boxes({"loadprobe a", "loadprobe b"}) + ", " + boxes({"loadprobe c"}, 3)));
    void *p = fileload("twice.tyxpat", lib);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(objects_made(p), 1);
    EXPECT_EQ(tyxtest::row_texts(POST),
              (std::vector<std::string>{"loadprobe new c", "loadprobe loadbang c"}));
    object_free(p);
}

TEST_F(LoaderTest, ABadBoxInALargeFileFailsTheLoadBeforeAnyBoxIsMade)
{
    struct {
        const char *what;
        std::string bad;
    } const cases[] = {
        {"a box object cut short", "{ \"box\" : { \"text\" : \"loadprobe z\" ] }"},
        {"a bad value in a box", "{ \"box\" : { \"text\" : loadprobe } }"},
        {"a bad cord", "{ \"patchline\" : { \"source\" : [ \"obj-1\" 0 ] } }"},
    };
    for (const auto &c : cases) {
        std::string members = boxes({"loadprobe a", "loadprobe b"});
        members.insert(members.size() - 2, ", " + c.bad);
        std::string text = document(members);
        // What a whole parse of the text posts.
        atom out{};
        ASSERT_NE(
            jsonreader_parsedocument("bad.tyxpat", text.c_str(), t_ptr_size(text.size()), &out), 0)
            << c.what;
        std::vector<Row> expected = tyxtest::rows();
        put("lib/bad.tyxpat", text);
        EXPECT_EQ(fileload("bad.tyxpat", lib), nullptr) << c.what;
        std::vector<Row> got = tyxtest::rows();
        EXPECT_EQ(std::count_if(got.begin(), got.end(),
                                [](const Row &r) { return r.text.rfind("loadprobe", 0) == 0; }),
                  0)
            << c.what << ": no box was made";
        got.erase(std::remove_if(got.begin(), got.end(),
                                 [&](const Row &r) {
                                     return std::find(expected.begin(), expected.end(), r) ==
                                            expected.end();
                                 }),
                  got.end());
        EXPECT_EQ(got, expected) << c.what;
    }
}

// The text a large load reads from: the whole pages of parts spent go back
// to the system, and only those; the rest reads as it was copied.
TEST(SpentText, OnlyWholePagesOfSpentPartsGoBack)
{
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    std::string text(page * 10 + 123, ' ');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('a' + i % 26);
    tyx::loader::spent_text t;
    ASSERT_TRUE(t.copy(text.data(), text.size()));
    ASSERT_EQ(t.length(), text.size());
    auto resident = [&t, page](size_t p) {
        unsigned char v = 0;
        void *at = const_cast<char *>(t.text()) + p * page;
        return mincore(at, page, &v) == 0 && (v & 1);
    };
    struct Step {
        const char *name;
        size_t begin, end; // spent, in bytes
        size_t spent;      // pages given back so far
    } steps[] = {
        {"inside one page: nothing", 10, page - 10, 0},
        {"the boxes from the first on", 10, 3 * page + 5, 2},
        {"the same part again", 10, 3 * page + 5, 2},
        {"the part grown", 10, 5 * page, 4},
        {"the cords from the last back", 8 * page - 1, text.size(), 2 + 4},
        {"those grown back", 6 * page + 7, text.size(), 3 + 4},
        {"past the end: refused", 0, text.size() + 1, 3 + 4},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        t.spend(s.begin, s.end);
        EXPECT_EQ(t.spent(), s.spent * page);
    }
    for (size_t p : {1, 2, 3, 4, 7, 8, 9})
        EXPECT_FALSE(resident(p)) << "page " << p;
    // what was never spent reads as it was copied
    EXPECT_EQ(std::string(t.text(), 10), text.substr(0, 10));
    EXPECT_EQ(std::string(t.text() + 5 * page, page + 7), text.substr(5 * page, page + 7));
    EXPECT_EQ(std::string(t.text() + 10 * page, 123), text.substr(10 * page, 123));
}
