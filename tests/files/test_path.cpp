// Path ids and the folder table: registration, lookup, growth, the
// well-known folders, names of files and folders, sorted listings and the
// private temporary folder.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "files/paths/path_internal.h"
#include "files_fixture.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

// A stem and a number, appended: a literal joined to a temporary string with
// operator+ draws a false -Wrestrict report from the optimised build.
std::string numbered(const char *stem, int i)
{
    std::string s = stem;
    s += std::to_string(i);
    return s;
}

// idof and nameof turn a folder's name into its id and back, so a test can state its expectations
// without knowing the id numbers, which depend on what was registered before.
class Path : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        ASSERT_FALSE(dir.path().empty());
    }
    // Accepts folders only. A folder's name resolves completely into the id and leaves the file
    // name empty, and the "junk" start shows that the function cleared it.
    int16_t idof(const std::string &posix)
    {
        int16_t id = 0;
        char name[TYX_FILENAME_CHARS] = "junk";
        EXPECT_EQ(path_frompathname(posix.c_str(), &id, name), 0) << posix;
        EXPECT_STREQ(name, "") << posix;
        return id;
    }
    // The failure text cannot be mistaken for a path name, since real ones begin with a volume.
    // With a file given, that file must exist.
    std::string nameof(int16_t id, const char *file = nullptr)
    {
        char buf[TYX_PATH_CHARS];
        if (path_topathname(id, file, buf) != 0)
            return "<error>";
        return buf;
    }
    ScratchDir dir;
};

TEST_F(Path, SameFolderUnderTwoNamesHasOneId)
{
    std::string real = dir.mkdir("songs");
    // The folder is reached by its own name, through a link, and by a roundabout name with a
    // trailing slash. All must give one id, or the same folder would fill several slots of the
    // table.
    std::filesystem::create_directory_symlink(real, dir / "link");
    int16_t a = idof(real);
    ASSERT_LT(a, 0);
    EXPECT_EQ(idof(dir / "link"), a);
    EXPECT_EQ(idof(dir / "songs/../songs/"), a);

    int16_t parent = 0, viaget = 0;
    ASSERT_EQ(path_getpath(idof(dir.path()), "link", &viaget), 0);
    EXPECT_EQ(viaget, a);
    char name[TYX_FILENAME_CHARS];
    // The name belongs to the real folder, not to the link through which it was also reached.
    ASSERT_EQ(path_getname(a, name, &parent), 0);
    EXPECT_STREQ(name, "songs");
    EXPECT_EQ(parent, idof(dir.path()));
    // the absolute name leads back to the same id
    std::string abs = nameof(a);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(abs.rfind(TYX_BOOT_VOLUME_NAME ":/", 0), 0u) << abs;
    EXPECT_EQ(idof(abs), a);
}

// Inode numbers of removed folders are given out again: an id never moves to
// the new folder that happens to get the old number or the old name.
TEST_F(Path, RemovedOrMovedFolderKeepsItsIdToItself)
{
    std::string a = dir.mkdir("a");
    int16_t id = idof(a);
    std::filesystem::rename(a, dir / "b");
    dir.mkdir("a");
    char buf[TYX_PATH_CHARS];
    // The old id neither follows the folder to "b" nor passes to the new "a". It stops resolving,
    // and both existing folders get ids of their own.
    EXPECT_EQ(path_topathname(id, nullptr, buf), -1);
    EXPECT_NE(idof(dir / "a"), id);
    EXPECT_NE(idof(dir / "b"), id);

    // Reuse of the inode is likely but not certain, so the sequence is tried twenty times. "s" is
    // removed at the end of each round so that the next can create it again.
    for (int i = 0; i < 20; i++) { // removal then creation: the inode is often reused
        std::string r = dir.mkdir("r"), s = dir / "s";
        int16_t before = idof(r);
        std::filesystem::remove(r);
        dir.mkdir("s");
        EXPECT_NE(idof(s), before);
        EXPECT_EQ(path_topathname(before, nullptr, buf), -1);
        std::filesystem::remove(s);
    }
}

