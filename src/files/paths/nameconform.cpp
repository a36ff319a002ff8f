// Path name styles and types: path_nameconform and the small name utilities.
// Everything here is text work; nothing touches the file system.
#include <cstring>
#include <string>

#include "files/paths/path_internal.h"
#include "tyx/path.h"

namespace {

// Longest text in bytes, leaving one for the terminating zero of a TYX_PATH_CHARS buffer.
constexpr size_t kMaxText = TYX_PATH_CHARS - 1;

// Keeps what stands before the first separator, so "Disk:/x" gives "Disk". Null gives an empty
// name.
std::string cut_volume_name(const char *name)
{
    std::string s = name ? name : "";
    size_t e = s.find_first_of(":/\\");
    if (e != std::string::npos)
        s.resize(e);
    return s;
}

// The string is allocated once and never deleted, so it stays usable while other statics are
// destroyed at exit. The two folder names below are held the same way.
std::string &bootname()
{
    static auto *s = new std::string(cut_volume_name(TYX_BOOT_VOLUME_NAME));
    return *s;
}
// Empty until nameconform_setfolders is called; while it is empty, relative names cannot be made
// absolute.
std::string &appabs()
{
    static auto *s = new std::string;
    return *s;
}
std::string &supportabs()
{
    static auto *s = new std::string;
    return *s;
}

bool issep(char c) { return c == ':' || c == '/' || c == '\\'; }

struct style_t {
    char sep;
    const char *rel;    // relative prefix
    const char *root;   // root prefix
    const char *volsfx; // what follows the volume name in the volume form
};

// An unknown style number falls back to the slash style instead of failing.
style_t style_of(t_atom_long style)
{
    switch (style) {
    case PATH_STYLE_COLON:
        return {':', ":", "^:", ":"};
    case PATH_STYLE_BACKSLASH:
        return {'\\', ".\\", "\\", ":\\"};
    default:
        return {'/', "./", "/", ":/"};
    }
}

enum class state { relative, root, volume, support };

// The first prefixlen bytes of text are the prefix that belongs to st; make_absolute replaces that
// part and keeps the rest.
struct conformed {
    std::string text;
    state st = state::volume;
    size_t prefixlen = 0; // length of the prefix inside text
};

// The kind is 1 for a leading colon, 2 for "./" or ".\", and 0 for anything else. "../x" counts as
// not relative here; conform_style puts "./" before it first.
bool isrelative(const std::string &n, int16_t *kind)
{
    int16_t k = 0;
    if (!n.empty() && n[0] == ':')
        k = 1;
    else if (n.size() >= 2 && n[0] == '.' && (n[1] == '/' || n[1] == '\\'))
        k = 2;
    if (kind)
        *kind = k;
    return k != 0;
}

// Steps common to every type: the style, the rewrites, the classification
// and the separators of the rest.
conformed conform_style(const std::string &src, const style_t &st)
{
    std::string name = src;
    // Without this, ".." would be read below as a volume name, and "../a" would become "..:/a".
    if (name.size() >= 3 && name[0] == '.' && name[1] == '.' && issep(name[2]))
        name = "./" + name;
    // /Volumes/Work/a names the volume Work. The separator after "Volumes" is
    // required, so a folder such as /VolumesOld is left alone.
    if (name.size() > 8 && issep(name[0]) && name.compare(1, 7, "Volumes") == 0 && issep(name[8])) {
        // With "/Volumes/Work/a", b is 9, e stops at 13 and r at 14, so the slash style gives
        // "Work:/a". A run of separators after the volume name is skipped whole.
        size_t b = 9, e = 9;
        while (e < name.size() && !issep(name[e]))
            e++;
        std::string vol = name.substr(b, e - b);
        size_t r = e;
        while (r < name.size() && issep(name[r]))
            r++;
        name = vol + st.volsfx + name.substr(r);
    }

    conformed c;
    std::string prefix;
    size_t consumed = 0;
    // The relative test has to come first: a leading colon would otherwise reach the last branch
    // and give an empty volume name.
    if (isrelative(name, nullptr)) {
        c.st = state::relative;
        prefix = st.rel;
        consumed = name[0] == ':' ? 1 : 2;
    } else if (!name.empty() && (name[0] == '^' || name[0] == '/' || name[0] == '\\')) {
        c.st = state::root;
        prefix = st.root;
        consumed = (name.size() > 1 && issep(name[1])) ? 2 : 1;
    } else if (name.empty()) {
        c.st = state::volume;
    } else {
        // Anything else starts with a volume name, even a bare word: "foo" becomes "foo:/" in the
        // slash style.
        size_t e = 0;
        while (e < name.size() && !issep(name[e]) && e < kMaxText)
            e++;
        std::string vol = name.substr(0, e);
        prefix = vol + st.volsfx;
        consumed = e;
        // Up to two separators go with the volume name, because ":/" is two characters while the
        // colon form has one. "Work:a" and "Work:/a" therefore give the same text.
        if (consumed < name.size() && issep(name[consumed]))
            consumed++;
        if (consumed < name.size() && issep(name[consumed]))
            consumed++;
        c.st = (vol == "Q81" || vol == "q81") ? state::support : state::volume;
    }
    c.text = prefix;
    // Separators in the rest are changed one for one; runs are not merged and ".." is not folded.
    for (size_t i = consumed; i < name.size(); i++)
        c.text += issep(name[i]) ? st.sep : name[i];
    if (c.text.size() > kMaxText)
        c.text.resize(kMaxText);
    // The cut above may have reached into the prefix. Keeping prefixlen within the text matters
    // because substr throws when its start lies past the end.
    c.prefixlen = prefix.size() < c.text.size() ? prefix.size() : c.text.size();
    return c;
}

std::string boot_prefix(const style_t &st) { return bootname() + st.volsfx; }

// An absolute folder name conformed to the style, with a separator at its end.
std::string folder_withsep(const std::string &abs, const style_t &st)
{
    std::string s = conform_style(abs, st).text;
    if (s.empty() || !issep(s.back()))
        s += st.sep;
    return s;
}

// Swaps the prefix for the folder it stands for, in the same style. Fails when the application or
// support folder is needed but not set. Afterwards callers read the text alone; prefixlen is
// renewed just for the root form.
bool make_absolute(conformed &c, const style_t &st)
{
    // Taken before the switch, since each rewriting case overwrites c.text.
    std::string rest = c.text.substr(c.prefixlen);
    switch (c.st) {
    case state::root:
        c.text = boot_prefix(st) + rest;
        c.prefixlen = boot_prefix(st).size();
        break;
    case state::support:
        if (supportabs().empty())
            return false;
        c.text = folder_withsep(supportabs(), st) + rest;
        break;
    case state::relative:
        if (appabs().empty())
            return false;
        c.text = folder_withsep(appabs(), st) + rest;
        break;
    case state::volume:
        return true;
    }
    c.st = state::volume;
    // Joining a folder and the rest can exceed the limit even though each part was within it, so
    // the text is cut again.
    if (c.text.size() > kMaxText)
        c.text.resize(kMaxText);
    return true;
}

// The text after the folder's absolute name, one separator skipped; false when
// the folder does not hold the text. The folder must end at a separator: a
// sibling whose name merely begins the same is not inside it.
bool strip_folder(const std::string &text, const std::string &folderabs, const style_t &st,
                  std::string &rest)
{
    // Both sides must be in the same style, as the comparison is byte by byte and minds case.
    std::string f = conform_style(folderabs, st).text;
    if (text.compare(0, f.size(), f) != 0)
        return false;
    size_t at = f.size();
    // A folder such as "Disk:/" already ends in a separator, so the next byte may be the start of
    // a name. For "Disk:/app" byte 9 of the text must be a separator: "Disk:/app/x" gives "x" and
    // "Disk:/apple" is refused.
    bool endsep = !f.empty() && issep(f.back());
    if (!endsep && at < text.size() && !issep(text[at]))
        return false;
    if (at < text.size() && issep(text[at]))
        at++;
    rest = text.substr(at);
    return true;
}

// A path written as `prefix` followed by its place inside the folder
// `folderabs`. One already in the form `own` stays as it is; one in the form
// `other` cannot be written so.
bool under_folder(conformed &c, const style_t &st, state own, state other,
                  const std::string &folderabs, const std::string &prefix, std::string &out)
{
    if (c.st == other)
        return false;
    if (c.st == own) {
        out = c.text;
        return true;
    }
    // Root and volume forms get this far; both need a full name before they can be compared with
    // the folder.
    if (!make_absolute(c, st) || folderabs.empty())
        return false;
    std::string rest;
    if (!strip_folder(c.text, folderabs, st, rest))
        return false;
    out = prefix + rest;
    return true;
}

// Applies the type on top of the style. An unknown type gives the name with its style changed and
// nothing else.
bool conform_type(const std::string &src, const style_t &st, t_atom_long type, std::string &out)
{
    conformed c = conform_style(src, st);
    switch (type) {
    case PATH_TYPE_ABSOLUTE:
        if (!make_absolute(c, st))
            return false;
        out = c.text;
        return true;
    case PATH_TYPE_RELATIVE:
        return under_folder(c, st, state::relative, state::support, appabs(), st.rel, out);
    case PATH_TYPE_POSIX:
    case PATH_TYPE_PATH: {
        // A root name already has the wanted form, so it needs neither the boot volume's name nor
        // any folder.
        if (c.st == state::root) {
            out = c.text;
            return true;
        }
        if (!make_absolute(c, st))
            return false;
        std::string bp = boot_prefix(st);
        // The prefix includes the separators after the name, so a volume "Disk2" does not match
        // "Disk". With boot volume "Disk", "Disk:/a/b" matches 6 bytes and gives "/a/b".
        if (c.text.compare(0, bp.size(), bp) == 0) {
            size_t at = bp.size();
            if (at < c.text.size() && issep(c.text[at]))
                at++;
            out = st.root + c.text.substr(at);
            return true;
        }
        // Another volume goes below Volumes: for "Work:/a", e is 4 and r is 6, giving
        // "/Volumes/Work/a". conform_style undoes exactly this form, so the two must be changed
        // together.
        size_t e = 0;
        while (e < c.text.size() && !issep(c.text[e]))
            e++;
        size_t r = e;
        while (r < c.text.size() && issep(c.text[r]))
            r++;
        out = std::string(st.root) + "Volumes" + st.sep + c.text.substr(0, e) + st.sep +
              c.text.substr(r);
        return true;
    }
    case PATH_TYPE_SUPPORT:
        return under_folder(c, st, state::support, state::relative, supportabs(),
                            std::string("Q81") + st.volsfx, out);
    default:
        out = c.text;
        return true;
    }
}

// May write up to TYX_PATH_CHARS bytes, zero included, so destinations need that room unless the
// text is known to be shorter.
void copy_out(char *dst, const std::string &s) { tyx::files::copy_name(dst, s, kMaxText + 1); }

} // namespace

