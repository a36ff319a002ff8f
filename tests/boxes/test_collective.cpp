// Collectives: directory tables the reader accepts and refuses; entries as
// files of the volume (found by name in lower case, opened, read, counted by
// reference); loading, "init*" patchers first, and the references patchers
// hold; a collective over an open handle; decryption only by registered
// classes; and the writer that made every file here.
#include "files/collective_fixture.h"

#include <algorithm>
#include <cstring>

#include "files/fileops/fileops_internal.h"
#include "files/loading/loader_internal.h"
#include "patcher/jpatcher_internal.h"
#include "kernel/memory/memory_internal.h"
#include "support/atoms.h"
#include "support/failpoints.h"
#include "support/perstart.h"

using namespace collective_test;
using namespace loader_test;
using tyxtest::ERROR;
using tyxtest::POST;
using tyxtest::Row;

namespace {

// Writes collectives into lib, either byte by byte or with the writer, then opens them and checks
// entries, volume and reference count. While a collective is open its entries are reached through
// the ordinary file calls by its volume number; dropping the last reference ends that. Patchers
// inside hold loadprobe boxes, which post when made and when loadbanged, so the console shows what
// was loaded and in which order. The decryption test adds small classes of its own that note when
// they are made.
class CollectiveTest : public LoaderTest {
protected:
    // Registered decryptors belong to no single collective, so they are cleared here; otherwise a
    // later test could decrypt with a class that it never registered.
    void TearDown() override
    {
        tyx::files::xpcoll_cleardecryptors();
        LoaderTest::TearDown();
    }
    // With load at 0 nothing in the file is loaded. The caller owns one reference to the result
    // and must drop it with xpcoll_dereference.
    t_xpcoll *open(const char *name, int16_t load = 0)
    {
        return xpcoll_open(name, lib, TYX_TYPE_COLLECTIVE, load, 0, nullptr);
    }
};

std::vector<std::string> posts() { return tyxtest::row_texts(POST); }

constexpr t_fourcc TEXT = TYX_TYPE_TEXT, JSON = TYX_TYPE_JSON;

} // namespace

