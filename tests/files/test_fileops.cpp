// File and folder operations: creating keeps what is there, deleting and
// copying never go through a link, copies of trees with cycles end, dates,
// sizes, listings and temporary files.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "files/fileops/fileformat_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/paths/path_internal.h"
#include "files_fixture.h"
#include "support/console.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/sysfile.h"

using namespace tyx::files;
namespace fs = std::filesystem;

namespace {

// Runs the file and folder operations on real items in a scratch folder and checks the outcome
// through the standard library and system calls, not only through the layer's own answers. Items
// are named by a path id and a single name, so most tests register a folder first and pass its id
// on. Several tests add a second scratch folder outside the first, to show that links are not
// followed out of the tree. Failure cases check both the returned code and what is left on disk or
// in the output arguments.
class FileOps : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        ASSERT_FALSE(dir.path().empty());
        folder = path_registerposix(dir.path());
        // Folders on disk get negative ids. Tests that need an id with no folder behind it use
        // positive ones such as 12 and 20.
        ASSERT_LT(folder, 0);
        console_takerows();
    }
    // Makes the folder before registering it and returns its id, ready for use as a source or
    // destination.
    int16_t sub(const std::string &name)
    {
        dir.mkdir(name);
        return path_registerposix(dir / name);
    }
    // Asks about the link itself without following it, so a link whose target exists is told apart
    // from a real copy of that target.
    static bool is_link(const std::string &p) { return fs::is_symlink(fs::symlink_status(p)); }
    // A file with its folders made first.
    static std::string put(const ScratchDir &d, const std::string &name, const std::string &bytes)
    {
        fs::create_directories(fs::path(d / name).parent_path());
        return d.write(name, bytes);
    }
    // The same for the fixture's own scratch folder; the static form above takes the folder as an
    // argument so that a test can also fill an outside one.
    std::string put(const std::string &name, const std::string &bytes)
    {
        fs::create_directories(fs::path(dir / name).parent_path());
        return dir.write(name, bytes);
    }
    ScratchDir dir;
    int16_t folder = 0;
};

std::string str(t_fourcc t)
{
    // Four characters of the code and the closing zero.
    char s[5];
    fileformat_typetostring(t, s);
    return s;
}

TEST_F(FileOps, CreatingAnExistingFileKeepsItsBytesUntilTheWriterCuts)
{
    put("keep.txt", "old contents");
    t_filehandle f = nullptr;
    ASSERT_EQ(path_createsysfile("keep.txt", folder, TYX_TYPE_TEXT, &f), 0);
    char buf[32] = {};
    // The count goes in as the room in the buffer, 32, and comes back as the bytes read, 12 here,
    // which is why the string is built with it.
    t_ptr_size n = sizeof buf;
    sysfile_read(f, &n, buf);
    EXPECT_EQ(std::string(buf, (size_t)n), "old contents");
    // Reading left the position at 12, so without this step the new bytes would be appended.
    // Writing 3 bytes at 0 replaces "old" alone and leaves the other 9.
    sysfile_setpos(f, SYSFILE_FROMSTART, 0);
    t_ptr_size w = 3;
    ASSERT_EQ(sysfile_write(f, &w, "new"), 0);
    ASSERT_EQ(sysfile_close(f), 0);
    EXPECT_EQ(read_file(dir / "keep.txt"), "new contents");

    // A new file is created empty, and a full path name in the default id
    // names its own folder.
    int16_t other = sub("other");
    std::string full = dir / "other/made.txt";
    ASSERT_EQ(path_createsysfile(full.c_str(), 0, TYX_TYPE_TEXT, &f), 0);
    sysfile_close(f);
    EXPECT_TRUE(fs::exists(dir / "other/made.txt"));
    // The same file is found by folder id and short name, and by its full name with id 0.
    EXPECT_EQ(path_exists(other, "made.txt"), 1);
    EXPECT_EQ(path_exists(0, full.c_str()), 1);
}

