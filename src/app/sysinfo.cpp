// The application's names, the system version and the version word, read
// once at start-up from the bundle the program runs in:
//   <folder>/TyxRuntime.app/Contents/Info.plist
#include "app/sysinfo_internal.h"

#include <sys/utsname.h>
#include <utf8proc.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "app/infoplist.h"
#include "kernel/objects/version_internal.h"
#include "platform/appbundle.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Start-up reads the bundle's names and versions into s_current and the system release into
// s_sysversion, and the accessors and later steps work from those. sysinfo_acquire has to come
// first, since sysinfo_getappname and get_tyxversion read nothing from disk themselves.
// sysinfo_readbundle touches no shared state; sysinfo_copyappname stores its result.
sysinfo_bundle s_current;
int32_t s_sysversion = 0;
std::once_flag s_acquired;
char s_appname[256]; // the thing of "__#appname#__"

std::string nfc(const std::string &s)
{
    utf8proc_uint8_t *out = utf8proc_NFC(reinterpret_cast<const utf8proc_uint8_t *>(s.c_str()));
    if (!out)
        return s; // not UTF-8: kept as it is
    // utf8proc allocates its result with malloc, so it is copied and then released with free.
    std::string r(reinterpret_cast<char *>(out));
    std::free(out);
    return r;
}

std::string lastname(const std::string &path)
{
    // Trailing slashes are skipped first: "/Apps/Foo.app/" gives "Foo.app", "Foo" gives itself,
    // and "/" or an empty path gives "".
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return "";
    size_t start = path.find_last_of('/', end);
    return path.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

std::string parent(const std::string &path)
{
    size_t end = path.find_last_not_of('/');
    if (end == std::string::npos)
        return "";
    size_t slash = path.find_last_of('/', end);
    // "/Apps/Foo.app/Contents" gives "/Apps/Foo.app". A slash at position 0 is kept, so "/Foo"
    // gives "/", while a bare "Foo" has no parent and gives "".
    return slash == std::string::npos ? "" : path.substr(0, slash == 0 ? 1 : slash);
}

// A text of at most 255 bytes, as the platform's text buffers hold.
std::string cut(const std::string &s, size_t limit)
{
    // The limit counts a terminator and is in bytes: 512 keeps at most 511.
    return s.size() < limit ? s : s.substr(0, limit - 1);
}

int32_t read_systemversion()
{
    struct utsname u;
    if (uname(&u) != 0)
        return 0;
    int major = 0, minor = 0, patch = 0;
    std::sscanf(u.release, "%d.%d.%d", &major, &minor, &patch);
    // Minor and patch get four bits each, so larger values stop at 15 instead of spilling into the
    // next field. "23.4.0" gives 23 * 256 + 4 * 16 + 0 = 5952; parts missing from the release stay
    // 0.
    auto limit = [](int v) { return v < 0 ? 0 : v > 15 ? 15 : v; };
    return major * 256 + limit(minor) * 16 + limit(patch);
}

} // namespace

sysinfo_bundle sysinfo_readbundle(const std::string &contents, const std::string &executable)
{
    sysinfo_bundle b;
    b.appname = "Tyx/VRO";
    if (contents.empty()) {
        b.filename = cut(nfc(lastname(executable)), 512);
        return b;
    }
    b.filename = cut(nfc(lastname(parent(contents))), 512);
    infoplist_strings keys;
    std::string why;
    if (infoplist_readfile(contents + "/Info.plist", keys, why)) {
        b.hasdictionary = true;
        auto exe = keys.find("CFBundleExecutable");
        // A missing or empty name leaves the default set above.
        if (exe != keys.end() && !exe->second.empty())
            b.appname = cut(nfc(exe->second), 256);
        auto v = keys.find("CFBundleVersion");
        if (v != keys.end())
            b.version = cut(v->second, 256);
        auto sv = keys.find("CFBundleShortVersionString");
        if (sv != keys.end())
            b.shortversion = cut(sv->second, 256);
    } else if (!why.empty()) {
        b.error.append("Info.plist: ").append(why);
    }
    return b;
}

int16_t sysinfo_versionword(const std::string &version, bool single)
{
    if (version.empty())
        return 1120;
    int major = 0, minor = 0, patch = 0, build = 0;
    // A space in the format matches any run of blanks, even none, so "5.1.9" and "5 . 1 . 9" read
    // alike: 1280 + 16 + 9 = 1305, or 17689 in single mode. The build number does not enter the
    // word.
    std::sscanf(version.c_str(), "%d . %d . %d b %d", &major, &minor, &patch, &build);
    if (patch >= 10)
        patch = 0;
    int word = major * 256 + minor * 16 + patch + (single ? 0x4000 : 0);
    return static_cast<int16_t>(static_cast<uint16_t>(word));
}

const sysinfo_bundle &sysinfo_current() { return s_current; }

int32_t sysinfo_systemversion() { return s_sysversion; }

extern "C" {

void sysinfo_copyappname(void)
{
    s_current = sysinfo_readbundle(platform_app_contents(), platform_executable_path());
}

void sysinfo_acquire(void)
{
    // Later calls do nothing, so a second start in the same process keeps the values already read.
    std::call_once(s_acquired, [] {
        s_sysversion = read_systemversion();
        sysinfo_copyappname();
    });
}

void sysinfo_getappname(void)
{
    std::snprintf(s_appname, sizeof s_appname, "%s", s_current.appname.c_str());
    // The symbol holds the address of the static buffer, so names read again by
    // sysinfo_copyappname appear there only after this step runs again.
    gensym("__#appname#__")->s_thing = reinterpret_cast<object *>(s_appname);
    // Reported here: the console takes posts from this step on.
    if (!s_current.error.empty())
        error("%s", s_current.error.c_str());
}

void sysinfo_shutdown(void) {}

// The mode is asked at this moment, so it must be set before this step for the word to carry it.
void get_tyxversion(void) { tyxversion_set(sysinfo_versionword(s_current.version, single_mode())); }

} // extern "C"
