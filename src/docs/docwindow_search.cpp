// A search typed into the documentation window: the documentation database
// asked for the pages whose text holds the search text, the result page
// written into the private folder "tyx/docwindow/search/results" of the
// temporary folder, and shown in the window. The temporary folder is the
// process's own (mode 0700); every folder and page in it is made new and
// exclusively, never through a link, so no other user can plant a page the
// window would trust.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "docs/docwindow_internal.h"
#include "docs/searchpage_internal.h"
#include "files/paths/path_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

struct search_state {
    int counter = 0;  // pages written this run
    std::string last; // the page written last
};
search_state s_search;

const char *const k_roles[tyx::docs::SEARCH_KINDS] = {"vignette", "tutorial", "reffile",
                                                      "helpfile"};

// The query of one kind: the text only ever a bound parameter, matched as
// plain text (its wildcards escaped) anywhere in the document.
std::string query(int kind)
{
    std::string columns = kind == tyx::docs::SEARCH_HELP
                              ? "objects.name, files.filename"
                              : "objects.name, files.filename, docs.doc_content";
    return "SELECT DISTINCT " + columns +
           " FROM docs, objects, files, roles"
           " WHERE docs.object_id_ext = objects.object_id"
           " AND objects.file_id_ext = files.file_id"
           " AND docs.role_id_ext = roles.role_id"
           " AND roles.rolename = ?1 AND objects.validity = 1"
           " AND docs.doc_content LIKE '%' || ?2 || '%' ESCAPE '\\'";
}

std::string like_escaped(const char *text)
{
    std::string out;
    for (const char *p = text; *p; ++p) {
        if (*p == '%' || *p == '_' || *p == '\\')
            out += '\\';
        out += *p;
    }
    return out;
}

// The file found along the search path, as a "file://" address ("" when it
// is not found).
std::string located_url(const std::string &filename)
{
    char name[TYX_PATH_CHARS];
    std::snprintf(name, sizeof name, "%s", filename.c_str());
    int16_t path = 0;
    t_fourcc type = 0;
    std::string posix;
    if (filename.empty() || filename.size() >= sizeof name ||
        locatefile_extended(name, &path, &type, nullptr, 0) != 0 ||
        !tyx::files::child_posix(path, name, posix))
        return "";
    return tyx::docs::file_url(posix);
}

// A folder of ours inside the folder open at parent: made with mode 0700
// when missing, opened without following a link; -1 when it cannot be.
int private_folder(int parent, const char *name)
{
    if (mkdirat(parent, name, 0700) != 0 && errno != EEXIST)
        return -1;
    int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st;
    if (fd >= 0 && (fstat(fd, &st) != 0 || st.st_uid != getuid())) {
        close(fd);
        return -1;
    }
    return fd;
}

// The copies of the documentation's style files beside the pages, which the
// pages' relative addresses lead to.
void copy_styles(const std::string &temp)
{
    int16_t docs = 0;
    std::string docsposix;
    if (path_sysnameinpath("docs", &docs) != 0 || !tyx::files::child_posix(docs, "", docsposix))
        return;
    const struct {
        const char *from, *to;
    } k_files[] = {
        {"_q81_common.css", "tyx"},
        {"_q81_common.xml", "tyx/docwindow"},
        {"_q81_common.xsl", "tyx/docwindow"},
        {"_q81_platform.xsl", "tyx/docwindow"},
        {"vignettes/_q81_vig_common.xsl", "tyx/docwindow/search"},
        {"vignettes/core/_q81_vig.xsl", "tyx/docwindow/search/results"},
    };
    for (const auto &f : k_files) {
        char name[TYX_FILENAME_CHARS];
        int16_t from = 0;
        std::string src = docsposix + "/" + f.from;
        if (path_frompathname(tyx::files::posix_toabsname(src).c_str(), &from, name) != 0)
            continue;
        int16_t to = tyx::files::path_registerposix(temp + "/" + f.to);
        if (to)
            path_copyfile(from, name, to, name);
    }
}