TEST_F(Path, TableGrowsWhenFullAndIdsStayValid)
{
    // Registered before the table grows, so that the check further down covers an id handed out
    // under the old size.
    int16_t first = idof(dir.path());
    int32_t size = pathtable_size();
    ASSERT_GE(size, 1024);
    // fill every slot still free, then one more
    int32_t needed = size - pathtable_highest();
    std::vector<int16_t> ids;
    for (int32_t i = 0; i < needed; i++) {
        std::string p = dir.mkdir(numbered("d", i));
        ids.push_back(path_registerposix(p));
        ASSERT_NE(ids.back(), 0);
    }
    EXPECT_EQ(pathtable_size(), size + 512);
    // An id is the negative of its slot, so the folder that did not fit gets the first slot past
    // the old end.
    EXPECT_EQ(ids.back(), -(int16_t)size);
    EXPECT_EQ(nameof(first), posix_toabsname(dir.path()));
    EXPECT_EQ(nameof(ids.front()), posix_toabsname(dir / "d0"));
    EXPECT_EQ(idof(dir / "d0"), ids.front());
}

TEST_F(Path, RegistrationFromManyThreadsGivesOneIdPerFolder)
{
    // The folders are made before any thread starts, so the threads compete only in registering
    // them.
    for (int i = 0; i < 8; i++)
        dir.mkdir(numbered("t", i));
    // The outer vector has its full size from the start, and each thread appends only to its own
    // inner one. The results therefore need no lock, and any conflict lies in the table being
    // tested.
    std::vector<std::vector<int16_t>> got(6);
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while earlier threads are running.
    for (size_t t = 0; t < got.size(); t++)
        threads.emplace_back([&, t] {
            for (int i = 0; i < 8; i++)
                got[t].push_back(path_registerposix(dir / numbered("t", i)));
        });
    for (auto &th : threads)
        th.join();
    for (size_t t = 1; t < got.size(); t++)
        EXPECT_EQ(got[t], got[0]);
    // Eight different ids show that no two folders share one, and the absence of 0 shows that no
    // registration failed.
    std::set<int16_t> distinct(got[0].begin(), got[0].end());
    EXPECT_EQ(distinct.size(), 8u);
    EXPECT_EQ(distinct.count(0), 0u);
}

TEST_F(Path, IdsThatNameNoFolder)
{
    char buf[TYX_PATH_CHARS];
    // Ids are negative slot numbers, so 5 cannot be one, and -32000 lies beyond the table.
    EXPECT_EQ(path_topathname(5, nullptr, buf), -1);
    EXPECT_EQ(path_topathname(-32000, nullptr, buf), -1);
    int16_t saved = path_getdefault();
    // Id 0 stands for the default folder. With the default itself set to 0 there is nothing left
    // to resolve, and once a real folder is set, 0 gives that folder's name.
    path_setdefaultid(0);
    EXPECT_EQ(path_topathname(0, nullptr, buf), -1);
    path_setdefaultid(idof(dir.path()));
    EXPECT_EQ(nameof(0), posix_toabsname(dir.path()));
    // The default is shared by the whole process, so it is put back for the tests that follow.
    path_setdefaultid(saved);

    // an empty slot below the size of the table is reported on standard output
    int32_t empty = pathtable_highest() + 1;
    // The slot must lie inside the table, or the lookup would take the path of an id out of range
    // instead of that of an empty slot.
    ASSERT_LT(empty, pathtable_size());
    testing::internal::CaptureStdout();
    EXPECT_EQ(path_topathname((int16_t)-empty, nullptr, buf), -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "path_indexlookup: NULL pointer at " + std::to_string(empty) + "\n");
}

