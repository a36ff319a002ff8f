// The related pages of the documentation window: the documentation folders
// scanned once into an index of their pages (titles, and for tutorials the
// patcher each chapter opens), the menu of the pages of the folder of the
// page shown, and the patcher that belongs to the page shown.
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <string>

#include "docs/docwindow_internal.h"
#include "docs/webtext.h"
#include "files/paths/path_internal.h"
#include "files/xml/xmltree_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jfont.h"
#include "tyx/jmouse.h"
#include "tyx/jpopupmenu.h"
#include "tyx/loader.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"

using namespace tyx::docs;

namespace {

symbol *sym(const char *s) { return gensym(s); }

struct related_state {
    // Turns true when docwindow_buildrelated stores its first record, and related_canopenpatch
    // answers no until then. The index is keyed by the interned "folder|subfolder" symbol, so a
    // lookup compares pointers, not text.
    bool made = false; // the index exists once a folder had pages
    std::map<symbol *, related_folder> index;
};
related_state s_related;

// One call of docwindow_buildrelated. titlekey and patcherkey are the texts getxmlkeystr searches
// for in each file; a null patcherkey means that pages of the folder name no patcher.
struct scanned_folder {
    const char *folder, *subfolder, *suffix, *titlekey, *patcherkey;
    t_atom_long flags;
};
const scanned_folder k_folders[] = {
    {"vignettes", "intro", ".tyxvig.xml", "vignette", nullptr, 0},
    {"vignettes", "core", ".tyxvig.xml", "vignette", nullptr, 0},
    {"refpages", "kro-ref", ".tyxref.xml", "q81object", nullptr, 1},
    {"refpages", "tyx-ref", ".tyxref.xml", "q81object", nullptr, 1},
    {"refpages", "vro-ref", ".tyxref.xml", "q81object", nullptr, 1},
    {"tutorials", "tyx-tut", ".tyxtut.xml", "chapter", "openfile", 0},
    {"tutorials", "vro-tut", ".tyxtut.xml", "chapter", "openfile", 0},
    {"tutorials", "kro-tut", ".tyxtut.xml", "chapter", "openfile", 0},
};

// The first 2047 bytes of a file, or nothing when it cannot be read.
bool read_head(int16_t folder, const char *name, std::string &out)
{
    std::string posix;
    if (!tyx::files::child_posix(folder, name, posix))
        return false;
    std::ifstream in(posix, std::ios::binary);
    if (!in)
        return false;
    out.assign(2047, '\0');
    in.read(out.data(), 2047);
    // A file shorter than 2047 bytes leaves zeros behind the part that was read, so the string is
    // cut to the count actually read.
    out.resize(static_cast<size_t>(in.gcount()));
    // The reading stops at a zero byte, as a text would.
    out.resize(std::strlen(out.c_str()));
    return true;
}

// Whether the text after "private" is a double-quoted non-zero integer.
bool private_value(const char *p, const char *end)
{
    // Reads on from just behind the word: ="1" gives true, while ="0", ="yes" and an unquoted 1
    // give false, since atol answers 0 for text that is no number.
    while (p < end && (*p == ' ' || *p == '=' || *p == '\t'))
        ++p;
    if (p >= end || *p != '"')
        return false;
    return std::atol(p + 1) != 0;
}

std::string unescape_url(const std::string &s) { return webtext_unescaped(s); }

std::string web_url(t_docwindow *x)
{
    symbol *u = x && x->webbox ? object_attr_getsym(x->webbox, sym("url")) : nullptr;
    return u ? u->s_name : "";
}

// The folder record of the page shown, and the page's file name.
const related_folder *shown_folder(t_docwindow *x, std::string *file)
{
    // Without a window, a web box or an address the URL is "", which has no index key, so the
    // answer is null and file stays untouched.
    std::string url = web_url(x);
    const related_folder *f = related_folder_for(docwindow_related_parsekey(url.c_str()));
    // A folder was found, so the address has a slash. Only the last part is unescaped, after the
    // split, so an escaped slash cannot shift where the name starts.
    if (f && file)
        *file = unescape_url(url.substr(url.rfind('/') + 1));
    return f;
}

// The patcher file of the page shown ("" for none).
std::string patcher_of(t_docwindow *x)
{
    std::string file;
    const related_folder *f = shown_folder(x, &file);
    if (!f)
        return "";
    // Reference pages get their help file by name alone: "abc.tyxref.xml" loses two extensions,
    // becomes "abc" and answers "abc.tyxhelp". The page itself is not looked up in the index.
    if (f->flags == 1) {
        for (int i = 0; i < 2; ++i) {
            size_t dot = file.rfind('.');
            if (dot != std::string::npos)
                file.resize(dot);
        }
        return file + ".tyxhelp";
    }
    if (!f->haspatches)
        return "";
    // Tutorial pages are found by the part before the first dot, "abc" for "abc.tyxtut.xml". Names
    // are interned symbols, so comparing pointers is enough.
    std::string name = file.substr(0, file.find('.'));
    for (const related_page &p : f->pages)
        if (p.name == sym(name.c_str()))
            return p.patcher ? p.patcher->s_name : "";
    return "";
}

// A stable merge sort by the page order, which answers whether a page may
// stay before another.
void sort_pages(std::vector<related_page> &v)
{
    if (v.size() < 2)
        return;
    // The halves are copied out because the merge writes over v. std::sort would not do here:
    // related_before answers true both ways round for equal titles, which breaks the strict order
    // it demands. That same answer makes the merge take the left page first and keep equal titles
    // in order.
    std::vector<related_page> left(v.begin(), v.begin() + static_cast<long>(v.size() / 2));
    std::vector<related_page> right(v.begin() + static_cast<long>(v.size() / 2), v.end());
    sort_pages(left);
    sort_pages(right);
    size_t i = 0, j = 0, k = 0;
    while (i < left.size() && j < right.size())
        v[k++] = related_before(left[i], right[j]) ? left[i++] : right[j++];
    while (i < left.size())
        v[k++] = left[i++];
    while (j < right.size())
        v[k++] = right[j++];
}

// The number at the start of a text, when it starts with one.
bool leading_number(const char *t, long *n)
{
    // strtol alone would also take leading spaces and a sign, and would answer 0 for text without
    // digits.
    if (!(*t >= '0' && *t <= '9'))
        return false;
    *n = std::strtol(t, nullptr, 10);
    return true;
}

} // namespace

