// The runs of one desktop: the hand-over of a later run's file and the
// listening first run, whose requests are read on the message loop.
#include "app/instance.h"

#include <juce_events/juce_events.h>

#include <sys/socket.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <map>

#include "app/application.h"
#include "app/commandline.h"
#include "files/loading/loader_internal.h"
#include "platform/appleevent.h"
#include "platform/instancechannel.h"
#include "shell/services/sysiac_internal.h"
#include "tyx/path.h"

using namespace tyx::platform;

namespace {

// A later run waits this long for the first to answer (the first may still
// be starting).
constexpr int kAnswerMs = 60000;
constexpr int kReplyMs = 5000;
constexpr size_t kMostConnections = 16;

struct instance_record {
    instance_listener listener;
    bool serving = false;
    struct connection {
        std::string bytes; // read so far
        bool watched = true;
    };
    std::map<int, connection> connections;
};
instance_record s_instance;

// Each file of the event as if dropped on the application: a file the
// loader cannot take puts its error into the reply and ends the walk.
bool open_one(t_fsref *ref)
{
    int16_t path = 0;
    char name[TYX_PATH_CHARS] = {};
    if (pathname_fromfsref(&path, name, ref) != 0)
        return false;
    if (dropload(name, path))
        return true;
    char text[256];
    int n = std::snprintf(text + 1, sizeof text - 1, "%s: error opening file", name);
    text[0] = static_cast<char>(n < 0 ? 0 : n > 254 ? 254 : n);
    sysiac_returnerror(-1, reinterpret_cast<unsigned char *>(text));
    return false;
}

void unwatch(int fd)
{
    auto it = s_instance.connections.find(fd);
    if (it != s_instance.connections.end() && it->second.watched) {
        juce::LinuxEventLoop::unregisterFdCallback(fd);
        it->second.watched = false;
    }
}

void drop(int fd)
{
    unwatch(fd);
    s_instance.connections.erase(fd);
    close(fd);
}

void answer(int fd, int error, const std::string &text)
{
    instance_writeall(fd, instance_encodereply(error, text), kReplyMs);
    drop(fd);
}

void readable(int fd)
{
    auto it = s_instance.connections.find(fd);
    if (it == s_instance.connections.end())
        return;
    char buf[65536];
    for (;;) {
        ssize_t n = recv(fd, buf, sizeof buf, MSG_DONTWAIT);
        if (n > 0) {
            it->second.bytes.append(buf, static_cast<size_t>(n));
            if (n < static_cast<ssize_t>(sizeof buf))
                break;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        drop(fd); // closed before a whole request came
        return;
    }
    std::vector<std::string> paths;
    std::string why;
    const std::string &bytes = it->second.bytes;
    switch (instance_decoderequest(bytes.data(), bytes.size(), &paths, nullptr, &why)) {
    case wire::incomplete:
        return;
    case wire::bad:
        answer(fd, -1, "the request could not be read: " + why);
        return;
    case wire::done:
        break;
    }
    // The files open as one event, from the main loop like any other.
    unwatch(fd);
    std::string text;
    int error = instance_open(paths, &text);
    answer(fd, error, text);
}

void acceptable(int listenfd)
{
    int refused = 0;
    for (int fd; (fd = instance_accept(listenfd, &refused)) >= 0;) {
        if (s_instance.connections.size() >= kMostConnections) {
            close(fd);
            continue;
        }
        s_instance.connections[fd];
        juce::LinuxEventLoop::registerFdCallback(fd, [](int f) { readable(f); });
    }
}

} // namespace

int instance_open(const std::vector<std::string> &paths, std::string *text)
{
    AppleEvent event = appleevent_opendocuments(paths);
    AppleEvent reply;
    int16_t err = 0;
    app_recovered([&] { err = sysiac_iterate(&event, &reply, 0, open_one); });
    std::string said;
    int16_t number = appleevent_replyerror(&reply, &said);
    if (err && !number)
        number = err;
    if (number && said.empty()) {
        // A path that names no file: the first such, as the command line
        // would report it.
        for (const std::string &p : paths) {
            char resolved[PATH_MAX];
            if (!realpath(p.c_str(), resolved)) {
                said = "can't load patcher: error " + std::to_string(errno) + " opening " + p;
                break;
            }
        }
    }
    if (text)
        *text = said;
    return number;
}

bool instance_handover(const std::string &commandline, int *status)
{
    std::string folder;
    if (!instance_folder(&folder, nullptr))
        return false;
    const std::string socketpath = instance_socketpath(folder);
    bool running = false;
    if (instance_listen(socketpath, &s_instance.listener, &running))
        return false;
    if (!running)
        return false; // neither listening nor handing over: this run stays alone
    int fd = instance_connect(socketpath);
    if (fd < 0) {
        // The run that answered has just ended: this one takes its place.
        instance_listen(socketpath, &s_instance.listener, &running);
        return false;
    }
    std::vector<std::string> paths;
    std::string path = commandline_absolute(commandline);
    if (!path.empty())
        paths.push_back(path);
    int32_t error = 0;
    std::string text, why;
    bool ok = instance_request(fd, paths, kAnswerMs, &error, &text, &why);
    close(fd);
    if (!ok) {
        std::fprintf(stderr, "TyxRuntime: the running TyxRuntime did not answer: %s\n",
                     why.c_str());
        *status = 1;
        return true;
    }
    if (error) {
        std::fprintf(stderr, "%s\n",
                     text.empty() ? ("error " + std::to_string(error)).c_str() : text.c_str());
        *status = 1;
    } else {
        *status = 0;
    }
    return true;
}

void instance_serve()
{
    if (s_instance.listener.fd < 0 || s_instance.serving)
        return;
    s_instance.serving = true;
    juce::LinuxEventLoop::registerFdCallback(s_instance.listener.fd, [](int f) { acceptable(f); });
}

void instance_close()
{
    std::vector<int> open;
    for (auto &c : s_instance.connections)
        open.push_back(c.first);
    for (int fd : open)
        drop(fd);
    if (s_instance.serving)
        juce::LinuxEventLoop::unregisterFdCallback(s_instance.listener.fd);
    instance_unlisten(&s_instance.listener);
    s_instance.serving = false;
}
