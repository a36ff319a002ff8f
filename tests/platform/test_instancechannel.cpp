// The channel between runs: the request and reply forms and their limits,
// the private folder, a socket left by a killed run replaced, a live run
// found, and a peer of another user refused.
#include "platform/instancechannel.h"
#include "support/scratchdir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace tyx::platform;

namespace {

// XDG_RUNTIME_DIR pointed at a scratch folder for the test.
struct runtime_dir {
    // Declared as a member, so the folder exists before the constructor body asks for its path and
    // lasts until the destructor body has put the variable back.
    ScratchDir dir;
    // A copy, because the pointer from getenv may no longer hold the old value after setenv.
    std::string saved;
    // Tells a variable that was unset from one set to an empty string, so each is restored as it
    // was.
    bool had = false;
    runtime_dir()
    {
        if (const char *v = std::getenv("XDG_RUNTIME_DIR")) {
            had = true;
            saved = v;
        }
        setenv("XDG_RUNTIME_DIR", dir.path().c_str(), 1);
    }
    ~runtime_dir()
    {
        if (had)
            setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
    }
};

// The four bytes in the machine's own order, zeros included thanks to the explicit length. On a
// little-endian machine u32(4096) is 00 10 00 00.
std::string u32(uint32_t v) { return std::string(reinterpret_cast<const char *>(&v), 4); }

} // namespace

TEST(InstanceChannel, RequestsReadBackAndBadOnesAreRefused)
{
    // 4095 characters is the longest name accepted here; the table below has 4096 refused.
    std::vector<std::string> paths = {"/a/b.tyxpat", "", "/with\nnewline", std::string(4095, 'x')};
    std::string bytes = instance_encoderequest(paths);
    std::vector<std::string> got;
    size_t used = 0;
    std::string why;
    ASSERT_EQ(instance_decoderequest(bytes.data(), bytes.size(), &got, &used, &why), wire::done);
    EXPECT_EQ(got, paths);
    EXPECT_EQ(used, bytes.size());
    // Every shorter prefix waits for more.
    for (size_t n = 0; n < bytes.size(); n += 97)
        EXPECT_EQ(instance_decoderequest(bytes.data(), n, &got, &used, &why), wire::incomplete)
            << n;

    // Each entry breaks one rule. The second carries a count but no names, and must be refused at
    // once, not reported as incomplete. The last needs its length of 3 spelled out, or the string
    // would end at the NUL.
    struct {
        std::string bytes;
        const char *why;
    } bad[] = {
        {"XXXX" + u32(0), "not a request"},
        {"TYXO" + u32(100001), "too many files"},
        {"TYXO" + u32(1) + u32(4096) + std::string(4096, 'a'), "a file name too long"},
        {"TYXO" + u32(1) + u32(3) + std::string("a\0b", 3), "a file name holding a NUL byte"},
    };
    for (auto &b : bad) {
        // Cleared so that a reason left by the previous entry cannot pass for this one.
        why.clear();
        EXPECT_EQ(instance_decoderequest(b.bytes.data(), b.bytes.size(), &got, &used, &why),
                  wire::bad);
        EXPECT_EQ(why, b.why);
    }

    // Ten thousand files read in one request.
    std::vector<std::string> many(10000, "/tmp/some/patcher.tyxpat");
    bytes = instance_encoderequest(many);
    ASSERT_EQ(instance_decoderequest(bytes.data(), bytes.size(), &got, &used, &why), wire::done);
    EXPECT_EQ(got.size(), 10000u);

    std::string reply = instance_encodereply(-1, "x.tyxpat: error opening file");
    int32_t error = 0;
    std::string text;
    ASSERT_EQ(instance_decodereply(reply.data(), reply.size(), &error, &text, &used, &why),
              wire::done);
    EXPECT_EQ(error, -1);
    EXPECT_EQ(text, "x.tyxpat: error opening file");
    // Eleven bytes cannot be a whole reply, as the text alone has 28 characters.
    EXPECT_EQ(instance_decodereply(reply.data(), 11, &error, &text, &used, &why), wire::incomplete);
}

TEST(InstanceChannel, TheFolderIsPrivateOrRefused)
{
    runtime_dir rt;
    std::string folder, why;
    ASSERT_TRUE(instance_folder(&folder, &why)) << why;
    struct stat st;
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // The folder already exists by now, so the next call has to judge the one it finds instead of
    // making its own.
    chmod(folder.c_str(), 0755);
    EXPECT_FALSE(instance_folder(&folder, &why)) << "a folder others may enter is not used";
    EXPECT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0755u) << "and never changed";
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_FALSE(instance_folder(&folder, &why));
}

