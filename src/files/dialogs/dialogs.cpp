// The open and save dialogs as the system and plug-ins ask for them: the
// one-shot settings of the next dialog, the texts kept until replaced, and
// the type lists handed to the platform dialogs. While a dialog is up the
// scheduler ignores the user's stop key.
#include <cstring>

#include "files/dialogs/dialogs_internal.h"
#include "files/dialogs/putback.h"
#include "files/fileops/fileops_internal.h"
#include "platform/putback.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The settings of the next dialogs and their texts; the dialogs' shut-down
// puts them back.
struct dialog_settings {
    // Used up by the next save dialog; 0 when no folder was asked for.
    int16_t savefolder = 0;
    // The four texts are copies owned here, null when unset, and serve every later dialog until
    // replaced.
    char *openprompt = nullptr;
    char *saveprompt = nullptr;
    char *openmessage = nullptr;
    char *savemessage = nullptr;
    // Unlike the folder and the selected type, this stays set from one save dialog to the next.
    int16_t autoextension = 0;
    t_fourcc selectedtype = 0;
};
dialog_settings s_dialogs;

// Replaces the stored text by a copy of s.
char *replace_text(char *&stored, const char *s)
{
    // The old copy is freed before s is read, so s must not point into it. The returned pointer
    // still belongs to the settings and is good only until the next replacement; it is null when s
    // is null or memory runs out.
    if (stored)
        sysmem_freeptr(stored);
    stored = nullptr;
    if (s) {
        size_t n = std::strlen(s) + 1;
        stored = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(n)));
        if (stored)
            std::memcpy(stored, s, n);
    }
    return stored;
}

// Runs a dialog with the stop key ignored.
template <typename F> int16_t modal(F run)
{
    // The previous setting is restored rather than 0, so a dialog run inside another does not turn
    // the stop key back on for the outer one.
    int previous = tyx::files::dialog_ignorecancel(1);
    int16_t r = run();
    tyx::files::dialog_ignorecancel(previous);
    return r;
}

} // namespace

namespace tyx::files {

const char *dialog_saveprompt() { return s_dialogs.saveprompt ? s_dialogs.saveprompt : ""; }
const char *dialog_savemessage() { return s_dialogs.savemessage ? s_dialogs.savemessage : ""; }

} // namespace tyx::files

using namespace tyx::files;

