// Which pages may send which messages to the options object.
#include "docs/webpolicy_internal.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <sys/stat.h>

#include "docs/webtext.h"
#include "files/paths/path_internal.h"
#include "tyx/atoms.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace tyx::docs {

namespace {

// The documentation's own commands: pages that open other pages, help
// patchers and the browser. Nothing here writes a file, changes a setting or
// loads code.
const char *const k_doc_commands[] = {"openfilefront", "showdoc",   "opendoc",      "docintro",
                                      "docnew",        "shortcuts", "keycommands",  "tyxindex",
                                      "vroindex",      "kroindex",  "launchbrowser"};

// Resolves symbolic links and ".." into one absolute path. realpath needs the path to exist, so a
// missing file or folder gives the empty string, which the callers take as no match.
std::string real_path(const std::string &posix)
{
    char buf[PATH_MAX];
    return realpath(posix.c_str(), buf) ? std::string(buf) : std::string();
}

bool starts_with_nocase(const char *text, const char *prefix)
{
    return strncasecmp(text, prefix, std::strlen(prefix)) == 0;
}

// Whether the real path lies inside the folder (itself a real path).
bool inside(const std::string &path, const std::string &folder)
{
    if (folder.empty() || path.size() <= folder.size())
        return false;
    // The root needs its own case: the test below looks for a "/" just after the folder's length,
    // and in "/etc" the character at index 1 is "e".
    if (folder == "/")
        return true;
    // The slash check keeps out siblings that share a prefix: for the folder "/a/docs",
    // "/a/docs2/x" has "2" at index 7 and fails. The size check above keeps that index in range.
    return path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

} // namespace

// Folders that don't resolve are left out, so the list can be empty, and then no page counts as
// documentation.
std::vector<std::string> trusted_folders()
{
    std::vector<std::string> out;
    int16_t docs = 0;
    std::string posix;
    if (path_sysnameinpath("docs", &docs) == 0 && tyx::files::child_posix(docs, "", posix))
        if (std::string r = real_path(posix); !r.empty())
            out.push_back(r);
    std::string temp = tyx::files::tempfolder_posix();
    if (!temp.empty())
        if (std::string r = real_path(temp + "/tyx/docwindow/search/results"); !r.empty())
            out.push_back(r);
    return out;
}

std::string file_address_path(const std::string &address)
{
    if (!starts_with_nocase(address.c_str(), "file://"))
        return {};
    std::string rest = address.substr(7);
    size_t slash = rest.find('/');
    if (slash == std::string::npos)
        return {};
    std::string host = rest.substr(0, slash);
    if (!host.empty() && strcasecmp(host.c_str(), "localhost") != 0)
        return {};
    std::string path = rest.substr(slash);
    // Cut before unescaping, so that an escaped "?" or "#" stays part of the file name.
    path = path.substr(0, path.find_first_of("?#"));
    int zero = 0;
    std::string decoded = webtext_unescaped(path, nullptr, &zero);
    if (zero)
        return {};
    // Resolved before any folder comparison, so a link is judged by where it leads, not by where
    // it lies.
    std::string r = real_path(decoded);
    struct stat st;
    if (r.empty() || stat(r.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    return r;
}

// Gives the first folder that holds the file. An address with no usable file yields an empty path,
// which inside() rejects by its length.
std::string documentation_folder(const std::string &address,
                                 const std::vector<std::string> &folders)
{
    std::string file = file_address_path(address);
    for (const std::string &f : folders)
        if (inside(file, f))
            return f;
    return {};
}

bool documentation_page(const std::string &address, const std::vector<std::string> &folders)
{
    return !documentation_folder(address, folders).empty();
}

// An empty result means the message may go; otherwise it is the reason for refusal.
std::string tyx_refusal(const std::string &origin, symbol *selector, t_atom_long argc,
                        const atom *argv, const std::vector<std::string> &folders)
{
    if (!documentation_page(origin, folders))
        return "only documentation pages may send messages to tyx";
    const char *name = selector ? selector->s_name : "";
    bool known = false;
    for (const char *c : k_doc_commands)
        known = known || std::strcmp(name, c) == 0;
    if (!known)
        return std::string("\"") + name + "\" is not a documentation command";
    if (std::strcmp(name, "launchbrowser") == 0) {
        // A missing or non-symbol argument becomes "", which matches neither prefix and is
        // refused.
        const char *url =
            argc > 0 && argv && atom_gettype(argv) == A_SYM ? atom_getsym(argv)->s_name : "";
        if (!starts_with_nocase(url, "http://") && !starts_with_nocase(url, "https://"))
            return "launchbrowser opens only http and https addresses";
    }
    return {};
}

} // namespace tyx::docs
