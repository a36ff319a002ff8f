// The channel between runs: the private folder and socket, the checked
// peers, the request and reply forms.
#include "platform/instancechannel.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace tyx::platform {

namespace {

// Carries file names from a later run to the one already listening, and an error number and text
// back. The listening side takes the folder, binds the socket, accepts peers of its own user and
// decodes requests; the other side connects, sends one request and reads until a whole reply has
// come. Decoders keep no state: they are called again on the grown buffer until they stop
// answering incomplete. Waits are bounded by a steady-clock deadline, so a change of the system
// time does not alter them.
constexpr char kRequestTag[4] = {'T', 'Y', 'X', 'O'};
constexpr char kReplyTag[4] = {'T', 'Y', 'X', 'A'};

void put32(std::string &out, uint32_t v)
{
    // Low byte first whatever the machine's order: 258 goes out as 02 01 00 00.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

uint32_t get32(const char *p)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    return v;
}

bool fill_address(const std::string &path, sockaddr_un *addr)
{
    std::memset(addr, 0, sizeof *addr);
    addr->sun_family = AF_UNIX;
    // The path must be shorter than sun_path, so that the zero bytes set above still end it.
    if (path.empty() || path.size() >= sizeof addr->sun_path)
        return false;
    std::memcpy(addr->sun_path, path.data(), path.size());
    return true;
}

int new_socket() { return socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0); }

bool set_nonblocking(int fd)
{
    int flags = fcntl(fd, F_GETFL, 0);
    return flags >= 0 && fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Connects to the socket: the descriptor, or -1 with errno.
int connect_to(const std::string &path)
{
    sockaddr_un addr;
    if (!fill_address(path, &addr)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    int fd = new_socket();
    if (fd < 0)
        return -1;
    if (connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        // close() may overwrite errno, and the caller needs the reason connect() failed.
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

int remaining_ms(std::chrono::steady_clock::time_point deadline)
{
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    // Never negative, because poll() takes a negative timeout as waiting without end.
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

} // namespace

bool instance_folder(std::string *folder, std::string *why)
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || runtime[0] != '/') {
        if (why)
            *why = "no runtime folder (XDG_RUNTIME_DIR)";
        return false;
    }
    std::string dir = std::string(runtime) + "/tyxruntime";
    // A folder that exists already is accepted here and has to pass the same test below as a new
    // one.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
        if (why)
            *why = dir + ": " + std::strerror(errno);
        return false;
    }
    struct stat st;
    // lstat() does not follow a symbolic link, so a link in the folder's place fails S_ISDIR even
    // when it leads to a good folder.
    if (lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 0777) != 0700) {
        if (why)
            *why = dir + ": not a private folder of this user";
        return false;
    }
    if (folder)
        *folder = dir;
    return true;
}

std::string instance_socketpath(const std::string &folder) { return folder + "/instance"; }

bool instance_listen(const std::string &socketpath, instance_listener *out, bool *running)
{
    if (running)
        *running = false;
    sockaddr_un addr;
    if (!out || !fill_address(socketpath, &addr))
        return false;
    // The second pass is for binding again after a leftover socket was removed. If another run has
    // taken the name and listens by then, that pass connects to it and reports it as running.
    for (int attempt = 0; attempt < 2; ++attempt) {
        int fd = new_socket();
        if (fd < 0)
            return false;
        if (bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
            struct stat st;
            // The mode is set before listen(), since no connection can be made until then. lstat()
            // records the device and inode that instance_unlisten compares later.
            if (chmod(socketpath.c_str(), 0600) != 0 || lstat(socketpath.c_str(), &st) != 0 ||
                listen(fd, 16) != 0 || !set_nonblocking(fd)) {
                close(fd);
                unlink(socketpath.c_str());
                return false;
            }
            out->fd = fd;
            out->path = socketpath;
            out->dev = static_cast<uint64_t>(st.st_dev);
            out->ino = static_cast<uint64_t>(st.st_ino);
            return true;
        }
        int e = errno;
        close(fd);
        if (e != EADDRINUSE)
            return false;
        // A run answers there, or the socket of a run that ended: only a
        // socket of ours is ever taken away.
        int other = connect_to(socketpath);
        if (other >= 0) {
            close(other);
            if (running)
                *running = true;
            return false;
        }
        struct stat st;
        if (lstat(socketpath.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode) ||
            st.st_uid != geteuid() || unlink(socketpath.c_str()) != 0)
            return false;
    }
    return false;
}