TEST_F(CollectiveTest, DirectoryTables)
{
    // The header is a four-character code and three 32-bit numbers, 16 bytes in all, so an entry
    // at offset 16 with size 5 covers exactly "hello".
    const std::string data = "hello"; // at offset 16
    const std::string one = dire("Hello.TXT", TEXT, 16, 5);
    // A third argument to chunk states a false length in place of the real one: 400 for a name of
    // two characters, or 9999 for the whole directory. Lengths include the 8 bytes of code and
    // length, which is why a stated 4 or 0 is too small to be valid.
    struct {
        const char *what;
        std::string bytes;
        std::vector<std::string> names; // empty: refused
        // The type that each entry must have once read. Only the xcfm row sets another, since its
        // type is changed in reading.
        t_fourcc type = TYX_TYPE_TEXT;
    } cases[] = {
        {"one entry", file_of(data, chunk("dlst", one)), {"hello.txt"}},
        {"two entries in file order",
         file_of(data, chunk("dlst", dire("B", TEXT, 16, 5) + dire("a", TEXT, 16, 2))),
         {"b", "a"}},
        {"an unknown sub-chunk is skipped",
         file_of(data, chunk("dlst", dire("x.txt", TEXT, 16, 5, 0, w32("zzzz", 9)))),
         {"x.txt"}},
        {"another chunk in the list is skipped",
         file_of(data, chunk("dlst", w32("note", 1) + one)),
         {"hello.txt"}},
        {"xcfm is read as iLaF",
         file_of(data, chunk("dlst", dire("frag", TYX_FOURCC('x', 'c', 'f', 'm'), 16, 5))),
         {"frag"},
         TYX_TYPE_PLUGINFILE},
        {"an empty directory", file_of(data, chunk("dlst", "")), {}},
        {"the first chunk is not dlst", file_of(data, chunk("dlsx", one)), {}},
        {"a sub-chunk of fewer than 8 bytes",
         file_of(data, chunk("dlst", chunk("dire", w32("type", TEXT) + fourcc("fnam") + be32(4)))),
         {}},
        {"a sub-chunk beyond its entry",
         file_of(data, chunk("dlst", chunk("dire", w32("type", TEXT) + chunk("fnam", "ab", 400)))),
         {}},
        {"an entry of fewer than 8 bytes", file_of(data, chunk("dlst", chunk("dire", "", 0))), {}},
        {"an entry beyond the directory",
         file_of(data, chunk("dlst", chunk("dire", one, 5000))),
         {}},
        {"a directory beyond the file", file_of(data, chunk("dlst", one, 9999)), {}},
        {"a directory offset beyond the file",
         fourcc("ty@c") + be32(16) + be32(0) + be32(100000) + data,
         {}},
        {"no header", "hello world, not a collective", {}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // A new name for each case, so that no case can open the file of the one before.
        std::string name = "dir" + std::to_string(++n) + ".tyf";
        put("lib/" + name, c.bytes);
        t_xpcoll *coll = open(name.c_str());
        // An empty list of names means refusal, so the one directory that opens with no entries is
        // recognised by its title. Changing that title in the table alone would make the case
        // fail.
        bool empty_ok = std::string(c.what) == "an empty directory";
        if (c.names.empty() && !empty_ok) {
            EXPECT_EQ(coll, nullptr);
            // Exactly one error row is allowed, naming the file. There is no collective to
            // dereference after a refusal.
            EXPECT_EQ(tyxtest::rows(),
                      (std::vector<Row>{{ERROR, name + ": error -1 making directory"}}));
            continue;
        }
        ASSERT_NE(coll, nullptr);
        EXPECT_GE(coll->volume, 10);
        std::vector<std::string> names;
        for (t_atom_long i = 0; i < linklist_getsize(coll->entries); ++i) {
            auto *e = static_cast<xpcentry *>(linklist_getindex(coll->entries, i));
            names.push_back(e->name->s_name);
            EXPECT_EQ(e->type, c.type);
        }
        EXPECT_EQ(names, c.names);
        xpcoll_dereference(coll);
    }
}

TEST_F(CollectiveTest, EntriesAreFilesOfItsVolume)
{
    ASSERT_EQ(write_collective("files.tyf", lib,
                               {{"Hello.txt", TEXT, "hello"},
                                {"patch.tyxpat", JSON, patcher_json({"loadprobe in"})}}),
              0);
    // Loaded, though no entry is marked to load: the opener's reference keeps
    // it open.
    t_xpcoll *coll = open("files.tyf", 1);
    ASSERT_NE(coll, nullptr);
    // Kept apart from coll, because the number is used again after the collective is gone.
    int16_t volume = coll->volume;
    EXPECT_EQ(coll->refcount, 1);
    // Opened by its name written in any case; closing gives the reference back.
    t_filehandle f = nullptr;
    ASSERT_EQ(path_opensysfile("HELLO.TXT", volume, &f, PATH_PERM_READ), 0);
    EXPECT_EQ(coll->refcount, 2);
    char buf[16] = {};
    // Goes in as the room in buf, 16, and comes back as the bytes read, 5, which then bound the
    // string; buf is not relied on to be terminated.
    t_ptr_size count = sizeof buf;
    sysfile_read(f, &count, buf);
    EXPECT_EQ(std::string(buf, size_t(count)), "hello");
    sysfile_close(f);
    EXPECT_EQ(coll->refcount, 1);
    EXPECT_EQ(read_entry("patch.tyxpat", volume), patcher_json({"loadprobe in"}));
    EXPECT_NE(path_opensysfile("absent.txt", volume, &f, PATH_PERM_READ), 0);

    // Found by name among the files of the search, with its suffix completed.
    char name[TYX_PATH_CHARS] = "patch";
    int16_t path = 0;
    t_fourcc type = 0, patchers[] = {JSON, TYX_TYPE_BINPATCHER, TEXT};
    ASSERT_EQ(locatefile_extended(name, &path, &type, patchers, 3), 0);
    EXPECT_STREQ(name, "patch.tyxpat");
    EXPECT_EQ(path, volume);
    EXPECT_EQ(type, JSON);
    t_fileinfo info;
    ASSERT_EQ(path_extendedfileinfo("hello.txt", volume, &info, nullptr, 0, 0), 0);
    EXPECT_EQ(info.type, TEXT);
    EXPECT_EQ(getfiletype("Hello.txt", volume, &type), 0);
    EXPECT_EQ(type, TEXT);
    char volname[TYX_FILENAME_CHARS];
    EXPECT_EQ(xpcoll_voltoname(volume, volname), 0);
    EXPECT_STREQ(volname, "files.tyf");
    xpcentry **found = nullptr;
    t_atom_long n = 0;
    // Matches part of a name without regard to case, so "ELL" finds hello.txt and not
    // patch.tyxpat. The array belongs to the caller and is freed below; the entries in it stay
    // with the collective.
    EXPECT_EQ(xpcoll_getmatchingentries(coll, "ELL", &found, &n), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(found[0]->name, gensym("hello.txt"));
    sysmem_freeptr(found);

    // A patcher of the volume loads from it.
    void *p = fileload_type("patch.tyxpat", volume, JSON);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(posts(), (std::vector<std::string>{"loadprobe new in", "loadprobe loadbang in"}));
    // Freed before the collective is dropped: a patcher loaded from a collective can hold a
    // reference to it, and the volume would then outlive the dereference that the test relies on.
    object_free(p);

    // A copy made by the writer holds the same entries.
    t_xpcoll *copy = nullptr;
    // Writing goes from beginwrite through duplicate to endwrite. After endwrite the test does not
    // touch copy again, and opens the finished file by name instead.
    ASSERT_EQ(xpcoll_beginwrite("copy.tyf", lib, &copy), 0);
    ASSERT_EQ(xpcoll_duplicate(copy, coll), 0);
    ASSERT_EQ(xpcoll_endwrite(copy), 0);
    xpcoll_dereference(coll);
    EXPECT_NE(path_opensysfile("hello.txt", volume, &f, PATH_PERM_READ), 0) << "the volume went";
    // Opened only once the original is gone, so "hello" has to be read from the copy's own bytes.
    t_xpcoll *again = open("copy.tyf");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->volume, volume) << "volume ids are not reused";
    EXPECT_EQ(read_entry("hello.txt", again->volume), "hello");
    xpcoll_dereference(again);
}

TEST_F(CollectiveTest, LoadingOpensInitPatchersFirstAndTheyHoldTheCollective)
{
    // The directory order is two, unmarked, init*one, three. The init patcher is third and typed
    // as text, so its place at the head of the posts comes from its name, while unmarked must post
    // nothing.
    ASSERT_EQ(
        write_collective("load.tyf", lib,
                         {{"two.tyxpat", JSON, patcher_json({"loadprobe two"}), XPCOLL_LOAD},
                          {"unmarked.tyxpat", JSON, patcher_json({"loadprobe never"})},
                          {"init*one.tyxpat", TEXT, patcher_json({"loadprobe one"}), XPCOLL_LOAD},
                          {"three.txt", TEXT, "not a patcher", XPCOLL_LOAD}}),
        0);
    t_xpcoll *coll = open("load.tyf", 1);
    ASSERT_NE(coll, nullptr);
    EXPECT_EQ(posts(), (std::vector<std::string>{"loadprobe new one", "loadprobe loadbang one",
                                                 "loadprobe new two", "loadprobe loadbang two"}))
        << "an init* patcher marked to load too loads once, first";
    EXPECT_EQ(coll->refcount, 3) << "the opener's, and one for each patcher";
    // The patchers' references go with them.
    std::vector<void *> loaded = probe_patchers();
    // Must hold before the loop: one patcher missed here would keep its reference, and the count
    // would not return to 1.
    ASSERT_EQ(loaded.size(), 2u);
    for (void *p : loaded)
        object_free(p);
    EXPECT_EQ(coll->refcount, 1);
    std::vector<void *> patchers;
    // The lambda captures nothing, so that it can serve as a plain function pointer; the vector
    // reaches it through the user argument.
    xpcoll_setclientcallback(coll, &patchers, [](void *user, t_xpcoll *, void *loaded) {
        static_cast<std::vector<void *> *>(user)->push_back(loaded);
    });
    // Loads the same entries a second time. With a callback set, the patchers are handed over
    // without taking references, so the count stays at 1 where the first load raised it to 3.
    xpcoll_load(coll, 0, nullptr);
    // The client callback gets them instead, and the null result of the
    // entry that made nothing.
    ASSERT_EQ(patchers.size(), 3u);
    EXPECT_EQ(std::count(patchers.begin(), patchers.end(), nullptr), 1);
    EXPECT_EQ(patchers.back(), nullptr) << "three.txt, last in directory order";
    EXPECT_EQ(coll->refcount, 1);
    for (void *p : patchers)
        if (p)
            object_free(p);
    // The second load posted again; those rows are taken so that they are not left over after the
    // test.
    console_takerows();
    xpcoll_dereference(coll);
}

TEST_F(CollectiveTest, ACollectiveOverAnOpenHandle)
{
    std::string json = patcher_json({"loadprobe held"});
    // Sized to the JSON exactly, with no terminating zero, so reading has to go by the handle's
    // size.
    t_handle h = sysmem_newhandle(t_atom_long(json.size()));
    std::memcpy(*h, json.data(), json.size());
    t_filehandle f = nullptr;
    ASSERT_EQ(sysfile_openhandle(h, 0, &f), 0);
    t_xpcoll *coll = xpcoll_opensysfile("held.tyxpat", JSON, f, 1, 0, nullptr);
    ASSERT_NE(coll, nullptr);
    // There is no folder behind this collective, so its path is a marker value in place of a path
    // number.
    EXPECT_EQ(coll->path, kXpcollOpenHandle);
    EXPECT_EQ(posts(), (std::vector<std::string>{"loadprobe new held", "loadprobe loadbang held"}));
    // The file's whole content is the single entry, under the name given at opening.
    EXPECT_EQ(read_entry("held.tyxpat", coll->volume), json);
    // The collective goes before the handle, because reading the entry reads the handle's memory.
    xpcoll_dereference(coll);
    sysmem_freehandle(h);
}

// ---- decryption

namespace {

// The names of decrypting objects in the order they were made. It lasts from test to test, so it
// is cleared before each check.
std::vector<std::string> g_made;

// Shared by all three test classes. It holds nothing but the object header, as none of them keeps
// state between calls.
struct crypt {
    object ob;
};

// Applying it twice restores the bytes, so encrypting and decrypting share it: 'p' is 0x70,
// becomes 0x2A, and 0x2A becomes 0x70 again. The length does not change.
void xor_bytes(char *p, t_atom_long n)
{
    for (t_atom_long i = 0; i < n; ++i)
        p[i] ^= 0x5A;
}

// The class is looked up by name, so make_crypt_classes has to have run before the first object is
// made.
void *encrypt_new()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c =
        made.get([&] { return class_findbyname(gensym("nobox"), gensym("xptest_encrypt")); });
    return object_alloc(c);
}

// Leaves the input as it is and gives the caller a new handle of the same size to own.
void encrypt_encrypt(crypt *, t_handle data, t_handle *out)
{
    t_atom_long n = sysmem_handlesize(data);
    *out = sysmem_newhandle(n);
    std::memcpy(**out ? **out : nullptr, *data, size_t(n));
    xor_bytes(**out, n);
}

// The writer stores this name with the entry, and the reader later looks for a decryptor by it.
symbol *encrypt_decryptor(crypt *) { return gensym("xptest_decrypt"); }

void *decrypt_new()
{
    // Noted before the allocation, so that even an attempt that yields no object is seen.
    g_made.push_back("decrypt");
    static tyxtest::PerStart<mclass *> made;
    mclass *c =
        made.get([&] { return class_findbyname(gensym("nobox"), gensym("xptest_decrypt")); });
    return object_alloc(c);
}

// Reads the file into a handle and changes it in place. If the read fails or gives no handle there
// is nothing to change, and the caller finds *out as the read left it.
void decrypt_decrypt(crypt *, t_filehandle f, t_handle *out)
{
    if (sysfile_readtohandle(f, out) == 0 && *out)
        xor_bytes(**out, sysmem_handlesize(*out));
}

// Differs from decrypt_new only in its class and the name it notes. It could decrypt just as well,
// so a refusal cannot be put down to a missing method.
void *evil_new()
{
    g_made.push_back("evil");
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([&] { return class_findbyname(gensym("nobox"), gensym("xptest_evil")); });
    return object_alloc(c);
}

void make_crypt_classes()
{
    static tyxtest::PerStart<bool> made;
    made.get([] {
        mclass *e = class_new("xptest_encrypt", TYX_METHOD(encrypt_new), nullptr, sizeof(crypt),
                              nullptr, 0);
        class_addmethod(e, TYX_METHOD(encrypt_encrypt), "encrypt", A_CANT, 0);
        class_addmethod(e, TYX_METHOD(encrypt_decryptor), "decryptor", A_CANT, 0);
        class_register(gensym("nobox"), e);
        // Both classes get the same decrypt method, which leaves registration as a decryptor the
        // only difference that matters to the test.
        for (auto [name, ctor] : {std::pair{"xptest_decrypt", TYX_METHOD(decrypt_new)},
                                  std::pair{"xptest_evil", TYX_METHOD(evil_new)}}) {
            mclass *d = class_new(name, ctor, nullptr, sizeof(crypt), nullptr, 0);
            class_addmethod(d, TYX_METHOD(decrypt_decrypt), "decrypt", A_CANT, 0);
            class_register(gensym("nobox"), d);
        }
        return true;
    });
}

} // namespace

