// The dialogs' internal half: the next open dialog's folder, the dialog
// folders kept per key in "tyxdialogpaths.txt", small file helpers, and the
// platform dialogs the calls of tyx/dialogs.h are built on, shown by a
// presenter: the application registers its dialog windows when it has a
// display; tests register their own; with none, every dialog is cancelled.
#pragma once

#include <cstdint>
#include <string>

#include "tyx/dialogs.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The application's "setdlgtofilepath" option: save dialogs start in the
// folder asked for even without the force flag.
extern char g_tyx_setdlgtofilepath;
// The dialogs' key (a four-character code).
extern t_fourcc g_file_dialogkey;

void opendialog_pathset(int16_t path);

// The file's type: 0 and 1 stored for "tyxb", 0 for "TEXT"; -1 when it is
// neither; the lookup's error when it has no type.
int16_t istyxfile(const char *name, int16_t path, int16_t *binary);
symbol *file_errorstring(void);
void fileouch(void);
// The text to the system debugger output.
void hate(const char *text);

// Dialog folders: start-up (publishes dialog_setkey, reads the file), the
// options message "setdialogpath" (key text, folder path name), saving and
// finding a key's folder (-1 when the key has none), and shut-down (writes
// the file).
void fileutils_init(void);
void fileutils_setdialogpath(symbol *key, symbol *folder);
void fileutils_savedialogpath(t_fourcc key, int16_t path);
int16_t fileutils_getdialogpath(t_fourcc key, int16_t *path);
void fileutils_saveprefs(void);
void fileutils_readprefs(void);

// The File-Open command: the open dialog (key "mopn") for patchers and
// collectives, the chosen file opened as a document; nothing when cancelled.
void menuload(void);

// The platform dialogs. Open: 0, or -1 when cancelled. Save: 0, or 1 when
// cancelled. Folder: 0, or -1. The reserved arguments are not read.
int16_t pathdialog_getfile(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                           int16_t ntypes, void *reserved, const char *message, const char *title);
int16_t pathdialog_savefile(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                            int16_t ntypes, int16_t startpath, const char *defaultname,
                            void *reserved1, void *reserved2, char adjust);
int16_t pathdialog_choosefolder(int16_t *path);
// Whether the application's document types declare the suffix (a leading
// dot ignored) for the type; the kind name declared for the type, else its
// four characters (text holds 256 bytes).
int16_t pathdialog_hasextension(t_fourcc type, const char *suffix);
void pathdialog_getkindstring(t_fourcc type, char *text);

TYX_END_DECLS

namespace tyx::files {

// A kind offered by a dialog: suffix (with its dot), type, description.
struct dialog_kind {
    symbol *suffix;
    t_fourcc type;
    symbol *description;
};

constexpr int kDialogKinds = 128;

// One shown dialog.
struct dialog_client {
    const t_fourcc *types = nullptr;
    int16_t ntypes = 0;
    dialog_kind kinds[kDialogKinds];
    int nkinds = 0;
    int chosen = 0; // the kind chosen in the format menu
    char adjust = 0;
    std::string defaultname;
    int16_t startpath = 0;
};

// The kinds offered for the types, in order.
void pathdialog_initclientdata(dialog_client &c, const t_fourcc *types, int16_t ntypes);
// The open filter: whether the item is shown while browsing.
bool pathdialog_shows(const dialog_client &c, const std::string &posix);
// The kind whose suffix is the name's (from its last dot), else -1.
int pathdialog_kindforname(const dialog_client &c, const std::string &name);
// The user chose kind index in the format menu: remembered and, with the
// adjust flag, a typed name ending in an offered suffix takes the new one.
void pathdialog_choosekind(dialog_client &c, int index, std::string &name);

enum dialog_mode { DIALOG_OPEN, DIALOG_SAVE, DIALOG_FOLDER };

struct dialog_request {
    dialog_mode mode;
    std::string title;       // empty: the dialog's own
    std::string message;     // empty: none
    t_fourcc key;            // the dialog key the folder is remembered under
    std::string startfolder; // POSIX path, empty for none
    dialog_client *client;   // kinds, filter and format menu; null for folders
    bool formatmenu;         // save: whether the format menu is shown
};

struct dialog_answer {
    std::string posix; // open: the chosen file; save and folder: the folder
    std::string name;  // save: the typed name
};

// Shows the dialog; true when the user chose, false when cancelled.
using dialog_presenter = bool (*)(dialog_request &r, dialog_answer &a);
// Registers the presenter (null: none, every dialog cancelled); returns the
// one it replaces.
dialog_presenter dialog_setpresenter(dialog_presenter p);

// The scheduler ignores the user's stop key while a dialog is up: the switch
// answers the previous setting. Unbound, nothing is switched.
using dialog_ignorecancelfun = int (*)(int flag);
void dialog_setignorecancel(dialog_ignorecancelfun f);
int dialog_ignorecancel(int flag);

// The next open dialog's folder, taken by pathdialog_getfile; the kind first
// chosen in the next save dialog (0: the first), taken by pathdialog_savefile.
void pathdialog_setopenfolder(int16_t path);
void pathdialog_setinitialtype(t_fourcc type);
// The texts of the save dialog, set by saveas_promptset and saveas_messageset.
const char *dialog_saveprompt();
const char *dialog_savemessage();

// Forgets the folders the dialogs remember per key (for the tests).
void pathdialog_forgetfolders();

} // namespace tyx::files
