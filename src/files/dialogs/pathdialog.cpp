// The platform dialogs: what a dialog offers (the kinds of its type list),
// what the open dialog shows, the format menu's suffix handling, and the
// user's answer turned into a folder id, a name and a type. The window itself
// is the presenter's; the dialogs remember their last folder per dialog key.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "files/dialogs/dialogs_internal.h"
#include "files/dialogs/putback.h"
#include "files/fileops/fileformat_internal.h"
#include "files/paths/path_internal.h"
#include "platform/putback.h"
#include "tyx/fileformat.h"
#include "tyx/path.h"
#include "tyx/strutil.h"
#include "tyx/symbols.h"

namespace tyx::files {

namespace {

// The application's document types: a type and a suffix are declared
// together when one entry lists both.
struct document_type {
    t_fourcc type;
    const char *suffixes[3];
    const char *kind;
};

// Suffixes stand here without their dot. The order matters to pathdialog_getkindstring, which
// takes the first entry of a type, so TYX_TYPE_JSON reads "Tyx Patcher"; pathdialog_hasextension
// goes through all entries and so accepts "tyxhelp" for that type too.
const document_type kDocumentTypes[] = {
    {TYX_TYPE_JSON, {"tyxpat", nullptr}, "Tyx Patcher"},
    {TYX_TYPE_JSON, {"tyxhelp", nullptr}, "Tyx Help File"},
    {TYX_TYPE_BINPATCHER, {"pat", "tyb", nullptr}, "Tyx Binary Patcher"},
    {TYX_TYPE_TEXT, {"txt", "pat", nullptr}, "Text File"},
    {TYX_TYPE_COLLECTIVE, {"tyf", nullptr}, "Tyx Collective"},
    {TYX_TYPE_PLUGIN, {"tyo", nullptr}, "Tyx Object"},
};

// What the layers above registered, the next dialog's folder and type, and
// the last folder of each kind; the dialogs' shut-down puts them back.
struct pathdialog_state {
    dialog_presenter presenter = nullptr;
    dialog_ignorecancelfun ignorecancel = nullptr;
    // openfolder and initialtype serve one dialog each: the next open dialog uses up the first,
    // the next save dialog the second, and both go back to 0, which means unset.
    int16_t openfolder = 0;
    t_fourcc initialtype = 0;
    std::map<t_fourcc, std::string> lastfolder; // dialog key -> folder, guarded by g_folders_mutex
};
pathdialog_state s_pathdialog;
std::mutex g_folders_mutex;

// The dot stays in the result: "a.b.txt" gives ".txt". A name without a dot gives an empty string,
// which the callers take as no suffix.
std::string suffix_of(const std::string &name)
{
    size_t dot = name.rfind('.');
    return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool same_nocase(const std::string &a, const char *b) { return b && strcasecmp(a.c_str(), b) == 0; }

std::string folder_posix_of(int16_t path)
{
    pathobject rec;
    if (path == 0 || !path_indexlookup(path, rec))
        return {};
    return rec.posix;
}

// A folder id that can be looked up wins over the folder remembered for the key. An id of 0 or an
// unknown one falls back to the remembered folder, and an empty result means there is neither.
std::string start_folder(int16_t path, t_fourcc key)
{
    std::string posix = folder_posix_of(path);
    if (!posix.empty())
        return posix;
    std::lock_guard<std::mutex> g(g_folders_mutex);
    auto it = s_pathdialog.lastfolder.find(key);
    return it == s_pathdialog.lastfolder.end() ? std::string() : it->second;
}

void remember(t_fourcc key, const std::string &folder)
{
    std::lock_guard<std::mutex> g(g_folders_mutex);
    s_pathdialog.lastfolder[key] = folder;
}

// With no presenter registered the result is false, which callers handle exactly like a cancelled
// dialog.
bool present(dialog_request &r, dialog_answer &a)
{
    return s_pathdialog.presenter && s_pathdialog.presenter(r, a);
}

} // namespace

dialog_presenter dialog_setpresenter(dialog_presenter p)
{
    dialog_presenter old = s_pathdialog.presenter;
    s_pathdialog.presenter = p;
    return old;
}

void dialog_setignorecancel(dialog_ignorecancelfun f) { s_pathdialog.ignorecancel = f; }

int dialog_ignorecancel(int flag)
{
    return s_pathdialog.ignorecancel ? s_pathdialog.ignorecancel(flag) : 0;
}

void pathdialog_setopenfolder(int16_t path) { s_pathdialog.openfolder = path; }

void pathdialog_setinitialtype(t_fourcc type) { s_pathdialog.initialtype = type; }

void pathdialog_forgetfolders()
{
    std::lock_guard<std::mutex> g(g_folders_mutex);
    s_pathdialog.lastfolder.clear();
}

void pathdialog_initclientdata(dialog_client &c, const t_fourcc *types, int16_t ntypes)
{
    c.types = types;
    c.ntypes = ntypes;
    c.nkinds = 0;
    c.chosen = 0;
    // A list that begins with TYX_TYPE_JSON offers just the suffixes that kDocumentTypes declares
    // for their type and that have a description. Other lists take what the registry returns, up
    // to kDialogKinds entries.
    const bool declared_only = types && ntypes > 0 && types[0] == TYX_TYPE_JSON;
    for (int16_t t = 0; types && t < ntypes; t++) {
        symbol *suffixes[FILEFORMAT_MAXSUFFIXES] = {};
        symbol *descriptions[FILEFORMAT_MAXSUFFIXES] = {};
        int16_t n = 0;
        fileformat_typetosuffix_description(types[t], suffixes, descriptions, &n);
        for (int16_t i = 0; i < n && c.nkinds < kDialogKinds; i++) {
            symbol *desc = descriptions[i] ? descriptions[i] : gensym("");
            if (declared_only &&
                (!pathdialog_hasextension(types[t], suffixes[i]->s_name) || !desc->s_name[0]))
                continue;
            // Symbols are unique per text, so comparing the pointers compares the descriptions. If
            // "Text File" is already listed, a further kind of that description with the suffix
            // ".pat" becomes "Text File (.pat)", which keeps the two apart.
            for (int k = 0; k < c.nkinds; k++) {
                if (c.kinds[k].description == desc) {
                    std::string both = std::string(desc->s_name) + " (" + suffixes[i]->s_name + ")";
                    desc = gensym(both.c_str());
                    break;
                }
            }
            c.kinds[c.nkinds++] = {suffixes[i], types[t], desc};
        }
    }
}

bool pathdialog_shows(const dialog_client &c, const std::string &posix)
{
    t_fourcc pkgtype = 0;
    bool dir = posix_isdir(posix);
    bool package = dir && posix_ispackage(posix, &pkgtype);
    // Plain folders show whatever the kinds are, so the user can walk into them. A package is a
    // folder too, but has to pass the tests below like a file.
    if (dir && !package)
        return true;
    std::string name = posix_lastname(posix);
    t_fourcc type = pkgtype;
    if (!package)
        fileformat_type(name.c_str(), &type);
    // A type of 0 means none was found and matches no kind. The suffix is tried next, so a file
    // whose type is not on offer still shows when its suffix is.
    for (int k = 0; k < c.nkinds; k++)
        if (type && c.kinds[k].type == type)
            return true;
    std::string suffix = suffix_of(name);
    for (int k = 0; k < c.nkinds; k++)
        if (!suffix.empty() && same_nocase(suffix, c.kinds[k].suffix->s_name))
            return true;
    if (package) {
        char kind[TYX_FILENAME_CHARS] = {};
        // Each thread has its own record, kept between calls; its path is written anew before
        // every use.
        static thread_local t_fsref ref;
        copy_name(ref.path, posix, sizeof ref.path);
        fileformat_ispackage(&ref, kind, nullptr);
        for (int k = 0; k < c.nkinds && kind[0]; k++) {
            const char *s = c.kinds[k].suffix->s_name;
            // The package's kind is compared with the suffix less its dot, ".tyf" as "tyf". An
            // empty kind ends the loop before the first comparison.
            if (same_nocase(kind, s[0] == '.' ? s + 1 : s))
                return true;
        }
    }
    return false;
}

// When several kinds share a suffix the first one wins. A name without a suffix, or with one not
// on offer, gives -1.
int pathdialog_kindforname(const dialog_client &c, const std::string &name)
{
    std::string suffix = suffix_of(name);
    for (int k = 0; k < c.nkinds && !suffix.empty(); k++)
        if (same_nocase(suffix, c.kinds[k].suffix->s_name))
            return k;
    return -1;
}

void pathdialog_choosekind(dialog_client &c, int index, std::string &name)
{
    // An index out of range changes nothing, so chosen stays usable as an index into kinds.
    if (index < 0 || index >= c.nkinds)
        return;
    c.chosen = index;
    if (!c.adjust)
        return;
    std::string suffix = suffix_of(name);
    if (suffix.empty())
        return;
    // Only a suffix that is itself on offer is swapped. With ".txt" and ".tyxpat" offered,
    // choosing the latter turns "song.txt" into "song.tyxpat", while "mix.v2" stays as typed
    // because ".v2" may be part of the name.
    for (int k = 0; k < c.nkinds; k++) {
        if (same_nocase(suffix, c.kinds[k].suffix->s_name)) {
            name = name.substr(0, name.size() - suffix.size()) + c.kinds[index].suffix->s_name;
            return;
        }
    }
}

} // namespace tyx::files

using namespace tyx::files;

extern "C" {

// The suffix may come with or without its dot and in either case: ".TXT" and "txt" both match
// TYX_TYPE_TEXT. Null matches nothing.
int16_t pathdialog_hasextension(t_fourcc type, const char *suffix)
{
    if (!suffix)
        return 0;
    if (suffix[0] == '.')
        ++suffix;
    for (const auto &d : kDocumentTypes) {
        if (d.type != type)
            continue;
        for (const char *s : d.suffixes)
            if (s && strcasecmp(s, suffix) == 0)
                return 1;
    }
    return 0;
}

// The text buffer needs room for 256 bytes. Types outside kDocumentTypes get their text from the
// file format registry.
void pathdialog_getkindstring(t_fourcc type, char *text)
{
    if (!text)
        return;
    for (const auto &d : kDocumentTypes) {
        if (d.type == type) {
            strncpy_zero(text, d.kind, 256);
            return;
        }
    }
    fileformat_typetostring(type, text);
}

int16_t pathdialog_getfile(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                           int16_t ntypes, void *, const char *message, const char *title)
{
    dialog_client client;
    pathdialog_initclientdata(client, types, ntypes > 0 ? ntypes : 0);
    dialog_request r{DIALOG_OPEN,
                     title ? title : "",
                     message ? message : "",
                     g_file_dialogkey,
                     start_folder(s_pathdialog.openfolder, g_file_dialogkey),
                     ntypes > 0 ? &client : nullptr,
                     false};
    // Cleared after start_folder has read it and before the dialog opens, so a cancelled dialog
    // uses it up as well.
    s_pathdialog.openfolder = 0;
    dialog_answer a;
    fileref ref;
    // An answer that cannot be turned into a file reference counts as a cancel; the outputs and
    // the remembered folder are then left alone.
    if (!present(r, a) || !fileref_fromposix(a.posix, ref))
        return -1;
    // The open dialog answers with the file, so its parent is remembered. The save and folder
    // dialogs answer with the folder itself.
    remember(g_file_dialogkey, posix_parent(ref.posix));
    if (name)
        copy_name(name, fileref_name(ref)->s_name, TYX_FILENAME_CHARS);
    if (path)
        *path = fileref_parent(ref);
    if (type)
        *type = fileref_type(ref, true);
    return 0;
}

// Gives 0 when a place was chosen, and 1 on a cancel or when the folder gets no id. A name buffer
// needs room for 256 bytes.
int16_t pathdialog_savefile(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                            int16_t ntypes, int16_t startpath, const char *defaultname, void *,
                            void *, char adjust)
{
    dialog_client client;
    pathdialog_initclientdata(client, types, ntypes > 0 ? ntypes : 0);
    client.adjust = adjust;
    client.defaultname = defaultname ? defaultname : "";
    client.startpath = startpath;
    const bool textonly = ntypes == 1 && types && types[0] == TYX_TYPE_TEXT;
    // The initial type picks the starting kind first, but with two or more kinds a known suffix of
    // the default name overrides it below: initial type TYX_TYPE_TEXT with the default name
    // "a.tyxpat" starts on the ".tyxpat" kind if that is offered.
    for (int k = 0; k < client.nkinds && s_pathdialog.initialtype; k++)
        if (client.kinds[k].type == s_pathdialog.initialtype) {
            client.chosen = k;
            break;
        }
    s_pathdialog.initialtype = 0;
    if (!client.defaultname.empty() && client.nkinds >= 2) {
        int byname = pathdialog_kindforname(client, client.defaultname);
        if (byname >= 0)
            client.chosen = byname;
    }
    dialog_request r{DIALOG_SAVE,
                     dialog_saveprompt(),
                     dialog_savemessage(),
                     g_file_dialogkey,
                     start_folder(startpath, g_file_dialogkey),
                     &client,
                     !textonly};
    dialog_answer a;
    if (!present(r, a))
        return 1;
    int16_t id = path_registerposix(a.posix);
    if (!id)
        return 1;
    remember(g_file_dialogkey, a.posix);
    std::string typed = name_nfc(a.name);
    if (typed.size() > 255) {
        // Cut at 255 bytes without splitting a character.
        size_t cut = 255;
        // The byte at cut is the first one dropped; while it is a UTF-8 continuation byte, the cut
        // lies inside a character. With a two-byte character at bytes 254 and 255, cut moves from
        // 255 to 254 and the whole character goes.
        while (cut > 0 && (static_cast<unsigned char>(typed[cut]) & 0xC0) == 0x80)
            --cut;
        typed.resize(cut);
    }
    if (name)
        copy_name(name, typed, 256);
    if (path)
        *path = id;
    // The request points at client, so a kind chosen while the dialog was up is seen here. Without
    // kinds the first requested type is given, or text when none was requested.
    if (type) {
        if (client.nkinds > 0)
            *type = client.kinds[client.chosen].type;
        else
            *type = ntypes > 0 && types ? types[0] : TYX_TYPE_TEXT;
    }
    return 0;
}

int16_t pathdialog_choosefolder(int16_t *path)
{
    dialog_request r{DIALOG_FOLDER, "",   "", g_file_dialogkey, start_folder(0, g_file_dialogkey),
                     nullptr,       false};
    dialog_answer a;
    if (!present(r, a))
        return -1;
    int16_t id = path_registerposix(a.posix);
    if (!id)
        return -1;
    remember(g_file_dialogkey, a.posix);
    if (path)
        *path = id;
    return 0;
}

} // extern "C"

void pathdialog_putback()
{
    // The reset also empties lastfolder, which this mutex guards. The presenter goes too, so later
    // dialogs count as cancelled until one is set again.
    std::lock_guard<std::mutex> lock(tyx::files::g_folders_mutex);
    tyx::putback(tyx::files::s_pathdialog);
}