TEST_F(CollectiveTest, EntriesAreDecryptedOnlyByRegisteredDecryptors)
{
    make_crypt_classes();
    g_made.clear();
    // Has to come before the file is written, as the writer encrypts text entries with this class.
    // It is also the only step here that makes xptest_decrypt a registered decryptor.
    ASSERT_EQ(xpcoll_setencrypt(TEXT, gensym("xptest_encrypt")), 0);
    ASSERT_EQ(write_collective("secret.tyf", lib, {{"secret.txt", TEXT, "plain words"}}), 0);
    t_xpcoll *coll = open("secret.tyf");
    ASSERT_NE(coll, nullptr);
    auto *e = static_cast<xpcentry *>(linklist_getindex(coll->entries, 0));
    EXPECT_EQ(e->decryptor, gensym("xptest_decrypt"));
    EXPECT_EQ(read_entry("secret.txt", coll->volume), "plain words");
    // Reading the entry once makes one decryptor, and no other class is made.
    EXPECT_EQ(g_made, std::vector<std::string>{"decrypt"});
    EXPECT_EQ(coll->refcount, 1);
    xpcoll_dereference(coll);

    // A file naming any other class to decrypt it gets none made.
    const std::string data = "bytes";
    // The first class exists but was not registered to decrypt; the second does not exist at all.
    // Both must end in the same way.
    for (const char *cls : {"xptest_evil", "xptest_not_loaded"}) {
        SCOPED_TRACE(cls);
        g_made.clear();
        std::string file = std::string(cls) + ".tyf";
        put("lib/" + file,
            file_of(data, chunk("dlst", dire("evil.txt", TEXT, 16, 5, 0, text("dcpt", cls)))));
        coll = open(file.c_str());
        // The directory itself is accepted, since the class name is only acted on when the entry
        // is opened.
        ASSERT_NE(coll, nullptr);
        t_filehandle f = nullptr;
        EXPECT_NE(path_opensysfile("evil.txt", coll->volume, &f, PATH_PERM_READ), 0);
        EXPECT_TRUE(g_made.empty());
        EXPECT_EQ(tyxtest::rows(), (std::vector<Row>{{ERROR, "Unable to open entry evil.txt"}}));
        // The refused opening must not keep the reference that an open entry would hold.
        EXPECT_EQ(coll->refcount, 1);
        xpcoll_dereference(coll);
    }
}

