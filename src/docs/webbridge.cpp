// The web-view bridge: the application's end of the web-view program.
#include "docs/webbridge_internal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <juce_events/juce_events.h>

#include "docs/webpolicy_internal.h"
#include "docs/webtext.h"
#include "tyx/post.h"

extern char **environ;

namespace tyx::docs {

namespace {

// How long the program may take to end once its command channel closes
// before it is stopped outright.
constexpr int k_endwait_ms = 2000;

void close_fd(int &fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

} // namespace

std::string web_complete_address(const std::string &text)
{
    if (text.empty())
        return "about:blank";
    std::string url = text;
    // A name without a scheme is a site: asked for over https, never in the
    // clear, since a page reached over the network could be changed on its way.
    if (url.find(':') == std::string::npos) {
        url = "https://" + url;
        if (text.find('.') == std::string::npos)
            url += ".com";
    }
    return url;
}

std::string web_program_path()
{
    char buf[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0)
        return {};
    std::string exe(buf, static_cast<size_t>(n));
    size_t slash = exe.rfind('/');
    return slash == std::string::npos ? std::string() : exe.substr(0, slash) + "/tyxweb";
}

TyxWeb *TyxWeb::start(unsigned long hostwindow, void *context)
{
    std::string program = web_program_path();
    if (program.empty() || access(program.c_str(), X_OK) != 0)
        return nullptr;
    // Commands go over a socket, whose writes can refuse to raise SIGPIPE
    // when the program has gone; records come back over a pipe.
    int commands[2], records[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, commands) != 0)
        return nullptr;
    if (pipe2(records, O_CLOEXEC) != 0) {
        close(commands[0]);
        close(commands[1]);
        return nullptr;
    }
    // The program's ends become its descriptors 3 and 4: moved above both
    // first, so that neither is written over by the other's move.
    for (int *fd : {&commands[1], &records[1]}) {
        int moved = fcntl(*fd, F_DUPFD_CLOEXEC, 10);
        close(*fd);
        *fd = moved;
    }
    if (commands[1] < 0 || records[1] < 0) {
        for (int fd : {commands[0], commands[1], records[0], records[1]})
            if (fd >= 0)
                close(fd);
        return nullptr;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program's own output never mixes with the console's on standard
    // output; its diagnostics go to standard error.
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, commands[1], 3);
    posix_spawn_file_actions_adddup2(&actions, records[1], 4);
    std::string host = std::to_string(hostwindow);
    char *argv[] = {const_cast<char *>("tyxweb"), host.data(), const_cast<char *>("3"),
                    const_cast<char *>("4"), nullptr};
    pid_t pid = -1;
    int err = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(commands[1]);
    close(records[1]);
    if (err != 0) {
        close(commands[0]);
        close(records[0]);
        return nullptr;
    }
    auto *web = new TyxWeb;
    web->pid_ = pid;
    web->commands_ = commands[0];
    web->records_ = records[0];
    web->context_ = context;
    fcntl(web->commands_, F_SETFL, fcntl(web->commands_, F_GETFL) | O_NONBLOCK);
    fcntl(web->records_, F_SETFL, fcntl(web->records_, F_GETFL) | O_NONBLOCK);
    web->self_ = std::make_shared<TyxWeb *>(web);
    std::weak_ptr<TyxWeb *> self = web->self_;
    juce::LinuxEventLoop::registerFdCallback(web->records_, [self](int) {
        if (auto s = self.lock(); s && *s)
            (*s)->readable();
    });
    return web;
}

TyxWeb::~TyxWeb()
{
    freeing_ = true;
    *self_ = nullptr;
    stopReading(false);
    if (writing_)
        juce::LinuxEventLoop::unregisterFdCallback(commands_);
    // The program ends when its command channel closes; one that does not
    // is stopped.
    close_fd(commands_);
    if (pid_ > 0) {
        int waited = 0;
        while (waitpid(pid_, nullptr, WNOHANG) == 0) {
            if (waited >= k_endwait_ms) {
                kill(pid_, SIGKILL);
                waitpid(pid_, nullptr, 0);
                break;
            }
            poll(nullptr, 0, 10);
            waited += 10;
        }
    }
}

void TyxWeb::stopReading(bool report)
{
    if (records_ < 0)
        return;
    juce::LinuxEventLoop::unregisterFdCallback(records_);
    close_fd(records_);
    if (report && !freeing_)
        error("jweb: the web view has stopped");
}

void TyxWeb::send(web_command &c)
{
    if (commands_ < 0 || freeing_)
        return;
    outgoing_ += c.bytes();
    flush();
}

void TyxWeb::flush()
{
    while (!outgoing_.empty()) {
        ssize_t n = ::send(commands_, outgoing_.data(), outgoing_.size(), MSG_NOSIGNAL);
        if (n > 0) {
            outgoing_.erase(0, static_cast<size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            // The rest goes when the program has read what it was sent.
            if (!writing_) {
                writing_ = true;
                std::weak_ptr<TyxWeb *> self = self_;
                juce::LinuxEventLoop::registerFdCallback(
                    commands_,
                    [self](int) {
                        if (auto s = self.lock(); s && *s)
                            (*s)->flush();
                    },
                    POLLOUT);
            }
            return;
        }
        // The program has gone: nothing it is sent reaches it.
        outgoing_.clear();
        break;
    }
    if (writing_) {
        writing_ = false;
        juce::LinuxEventLoop::unregisterFdCallback(commands_);
    }
}

void TyxWeb::readable()
{
    std::shared_ptr<TyxWeb *> self = self_;
    char chunk[65536];
    for (;;) {
        ssize_t n = read(records_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            stopReading(true);
            return;
        }
        reader_.feed(chunk, static_cast<size_t>(n));
        std::vector<std::string> problems;
        std::vector<web_record> got = reader_.take(problems);
        for (const std::string &p : problems)
            error("jweb: the web view sent %s", p.c_str());
        for (const web_record &r : got) {
            handle(r);
            // A page message may have closed the view that holds this bridge.
            if (!*self)
                return;
        }
        if (reader_.broken()) {
            stopReading(false);
            return;
        }
    }
}

void TyxWeb::handle(const web_record &r)
{
    if (freeing_)
        return;
    if (r.kind == TYXWEB_REC_FOUND) {
        if (found_)
            found_(foundcontext_, r.numbers[0], r.numbers[1]);
        return;
    }
    if (!context_)
        return;
    switch (r.kind) {
    case TYXWEB_REC_TITLE:
        if (title_)
            title_(context_, r.texts[0].c_str());
        break;
    case TYXWEB_REC_HISTORY:
        if (history_)
            history_(context_, r.texts[0].c_str());
        break;
    case TYXWEB_REC_ERROR:
        if (error_)
            error_(context_, r.texts[0].c_str());
        break;
    case TYXWEB_REC_RESOURCE:
        if (resource_)
            resource_(context_, r.numbers[0], r.numbers[1], r.numbers[2]);
        break;
    case TYXWEB_REC_LINK:
        if (url_)
            url_(context_, r.numbers[0] ? 1 : 0, r.texts[0].c_str(), r.texts[1].c_str());
        break;
    default:
        break;
    }
}

void TyxWeb::connectURL(const std::string &text)
{
    if (freeing_)
        return;
    int flag = 0;
    if (const char *rest = webtext_page_scheme(text.c_str(), &flag)) {
        // Never loaded: the text goes to the box as it stands.
        if (url_ && context_)
            url_(context_, flag, rest, nullptr);
        return;
    }
    std::string address = web_complete_address(text);
    web_command c(TYXWEB_CMD_LOAD);
    c.text(address);
    // A file page reads no other file, unless it is a documentation page:
    // its pages are XML shown through the stylesheets beside them.
    c.text(documentation_folder(address, trusted_folders()));
    send(c);
}

void TyxWeb::setScrollbars(bool on)
{
    web_command c(TYXWEB_CMD_SCROLLBARS);
    c.number(on ? 1 : 0);
    send(c);
}

void TyxWeb::reload()
{
    web_command c(TYXWEB_CMD_RELOAD);
    send(c);
}

void TyxWeb::back()
{
    web_command c(TYXWEB_CMD_BACK);
    send(c);
}

void TyxWeb::forward()
{
    web_command c(TYXWEB_CMD_FORWARD);
    send(c);
}

void TyxWeb::search(const std::string &text, bool forward, bool isnew)
{
    web_command c(TYXWEB_CMD_FIND);
    c.text(text).number(forward ? 1 : 0).number(isnew ? 1 : 0);
    send(c);
}

void TyxWeb::copySelected()
{
    web_command c(TYXWEB_CMD_COPY);
    send(c);
}

void TyxWeb::print()
{
    web_command c(TYXWEB_CMD_PRINT);
    send(c);
}

TyxWeb *NewTyxWebInstance(unsigned long hostwindow, void *context)
{
    return TyxWeb::start(hostwindow, context);
}

void FreeTyxWebInstance(TyxWeb *web) { delete web; }

void SetScrollbars(TyxWeb *web, long flag)
{
    if (web)
        web->setScrollbars(flag != 0);
}

void LoadURL(TyxWeb *web, const char *url)
{
    if (web)
        web->connectURL(url ? url : "");
}

void Reload(TyxWeb *web)
{
    if (web)
        web->reload();
}

void Back(TyxWeb *web)
{
    if (web)
        web->back();
}

void Forward(TyxWeb *web)
{
    if (web)
        web->forward();
}

void SearchForward(TyxWeb *web, const char *text, long isnew)
{
    if (web && text)
        web->search(text, true, isnew != 0);
}

void SearchBackward(TyxWeb *web, const char *text, long isnew)
{
    if (web && text)
        web->search(text, false, isnew != 0);
}

void CopySelected(TyxWeb *web)
{
    if (web)
        web->copySelected();
}

void Print(TyxWeb *web)
{
    if (web)
        web->print();
}

} // namespace tyx::docs
