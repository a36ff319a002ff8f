// The test's own X connection (see xwatch.h), through the toolkit's loaded
// X library.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "xwatch.h"

namespace xwatch {

// Opens a connection of its own to the display and reads back what reached the server. The
// constructor selects substructure events on the root window, so client messages sent there queue
// on this connection until messages() drains them. atoms() and window() read properties directly
// and leave that queue alone. If the library or display fails to open, d stays null; check ok()
// before calling anything else.
struct Watch::Impl {
    ::Display *d = nullptr;
    ::Window root = 0;
};

namespace {
juce::X11Symbols *x() { return juce::X11Symbols::getInstance(); }
std::string name_of(::Display *d, long atom)
{
    // Atom 0 is None; asking the server for its name would raise a BadAtom error.
    if (atom == 0)
        return "";
    char *n = x()->xGetAtomName(d, static_cast<Atom>(atom));
    std::string s = n ? n : "";
    if (n)
        x()->xFree(n);
    return s;
}
} // namespace

Watch::Watch(const std::string &display) : impl_(std::make_unique<Impl>())
{
    if (!x()->loadAllSymbols())
        return;
    impl_->d = x()->xOpenDisplay(display.c_str());
    if (!impl_->d)
        return;
    impl_->root = x()->xRootWindow(impl_->d, x()->xDefaultScreen(impl_->d));
    x()->xSelectInput(impl_->d, impl_->root, SubstructureNotifyMask);
    // Waits until the server has the event selection, so a message sent right after construction
    // isn't missed.
    x()->xSync(impl_->d, False);
}

Watch::~Watch()
{
    if (impl_->d)
        x()->xCloseDisplay(impl_->d);
}

bool Watch::ok() const { return impl_->d != nullptr; }

void Watch::intern(const std::vector<std::string> &names)
{
    for (const auto &n : names)
        x()->xInternAtom(impl_->d, n.c_str(), False);
    x()->xSync(impl_->d, False);
}

std::vector<Message> Watch::messages()
{
    std::vector<Message> out;
    // Brings in events the server has already sent; False keeps them queued, where True would
    // discard them.
    x()->xSync(impl_->d, False);
    while (x()->xPending(impl_->d) > 0) {
        XEvent ev;
        x()->xNextEvent(impl_->d, &ev);
        // The same mask also delivers create, map and configure events of child windows.
        if (ev.type != ClientMessage)
            continue;
        Message m{};
        m.window = ev.xclient.window;
        m.type = name_of(impl_->d, static_cast<long>(ev.xclient.message_type));
        for (int i = 0; i < 5; i++)
            m.data[i] = ev.xclient.data.l[i];
        // One request can change two states, as when maximizing both ways; an unused second slot
        // is 0 and becomes "".
        if (m.type == "_NET_WM_STATE")
            m.names = {name_of(impl_->d, m.data[1]), name_of(impl_->d, m.data[2])};
        out.push_back(m);
    }
    return out;
}

std::vector<std::string> Watch::atoms(unsigned long window, const std::string &property)
{
    std::vector<std::string> out;
    Atom p = x()->xInternAtom(impl_->d, property.c_str(), False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, left = 0;
    unsigned char *data = nullptr;
    // Reads at most 64 atoms. Format 32 data arrives as an array of C longs, hence the Atom cast;
    // a property of another type gives n = 0.
    if (x()->xGetWindowProperty(impl_->d, window, p, 0, 64, False, XA_ATOM, &type, &format, &n,
                                &left, &data) == Success &&
        data && format == 32)
        for (unsigned long i = 0; i < n; i++)
            out.push_back(name_of(impl_->d, static_cast<long>(reinterpret_cast<Atom *>(data)[i])));
    if (data)
        x()->xFree(data);
    return out;
}

unsigned long Watch::window(unsigned long window, const std::string &property)
{
    Atom p = x()->xInternAtom(impl_->d, property.c_str(), False);
    Atom type = 0;
    int format = 0;
    unsigned long n = 0, left = 0, w = 0;
    unsigned char *data = nullptr;
    if (x()->xGetWindowProperty(impl_->d, window, p, 0, 1, False, XA_WINDOW, &type, &format, &n,
                                &left, &data) == Success &&
        data && format == 32 && n == 1)
        w = reinterpret_cast<::Window *>(data)[0];
    if (data)
        x()->xFree(data);
    return w;
}

} // namespace xwatch
