// Dialog folders: the last folder of each kind of dialog, under a
// four-character key, kept across runs in "tyxdialogpaths.txt" as lines
// "tyx setdialogpath <key> <folder's path name>".
#include <cstring>
#include <vector>

#include "files/dialogs/dialogs_internal.h"
#include "files/dialogs/putback.h"
#include "files/text/textprefs_internal.h"
#include "platform/putback.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

struct dialog_folder {
    t_fourcc key;
    int16_t path;
};

// The dialog folders, read at start-up; the dialogs' shut-down puts them back.
struct dialogfolder_state {
    std::vector<dialog_folder> folders; // in the order the keys came
};
dialogfolder_state s_dialogfolders;

const char *const kFile = "tyxdialogpaths.txt";
const char *const kSelectors[] = {"setdialogpath"};

// The key text laid into four bytes, the first character in the high byte,
// missing characters filled with spaces.
t_fourcc key_from_text(const char *s)
{
    t_fourcc key = 0;
    size_t n = s ? std::strlen(s) : 0;
    for (size_t i = 0; i < 4; i++)
        key = (key << 8) | static_cast<unsigned char>(i < n ? s[i] : ' ');
    return key;
}

// The key's four characters, cut at the first space.
symbol *key_to_symbol(t_fourcc key)
{
    char s[5] = {};
    for (int i = 0; i < 4; i++)
        s[i] = static_cast<char>((key >> (24 - 8 * i)) & 0xFF);
    if (char *space = std::strchr(s, ' '))
        *space = '\0';
    return gensym(s);
}

} // namespace

extern "C" {

void fileutils_init(void)
{
    gensym("dialog_setkey")->s_thing =
        reinterpret_cast<object *>(reinterpret_cast<void *>(&dialog_setkey));
    tyx::files::textpreferences_allow(kFile, kSelectors[0]);
    s_dialogfolders.folders.clear();
    fileutils_readprefs();
}

void fileutils_readprefs(void)
{
    tyx::files::textpreferences_readallowed(kFile, 0, 0, kSelectors, 1);
}

void fileutils_savedialogpath(t_fourcc key, int16_t path)
{
    for (dialog_folder &f : s_dialogfolders.folders) {
        if (f.key == key) {
            f.path = path;
            return;
        }
    }
    s_dialogfolders.folders.push_back({key, path});
}

void fileutils_setdialogpath(symbol *key, symbol *folder)
{
    if (!key || !folder)
        return;
    int16_t id = 0;
    char name[TYX_FILENAME_CHARS] = {};
    if (path_frompathname(folder->s_name, &id, name) != 0 || name[0])
        return; // not a folder of this machine
    fileutils_savedialogpath(key_from_text(key->s_name), id);
}

int16_t fileutils_getdialogpath(t_fourcc key, int16_t *path)
{
    for (const dialog_folder &f : s_dialogfolders.folders) {
        if (f.key == key) {
            if (path)
                *path = f.path;
            return 0;
        }
    }
    return -1;
}

void fileutils_saveprefs(void)
{
    int16_t prefs = 0;
    if (preferences_path(nullptr, 1, &prefs) != 0)
        return;
    t_binbuf *b = textpreferences_open();
    if (!b)
        return;
    for (const dialog_folder &f : s_dialogfolders.folders) {
        char pathname[TYX_PATH_CHARS] = {};
        if (path_topathname(f.path, "", pathname) != 0 || !pathname[0])
            continue;
        textpreferences_add(b, "sss", gensym("setdialogpath"), key_to_symbol(f.key),
                            gensym(pathname));
    }
    textpreferences_close(b, kFile, prefs);
}

} // extern "C"

void dialogfolders_putback() { tyx::putback(s_dialogfolders); }