TEST_F(FileOps, ACreatedFileTakesTheRememberedFilesAttributes)
{
    std::string old = put("patch.pat", "x");
    // The mode and the date far in the past are values a newly made file would not get by itself,
    // so finding them on the new file proves they were taken over.
    chmod(old.c_str(), 0640);
    struct timespec times[2] = {{1000000000, 0}, {1000000000, 0}};
    utimensat(AT_FDCWD, old.c_str(), times, 0);
    // The remembered file stays in force for later creations until it is cleared with a null name,
    // as done below.
    path_setexistingfile("patch.pat", folder);
    t_filehandle f = nullptr;
    ASSERT_EQ(path_createsysfile("patch.pat1", folder, TYX_TYPE_BINPATCHER, &f), 0);
    sysfile_close(f);
    path_setexistingfile(nullptr, 0);
    struct stat st;
    ASSERT_EQ(stat((dir / "patch.pat1").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    // Forgotten: the next file is made with the defaults.
    ASSERT_EQ(path_createsysfile("fresh.pat", folder, TYX_TYPE_BINPATCHER, &f), 0);
    sysfile_close(f);
    ASSERT_EQ(stat((dir / "fresh.pat").c_str(), &st), 0);
    EXPECT_NE(st.st_mtim.tv_sec, 1000000000);
}

TEST_F(FileOps, OpeningRefusesWhatIsNoFileOfTheFolder)
{
    dir.mkdir("afolder");
    dir.mkdir("inner");
    put("inner/x.txt", "x");
    // A name must be one item of the folder itself: inner/x.txt exists on disk but is refused
    // because it reaches into a subfolder. A folder gets its own error, EISDIR, so callers can
    // tell it from a missing file.
    struct {
        const char *name;
        int error;
    } cases[] = {
        {"missing.txt", ENOENT}, {"afolder", EISDIR}, {"inner/x.txt", ENOENT},
        {"../x", ENOENT},        {"", ENOENT},
    };
    for (const auto &c : cases) {
        // A marker that is not null and is never used as a handle. It shows that a failed open
        // stores null instead of leaving the caller's variable alone.
        t_filehandle f = reinterpret_cast<t_filehandle>(1);
        EXPECT_EQ(path_opensysfile(c.name, folder, &f, PATH_PERM_READ), -1) << c.name;
        EXPECT_EQ(f, nullptr) << c.name;
        EXPECT_EQ(path_fileerror(), c.error) << c.name;
    }
    t_filehandle f = nullptr;
    EXPECT_EQ(path_openressysfile("inner", folder, &f, PATH_PERM_READ), -1);
    EXPECT_EQ(path_opensysfile("x", 12, &f, PATH_PERM_READ), -1); // no collective is open
}

TEST_F(FileOps, DeletingNamesThatAShellWouldReadOtherwise)
{
    // Spaces, quotes, separators, substitutions, a leading dash and wildcards: each must reach the
    // system as a plain name, so exactly that file disappears.
    const char *names[] = {
        "a b.txt", "it's \"quoted\".txt", "semi;colon && $HOME", "$(touch pwned)",
        "-rf",     "star*?.txt"};
    for (const char *n : names) {
        put(n, "x");
        EXPECT_EQ(path_deletefile(n, folder), 0) << n;
        EXPECT_FALSE(fs::exists(dir / n)) << n;
    }
    EXPECT_FALSE(fs::exists(dir / "pwned"));
    // An empty folder goes, a full one stays.
    dir.mkdir("empty");
    put("full/x", "x");
    EXPECT_EQ(path_deletefile("empty", folder), 0);
    // A folder with contents is refused here; removing a whole tree takes path_deletefolder.
    EXPECT_EQ(path_deletefile("full", folder), -1);
    EXPECT_TRUE(fs::exists(dir / "full/x"));
    EXPECT_EQ(path_deletefile("missing", folder), -1);
}

TEST_F(FileOps, DeletingThroughALinkRemovesTheLinkNotItsTarget)
{
    // The targets live in a separate scratch folder, so any deletion that followed a link would
    // show as a missing file there.
    ScratchDir outside;
    put(outside, "target.txt", "precious");
    put(outside, "tree/deep/file.txt", "precious");
    fs::create_symlink(outside / "target.txt", dir / "link.txt");
    fs::create_directory_symlink(outside / "tree", dir / "linkdir");
    dir.mkdir("holder");
    // A link one level down, to check that the walk through a deleted folder also stops at links
    // and not only the top-level call.
    fs::create_directory_symlink(outside / "tree", dir / "holder/inside");

    EXPECT_EQ(path_deletefile("link.txt", folder), 0);
    EXPECT_FALSE(is_link(dir / "link.txt"));
    EXPECT_EQ(path_deletefile("linkdir", folder), 0);
    EXPECT_FALSE(is_link(dir / "linkdir"));
    // A folder deleted whole takes its links with it, not what they name.
    EXPECT_EQ(path_deletefolder(folder, "holder"), 0);
    EXPECT_FALSE(fs::exists(dir / "holder"));
    EXPECT_EQ(read_file(outside / "target.txt"), "precious");
    EXPECT_EQ(read_file(outside / "tree/deep/file.txt"), "precious");
}

TEST_F(FileOps, DeletingAndRenewingFolders)
{
    // Nested folders, names with spaces and a hidden file: any of them left behind would keep the
    // top folder from being removed.
    put("songs/a b/c d/x.txt", "x");
    put("songs/top.txt", "x");
    put("songs/.hidden", "x");
    EXPECT_EQ(path_deletefolder(folder, "songs"), 0);
    EXPECT_FALSE(fs::exists(dir / "songs"));
    // The folder is gone by now, and deleting a missing folder is reported as a failure.
    EXPECT_NE(path_deletefolder(folder, "songs"), 0);

    put("renew/a.txt", "x");
    put("renew/sub/b.txt", "x");
    int16_t id = 0;
    // On an existing folder this call starts afresh: the old file and subfolder are gone and the
    // id names an empty folder. path_createfolder below keeps the contents instead.
    ASSERT_EQ(path_createnewfolder(folder, "renew", &id), 0);
    EXPECT_LT(id, 0);
    EXPECT_TRUE(fs::is_directory(dir / "renew"));
    EXPECT_TRUE(fs::is_empty(dir / "renew"));

    // Taking an existing folder leaves it as it is.
    put("take/a.txt", "x");
    int16_t taken = 0;
    ASSERT_EQ(path_createfolder(folder, "take", &taken), 0);
    EXPECT_EQ(taken, path_registerposix(dir / "take"));
    EXPECT_TRUE(fs::exists(dir / "take/a.txt"));
    put("plain", "x");
    // A plain file already holds the name, so no folder can be taken or made there. The next name
    // has two parts and is refused as well.
    EXPECT_EQ(path_createfolder(folder, "plain", &taken), -1);
    EXPECT_EQ(path_createfolder(folder, "a/b", &taken), -1);

    // The folder itself, when no name is given.
    int16_t gone = sub("gone");
    put("gone/x/y.txt", "x");
    // With a null name the id itself is the folder to delete, together with all it holds.
    EXPECT_EQ(path_deletefolder(gone, nullptr), 0);
    EXPECT_FALSE(fs::exists(dir / "gone"));
}

TEST_F(FileOps, RenamingInPlace)
{
    put("a.txt", "a");
    put("b.txt", "b");
    // Renaming never replaces an existing file: the call fails and b.txt keeps its own bytes.
    EXPECT_EQ(path_renamefile("a.txt", folder, "b.txt"), -1);
    EXPECT_EQ(read_file(dir / "b.txt"), "b");
    EXPECT_EQ(path_renamefile("a.txt", folder, "c.txt"), 0);
    EXPECT_EQ(read_file(dir / "c.txt"), "a");
    // The new name must stay in the same folder, so one that leads out of it is refused.
    EXPECT_EQ(path_renamefile("c.txt", folder, "../escape.txt"), -1);
    EXPECT_EQ(path_renamefile("missing.txt", folder, "d.txt"), -1);
}

TEST_F(FileOps, CopyingAFileOrAFolderWholeReplacesAndKeepsLinks)
{
    int16_t dst = sub("dst");
    put("src.txt", "new bytes");
    chmod((dir / "src.txt").c_str(), 0751);
    // The old contents are longer than the new 9 bytes, so a copy that wrote over them without
    // cutting would leave a tail.
    put("dst/copy.txt", "old bytes that are longer");
    ASSERT_EQ(path_copyfile(folder, "src.txt", dst, "copy.txt"), 0);
    EXPECT_EQ(read_file(dir / "dst/copy.txt"), "new bytes");
    struct stat st;
    ASSERT_EQ(stat((dir / "dst/copy.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0751u);

    put("tree/a.txt", "a");
    put("tree/sub/b.txt", "b");
    // The target is relative. The copy must keep the text "a.txt" as it is, so that the link leads
    // to the copied file beside it.
    fs::create_symlink("a.txt", dir / "tree/rel");
    fs::create_directory_symlink(dir.path(), dir / "tree/sub/up"); // a cycle, as a link
    // Copying a folder over an existing one replaces it and does not merge the two, so this file
    // must be gone afterwards.
    put("dst/tree/stale.txt", "stale");
    ASSERT_EQ(path_copyfile(folder, "tree", dst, "tree"), 0);
    EXPECT_EQ(read_file(dir / "dst/tree/a.txt"), "a");
    EXPECT_EQ(read_file(dir / "dst/tree/sub/b.txt"), "b");
    EXPECT_FALSE(fs::exists(dir / "dst/tree/stale.txt"));
    EXPECT_TRUE(is_link(dir / "dst/tree/rel"));
    EXPECT_EQ(fs::read_symlink(dir / "dst/tree/rel"), "a.txt");
    EXPECT_TRUE(is_link(dir / "dst/tree/sub/up"));
    // No hidden half-made copy is left behind.
    for (const auto &e : fs::directory_iterator(dir / "dst"))
        EXPECT_NE(e.path().filename().string().rfind(".tyx-copy", 0), 0u) << e.path();
    EXPECT_EQ(path_copyfile(folder, "missing", dst, "x"), -1);
}

TEST_F(FileOps, CopyingAFolderWhoseLinksMakeACycleEnds)
{
    // a/b/back -> a and a/b/c/again -> a/b: following them would never end.
    put("a/top.txt", "top");
    put("a/b/c/deep.txt", "deep");
    fs::create_directory_symlink(dir / "a", dir / "a/b/back");
    fs::create_directory_symlink(dir / "a/b", dir / "a/b/c/again");
    ScratchDir outside;
    put(outside, "shared/s.txt", "shared");
    // Two links to one outside folder. The walk meets "one" first, so that becomes a real folder,
    // and "two" finds the target already visited.
    fs::create_directory_symlink(outside / "shared", dir / "a/one");
    fs::create_directory_symlink(outside / "shared", dir / "a/two");
    int16_t a = path_registerposix(dir / "a");
    int16_t made = 0;
    // With the recursive flag set the walk enters subfolders and judges each link it meets. The
    // new folder's id comes back in made.
    ASSERT_EQ(path_copyfolder(a, folder, "copy", 1, &made), 0);
    EXPECT_EQ(made, path_registerposix(dir / "copy"));
    EXPECT_EQ(read_file(dir / "copy/top.txt"), "top");
    EXPECT_EQ(read_file(dir / "copy/b/c/deep.txt"), "deep");
    // Links back into the walk stay links; a folder reached through a link
    // for the first time is copied, the second link to it stays a link.
    EXPECT_TRUE(is_link(dir / "copy/b/back"));
    EXPECT_TRUE(is_link(dir / "copy/b/c/again"));
    EXPECT_FALSE(is_link(dir / "copy/one"));
    EXPECT_EQ(read_file(dir / "copy/one/s.txt"), "shared");
    EXPECT_TRUE(is_link(dir / "copy/two"));
}

TEST_F(FileOps, CopyingAFolderIntoItselfEnds)
{
    put("self/a.txt", "a");
    put("self/inner/b.txt", "b");
    int16_t self = path_registerposix(dir / "self");
    int16_t inner = path_registerposix(dir / "self/inner");
    int16_t made = 0;
    // The destination lies inside the source, so the walk comes across the folder it is filling.
    // It must copy what was there before and leave out "again" itself.
    ASSERT_EQ(path_copyfolder(self, inner, "again", 1, &made), 0);
    EXPECT_EQ(read_file(dir / "self/inner/again/a.txt"), "a");
    EXPECT_EQ(read_file(dir / "self/inner/again/inner/b.txt"), "b");
    EXPECT_FALSE(fs::exists(dir / "self/inner/again/inner/again"));
    // Not recursive: subfolders are copied whole, as items.
    ASSERT_EQ(path_copyfolder(self, folder, "flat", 0, &made), 0);
    EXPECT_EQ(read_file(dir / "flat/inner/b.txt"), "b");
}

TEST_F(FileOps, DatesAndSizes)
{
    put("d.txt", "12345");
    // Dates in this interface are unsigned 32-bit seconds since 1904. They exceed the 1970 count
    // by 2082844800, so 3082844800 becomes 1000000000, as the stat check below confirms.
    uint32_t date = 0;
    // 2001-09-09 01:46:40 UTC is 3082844800 seconds after 1904.
    ASSERT_EQ(path_setfilemoddate("d.txt", folder, 3082844800u), 0);
    ASSERT_EQ(path_getfilemoddate("d.txt", folder, &date), 0);
    EXPECT_EQ(date, 3082844800u);
    struct stat st;
    stat((dir / "d.txt").c_str(), &st);
    EXPECT_EQ(st.st_mtim.tv_sec, 1000000000);
    EXPECT_EQ(path_getfilecreationdate("d.txt", folder, &date), 0);
    // A marker value, so that the failed call can be seen to leave the output untouched.
    date = 7;
    EXPECT_EQ(path_getfilemoddate("none.txt", folder, &date), -1);
    EXPECT_EQ(date, 7u); // nothing is stored for a missing file
    EXPECT_EQ(path_getmoddate(folder, &date), 0);

    t_ptr_size size = 0;
    EXPECT_EQ(path_getfilesize("d.txt", folder, &size), 0);
    EXPECT_EQ(size, 5);
    // A size that needs more than 32 bits fails and keeps its low 32 bits.
    int fd = open((dir / "big").c_str(), O_WRONLY | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    // Sets the length without writing that much data. The cast comes first so that the product is
    // computed in 64 bits, as it does not fit in an int.
    ASSERT_EQ(ftruncate(fd, (off_t)5 * 1024 * 1024 * 1024 + 7), 0);
    close(fd);
    EXPECT_EQ(path_getfilesize("big", folder, &size), -1);
    // The full size is 5368709127; less 4294967296 that leaves 1073741831, which is what the
    // caller finds although the call failed.
    EXPECT_EQ(size, (t_ptr_size)(((uint64_t)5 * 1024 * 1024 * 1024 + 7) & 0xFFFFFFFFu));

    EXPECT_EQ(path_setpermissions(folder, "d.txt", 0600), 0);
    stat((dir / "d.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(FileOps, FileInformation)
{
    put("p.tyxpat", "{}");
    put("noext", "plain text");
    dir.mkdir("folder");
    // The suffix together with the Contents/Linux layout makes this folder a package, so it
    // carries both flags and the type of an object instead of "fold".
    dir.mkdir("cycle~.tyo/Contents/Linux");
    fs::create_symlink(dir / "p.tyxpat", dir / "link.tyxpat");
    struct {
        const char *name;
        // Asks for the type to be found from the contents when the name has no suffix, as for
        // noext.
        int16_t sniff;
        const char *type;
        uint32_t flags;
    } cases[] = {
        {"p.tyxpat", 0, "JSON", 0},
        {"link.tyxpat", 0, "JSON", 0}, // a link is the file it names
        {"noext", 1, "TEXT", 0},
        {"folder", 0, "fold", PATH_FILEINFO_FOLDER},
        {"cycle~.tyo", 0, "iLaX", PATH_FILEINFO_FOLDER | PATH_FILEINFO_PACKAGE},
    };
    for (const auto &c : cases) {
        t_fileinfo info{};
        ASSERT_EQ(path_extendedfileinfo(c.name, folder, &info, nullptr, 0, c.sniff), 0) << c.name;
        EXPECT_EQ(str(info.type), c.type) << c.name;
        EXPECT_EQ(info.creator, 0u) << c.name;
        EXPECT_EQ(info.flags, c.flags) << c.name;
    }
    t_fileinfo info;
    EXPECT_EQ(path_fileinfo("none", folder, &info), -1);
    t_fourcc t = 0;
    // Gives the type from the contents as well, without a flag to ask for it.
    EXPECT_EQ(path_gettyxfiletype("noext", folder, &t), 0);
    EXPECT_EQ(str(t), "TEXT");
    EXPECT_EQ(path_namesfolder(folder, "folder", 1), 1);
    // With the last argument 1 a package does not count as a folder; with 0 it does.
    EXPECT_EQ(path_namesfolder(folder, "cycle~.tyo", 1), 0);
    EXPECT_EQ(path_namesfolder(folder, "cycle~.tyo", 0), 1);

    t_filehandle f = nullptr;
    ASSERT_EQ(path_opensysfile("p.tyxpat", folder, &f, PATH_PERM_READ), 0);
    char name[TYX_FILENAME_CHARS];
    int16_t where = 0;
    // Works back from an open handle to the name and folder id it was opened with.
    EXPECT_EQ(path_infoforopensysfile(f, name, &where), 0);
    EXPECT_STREQ(name, "p.tyxpat");
    EXPECT_EQ(where, folder);
    sysfile_close(f);
    t_fsref ref;
    ASSERT_EQ(path_tofsref(folder, "p.tyxpat", &ref), 0);
    EXPECT_EQ(std::string(ref.path), dir / "p.tyxpat");
}

TEST_F(FileOps, ListingsSkipTheSystemsOwnFilesAndShowPackagesAsAsked)
{
    put(".DS_Store", "x");
    put(".hidden", "x");
    put("b.txt", "x");
    // No suffix, so its type can only come from the contents: the plain listing shows zero and the
    // sniffing one shows Midi. The length is given because the bytes contain zeros.
    put("Midi", std::string("MThd\0\0\0\6", 8));
    dir.mkdir("A folder");
    dir.mkdir("x.tyo/Contents/Linux");
    // Opens and closes its own listing on each call, so both flag sets are tried on the same
    // folder from the start.
    auto list = [&](int16_t flags) {
        std::vector<std::string> out;
        void *s = path_openfolder(folder);
        EXPECT_NE(s, nullptr);
        char name[TYX_FILENAME_CHARS];
        t_fourcc type = 0;
        while (path_foldernextfile(s, &type, name, flags))
            out.push_back(std::string(name) + "=" + str(type));
        path_closefolder(s);
        return out;
    };
    // The printed form of a type code of zero, taken from the same conversion that the listing
    // uses.
    std::string zero = str(0);
    // The order is part of the check and ignores case: b.txt comes before Midi, which a plain byte
    // comparison would turn round.
    EXPECT_EQ(list(0), (std::vector<std::string>{".hidden=" + zero, "A folder=fold", "b.txt=TEXT",
                                                 "Midi=" + zero, "x.tyo=iLaX"}));
    EXPECT_EQ(list(PATH_FOLDER_PACKAGESASFOLDERS | PATH_FOLDER_SNIFF),
              (std::vector<std::string>{".hidden=TEXT", "A folder=fold", "b.txt=TEXT", "Midi=Midi",
                                        "x.tyo=fold"}));
    // No collective is open under this id, so there is no listing and nothing to close.
    EXPECT_EQ(path_openfolder(20), nullptr);
}

TEST_F(FileOps, OverwritingReplacesTheContentsInPlace)
{
    put("src.pat", "fresh");
    put("dst.pat", "stale and longer");
    struct stat before, after;
    stat((dir / "dst.pat").c_str(), &before);
    EXPECT_EQ(path_overwritefile("src.pat", folder, "dst.pat", TYX_TYPE_BINPATCHER), 0);
    EXPECT_EQ(read_file(dir / "dst.pat"), "fresh");
    stat((dir / "dst.pat").c_str(), &after);
    // The same inode shows that the bytes were written into the existing file and no new file was
    // put in its place.
    EXPECT_EQ(before.st_ino, after.st_ino);
    // Source and destination are the same file. Its contents must survive, which the next copy
    // proves by still finding "fresh" in it.
    EXPECT_EQ(path_overwritefile("src.pat", folder, "src.pat", 0), 0);
    EXPECT_EQ(path_overwritefile("src.pat", folder, "new.pat", TYX_TYPE_BINPATCHER), 0);
    EXPECT_EQ(read_file(dir / "new.pat"), "fresh");
    console_takerows();
    EXPECT_EQ(path_overwritefile("none.pat", folder, "dst.pat", 0), -1);
    // The failure is also posted on the console with the system's error number, 2 for a file that
    // does not exist.
    EXPECT_TRUE(tyxtest::posted(tyxtest::ERROR, "none.pat: error 2 renaming file"));
}

TEST_F(FileOps, TemporaryFiles)
{
    struct {
        const char *suffix;
        // The name must end in exactly one dot and the suffix, however the caller wrote it:
        // "..txt" and "txt" both end as ".txt".
        const char *ending;
    } cases[] = {{"..txt", ".txt"}, {"txt", ".txt"}, {"", "."}, {".tyxpat", ".tyxpat"}};
    for (const auto &c : cases) {
        char name[TYX_FILENAME_CHARS];
        int16_t path = 0;
        ASSERT_EQ(path_tempfilename(c.suffix, name, &path), 0);
        std::string n = name, e = c.ending;
        EXPECT_EQ(n.substr(n.size() - e.size()), e) << c.suffix;
        EXPECT_EQ(n.find(".."), std::string::npos) << n;
        EXPECT_EQ(path, path_tempfolder());
    }
    put("song.tyxpat", "{\"patcher\":{}}");
    int16_t temppath = 0;
    char tempname[TYX_FILENAME_CHARS];
    ASSERT_EQ(path_copytotempfile(folder, "song.tyxpat", &temppath, tempname), 0);
    // The temporary copy gets a new name, so its full path is put together from the temporary
    // folder and the name handed back.
    std::string copy = tempfolder_posix() + "/" + tempname;
    EXPECT_EQ(read_file(copy), "{\"patcher\":{}}");
    // The last 7 characters are the suffix, kept so that the copy is still recognized as the same
    // type of file.
    EXPECT_EQ(copy.substr(copy.size() - 7), ".tyxpat");
    EXPECT_EQ(path_copytotempfile(folder, "none.txt", &temppath, tempname), -1);
    EXPECT_EQ(temppath, path_tempfolder()); // set even when the copy fails
    // Removes the copy made above without being given its name.
    path_deletetempfiles();
    EXPECT_FALSE(fs::exists(copy));
}

// A process that ends without the ordered shut-down takes its temporary
// folder with it: this program run again for one test, which starts the
// system (and so makes the folder) and ends without shutting it down, under
// a temporary folder of this test's own, leaves nothing there.
TEST_F(FileOps, TheTemporaryFolderGoesWithItsProcess)
{
    const std::string base = dir.mkdir("tmp");
    std::vector<std::string> env;
    // Drops the inherited settings for temporary places, so that the TMPDIR added below is the one
    // the child sees.
    for (char **e = environ; *e; ++e)
        if (strncmp(*e, "TMPDIR=", 7) != 0 && strncmp(*e, "XDG_RUNTIME_DIR=", 16) != 0)
            env.push_back(*e);
    env.push_back("TMPDIR=" + base);
    // The pointers lead into the strings of env, so env must not grow or change from here until
    // the child is started. The closing null ends the list.
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The running program's own file, with a filter that names a different test; naming this one
    // would start children without end.
    std::string self = "/proc/self/exe", filter = "--gtest_filter=FileOps.TheOlderCopyRoutine";
    char *argv[] = {self.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, self.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    // The child must have ended before the folder is looked at, since its temporary folder goes
    // only when it does.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit code has a meaning only if the child ended by exiting and not by a signal. Code 0
    // then shows that the inner test ran without failures.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(fs::is_empty(base)) << "the run's temporary folder outlived it";
}

TEST_F(FileOps, TheOlderCopyRoutine)
{
    put("old/song.txt", "bytes of the song");
    // A source that may only be read. The copy needs to be written and still end up with the same
    // 0444.
    chmod((dir / "old/song.txt").c_str(), 0444); // locked
    int16_t old = path_registerposix(dir / "old");
    sub("into");
    // Each item is given by its parent folder's id and its own name, so dst names the folder
    // "into" itself and not a file in it.
    t_fsspec src{-1, old, "song.txt"}, dst{-1, folder, "into"};
    // Much smaller than the 17 bytes of the file, so the copy must not depend on the buffer
    // holding all of it.
    char small[3];
    EXPECT_EQ(FSpFileCopy(&src, &dst, "copy.txt", small, sizeof small, 1), 0);
    EXPECT_EQ(read_file(dir / "into/copy.txt"), "bytes of the song");
    struct stat st;
    ASSERT_EQ(stat((dir / "into/copy.txt").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0444u);
    // No name and no buffer: the copy takes the name song.txt and the routine manages without the
    // caller's memory.
    EXPECT_EQ(FSpFileCopy(&src, &dst, nullptr, nullptr, 0, 0), 0); // the source's name
    EXPECT_EQ(read_file(dir / "into/song.txt"), "bytes of the song");
    // This routine has its own error numbers: one for a name already taken, another for a missing
    // destination folder and a third for a missing source file.
    EXPECT_EQ(FSpFileCopy(&src, &dst, "copy.txt", nullptr, 0, 0), -48); // taken
    t_fsspec nofolder{-1, folder, "nothere"}, nofile{-1, old, "none.txt"};
    EXPECT_EQ(FSpFileCopy(&src, &nofolder, "x", nullptr, 0, 0), -120);
    EXPECT_EQ(FSpFileCopy(&nofile, &dst, "x", nullptr, 0, 0), -43);
}

TEST_F(FileOps, BundleFiles)
{
    // The layout of a package: the property list directly in Contents, the executable in
    // Contents/Linux and other files in Contents/Resources.
    put("thing.tyo/Contents/Info.plist", "<plist/>");
    put("thing.tyo/Contents/Linux/thing.so", "ELF");
    put("thing.tyo/Contents/Resources/thing.rsrc", "r");
    put("thing.tyo/Contents/Resources/icon.png", "i");
    dir.mkdir("thing.tyo/Contents/Resources/folder");
    int16_t id = 0;
    char name[TYX_FILENAME_CHARS];
    ASSERT_EQ(path_getbundleplist(folder, "thing.tyo", &id, name), 0);
    // The id handed back is that of the inner folder holding the file, not of the package, so id
    // and name together are enough to open it.
    EXPECT_EQ(id, path_registerposix(dir / "thing.tyo/Contents"));
    EXPECT_STREQ(name, "Info.plist");
    ASSERT_EQ(path_getbundleexecutable(folder, "thing.tyo", &id, name), 0);
    EXPECT_EQ(id, path_registerposix(dir / "thing.tyo/Contents/Linux"));
    EXPECT_STREQ(name, "thing.so");
    ASSERT_EQ(path_getbundleresfile(folder, "thing.tyo", &id, name), 0);
    // Of the two files in Resources, the one named after the package is picked.
    EXPECT_STREQ(name, "thing.rsrc");
    t_atom_long count = 0;
    symbol **names = nullptr;
    ASSERT_EQ(path_getbundlenamedresfiles(folder, "thing.tyo", &id, &count, &names), 0);
    // The subfolder in Resources is left out, so two names remain, and they come in alphabetical
    // order.
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(names[0]->s_name, "icon.png");
    EXPECT_STREQ(names[1]->s_name, "thing.rsrc");
    // The array was allocated for the caller and is freed here; the symbols it points to are not.
    sysmem_freeptr(names);
    EXPECT_EQ(path_getbundleplist(folder, "none.tyo", &id, name), -1);
}

} // namespace
