// The channel between runs of the application on one desktop: the first run
// listens on a Unix socket in the user's runtime folder; a later run hands
// the files of its command line over as an open-documents request and waits
// for the reply (an error number and text) instead of starting a second
// application. The folder is the user's own ($XDG_RUNTIME_DIR/tyxruntime,
// mode 0700), the socket 0600, and every peer's user is checked on both
// ends: nobody else can make the application open, and so run, a file.
//
// The request: "TYXO", a 32-bit count, then each path as a 32-bit length and
// its bytes; the reply: "TYXA", a 32-bit error number, a 32-bit length and the
// text. Numbers are little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tyx::platform {

// What a request or a reply holds at most.
constexpr size_t kInstanceMaxPaths = 100000;
constexpr size_t kInstanceMaxPath = 4095;
constexpr size_t kInstanceMaxText = 65536;

// The channel's folder, made when missing: true with its path; false (and
// why) without a runtime folder, or when the folder is not a folder of this
// user's with mode 0700 (it is never changed then).
bool instance_folder(std::string *folder, std::string *why);
// The socket in the folder.
std::string instance_socketpath(const std::string &folder);

// A listening socket: its descriptor, path and the file it made.
struct instance_listener {
    int fd = -1;
    std::string path;
    uint64_t dev = 0, ino = 0;
};
// Listens on the socket, 0600, non-blocking: true with the listener; false
// when another run listens there already (*running set) or the socket cannot
// be made. A socket left by a run that ended without removing it is
// replaced.
bool instance_listen(const std::string &socketpath, instance_listener *out, bool *running);
// Removes the socket when it is still the file the listener made (no later
// run replaced it), and closes the descriptor.
void instance_unlisten(instance_listener *listener);
// The next waiting connection whose peer is this user, non-blocking; a peer
// of another user is closed at once (and counted in *refused). -1 when none
// waits.
int instance_accept(int listenfd, int *refused);
// Whether the peer of a connected socket runs as this user.
bool instance_peer_is_own(int fd);

// A connection to a listening run whose peer is this user, or -1.
int instance_connect(const std::string &socketpath);
// Sends the paths on the connection and waits at most timeout_ms for the
// reply: true with its number and text; false (and why) when the channel
// failed.
bool instance_request(int fd, const std::vector<std::string> &paths, int timeout_ms, int32_t *error,
                      std::string *text, std::string *why);

// The wire forms. A reader answers done with what it read and the bytes it
// used, incomplete while more bytes are needed, bad (and why) for bytes no
// writer makes: a wrong tag, a count or length past the limits, a NUL byte
// in a path.
enum class wire { done, incomplete, bad };
std::string instance_encoderequest(const std::vector<std::string> &paths);
wire instance_decoderequest(const char *data, size_t size, std::vector<std::string> *paths,
                            size_t *used, std::string *why);
std::string instance_encodereply(int32_t error, const std::string &text);
wire instance_decodereply(const char *data, size_t size, int32_t *error, std::string *text,
                          size_t *used, std::string *why);

// Writes all the bytes on a connection, waiting at most timeout_ms: false
// when they could not be written.
bool instance_writeall(int fd, const std::string &bytes, int timeout_ms);

} // namespace tyx::platform
