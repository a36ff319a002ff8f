// The event handlers' parameter routines over the application's own events.
#include "shell/services/sysiac_internal.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/putback.h"

namespace {

constexpr uint32_t kErrorString = 0x65727273; // 'errs'
constexpr uint32_t kErrorNumber = 0x6572726e; // 'errn'
constexpr uint32_t kTypeText = 0x54455854;    // 'TEXT'
constexpr uint32_t kTypeShort = 0x73686f72;   // 'shor'

// The event being handled: the routines below write into `current`.
struct sysiac_record {
    const AppleEvent *event = nullptr;
    AppleEvent *reply = nullptr;
    AppleEvent *current = nullptr;
    t_atom_long refcon = 0;
};
sysiac_record s_iac;

// A path as a file reference: an absolute path to something that exists.
int16_t read_ref(const std::string &path, t_fsref *ref)
{
    if (path.empty() || path[0] != '/' || path.size() >= sizeof ref->path)
        return AE_ERR_NOT_FILE;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved))
        return static_cast<int16_t>(-errno);
    if (std::strlen(resolved) >= sizeof ref->path)
        return AE_ERR_NOT_FILE;
    std::memset(ref->path, 0, sizeof ref->path);
    std::strcpy(ref->path, resolved);
    return 0;
}

} // namespace

int16_t sysiac_iterate(const AppleEvent *event, AppleEvent *reply, t_atom_long refcon,
                       bool (*fn)(t_fsref *ref))
{
    s_iac.event = event;
    s_iac.reply = reply;
    s_iac.current = const_cast<AppleEvent *>(event);
    s_iac.refcon = refcon;
    std::vector<std::string> items;
    if (int16_t err = appleevent_getlist(event, &items))
        return err;
    for (const std::string &item : items) {
        t_fsref ref;
        if (int16_t err = read_ref(item, &ref))
            return err;
        if (fn && !fn(&ref))
            return -1;
    }
    return 0;
}

bool sysiac_returnerror(int16_t error, const unsigned char *text)
{
    AppleEvent *was = s_iac.current;
    s_iac.current = s_iac.reply;
    bool ok =
        sysiac_pushstringparam(text, kErrorString) && sysiac_pushshortparam(error, kErrorNumber);
    s_iac.current = was;
    return ok;
}

bool sysiac_pushstringparam(const unsigned char *text, uint32_t keyword)
{
    t_handle h = nullptr;
    if (!sysiac_stringtotext(text, &h))
        return false;
    return sysiac_pushtextparam(h, keyword);
}

bool sysiac_pushtextparam(t_handle text, uint32_t keyword)
{
    if (!text)
        return false;
    t_atom_long n = sysmem_handlesize(text);
    bool ok = appleevent_putparam(s_iac.current, keyword, kTypeText, *text,
                                  static_cast<size_t>(n > 0 ? n : 0)) == 0;
    sysmem_freehandle(text);
    return ok;
}

bool sysiac_pushshortparam(int16_t value, uint32_t keyword)
{
    return appleevent_putparam(s_iac.current, keyword, kTypeShort, &value, sizeof value) == 0;
}

bool sysiac_stringtotext(const unsigned char *text, t_handle *out)
{
    if (!out)
        return false;
    *out = nullptr;
    t_atom_long n = text ? text[0] : 0;
    t_handle h = sysmem_newhandle(n);
    if (!h)
        return false;
    if (n)
        std::memcpy(*h, text + 1, static_cast<size_t>(n));
    *out = h;
    return true;
}

namespace tyx::shell {

t_atom_long sysiac_refcon() { return s_iac.refcon; }

void sysiac_putback() { tyx::putback(s_iac); }

} // namespace tyx::shell