extern "C" {

t_atom_long getxmlkeystr(const char *text, const char *key, char *out, size_t room, char *isprivate)
{
    // Cleared before the first check and written again only on success, so after each -1 a usable
    // buffer holds "".
    if (out && room)
        out[0] = 0;
    if (isprivate)
        *isprivate = 0;
    if (!text || !key || !key[0] || !out || !room)
        return -1;
    // The first place the key text occurs counts, and the element runs to the next '>'. A head cut
    // off before that '>' gives -1.
    const char *start = std::strstr(text, key);
    const char *end = start ? std::strchr(start, '>') : nullptr;
    if (!end)
        return -1;
    std::string element(start, end);
    size_t name = element.find("name");
    size_t q1 = name == std::string::npos ? name : element.find('"', name);
    if (q1 == std::string::npos)
        return -1;
    const char *open = start + q1;
    // The mark is searched for between the name's opening quote and the '>', and the 7 skips the
    // word "private". It is set before the value is checked, so an element with an empty name
    // answers -1 and can still report itself private.
    if (isprivate) {
        std::string after(open + 1, end);
        size_t p = after.find("private");
        if (p != std::string::npos)
            *isprivate = private_value(open + 1 + p + 7, end) ? 1 : 0;
    }
    // Searched in the whole text, not just the element, so that a '>' inside the value does not
    // cut it: name="a > b" still gives "a > b".
    const char *close = std::strchr(open + 1, '"');
    if (!close)
        return -1;
    std::string value(open + 1, close);
    t_ptr_size len = static_cast<t_ptr_size>(value.size());
    // The converted text is a separate block that must be freed here. When there is none, the raw
    // value is used as it stands.
    if (char *plain = xmltree_unconvert_entities(value.c_str(), &len)) {
        value.assign(plain, len);
        sysmem_freeptr(plain);
    }
    if (value.empty())
        return -1;
    // strncpy writes no final zero when the value fills the buffer, so the last byte is set by
    // hand and a longer value is cut to room - 1 bytes.
    std::strncpy(out, value.c_str(), room - 1);
    out[room - 1] = 0;
    return 0;
}

void docwindow_buildrelated(const char *folder, const char *suffix, const char *subfolder,
                            const char *titlekey, const char *patcherkey, t_atom_long flags)
{
    // A folder that cannot be found is passed over silently, leaving the index as it was.
    int16_t docs = 0, f = 0, sub = 0;
    if (path_sysnameinpath("docs", &docs) != 0 || path_getpath(docs, folder, &f) != 0 ||
        path_getpath(f, subfolder, &sub) != 0)
        return;
    void *iter = path_openfolder(sub);
    if (!iter)
        return;
    related_folder record;
    bool any = false;
    t_fourcc type = 0;
    char file[TYX_FILENAME_CHARS];
    while (path_foldernextfile(iter, &type, file, 0)) {
        const char *at = std::strstr(file, suffix);
        if (!at)
            continue;
        // The record starts at the first file with the suffix, private or not. A folder whose
        // pages are all private is therefore stored with an empty list, which related_menu has to
        // allow for.
        if (!any) {
            record = {{}, sym(suffix), 0, flags};
            any = true;
        }
        related_page page = {sym(std::string(file, static_cast<size_t>(at - file)).c_str()),
                             nullptr, nullptr};
        std::string head;
        // A file whose head cannot be read stays in the list without a title. It sorts ahead of
        // the titled pages and the menu shows its file name.
        if ((titlekey || patcherkey) && read_head(sub, file, head)) {
            char value[2048];
            char priv = 0;
            if (titlekey && getxmlkeystr(head.c_str(), titlekey, value, sizeof value, &priv) == 0)
                page.title = sym(value);
            // Tested whether or not a title was read, and before the patcher is, so a private page
            // neither enters the list nor sets haspatches.
            if (priv)
                continue;
            if (patcherkey &&
                getxmlkeystr(head.c_str(), patcherkey, value, sizeof value, nullptr) == 0) {
                page.patcher = sym(value);
                record.haspatches = 1;
            }
        } else if (!titlekey && !patcherkey) {
            page.title = page.name;
        }
        record.pages.push_back(page);
    }
    path_closefolder(iter);
    if (!any)
        return;
    sort_pages(record.pages);
    // The key must have the form docwindow_related_parsekey builds from an address. Scanning the
    // same pair again replaces its record.
    std::string key = std::string(folder) + "|" + subfolder;
    s_related.index[sym(key.c_str())] = record;
    s_related.made = true;
}

symbol *docwindow_related_parsekey(const char *url)
{
    // Only documentation files have related pages.
    if (!url || std::strncmp(url, "file://", 7) != 0 || !std::strstr(url, ".xml"))
        return nullptr;
    std::string rest(url);
    size_t slash = rest.rfind('/');
    if (slash == std::string::npos)
        return nullptr;
    rest.resize(slash);
    slash = rest.rfind('/');
    if (slash == std::string::npos)
        return nullptr;
    rest[slash] = '|';
    size_t from = rest.rfind('/');
    return sym(rest.substr(from == std::string::npos ? 0 : from + 1).c_str());
}

} // extern "C"

