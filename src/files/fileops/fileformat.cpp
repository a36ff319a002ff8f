// The file-type registry: suffixes, type codes, descriptions and kinds, kept
// in order of registration, and the tests built on it (a file's type, suffix
// stripping, packages).
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <strings.h>

#include "files/fileops/filekind_internal.h"
#include "platform/regularfile.h"
#include "files/fileops/fileformat_internal.h"
#include "files/putback.h"
#include "kernel/objects/classes_hooks.h"
#include "files/paths/path_internal.h"
#include "tyx/fileformat.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace tyx::files {

namespace {

// This mutex guards the registry and g_ready. std::mutex does not nest, so code that holds it
// calls the helpers named _locked and must not call a fileformat_ function that takes it again.
std::mutex &reg_mutex()
{
    // Kept on the heap and not destroyed, so code still running at exit can lock it.
    static auto *m = new std::mutex;
    return *m;
}

// A deque keeps every entry where it is, so pointers handed out stay valid.
// Never destroyed: entries stay valid while anything may still run at exit.
std::deque<t_filemap> &registry()
{
    static auto *r = new std::deque<t_filemap>;
    return *r;
}

bool g_ready = false; // guarded by reg_mutex

// Letter case is ignored, so ".TXT" finds ".txt". A null symbol or null string equals nothing, not
// even another null.
bool suffix_equal(symbol *a, const char *b) { return a && b && strcasecmp(a->s_name, b) == 0; }

// Under reg_mutex: the first entry for the suffix, or null.
const t_filemap *first_locked(const char *suffix)
{
    // An empty suffix means the name had no point. It finds no entry, whatever is registered.
    if (!suffix || !suffix[0])
        return nullptr;
    for (const auto &e : registry())
        if (suffix_equal(e.suffix, suffix))
            return &e;
    return nullptr;
}

// A null list or a count of 0 or less holds no type, so callers may pass null and 0 for "no
// types".
bool in_types(t_fourcc t, const t_fourcc *types, int16_t n)
{
    for (int16_t i = 0; types && i < n; i++)
        if (types[i] == t)
            return true;
    return false;
}

// Under reg_mutex: whether the suffix is registered for one of the types.
bool suffix_has_type_locked(const char *suffix, const t_fourcc *types, int16_t n)
{
    for (const auto &e : registry())
        if (suffix_equal(e.suffix, suffix) && in_types(e.type, types, n))
            return true;
    return false;
}

// Cuts the suffix from a name with its point: "a.tar.gz" gives ".gz", or ".tar.gz" when second is
// set. With second set and only one point in the name, out is left empty. A leading point counts
// here, so ".txt" gives ".txt"; fileformat_divide treats that name differently. out must hold
// TYX_FILENAME_CHARS bytes.
void last_point(const char *name, char *out, bool second)
{
    out[0] = 0;
    if (!name)
        return;
    const char *p = strrchr(name, '.');
    if (p && second) {
        const char *q = p;
        p = nullptr;
        // Steps back before it looks, so the last point is not found again and the first character
        // of the name is still tested.
        while (q > name) {
            q--;
            if (*q == '.') {
                p = q;
                break;
            }
        }
    }
    if (!p)
        return;
    // A suffix that is too long is cut to leave room for the closing zero.
    size_t n = strlen(p);
    if (n >= TYX_FILENAME_CHARS)
        n = TYX_FILENAME_CHARS - 1;
    memcpy(out, p, n);
    out[n] = 0;
}

// The type of a package whose suffix is not registered: the first four bytes of its PkgInfo file,
// or 0 when the file can't be read or is shorter.
t_fourcc pkginfo_type(const std::string &posix)
{
    std::string text;
    if (!tyx::platform::read_regular(posix + "/Contents/PkgInfo", text, 4096) || text.size() < 4)
        return 0;
    // Read as unsigned, so bytes above 127 do not turn negative when the code is put together.
    const auto *b = reinterpret_cast<const unsigned char *>(text.data());
    return TYX_FOURCC(b[0], b[1], b[2], b[3]);
}

// Package test of a directory; `ext` receives the suffix without its point.
bool package_test(const std::string &posix, std::string *ext, t_fourcc *type)
{
    if (!posix_isdir(posix))
        return false;
    std::string last = posix_lastname(posix);
    char suffix[TYX_FILENAME_CHARS];
    last_point(last.c_str(), suffix, false);
    // This lookup takes reg_mutex itself, so the package test must run without the lock.
    t_fourcc regtype = suffix[0] ? fileformat_suffixtotype(gensym(suffix)) : 0;
    // Either sign is enough: a suffix registered for a folder type, or a Contents folder inside. A
    // folder with an unknown suffix can therefore still be a package.
    bool pkg = (regtype && fileformat_typeisfolder(regtype)) || posix_isdir(posix + "/Contents");
    if (!pkg)
        return false;
    if (ext)
        *ext = suffix[0] ? suffix + 1 : "";
    // The registered type wins; PkgInfo is read only when the suffix gives none and the caller
    // asks for a type.
    if (type)
        *type = regtype ? regtype : pkginfo_type(posix);
    return true;
}

// Plain strings, since symbols can only be made at run time; fileformat_init turns each row into a
// fileformat_add call.
struct builtin {
    const char *suffix, *type;
    t_atom_long nosub;
    const char *desc, *kind;
};

// The order matters, because a lookup by suffix takes the first entry. ".pat" and ".help" stand
// first as "tyxb" and then as "TEXT", so "tyxb" is the answer when the content is not sniffed or
// sniffing finds nothing.
const builtin kBuiltins[] = {
    {".txt", "TEXT", 0, nullptr, "textfile"},
    {".tyo", "iLaX", 0, nullptr, "object"},
    {".app", "APPL", 0, "Application", "application"},
    {".pat", "tyxb", 0, nullptr, "patcher"},
    {".tyb", "tyxb", 0, nullptr, "patcher"},
    {".pat", "TEXT", 0, nullptr, "patcher"},
    {".tyf", "ty@c", 0, "Collective", "collective"},
    {".help", "tyxb", 1, nullptr, "helpfile"},
    {".help", "TEXT", 1, nullptr, "helpfile"},
    {".tyxpat", "JSON", 0, "Tyx 5 patcher", "patcher"},
    {".tyxhelp", "JSON", 1, "Tyx 5 help file", "helpfile"},
    {".mid", "Midi", 0, "MIDI file", ""},
    {".midi", "Midi", 0, "MIDI file", ""},
};

} // namespace

