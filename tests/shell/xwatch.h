// A test's own connection to its X server, to see what the application asks
// of a window manager: the client messages sent to the root window (the
// requests of the window-manager conventions), and a window's properties.
// A bare server has no window manager, so the requests stay requests.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace xwatch {

struct Message {
    unsigned long window;
    std::string type;               // the message type's atom name
    long data[5];                   // as sent
    std::vector<std::string> names; // data[1] and data[2] as atom names ("" for none)
};

class Watch {
public:
    explicit Watch(const std::string &display);
    ~Watch();
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;
    bool ok() const;
    // Interns the atoms on the server (a bare server lacks those a window
    // manager would make, and the toolkit asks only for existing ones).
    void intern(const std::vector<std::string> &names);
    // The client messages sent to the root window since the last call.
    std::vector<Message> messages();
    // The atoms of a property of type ATOM, as names.
    std::vector<std::string> atoms(unsigned long window, const std::string &property);
    // The window of a property of type WINDOW, 0 when it has none.
    unsigned long window(unsigned long window, const std::string &property);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace xwatch