namespace tyx::files {

// Affects later conversions only. No lock guards this name or the folder names; path_init sets
// them at start-up.
void nameconform_setbootname(const char *name) { bootname() = cut_volume_name(name); }

// Null or empty means there is no such folder, and names that depend on it then fail to become
// absolute.
void nameconform_setfolders(const char *app, const char *support)
{
    appabs() = app ? app : "";
    supportabs() = support ? support : "";
}

} // namespace tyx::files

extern "C" {

// The result is built in a separate string before dst is written, so src and dst may be the same
// buffer. On failure dst is left empty.
int16_t path_nameconform(const char *src, char *dst, t_atom_long style, t_atom_long type)
{
    if (!dst)
        return -1;
    if (!src) {
        dst[0] = 0;
        return -1;
    }
    std::string out;
    if (!conform_type(src, style_of(style), type, out)) {
        dst[0] = 0;
        return -1;
    }
    copy_out(dst, out);
    return 0;
}

// The first colon or slash decides, and a colon is judged by what follows: "Vol:/a" is slash,
// "C:\a" backslash, "Vol:a" colon. A name with backslashes alone gives -1.
t_atom_long path_getstyle(const char *name)
{
    if (!name)
        return -1;
    const char *p = strpbrk(name, ":/");
    if (!p)
        return -1;
    if (*p == '/')
        return PATH_STYLE_SLASH;
    if (p[1] == '/')
        return PATH_STYLE_SLASH;
    if (p[1] == '\\')
        return PATH_STYLE_BACKSLASH;
    return PATH_STYLE_COLON;
}

int16_t path_getseparator(const char *name)
{
    if (!name)
        return 0;
    const char *p = strpbrk(name, ":/\\");
    if (!p)
        return 0;
    // The colon of "Vol:/a" ends the volume name, so the slash after it is the answer.
    if (*p == ':' && p[1] == '/')
        return '/';
    return (unsigned char)*p;
}

int16_t path_nameisrelative(const char *name, int16_t *kind)
{
    if (!name) {
        if (kind)
            *kind = 0;
        return 0;
    }
    return isrelative(name, kind) ? 1 : 0;
}

// Returns 1 for any separator. The flag tells further whether the name is more than a plain
// subpath: "a/b" gives 0, while "./a", "/a" and "Vol:/a" give 1.
int16_t path_namehasseparators(const char *name, int16_t *flag)
{
    if (flag)
        *flag = 0;
    if (!name)
        return 0;
    int16_t kind = 0;
    bool rel = isrelative(name, &kind);
    const char *p = strpbrk(name, ":/\\");
    if (!rel && !p)
        return 0;
    if (flag)
        *flag = (rel || p == name || *p == ':' || *p == '\\') ? 1 : 0;
    return 1;
}

// Splits at the last separator that is not the final character, so "a/b/" gives "a" and "b". The
// separator goes to neither part: "Vol:/a" gives "Vol:" and "a".
void path_splitnames(const char *pathname, char *folder, char *name)
{
    std::string s = pathname ? pathname : "";
    size_t at = std::string::npos;
    // The first index tested is size - 2. Texts under two bytes start at 0 and skip the loop,
    // which also keeps size - 1 from wrapping on an empty text.
    for (size_t i = s.size() >= 2 ? s.size() - 1 : 0; i-- > 0;)
        if (issep(s[i])) {
            at = i;
            break;
        }
    // With nothing to split at, the whole text counts as the folder and the name is empty.
    if (at == std::string::npos) {
        if (folder)
            copy_out(folder, s);
        if (name)
            name[0] = 0;
        return;
    }
    std::string n = s.substr(at + 1);
    if (!n.empty() && issep(n.back()))
        n.pop_back();
    if (folder)
        copy_out(folder, s.substr(0, at));
    if (name)
        copy_out(name, n);
}

// Trailing separators are dropped first, so "a/b//" gives "b" and "/" gives an empty name.
void path_lastname(const char *pathname, char *name)
{
    if (!name)
        return;
    std::string s = pathname ? pathname : "";
    while (!s.empty() && issep(s.back()))
        s.pop_back();
    size_t at = s.find_last_of(":/\\");
    copy_out(name, at == std::string::npos ? s : s.substr(at + 1));
}

// Unlike path_lastname, a trailing separator counts here: "a/b/" gives an empty name.
void path_namefrompathname(const char *pathname, char *name)
{
    if (!name)
        return;
    std::string s = pathname ? pathname : "";
    size_t at = s.find_last_of(":/\\");
    copy_out(name, at == std::string::npos ? s : s.substr(at + 1));
}

void path_finalseparator(char *text, t_atom_long style)
{
    if (!text)
        return;
    size_t n = strlen(text);
    if (n > 0 && issep(text[n - 1]))
        return;
    // The separator and the zero need two bytes, so a text already at the limit stays as it is.
    // The buffer must hold TYX_PATH_CHARS bytes.
    if (n >= kMaxText)
        return;
    text[n] = style_of(style).sep;
    text[n + 1] = 0;
}

// An empty a still gets the separator, so "" and "x" with '/' give "/x". A separator at the start
// of b is kept, and dst may be the same buffer as a or b.
void path_concat(char *dst, const char *a, const char *b, char sep)
{
    if (!dst)
        return;
    std::string s = a ? a : "";
    if (s.empty() || !issep(s.back()))
        s += sep;
    s += b ? b : "";
    copy_out(dst, s);
}

} // extern "C"