void instance_unlisten(instance_listener *listener)
{
    if (!listener || listener->fd < 0)
        return;
    struct stat there;
    // The path alone does not prove ownership: a later run may have bound a new socket under the
    // same name, and removing that would cut it off. The descriptor is closed either way.
    if (lstat(listener->path.c_str(), &there) == 0 && S_ISSOCK(there.st_mode) &&
        static_cast<uint64_t>(there.st_dev) == listener->dev &&
        static_cast<uint64_t>(there.st_ino) == listener->ino)
        unlink(listener->path.c_str());
    close(listener->fd);
    listener->fd = -1;
}

bool instance_peer_is_own(int fd)
{
    ucred cred{};
    socklen_t len = sizeof cred;
    // The kernel supplies these credentials, so nothing the peer sends can change them.
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == geteuid();
}

int instance_accept(int listenfd, int *refused)
{
    for (;;) {
        int fd = accept4(listenfd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        // A refused peer does not end the loop, so one of another user at the head of the queue
        // does not hide an own connection behind it.
        if (instance_peer_is_own(fd))
            return fd;
        close(fd);
        if (refused)
            ++*refused;
    }
}

int instance_connect(const std::string &socketpath)
{
    int fd = connect_to(socketpath);
    if (fd < 0)
        return -1;
    if (!instance_peer_is_own(fd)) {
        close(fd);
        return -1;
    }
    return fd;
}

bool instance_writeall(int fd, const std::string &bytes, int timeout_ms)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    size_t at = 0;
    while (at < bytes.size()) {
        // MSG_NOSIGNAL turns a peer that has gone into an EPIPE error instead of a SIGPIPE that
        // would end the process. MSG_DONTWAIT leaves the waiting to poll(), also on the blocking
        // descriptors instance_connect returns.
        ssize_t n = send(fd, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            at += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        pollfd p = {fd, POLLOUT, 0};
        // The deadline is fixed once, so many small partial sends cannot stretch the wait. After a
        // timeout some of the bytes may already have gone out.
        int left = remaining_ms(deadline);
        if (left <= 0 || poll(&p, 1, left) <= 0)
            return false;
    }
    return true;
}

bool instance_request(int fd, const std::vector<std::string> &paths, int timeout_ms, int32_t *error,
                      std::string *text, std::string *why)
{
    auto fail = [why](const std::string &w) {
        if (why)
            *why = w;
        return false;
    };
    // The limits are the decoder's own, tested before the first byte is sent, so a request the
    // other end would refuse is never begun.
    if (paths.size() > kInstanceMaxPaths)
        return fail("too many files");
    for (const std::string &p : paths)
        if (p.size() > kInstanceMaxPath || p.find('\0') != std::string::npos)
            return fail("a file name the channel cannot carry: " + p);
    // Taken before the write, so sending and waiting for the reply share one timeout_ms.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    if (!instance_writeall(fd, instance_encoderequest(paths), timeout_ms))
        return fail("the request could not be sent");
    std::string got;
    char buf[4096];
    for (;;) {
        size_t used = 0;
        std::string bad;
        // Decoding comes before waiting, and over everything received so far, as a reply may
        // arrive in pieces. With nothing received yet it answers incomplete.
        wire w = instance_decodereply(got.data(), got.size(), error, text, &used, &bad);
        if (w == wire::done)
            return true;
        if (w == wire::bad)
            return fail("a reply that cannot be read: " + bad);
        pollfd p = {fd, POLLIN, 0};
        int left = remaining_ms(deadline);
        if (left <= 0 || poll(&p, 1, left) <= 0)
            return fail("no reply in time");
        ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return fail("the connection closed before the reply");
        got.append(buf, static_cast<size_t>(n));
    }
}

std::string instance_encoderequest(const std::vector<std::string> &paths)
{
    std::string out(kRequestTag, 4);
    // Counts and lengths are narrowed to 32 bits unchecked here; instance_request tests the limits
    // first.
    put32(out, static_cast<uint32_t>(paths.size()));
    for (const std::string &p : paths) {
        put32(out, static_cast<uint32_t>(p.size()));
        out += p;
    }
    return out;
}

wire instance_decoderequest(const char *data, size_t size, std::vector<std::string> *paths,
                            size_t *used, std::string *why)
{
    auto bad = [why](const char *w) {
        if (why)
            *why = w;
        return wire::bad;
    };
    size_t at = 0;
    // Four bytes are enough to refuse a wrong tag; with fewer, more input is awaited.
    if (size < 8)
        return size >= 4 && std::memcmp(data, kRequestTag, 4) != 0 ? bad("not a request")
                                                                   : wire::incomplete;
    if (std::memcmp(data, kRequestTag, 4) != 0)
        return bad("not a request");
    uint32_t count = get32(data + 4);
    if (count > kInstanceMaxPaths)
        return bad("too many files");
    at = 8;
    std::vector<std::string> out;
    // The count comes from the peer, so it is held to the limit before memory is reserved for it.
    out.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // at never passes size, so the subtraction cannot wrap.
        if (size - at < 4)
            return wire::incomplete;
        uint32_t len = get32(data + at);
        if (len > kInstanceMaxPath)
            return bad("a file name too long");
        at += 4;
        if (size - at < len)
            return wire::incomplete;
        if (std::memchr(data + at, '\0', len))
            return bad("a file name holding a NUL byte");
        out.emplace_back(data + at, len);
        at += len;
    }
    // Outputs are written only once the whole request is read. One path "/a" takes 4 + 4 + 4 + 2
    // bytes, so used is 14.
    if (paths)
        *paths = std::move(out);
    if (used)
        *used = at;
    return wire::done;
}