TEST_F(CollectiveTest, EveryAllocationFailingOpensOrRefusesCleanly)
{
    TYX_NEEDS_FAILPOINTS();
    // Written before any failpoint is set, so that only opening and loading meet the failures.
    ASSERT_EQ(write_collective("fail.tyf", lib,
                               {{"a.txt", TEXT, "aaa"},
                                {"p.tyxpat", JSON, patcher_json({"loadprobe p"}), XPCOLL_LOAD}}),
              0);
    long allocations = tyxtest::each_allocation_failing([&](long nth) {
        t_xpcoll *coll;
        bool failed;
        std::vector<void *> loaded;
        {
            tyxtest::Failing f(tyxtest::site::alloc, nth);
            // Opened with load at 0 and loaded in a separate step, so that the callback is in
            // place first and each patcher lands in loaded, where it can be freed.
            coll = open("fail.tyf", 0);
            if (coll) {
                xpcoll_setclientcallback(coll, &loaded, [](void *user, t_xpcoll *, void *p) {
                    static_cast<std::vector<void *> *>(user)->push_back(p);
                });
                xpcoll_load(coll, 0, nullptr);
            }
            failed = f.failed() > 0;
        }
        // When an allocation failed, any outcome is accepted as long as the clean-up below works;
        // only an undisturbed round must give the collective and its one patcher.
        if (!failed) {
            EXPECT_NE(coll, nullptr);
            EXPECT_EQ(loaded.size(), 1u);
            EXPECT_EQ(read_entry("A.TXT", coll->volume), "aaa");
        }
        for (void *p : loaded)
            object_free(p);
        if (coll)
            xpcoll_dereference(coll);
        // The flag is global, so without this reset low memory in one round would carry over into
        // the next.
        g_tyx_memislow = 0;
        console_takerows();
        return failed;
    });
    // A floor that shows the rounds reached well into opening and loading and did not stop at
    // once.
    EXPECT_GT(allocations, 20);
}