extern "C" {

char g_tyx_setdlgtofilepath = 0;
t_fourcc g_file_dialogkey = 0;

int16_t open_dialog(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                    int16_t ntypes)
{
    return modal([&] {
        return pathdialog_getfile(name, path, type, types, ntypes == 0 ? -1 : ntypes, nullptr,
                                  s_dialogs.openmessage ? s_dialogs.openmessage : "",
                                  s_dialogs.openprompt ? s_dialogs.openprompt : "");
    });
}

int16_t saveasdialog_extended(char *name, int16_t *path, t_fourcc *type, const t_fourcc *types,
                              int16_t ntypes)
{
    // Without a type list this becomes a text-only save. The folder is then taken by
    // saveas_dialog, while the selected type is left for a later call that does list types.
    if (ntypes == 0) {
        int16_t r = saveas_dialog(name, path, nullptr);
        if (r == 0 && type)
            *type = TYX_TYPE_TEXT;
        return r;
    }
    // The folder and type are cleared before the dialog is shown, so a cancelled dialog uses them
    // up too.
    int16_t start = s_dialogs.savefolder;
    s_dialogs.savefolder = 0;
    pathdialog_setinitialtype(s_dialogs.selectedtype);
    s_dialogs.selectedtype = 0;
    // The name buffer also receives the answer, so the suggestion is copied out of it first. The
    // zeroed array and the length of one less keep a long name terminated.
    char defaultname[TYX_FILENAME_CHARS] = {};
    if (name)
        std::strncpy(defaultname, name, sizeof defaultname - 1);
    return modal([&] {
        return pathdialog_savefile(name, path, type, types, ntypes, start, defaultname, nullptr,
                                   nullptr, static_cast<char>(s_dialogs.autoextension != 0));
    });
}

int16_t saveas_dialog(char *name, int16_t *path, int16_t *binary)
{
    static const t_fourcc both[] = {TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT};
    static const t_fourcc text[] = {TYX_TYPE_TEXT};
    int16_t start = s_dialogs.savefolder;
    s_dialogs.savefolder = 0;
    // On entry a nonzero *binary preselects the binary format and 0 preselects text; a null
    // pointer offers text alone.
    pathdialog_setinitialtype(binary ? (*binary ? TYX_TYPE_BINPATCHER : TYX_TYPE_TEXT) : 0);
    char defaultname[TYX_FILENAME_CHARS] = {};
    if (name)
        std::strncpy(defaultname, name, sizeof defaultname - 1);
    t_fourcc chosen = 0;
    int16_t r = modal([&] {
        return pathdialog_savefile(name, path, &chosen, binary ? both : text, binary ? 2 : 1, start,
                                   defaultname, nullptr, nullptr,
                                   static_cast<char>(s_dialogs.autoextension != 0));
    });
    // Any nonzero result is reported as 1, and *binary keeps the value it came in with.
    if (r)
        return 1;
    // The binary format is reported as 2 here, not 1: a caller passing 1 gets 2 back if the user
    // keeps that format, and 0 if text is chosen.
    if (binary)
        *binary = chosen == TYX_TYPE_BINPATCHER ? 2 : 0;
    return 0;
}

int16_t getfolder(int16_t *path)
{
    return modal([&] { return pathdialog_choosefolder(path); });
}

void opendialog_pathset(int16_t path) { pathdialog_setopenfolder(path); }

void saveasdialog_pathset(int16_t path, int16_t force)
{
    // Without the force flag or the option the call is ignored, and a folder set earlier remains
    // in place.
    if (force || g_tyx_setdlgtofilepath)
        s_dialogs.savefolder = path;
}

char *open_promptset(const char *s) { return replace_text(s_dialogs.openprompt, s); }
char *saveas_promptset(const char *s) { return replace_text(s_dialogs.saveprompt, s); }
char *open_messageset(const char *s) { return replace_text(s_dialogs.openmessage, s); }
char *saveas_messageset(const char *s) { return replace_text(s_dialogs.savemessage, s); }

int16_t saveas_autoextension(int16_t flag)
{
    s_dialogs.autoextension = flag;
    return s_dialogs.autoextension;
}

t_fourcc saveas_setselectedtype(t_fourcc type)
{
    s_dialogs.selectedtype = type;
    return s_dialogs.selectedtype;
}

t_fourcc dialog_setkey(t_fourcc key)
{
    g_file_dialogkey = key;
    return g_file_dialogkey;
}

int16_t istyxfile(const char *name, int16_t path, int16_t *binary)
{
    t_fourcc type = 0;
    int16_t err = path_gettyxfiletype(name, path, &type);
    if (err)
        return err;
    if (type != TYX_TYPE_BINPATCHER && type != TYX_TYPE_TEXT)
        return -1;
    // Written only on success, so on an error the caller's value is unchanged.
    if (binary)
        *binary = type == TYX_TYPE_BINPATCHER ? 1 : 0;
    return 0;
}

symbol *file_errorstring(void) { return gensym(""); }

void fileouch(void) {}

// The text is passed as an argument, not as the format, so percent signs in it are printed as they
// are.
void hate(const char *text) { debug_printf("%s", text ? text : ""); }

} // extern "C"

void dialogs_putback()
{
    // The texts are freed while s_dialogs still holds their pointers, which has to come before the
    // settings are put back. The two globals lie outside that struct and are reset by hand.
    for (char *text :
         {s_dialogs.openprompt, s_dialogs.saveprompt, s_dialogs.openmessage, s_dialogs.savemessage})
        sysmem_freeptr(text);
    g_tyx_setdlgtofilepath = 0;
    g_file_dialogkey = 0;
    tyx::putback(s_dialogs);
}