// True from the start of fileformat_init until fileformat_putback.
bool fileformat_ready()
{
    std::lock_guard<std::mutex> lock(reg_mutex());
    return g_ready;
}

bool fileformat_childposix(const char *name, int16_t path, std::string &posix)
{
    // A file test needs a named item, never the folder itself.
    return name && name[0] && child_posix(path, name, posix);
}

bool posix_ispackage(const std::string &posix, t_fourcc *type)
{
    return package_test(posix, nullptr, type);
}

} // namespace tyx::files

using namespace tyx::files;

namespace {

// The kernel looks classes up also by their plug-in file's name, which it
// cannot cut itself: the suffixes live here.
int16_t strip_plugin_suffix(char *name)
{
    static const t_fourcc plugin_types[] = {TYX_TYPE_PLUGIN, TYX_TYPE_PLUGINFILE};
    return fileformat_stripsuffix(name, plugin_types, 2);
}

} // namespace

extern "C" {

// May be called repeatedly: after the first call it returns at once, until fileformat_putback
// clears the flag.
void fileformat_init(void)
{
    {
        std::lock_guard<std::mutex> lock(reg_mutex());
        if (g_ready)
            return;
        // Set before the entries are added, and the lock is released first, because fileformat_add
        // calls back into this function and takes the lock itself.
        g_ready = true;
    }
    tyx::hooks::set_strip_plugin_suffix(strip_plugin_suffix);
    tyx::hooks::set_strip_suffix(fileformat_stripsuffix);
    for (const auto &b : kBuiltins)
        fileformat_add(gensym(b.suffix), gensym(b.type), b.nosub, b.desc ? gensym(b.desc) : nullptr,
                       gensym(b.kind));
    sniffers_installbuiltins();
}

// Marks every entry of a suffix that has more than one. fileformat_add refuses a repeated pair of
// suffix and type, so two entries mean two types. After the second ".pat" is added the count is 2
// and both entries are marked, the earlier one included.
void fileformat_markambiguities(symbol *suffix)
{
    if (!suffix)
        return;
    std::lock_guard<std::mutex> lock(reg_mutex());
    int n = 0;
    for (const auto &e : registry())
        if (suffix_equal(e.suffix, suffix->s_name))
            n++;
    if (n > 1)
        for (auto &e : registry())
            if (suffix_equal(e.suffix, suffix->s_name))
                e.ambiguous = 1;
}

// Registers a suffix for a type and starts the registry if needed, so the built-in entries come
// before the caller's. Returns -1 without a suffix or type, and 0 for a pair already known, whose
// first entry keeps its description and flags.
t_max_err fileformat_add(symbol *suffix, symbol *type, t_atom_long nosub, symbol *description,
                         symbol *kind)
{
    fileformat_init();
    if (!suffix || !type)
        return -1;
    t_fourcc t = fileformat_symtofiletype(type);
    {
        std::lock_guard<std::mutex> lock(reg_mutex());
        bool known = false;
        for (const auto &e : registry())
            if (e.type == t && suffix_equal(e.suffix, suffix->s_name))
                known = true;
        t_filemap m;
        m.suffix = suffix;
        m.type = t;
        m.nosub = nosub;
        m.description = description ? description : gensym("");
        m.ambiguous = 0;
        m.kind = kind ? kind : gensym("");
        if (!known)
            registry().push_back(m);
    }
    // Called after the block above has released the lock, since it takes the lock again.
    fileformat_markambiguities(suffix);
    // The kind is passed on even when the pair was already known.
    if (kind && kind->s_name[0])
        filekind_add(kind, suffix, type, description);
    return 0;
}

// A negative index gives null as well. The pointer outlives the lock, because later additions do
// not move entries, but fileformat_putback ends its life.
const t_filemap *fileformat_entry(t_atom_long index)
{
    std::lock_guard<std::mutex> lock(reg_mutex());
    if (index < 0 || (size_t)index >= registry().size())
        return nullptr;
    return &registry()[(size_t)index];
}

// Short names are padded with spaces and long ones cut to four characters: "abc" becomes 'a', 'b',
// 'c', ' '. A null symbol gives 0.
t_fourcc fileformat_symtofiletype(symbol *s)
{
    if (!s)
        return 0;
    char c[4] = {' ', ' ', ' ', ' '};
    for (int i = 0; i < 4 && s->s_name[i]; i++)
        c[i] = s->s_name[i];
    return TYX_FOURCC(c[0], c[1], c[2], c[3]);
}

void fileformat_typetostring(t_fourcc type, char *out)
{
    if (!out)
        return;
    // The highest byte is the first character: 0x54455854 gives "TEXT". Type 0 gives an empty
    // string.
    out[0] = (char)(type >> 24);
    out[1] = (char)(type >> 16);
    out[2] = (char)(type >> 8);
    out[3] = (char)type;
    out[4] = 0;
}

// Drops the trailing spaces that fileformat_symtofiletype pads with, so a short type name comes
// back as it was given.
symbol *fileformat_filetypetosym(t_fourcc type)
{
    char s[5];
    fileformat_typetostring(type, s);
    size_t n = strlen(s);
    while (n > 0 && s[n - 1] == ' ')
        s[--n] = 0;
    return gensym(s);
}

void fileformat_suffix(const char *name, char *out)
{
    if (out)
        last_point(name, out, false);
}

void fileformat_suffix2(const char *name, char *out)
{
    if (out)
        last_point(name, out, true);
}

// Splits at the last point: "song.mid" gives base "song" and suffix ".mid". A name whose only
// point comes first, such as ".mid", is all base. Both buffers must hold TYX_FILENAME_CHARS bytes;
// either may be null.
void fileformat_divide(const char *name, char *suffix, char *base)
{
    // Works on a copy, so base or suffix may be the same buffer as name.
    std::string n = name ? name : "";
    size_t at = n.find_last_of('.');
    if (at == std::string::npos || at == 0)
        at = n.size();
    std::string b = n.substr(0, at), s = n.substr(at);
    if (b.size() >= TYX_FILENAME_CHARS)
        b.resize(TYX_FILENAME_CHARS - 1);
    if (s.size() >= TYX_FILENAME_CHARS)
        s.resize(TYX_FILENAME_CHARS - 1);
    if (suffix)
        strcpy(suffix, s.c_str());
    if (base)
        strcpy(base, b.c_str());
}

// Returns 1 for a name with a suffix even when that suffix is not registered; the type is then 0,
// so callers must look at both.
int16_t fileformat_type(const char *name, t_fourcc *type)
{
    if (!fileformat_ready())
        return 0;
    char suffix[TYX_FILENAME_CHARS];
    last_point(name, suffix, false);
    if (!suffix[0])
        return 0;
    if (type)
        *type = fileformat_suffixtotype(gensym(suffix));
    return 1;
}

t_fourcc fileformat_suffixtotype(symbol *suffix)
{
    std::lock_guard<std::mutex> lock(reg_mutex());
    const t_filemap *e = first_locked(suffix ? suffix->s_name : nullptr);
    return e ? e->type : 0;
}

// Only the first entry for the suffix is asked; when its description is empty the answer is null.
symbol *fileformat_suffixtodesc(symbol *suffix)
{
    std::lock_guard<std::mutex> lock(reg_mutex());
    const t_filemap *e = first_locked(suffix ? suffix->s_name : nullptr);
    if (!e || !e->description || !e->description->s_name[0])
        return nullptr;
    return e->description;
}

// Lists the entries of a type in order of registration. Each array passed must have room for
// FILEFORMAT_MAXSUFFIXES symbols; any pointer may be null.
void fileformat_typetosuffix_description(t_fourcc type, symbol **suffixes, symbol **descriptions,
                                         int16_t *count)
{
    int16_t n = 0;
    std::lock_guard<std::mutex> lock(reg_mutex());
    for (const auto &e : registry()) {
        if (e.type != type)
            continue;
        if (n >= FILEFORMAT_MAXSUFFIXES)
            break;
        if (suffixes)
            suffixes[n] = e.suffix;
        if (descriptions)
            descriptions[n] = e.description;
        n++;
    }
    if (count)
        *count = n;
}

void fileformat_typetosuffix(t_fourcc type, symbol **suffixes, int16_t *count)
{
    fileformat_typetosuffix_description(type, suffixes, nullptr, count);
}

// Gives the name's suffix only when it is registered for one of the types, else an empty string.
void fileformat_typesuffix(const char *name, char *out, const t_fourcc *types, int16_t ntypes)
{
    if (!out)
        return;
    char suffix[TYX_FILENAME_CHARS];
    last_point(name, suffix, false);
    // Before ".xml" the point further left counts too: "a.foo.xml" is looked up as ".foo.xml",
    // while "a.xml" stays ".xml".
    if (!strcasecmp(suffix, ".xml")) {
        char two[TYX_FILENAME_CHARS];
        last_point(name, two, true);
        if (two[0])
            strcpy(suffix, two);
    }
    out[0] = 0;
    if (!suffix[0])
        return;
    std::lock_guard<std::mutex> lock(reg_mutex());
    if (suffix_has_type_locked(suffix, types, ntypes))
        strcpy(out, suffix);
}

int16_t fileformat_suffixcouldmap(const char *name, t_fourcc type)
{
    char suffix[TYX_FILENAME_CHARS];
    last_point(name, suffix, false);
    // A name without a suffix says nothing about its type, so it could be of any.
    if (!suffix[0])
        return 1;
    std::lock_guard<std::mutex> lock(reg_mutex());
    return suffix_has_type_locked(suffix, &type, 1) ? 1 : 0;
}

// Compares only the first entry's type, unlike fileformat_suffixcouldmap, which tries them all:
// with the built-in entries "x.pat" matches "tyxb" but not "TEXT". base is filled in even when the
// result is 0.
int16_t fileformat_match(const char *name, const t_fourcc *types, int16_t ntypes, char *base,
                         t_fourcc *type)
{
    char suffix[TYX_FILENAME_CHARS], b[TYX_FILENAME_CHARS];
    fileformat_divide(name, suffix, b);
    if (base)
        strcpy(base, b);
    std::lock_guard<std::mutex> lock(reg_mutex());
    const t_filemap *e = first_locked(suffix);
    if (!e)
        return 0;
    for (int16_t i = ntypes; types && i-- > 0;)
        if (types[i] == e->type) {
            if (type)
                *type = e->type;
            return 1;
        }
    return 0;
}

int16_t fileformat_subok(symbol *suffix)
{
    std::lock_guard<std::mutex> lock(reg_mutex());
    const t_filemap *e = first_locked(suffix ? suffix->s_name : nullptr);
    return e && !e->nosub ? 1 : 0;
}

// Cuts the suffix off in place, and returns 1 only when it did.
int16_t fileformat_stripsuffixnosub(char *name, const t_fourcc *types, int16_t ntypes,
                                    int16_t striphelp)
{
    if (!name || !types || ntypes <= 0)
        return 0;
    char *p = strrchr(name, '.');
    if (!p)
        return 0;
    std::lock_guard<std::mutex> lock(reg_mutex());
    // Any entry of the suffix may match here, so "x.pat" is stripped for "TEXT" as well as for
    // "tyxb".
    if (!suffix_has_type_locked(p, types, ntypes))
        return 0;
    // The nosub flag comes from the first entry of the suffix, whichever entry matched the type.
    // It keeps "x.help" whole unless striphelp is set.
    const t_filemap *first = first_locked(p);
    if (first && first->nosub && !striphelp)
        return 0;
    *p = 0;
    return 1;
}

int16_t fileformat_stripsuffix(char *name, const t_fourcc *types, int16_t ntypes)
{
    return fileformat_stripsuffixnosub(name, types, ntypes, 0);
}

// Equal also when name without its suffix is other: "foo.tyxpat" equals "foo" for type "JSON".
// Only name is stripped, so swapping the arguments can change the answer. Otherwise the result is
// that of strcmp on the full names.
t_atom_long fileformat_strcmp(const char *name, const char *other, const t_fourcc *types,
                              int16_t ntypes)
{
    if (!name || !other)
        return name == other ? 0 : (name ? 1 : -1);
    int r = strcmp(name, other);
    if (r == 0)
        return 0;
    char buf[TYX_FILENAME_CHARS];
    size_t n = strlen(name);
    // A name too long for the buffer is compared only as it stands.
    if (n < sizeof buf) {
        memcpy(buf, name, n + 1);
        if (fileformat_stripsuffix(buf, types, ntypes) && strcmp(buf, other) == 0)
            return 0;
    }
    return r;
}

void fileformat_printlist(void)
{
    // Printing goes from a copy, so post runs without the lock held.
    std::deque<t_filemap> copy;
    {
        std::lock_guard<std::mutex> lock(reg_mutex());
        copy = registry();
    }
    for (const auto &e : copy) {
        char t[5];
        fileformat_typetostring(e.type, t);
        post("%s -> %s, nosub %ld, ambiguous %d", e.suffix->s_name, t, (long)e.nosub,
             (int)e.ambiguous);
    }
}

int16_t fileformat_typeisfolder(t_fourcc type)
{
    // Document types of the application that are packages: plug-in bundles.
    return type == TYX_TYPE_APPL || type == TYX_TYPE_PLUGIN ? 1 : 0;
}

int16_t fileformat_ispackage(const t_fsref *ref, char *extension, t_fourcc *type)
{
    if (!ref || !ref->path[0])
        return 0;
    std::string ext;
    t_fourcc t = 0;
    // The type is asked for only when the caller wants it, which saves reading PkgInfo.
    if (!package_test(ref->path, extension ? &ext : nullptr, type ? &t : nullptr))
        return 0;
    copy_name(extension, ext, TYX_FILENAME_CHARS);
    if (type)
        *type = t;
    return 1;
}

int16_t fileformat_ispkg(const char *name, int16_t path, char *suffix, t_fourcc *type)
{
    std::string posix;
    if (!fileformat_childposix(name, path, posix))
        return 0;
    std::string ext;
    t_fourcc t = 0;
    if (!package_test(posix, &ext, &t))
        return 0;
    // Here the suffix has its point, unlike the extension of fileformat_ispackage. A package
    // without a suffix gives an empty string, not a lone point.
    if (suffix)
        snprintf(suffix, TYX_FILENAME_CHARS, "%s%s", ext.empty() ? "" : ".", ext.c_str());
    if (type)
        *type = t;
    return 1;
}

int16_t fileformat_specispkg(const t_fsspec *spec, char *extension, t_fourcc *type)
{
    if (!spec)
        return 0;
    std::string posix;
    if (!fileformat_childposix(spec->name, spec->parid, posix))
        return 0;
    t_fsref ref;
    // The path must fit with its closing zero, or the answer is 0.
    if (posix.size() >= sizeof ref.path)
        return 0;
    strcpy(ref.path, posix.c_str());
    return fileformat_ispackage(&ref, extension, type);
}

// Finds a type from the folder tests, then the suffix, then the content. types and ntypes are only
// handed to the sniffer; they do not limit what the registry answers.
int16_t fileformat_filetype_foldertest(const char *name, int16_t path, t_fourcc *type,
                                       const t_fourcc *types, int16_t ntypes, int16_t sniff,
                                       int16_t foldertest)
{
    if (!fileformat_ready() || !name)
        return 0;
    char suffix[TYX_FILENAME_CHARS] = "";
    bool package = false;
    t_fourcc pkgtype = 0;
    if (foldertest) {
        // Tested before the plain folder, because a package is a directory too and would otherwise
        // be reported as one.
        if (fileformat_ispkg(name, path, suffix, &pkgtype)) {
            package = true;
        } else {
            std::string posix;
            if (fileformat_childposix(name, path, posix) && posix_isdir(posix)) {
                if (type)
                    *type = TYX_TYPE_FOLDER;
                return 1;
            }
        }
    }
    if (!package)
        last_point(name, suffix, false);
    if (!suffix[0]) {
        // A package known only by its Contents folder has the type from PkgInfo, which may be 0
        // although 1 is returned.
        if (package) {
            if (type)
                *type = pkgtype;
            return 1;
        }
        return sniff ? fileformat_sniff(name, path, type, types, ntypes) : 0;
    }
    t_filemap entry;
    bool found = false;
    {
        // The entry is copied out so the lock is free before sniffing; fileformat_sniffambiguous
        // takes it again.
        std::lock_guard<std::mutex> lock(reg_mutex());
        const t_filemap *e = first_locked(suffix);
        if (e) {
            entry = *e;
            found = true;
        }
    }
    if (found) {
        // An ambiguous suffix is settled by content when sniffing is allowed. If that fails, the
        // first entry's type below is the answer. A package is a folder, so its content is not
        // sniffed.
        if (entry.ambiguous && sniff && !package) {
            t_fourcc t = 0;
            if (fileformat_sniffambiguous(name, path, &entry, &t)) {
                if (type)
                    *type = t;
                return 1;
            }
        }
        if (type)
            *type = entry.type;
        return 1;
    }
    // The suffix is not registered, so only the content can tell.
    if (sniff && !package)
        return fileformat_sniff(name, path, type, types, ntypes);
    if (package) {
        if (type)
            *type = pkgtype;
        return 1;
    }
    return 0;
}

int16_t fileformat_filetype(const char *name, int16_t path, t_fourcc *type, const t_fourcc *types,
                            int16_t ntypes, int16_t sniff)
{
    return fileformat_filetype_foldertest(name, path, type, types, ntypes, sniff, 1);
}

// Sniffs the file against just the types its suffix is registered for, in order of registration;
// for ".pat" these are "tyxb" and "TEXT". Types past the sixteenth are left out.
int16_t fileformat_sniffambiguous(const char *name, int16_t path, const t_filemap *entry,
                                  t_fourcc *type)
{
    if (!entry || !entry->suffix)
        return 0;
    t_fourcc types[16];
    int16_t n = 0;
    {
        std::lock_guard<std::mutex> lock(reg_mutex());
        for (const auto &e : registry())
            if (suffix_equal(e.suffix, entry->suffix->s_name) && n < 16)
                types[n++] = e.type;
    }
    // The lock was released at the end of the block above, so the sniffer may use the registry.
    return fileformat_sniff(name, path, type, types, n);
}

} // extern "C"

// The entries go with the run: an entry handed out before is not to be kept
// across a restart.
void fileformat_putback()
{
    // Entries and flag are cleared under one lock, so the next fileformat_init or fileformat_add
    // fills the registry from the built-in list again.
    std::lock_guard<std::mutex> lock(reg_mutex());
    registry().clear();
    g_ready = false;
}