TEST_F(Path, PathNamesOfFoldersFilesAndTheRoot)
{
    dir.write("a.txt", "x");
    int16_t id = idof(dir.path());
    EXPECT_EQ(nameof(id), posix_toabsname(dir.path()));
    EXPECT_EQ(nameof(id, "a.txt"), posix_toabsname(dir.path()) + "/a.txt");
    EXPECT_EQ(nameof(id, "missing.txt"), "<error>");
    char buf[TYX_PATH_CHARS];
    // Unlike path_topathname, this builds the name without asking that the file exist.
    ASSERT_EQ(path_topotentialname(id, "missing.txt", buf, 0), 0);
    EXPECT_EQ(std::string(buf), posix_toabsname(dir.path()) + "/missing.txt");

    int16_t root = idof("/");
    // Only the root keeps its final slash. Other folders end in their name, so that a separator
    // and a file name can be appended.
    EXPECT_EQ(nameof(root), TYX_BOOT_VOLUME_NAME ":/");
    EXPECT_EQ(path_isroot(root), 1);
    EXPECT_EQ(path_isroot(id), 0);

    std::string app = nameof(path_getapppath());
    ASSERT_NE(app, "<error>");
    EXPECT_NE(app.back(), '/');
}

TEST_F(Path, ItemsFromPathNames)
{
    dir.mkdir("sub");
    dir.write("sub/f.txt", "x");
    int16_t sub = idof(dir / "sub");
    int16_t id = 0;
    char name[TYX_FILENAME_CHARS];

    ASSERT_EQ(path_frompathname(posix_toabsname(dir / "sub/f.txt").c_str(), &id, name), 0);
    EXPECT_EQ(id, sub);
    EXPECT_STREQ(name, "f.txt");

    // A missing file is an error for the first function. The "potential" one accepts it as long as
    // the folder exists, which is why the name inside "nofolder" fails with both the file and its
    // folder absent.
    EXPECT_EQ(path_frompathname((dir / "sub/new.txt").c_str(), &id, name), -1);
    id = 0;
    ASSERT_EQ(path_frompotentialpathname(posix_toabsname(dir / "sub/new.txt").c_str(), &id, name),
              0);
    EXPECT_EQ(id, sub);
    EXPECT_STREQ(name, "new.txt");
    EXPECT_EQ(path_frompotentialpathname((dir / "nofolder/new.txt").c_str(), &id, name), -1);
    // relative names and names in the support folder, whose folder part is a bare prefix
    for (const char *rel :
         {"./tyx-none.txt", ".\\tyx-none.txt", ":tyx-none.txt", "Q81:/tyx-none.txt"}) {
        id = 0;
        ASSERT_EQ(path_frompotentialpathname(rel, &id, name), 0) << rel;
        // The Q81 prefix leads to the support folder, and the other three forms to the application
        // folder.
        EXPECT_EQ(id, rel[0] == 'Q' ? path_getsupportpath() : path_getapppath()) << rel;
        EXPECT_STREQ(name, "tyx-none.txt") << rel;
    }

    // a link to a file resolves to its target
    std::filesystem::create_symlink(dir / "sub/f.txt", dir / "alias");
    ASSERT_EQ(path_frompathname((dir / "alias").c_str(), &id, name), 0);
    EXPECT_EQ(id, sub);
    EXPECT_STREQ(name, "f.txt");

    int16_t got = 0;
    EXPECT_EQ(path_getpath(sub, "f.txt", &got), -1); // a file is no folder
    EXPECT_EQ(path_getpath(sub, "none", &got), -1);

    t_fsref ref;
    strcpy(ref.path, (dir / "sub/f.txt").c_str());
    // For a file this gives 0, and its folder and name have to be asked for with
    // pathname_fromfsref. For a folder, as in the last check, it gives the id.
    EXPECT_EQ(path_fromfsref(&ref), 0);
    ASSERT_EQ(pathname_fromfsref(&id, name, &ref), 0);
    EXPECT_EQ(id, sub);
    EXPECT_STREQ(name, "f.txt");
    strcpy(ref.path, (dir / "sub").c_str());
    EXPECT_EQ(path_fromfsref(&ref), sub);
}

