// Single-application mode: an application bundle that carries its own
// collective, named after the application (Foo.app holds Contents/Foo.tyf),
// opens and loads it at start-up.
#include "app/sysinfo_internal.h"

#include <sys/stat.h>

#include <cstring>

#include "files/fileops/fileformat_internal.h"
#include "files/paths/path_internal.h"
#include "platform/putback.h"
#include "tyx/collective.h"
#include "tyx/fileformat.h"
#include "tyx/symbols.h"

namespace {

// The mode and the bundle's collective, kept once opened; put back at
// shut-down.
struct single_state {
    bool single = false;
    t_xpcoll *collective = nullptr;
};
single_state s_single;

std::string first_suffix(t_fourcc type)
{
    symbol *suffixes[16] = {};
    int16_t n = 0;
    fileformat_typetosuffix(type, suffixes, &n);
    return n > 0 && suffixes[0] ? suffixes[0]->s_name : "";
}

} // namespace

std::string single_collectivename(const std::string &appfilename)
{
    char base[512];
    std::strncpy(base, appfilename.c_str(), sizeof base - 1);
    base[sizeof base - 1] = 0;
    t_fourcc appl = TYX_TYPE_APPL;
    fileformat_stripsuffix(base, &appl, 1);
    return std::string(base) + first_suffix(TYX_TYPE_COLLECTIVE);
}

bool single_checkin(const std::string &contents, const std::string &appfilename)
{
    if (contents.empty() || appfilename.empty())
        return false;
    std::string name = single_collectivename(appfilename);
    // A name that would leave the folder names nothing in it.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        return false;
    struct stat st;
    return stat((contents + "/" + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool single_mode() { return s_single.single; }

void single_setmode(bool on) { s_single.single = on; }

void single_putback() { tyx::putback(s_single); }

extern "C" {

t_atom_long single_check(void)
{
    return single_checkin(tyx::files::specialfolders_get().contents, sysinfo_current().filename)
               ? 1
               : 0;
}

void single_open(void)
{
    if (s_single.collective || !single_check())
        return;
    std::string name = single_collectivename(sysinfo_current().filename);
    s_single.collective =
        xpcoll_open(name.c_str(), path_contentspath(), TYX_TYPE_COLLECTIVE, 0, 0, nullptr);
}

void single_checkappforfiles(void)
{
    if (s_single.collective && single_check())
        xpcoll_load(s_single.collective, 0, nullptr);
}

} // extern "C"