std::string instance_encodereply(int32_t error, const std::string &text)
{
    // Cut to the decoder's limit, counted in bytes, so a long text arrives shortened instead of
    // being refused.
    std::string t = text.size() > kInstanceMaxText ? text.substr(0, kInstanceMaxText) : text;
    std::string out(kReplyTag, 4);
    // A negative number travels as its two's complement: -1701 becomes 0xFFFFF95B and the
    // decoder's cast restores it.
    put32(out, static_cast<uint32_t>(error));
    put32(out, static_cast<uint32_t>(t.size()));
    out += t;
    return out;
}

wire instance_decodereply(const char *data, size_t size, int32_t *error, std::string *text,
                          size_t *used, std::string *why)
{
    if (size >= 4 && std::memcmp(data, kReplyTag, 4) != 0) {
        if (why)
            *why = "not a reply";
        return wire::bad;
    }
    if (size < 12)
        return wire::incomplete;
    uint32_t len = get32(data + 8);
    if (len > kInstanceMaxText) {
        if (why)
            *why = "a text too long";
        return wire::bad;
    }
    // The 12 bytes are tag, number and length; the text "ok" makes a reply of 14.
    if (size - 12 < len)
        return wire::incomplete;
    if (error)
        *error = static_cast<int32_t>(get32(data + 4));
    if (text)
        text->assign(data + 12, len);
    if (used)
        *used = 12 + len;
    return wire::done;
}

} // namespace tyx::platform