TEST_F(Path, NamesAreUnicodeFormC)
{
    // "é" decomposed on disk, asked for in form C
    const std::string nfd = "caf"
                            "e\xCC\x81"
                            ".txt";
    // The two names look alike but differ in bytes: the first is "e" followed by the combining
    // accent CC 81, this one the single character C3 A9.
    const std::string nfc = "caf"
                            "\xC3\xA9"
                            ".txt";
    dir.write(nfd, "x");
    int16_t id = 0;
    char name[TYX_FILENAME_CHARS];
    // The bytes asked for are not those on disk, so the lookup has to compare normalised names.
    // Either spelling must lead to the file and be reported in form C.
    ASSERT_EQ(path_frompathname((dir / nfc).c_str(), &id, name), 0);
    EXPECT_EQ(id, idof(dir.path()));
    EXPECT_EQ(std::string(name), nfc);
    ASSERT_EQ(path_frompathname((dir / nfd).c_str(), &id, name), 0);
    EXPECT_EQ(std::string(name), nfc);
    EXPECT_NE(nameof(id, nfc.c_str()), "<error>");

    std::vector<folderentry> list;
    ASSERT_TRUE(folder_list(dir.path(), list));
    ASSERT_EQ(list.size(), 1u);
    // name is the form to show and compare, and raw keeps the spelling on disk, which is needed to
    // reach the file where the file system compares bytes.
    EXPECT_EQ(list[0].name, nfc);
    EXPECT_EQ(list[0].raw, nfd);
}

TEST_F(Path, UnicodePathNames)
{
    dir.write("f.txt", "x");
    uint16_t *u = nullptr;
    t_atom_long n = 0;
    ASSERT_EQ(path_topotentialunicodename(idof(dir.path()), "f.txt", &u, &n), 0);
    std::string posix = dir / "f.txt";
    // The wide name is the POSIX path without a volume. Comparing it unit by unit with the bytes
    // works because the path is plain ASCII.
    ASSERT_EQ((size_t)n, posix.size());
    for (size_t i = 0; i < posix.size(); i++)
        EXPECT_EQ(u[i], (uint16_t)posix[i]);
    int16_t id = 0;
    char name[TYX_FILENAME_CHARS];
    // The length is not passed, so the string must carry its own terminator. The caller owns the
    // buffer and frees it below.
    ASSERT_EQ(path_fromunicodepathname(u, &id, name, 1), 0);
    EXPECT_EQ(id, idof(dir.path()));
    EXPECT_STREQ(name, "f.txt");
    sysmem_freeptr(u);
}

TEST_F(Path, ListingsAreSortedWithoutCaseThenBytewise)
{
    for (const char *n : {"b", "a", "C", "A", "_x", "B10", "b2"})
        dir.write(n, "");
    dir.mkdir("Dir");
    std::vector<folderentry> list;
    ASSERT_TRUE(folder_list(dir.path(), list));
    std::vector<std::string> names;
    for (const auto &e : list)
        names.push_back(e.name);
    // Case is folded to lower before comparing: "_" (5F) comes before "a" (61) but would follow
    // "A" (41). Names equal without case fall back to their bytes, so "A" precedes "a". Digits
    // count as characters, so "B10" precedes "b2", and folders are sorted in among the files.
    EXPECT_EQ(names, (std::vector<std::string>{"_x", "A", "a", "b", "B10", "b2", "C", "Dir"}));
    EXPECT_TRUE(list.back().isdir);
    EXPECT_FALSE(list.front().isdir);
    EXPECT_FALSE(folder_list(dir / "missing", list));
}

