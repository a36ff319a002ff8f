// The application's events of the desktop as this platform has them: the
// open-documents event is a request of another run of the application (or of
// the command line) holding the files to open as its direct object, a list of
// paths, and its reply carries parameters back: an error text and number.
// Parameters are keyed by four-character codes and hold a type code and
// bytes, as the handlers' parameter routines put them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// Error codes of the events: no direct object, a direct object that is no
// list, an item that is not a file.
enum { AE_ERR_NO_DIRECT = -1701, AE_ERR_NOT_LIST = -1700, AE_ERR_NOT_FILE = -1702 };

struct AEDesc {
    uint32_t type = 0;
    std::string bytes;
};

struct AppleEvent {
    uint32_t eventclass = 0; // 'aevt'
    uint32_t eventid = 0;    // 'odoc' open documents
    bool hasdirect = false;
    bool directislist = false;
    std::vector<std::string> direct; // the items of the direct object
    std::map<uint32_t, AEDesc> params;
};

// An open-documents event of the paths, and an empty reply.
AppleEvent appleevent_opendocuments(const std::vector<std::string> &paths);

// The items of the direct object: 0, or AE_ERR_NO_DIRECT or AE_ERR_NOT_LIST.
int16_t appleevent_getlist(const AppleEvent *event, std::vector<std::string> *items);
// A parameter put (replacing one of the keyword), and read: 0, or
// AE_ERR_NO_DIRECT for a parameter that is not there (or a null event).
int16_t appleevent_putparam(AppleEvent *event, uint32_t keyword, uint32_t type, const void *data,
                            size_t size);
int16_t appleevent_getparam(const AppleEvent *event, uint32_t keyword, AEDesc *out);

// The reply's error, as a handler put it: the number under 'errn' (a 16-bit
// integer, 0 when there is none) and the text under 'errs'.
int16_t appleevent_replyerror(const AppleEvent *reply, std::string *text);