namespace tyx::docs {

bool related_before(const related_page &a, const related_page &b)
{
    // Untitled pages go before titled ones.
    if (!a.title)
        return b.title != nullptr;
    if (!b.title)
        return false;
    const char *ta = a.title->s_name, *tb = b.title->s_name;
    const char *ca = std::strchr(ta, ':'), *cb = std::strchr(tb, ':');
    // Numbered titles go by number: "Part 2: B" stays before "Part 10: A", although plain text
    // order would put "10" first. This needs the same text before the number in both titles;
    // otherwise, or when the numbers are equal, the whole titles are compared.
    if (ca && cb) {
        std::string pa(ta, ca), pb(tb, cb);
        size_t sa = pa.rfind(' '), sb = pb.rfind(' ');
        long na = 0, nb = 0;
        if (sa != std::string::npos && sb != std::string::npos &&
            pb.compare(0, sa, pa, 0, sa) == 0 && leading_number(pa.c_str() + sa + 1, &na) &&
            leading_number(pb.c_str() + sb + 1, &nb) && na != nb)
            return na < nb;
    }
    return std::strcmp(ta, tb) <= 0;
}

void related_build()
{
    for (const scanned_folder &f : k_folders)
        docwindow_buildrelated(f.folder, f.suffix, f.subfolder, f.titlekey, f.patcherkey, f.flags);
}

// The pointer leads into the index itself, so it must not be kept across anything that may scan
// the folder again or reset the index.
const related_folder *related_folder_for(symbol *key)
{
    auto it = key ? s_related.index.find(key) : s_related.index.end();
    return it == s_related.index.end() ? nullptr : &it->second;
}

bool related_index_exists() { return s_related.made; }

void related_menu(t_docwindow *x)
{
    const related_folder *f = shown_folder(x, nullptr);
    if (!f || f->pages.empty())
        return;
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu)
        return;
    symbol *fontname = preferences_getsym("system_fontname");
    t_jfont *font = jfont_create(fontname && fontname->s_name[0] ? fontname->s_name : nullptr,
                                 JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_BOLD, 11.5);
    if (font)
        jpopupmenu_setfont(menu, font);
    for (size_t i = 0; i < f->pages.size(); ++i) {
        // Item numbers start at 1, which leaves values below 1 to mean that nothing was chosen;
        // item n is page n - 1.
        const related_page &p = f->pages[i];
        jpopupmenu_additem(menu, static_cast<int>(i + 1), (p.title ? p.title : p.name)->s_name,
                           nullptr, 0, 0, nullptr);
    }
    t_atom_long mx = 0, my = 0;
    jmouse_getposition_global(&mx, &my);
    t_pt at = {static_cast<double>(mx), static_cast<double>(my)};
    t_atom_long chosen = jpopupmenu_popup(menu, at, 0);
    jpopupmenu_destroy(menu);
    if (font)
        jfont_destroy(font);
    // The menu was modal: the folder may be looked up again.
    f = shown_folder(x, nullptr);
    // The choice is checked against the record just looked up, as the window may show a page of
    // another, shorter folder by now.
    object *options = sym("tyx")->s_thing;
    if (!f || chosen < 1 || static_cast<size_t>(chosen) > f->pages.size() || !options)
        return;
    // Puts back the suffix the scan cut off: "abc" and ".tyxref.xml" give "abc.tyxref.xml".
    std::string file =
        std::string(f->pages[static_cast<size_t>(chosen - 1)].name->s_name) + f->suffix->s_name;
    atom a;
    atom_setsym(&a, sym(file.c_str()));
    object_method_typed(options, sym("showdoc"), 1, &a, nullptr);
}

bool related_canopenpatch(t_docwindow *x)
{
    // Says only that a patcher name is known, not that its file exists.
    return x && x->webbox && related_index_exists() && !patcher_of(x).empty();
}

void related_openpatch(t_docwindow *x)
{
    std::string file = patcher_of(x);
    if (file.empty())
        return;
    // The arguments are the placeholders #1 to #9 themselves, so that they
    // stay unreplaced.
    atom ten[10];
    crosshatch(ten);
    int16_t err = 0;
    // Entry 0 is left out, so the nine arguments passed are entries 1 to 9.
    nameload_unique(file.c_str(), 9, ten + 1, 1, 1, &err);
}

void related_putback() { tyx::putback(s_related); }

} // namespace tyx::docs