TEST_F(Path, WellKnownFolders)
{
    // the test program lives outside a bundle: its folder is the application folder
    EXPECT_EQ(path_getapppath(), -1);
    const specialfolders &sf = specialfolders_get();
    EXPECT_EQ(nameof(path_getapppath()), posix_toabsname(sf.appfolder));
    EXPECT_EQ(sf.appfolder, posix_parent(sf.executable));
    // Without a bundle there is no contents folder, so the id is 0 and the request for the
    // resources folder fails. The support folder and the default both fall back to the application
    // folder.
    EXPECT_EQ(path_contentspath(), 0);
    int16_t res = 0;
    EXPECT_EQ(path_getappresourcespath(&res), -1);
    EXPECT_EQ(path_getsupportpath(), path_getapppath());
    EXPECT_EQ(path_getdefault(), path_getapppath());
    EXPECT_FALSE(xdg_confighome().empty());
    EXPECT_EQ(xdg_confighome()[0], '/');
}

// Each test drops the temporary folder when it ends, so the next one gets a new one on first use.
class TempFolder : public Path {
protected:
    void TearDown() override { path_deletetempfiles(); }
};

TEST_F(TempFolder, PrivateToTheUser)
{
    int16_t id = path_tempfolder();
    ASSERT_LT(id, 0);
    std::string posix = tempfolder_posix();
    struct stat st;
    // lstat does not follow links, so a link in place of the folder would fail the directory
    // check.
    ASSERT_EQ(lstat(posix.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, getuid());
    // The folder is made once and kept: a second call returns the same id.
    EXPECT_EQ(path_tempfolder(), id);

    path_deletetempfiles();
    EXPECT_NE(lstat(posix.c_str(), &st), 0) << "removed at shut-down";
}

TEST_F(TempFolder, ExclusiveCreation)
{
    std::string p;
    int fd = tempfile_create("a.txt", &p);
    // The descriptor belongs to the caller, who has to close it.
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(p, tempfolder_posix() + "/a.txt");
    struct stat st;
    ASSERT_EQ(stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(tempfile_create("a.txt", nullptr), -1) << "an existing file is never reused";

    // a planted link is not followed
    std::string target = dir / "victim";
    // The target does not exist, so a creation that followed the link would make a file outside
    // the folder. The access check shows that none appeared.
    symlink(target.c_str(), (tempfolder_posix() + "/planted").c_str());
    EXPECT_EQ(tempfile_create("planted", nullptr), -1);
    EXPECT_NE(access(target.c_str(), F_OK), 0);

    // Only a plain name is accepted. An empty name, the dot names and anything with a slash would
    // point at the folder itself or at another one.
    for (const char *bad : {"", ".", "..", "../x", "a/b"})
        EXPECT_EQ(tempfile_create(bad, nullptr), -1) << bad;

    int16_t sub = 0;
    ASSERT_EQ(tempfolder_createsub("work", &sub), 0);
    EXPECT_LT(sub, 0);
    ASSERT_EQ(stat((tempfolder_posix() + "/work").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(tempfolder_createsub("work", &sub), -1);

    // The name is taken before the deletion, because asking for it afterwards would create a new
    // folder.
    std::string folder = tempfolder_posix();
    path_deletetempfiles();
    EXPECT_NE(access(folder.c_str(), F_OK), 0);
    EXPECT_EQ(access(target.c_str(), F_OK), -1) << "removal does not follow links either";
}

TEST_F(TempFolder, SharedRuntimeFolderIsNotUsed)
{
    // The choice of place is made when the folder is created and then kept, so the current folder
    // has to go before a changed environment can take effect. The same holds for the deletions
    // further down.
    path_deletetempfiles();
    std::string shared = dir.mkdir("shared");
    // With mode 0777 other users could write to the runtime folder, so it is passed over for
    // TMPDIR. Once it is 0700 it is chosen again.
    chmod(shared.c_str(), 0777);
    std::string tmp = dir.mkdir("tmp");
    const char *oldrt = getenv("XDG_RUNTIME_DIR");
    const char *oldtmp = getenv("TMPDIR");
    // The values are copied because setenv may overwrite or release the strings that getenv
    // returned. The old pointers serve afterwards only to tell a variable that was unset from one
    // that was empty.
    std::string savert = oldrt ? oldrt : "", savetmp = oldtmp ? oldtmp : "";
    setenv("XDG_RUNTIME_DIR", shared.c_str(), 1);
    setenv("TMPDIR", tmp.c_str(), 1);
    std::string made = tempfolder_posix();
    EXPECT_EQ(made.rfind(tmp + "/", 0), 0u) << made;
    path_deletetempfiles();
    chmod(shared.c_str(), 0700);
    made = tempfolder_posix();
    EXPECT_EQ(made.rfind(shared + "/", 0), 0u) << made;
    path_deletetempfiles();
    if (oldrt)
        setenv("XDG_RUNTIME_DIR", savert.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
    if (oldtmp)
        setenv("TMPDIR", savetmp.c_str(), 1);
    else
        unsetenv("TMPDIR");
}

TEST_F(Path, FileReferencesTypesNamesAndParents)
{
    dir.mkdir("x.tyo/Contents");
    dir.mkdir("plain");
    dir.write("a.txt", "hello");
    // The length is given because the header contains zero bytes. "MThd" opens a standard MIDI
    // file, and the name has no extension, so only the contents can reveal the type.
    dir.write("song", std::string("MThd\0\0\0\x06", 8));
    struct {
        const char *name;
        bool sniff;
        t_fourcc type;
    } cases[] = {
        {"x.tyo", false, TYX_FOURCC('i', 'L', 'a', 'X')},
        {"plain", false, TYX_FOURCC('f', 'o', 'l', 'd')},
        {"a.txt", false, TYX_FOURCC('T', 'E', 'X', 'T')},
        {"song", false, 0},
        {"song", true, TYX_FOURCC('M', 'i', 'd', 'i')},
    };
    // The same "song" is tried twice: without sniffing its type is 0, and with sniffing the header
    // decides. Both "x.tyo" and "plain" are folders, yet they get different types.
    int16_t id = idof(dir.path());
    for (const auto &c : cases) {
        fileref ref;
        ASSERT_TRUE(fileref_fromfolder(id, c.name, ref)) << c.name;
        EXPECT_EQ(fileref_type(ref, c.sniff), c.type) << c.name;
        EXPECT_EQ(fileref_name(ref), gensym(c.name));
        EXPECT_EQ(fileref_parent(ref), id);
    }
    fileref ref;
    EXPECT_FALSE(fileref_fromfolder(id, "missing", ref));
    ASSERT_TRUE(fileref_frompathname(posix_toabsname(dir / "a.txt").c_str(), ref));
    EXPECT_EQ(fileref_name(ref), gensym("a.txt"));
}

TEST_F(Path, OldFileSpecifications)
{
    dir.write("f.txt", "x");
    int16_t id = idof(dir.path());
    t_fsspec spec;
    // parid holds this library's path id for the folder that contains the item. For a file that is
    // the id passed in, and for a folder's own specification at the end it is the id of its
    // parent.
    ASSERT_EQ(path_tospec_obsolete(id, "f.txt", &spec), 0);
    EXPECT_EQ(spec.parid, id);
    EXPECT_STREQ(spec.name, "f.txt");
    int16_t back = 0;
    char name[TYX_FILENAME_CHARS];
    ASSERT_EQ(path_translate_obsolete(&spec, &back, name), 0);
    EXPECT_EQ(back, id);
    EXPECT_STREQ(name, "f.txt");
    EXPECT_EQ(path_tospec_obsolete(id, "none", &spec), -1);
    ASSERT_EQ(path_foldergetspec_obsolete(id, &spec), 0);
    EXPECT_EQ(spec.parid, idof(posix_parent(dir.path())));
}

} // namespace