TEST(InstanceChannel, AStaleSocketIsReplacedAndALiveRunFound)
{
    runtime_dir rt;
    std::string folder;
    ASSERT_TRUE(instance_folder(&folder, nullptr));
    std::string path = instance_socketpath(folder);

    // A run killed while it listened leaves its socket behind.
    pid_t child = fork();
    if (child == 0) {
        instance_listener l;
        bool running = false;
        if (!instance_listen(path, &l, &running))
            _exit(2);
        // Holds the listening socket open until SIGKILL, which cannot be caught, so the child gets
        // no chance to remove the file.
        pause();
        _exit(0);
    }
    // Waits up to two seconds, 200 turns of 10 ms, for the child to create the socket.
    for (int i = 0; i < 200 && access(path.c_str(), F_OK) != 0; ++i)
        usleep(10000);
    kill(child, SIGKILL);
    // Once the child is reaped its descriptors are closed, so nothing listens on the path when the
    // next run tries it.
    waitpid(child, nullptr, 0);
    ASSERT_EQ(access(path.c_str(), F_OK), 0) << "the socket stays after the kill";

    instance_listener first;
    // Set to the opposite of the expected answer, so the check shows that the call wrote it.
    bool running = true;
    ASSERT_TRUE(instance_listen(path, &first, &running));
    EXPECT_FALSE(running);
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);

    instance_listener second;
    EXPECT_FALSE(instance_listen(path, &second, &running));
    EXPECT_TRUE(running) << "the first run answers";

    // The second run's look at the socket came and went: the first run finds
    // that connection closed. Then a request and its reply.
    int refused = 0;
    // Empties the queue of waiting connections. Without this the accept below could return the
    // finished probe, and the reply would be written to that instead of to c.
    for (int probe; (probe = instance_accept(first.fd, &refused)) >= 0;)
        close(probe);
    int c = instance_connect(path);
    ASSERT_GE(c, 0);
    int s = -1;
    for (int i = 0; i < 100 && (s = instance_accept(first.fd, &refused)) < 0; ++i)
        usleep(10000);
    ASSERT_GE(s, 0);
    // The reply is written before the request is sent. The socket buffers it, so a single thread
    // can play both ends without either blocking on the other.
    ASSERT_TRUE(instance_writeall(s, instance_encodereply(0, ""), 1000));
    int32_t error = 7;
    std::string text, why;
    EXPECT_TRUE(instance_request(c, {"/x"}, 2000, &error, &text, &why)) << why;
    EXPECT_EQ(error, 0);
    close(c);
    close(s);
    instance_unlisten(&first);
    EXPECT_NE(access(path.c_str(), F_OK), 0) << "the socket goes with its run";
}

TEST(InstanceChannel, APeerOfAnotherUserIsRefused)
{
    // Only a privileged process may take on another user's id, so the test is skipped for everyone
    // else.
    if (geteuid() != 0)
        GTEST_SKIP() << "changing the user of a child needs the privilege";
    runtime_dir rt;
    std::string folder;
    ASSERT_TRUE(instance_folder(&folder, nullptr));
    std::string path = instance_socketpath(folder);
    instance_listener l;
    bool running = false;
    ASSERT_TRUE(instance_listen(path, &l, &running));
    // Opened to everyone by mistake: the check of the peer still holds.
    chmod(rt.dir.path().c_str(), 0755);
    chmod(folder.c_str(), 0755);
    chmod(path.c_str(), 0666);
    pid_t child = fork();
    if (child == 0) {
        // The group is changed first: once the user id is given up, the process may no longer
        // change its group.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(3);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        // Copies at most one byte less than the field holds; addr was zeroed, so the path stays
        // terminated.
        std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0)
            _exit(4);
        std::string req = instance_encoderequest({"/etc/passwd"});
        (void)!write(fd, req.data(), req.size());
        char b;
        // The server closes without a reply (the unread request may make
        // that a reset).
        _exit(read(fd, &b, 1) <= 0 ? 0 : 5);
    }
    int refused = 0;
    int got = -1;
    // instance_accept gives a negative result both when nobody is waiting and when it turns a peer
    // away, so the refused count ends the loop. It gives up after about three seconds.
    for (int i = 0; i < 300 && refused == 0; ++i) {
        got = instance_accept(l.fd, &refused);
        if (got >= 0)
            break;
        usleep(10000);
    }
    int status = -1;
    waitpid(child, &status, 0);
    EXPECT_EQ(got, -1) << "no connection is handed on";
    EXPECT_EQ(refused, 1);
    // The status code means something only after a normal exit. Then 3 stands for a failed change
    // of user, 4 for a failed connect and 5 for a byte received from the server.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the peer saw the connection closed";
    instance_unlisten(&l);
}