// Writes the page; its full path, or "" when it was not made.
std::string write_page(const std::vector<std::string> &lines)
{
    std::string temp = tyx::files::tempfolder_posix();
    int root = temp.empty() ? -1 : open(temp.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fds[4] = {-1, -1, -1, -1};
    const char *const folders[4] = {"tyx", "docwindow", "search", "results"};
    int parent = root;
    for (int i = 0; i < 4 && parent >= 0; ++i)
        parent = fds[i] = private_folder(parent, folders[i]);
    char file[64];
    std::snprintf(file, sizeof file, "searchresults%d.html", s_search.counter);
    std::string written;
    int fd = parent >= 0
                 ? openat(parent, file, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600)
                 : -1;
    if (fd < 0) {
        error("docwindow: %s - error %d creating temp file", file, errno ? errno : -1);
    } else {
        off_t length = 0;
        for (const std::string &line : lines) {
            std::string l = line + "\n";
            ssize_t n = write(fd, l.data(), l.size());
            if (n != static_cast<ssize_t>(l.size()))
                error("docwindow: error writing search results (%d)", n < 0 ? errno : -1);
            else
                length += n;
        }
        if (ftruncate(fd, length) != 0)
            error("docwindow: %s - error %d creating eof", file, errno);
        else
            written = temp + "/tyx/docwindow/search/results/" + file;
        close(fd);
    }
    for (int d : fds)
        if (d >= 0)
            close(d);
    if (root >= 0)
        close(root);
    if (!written.empty() && s_search.counter == 1)
        copy_styles(temp);
    return written;
}

} // namespace

namespace tyx::docs {

void docwindow_generate_result_page(t_docwindow *x, symbol *text)
{
    if (!x || !text || !text->s_name[0])
        return;
    if (!path_tempfolder())
        return;
    atom args[2];
    atom_setsym(args, sym("@db"));
    atom_setsym(args + 1, sym(k_docs_database));
    auto *db = static_cast<object *>(object_new_typed(sym("nobox"), sym("sqlite"), 2, args));
    if (!db)
        return;
    auto exec = reinterpret_cast<sqlite_execstring_safe_fn>(zgetfn(db, sym("execstring_safe")));
    search_results results;
    std::string pattern = like_escaped(text->s_name);
    bool failed = !exec;
    for (int k = 0; k < SEARCH_KINDS && !failed; ++k) {
        object *result = nullptr;
        const char *params[2] = {k_roles[k], pattern.c_str()};
        if (exec(db, query(k).c_str(), &result, 2, params) != 0 || !result) {
            failed = true;
            break;
        }
        auto next = reinterpret_cast<sqlite_nextrecord_fn>(zgetfn(result, sym("nextrecord")));
        while (const char **record = next ? next(result) : nullptr) {
            search_record r;
            r.name = record[0] ? record[0] : "";
            r.filename = record[0] && record[1] ? record[1] : "";
            if (k != SEARCH_HELP) {
                r.text = record[0] && record[1] && record[2] ? record[2] : "";
                r.url = located_url(r.filename);
            }
            results.lists[k].push_back(std::move(r));
        }
        object_free(result);
    }
    object_free(db);
    if (failed)
        return;
    s_search.counter++;
    std::string page = write_page(searchpage_lines(results, text->s_name));
    if (page.empty())
        return;
    s_search.last = page;
    docwindow_show(x, sym(file_url(page).c_str()));
}

std::string searchpage_lastpath() { return s_search.last; }

void docwindow_search_putback()
{
    // The pages of this run go with it, so that a run started again in this
    // process numbers its pages from 1 in a folder of its own.
    if (s_search.counter > 0) {
        std::string temp = tyx::files::tempfolder_posix();
        std::error_code ignored;
        if (!temp.empty())
            std::filesystem::remove_all(temp + "/tyx/docwindow", ignored);
    }
    tyx::putback(s_search);
}

} // namespace tyx::docs
