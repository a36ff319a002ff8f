// The open-documents event and its reply parameters.
#include "platform/appleevent.h"

#include <cstring>

namespace {

// Builds the open-documents event and keeps parameters in an event's map under packed
// four-character keys. A handler answers by putting parameters on the reply event, and the sender
// reads the error back through the same lookup that serves any other keyword.
constexpr uint32_t four(char a, char b, char c, char d)
{
    // Going through unsigned char keeps a character above 127 from sign-extending over the bytes
    // beside it; 'errn' packs to 0x6572726E.
    return static_cast<uint32_t>(static_cast<unsigned char>(a)) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(b)) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(c)) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(d));
}

} // namespace

AppleEvent appleevent_opendocuments(const std::vector<std::string> &paths)
{
    AppleEvent e;
    e.eventclass = four('a', 'e', 'v', 't');
    e.eventid = four('o', 'd', 'o', 'c');
    e.hasdirect = true;
    e.directislist = true;
    e.direct = paths;
    return e;
}

int16_t appleevent_getlist(const AppleEvent *event, std::vector<std::string> *items)
{
    if (!event || !event->hasdirect)
        return AE_ERR_NO_DIRECT;
    if (!event->directislist)
        return AE_ERR_NOT_LIST;
    if (items)
        *items = event->direct;
    return 0;
}

int16_t appleevent_putparam(AppleEvent *event, uint32_t keyword, uint32_t type, const void *data,
                            size_t size)
{
    if (!event)
        return AE_ERR_NO_DIRECT;
    AEDesc d;
    d.type = type;
    // Null data or a zero size still stores the parameter, with its type and no bytes.
    if (data && size)
        d.bytes.assign(static_cast<const char *>(data), size);
    event->params[keyword] = d;
    return 0;
}

int16_t appleevent_getparam(const AppleEvent *event, uint32_t keyword, AEDesc *out)
{
    if (!event)
        return AE_ERR_NO_DIRECT;
    auto it = event->params.find(keyword);
    if (it == event->params.end())
        return AE_ERR_NO_DIRECT;
    if (out)
        *out = it->second;
    return 0;
}

int16_t appleevent_replyerror(const AppleEvent *reply, std::string *text)
{
    AEDesc d;
    if (text) {
        text->clear();
        if (appleevent_getparam(reply, four('e', 'r', 'r', 's'), &d) == 0)
            *text = d.bytes;
    }
    int16_t n = 0;
    // The type code is not looked at: two bytes in the machine's own order make the number, and
    // any other size counts as no number, so 0.
    if (appleevent_getparam(reply, four('e', 'r', 'r', 'n'), &d) == 0 && d.bytes.size() == 2)
        std::memcpy(&n, d.bytes.data(), 2);
    return n;
}
