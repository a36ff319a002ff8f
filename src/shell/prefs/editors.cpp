// The menu of preference editors: the patchers of the folder
// "preference-editors", each item opening its file once.
#include "shell/prefs/prefs_internal.h"

#include <cstring>

#include "platform/putback.h"
#include "shell/menus/jmenu_internal.h"
#include "tyx/hashtab.h"
#include "tyx/loader.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"

namespace {

// The folder, looked up once, and the table from item to file of the last
// filling; the shell's shut-down puts them back.
struct editors_state {
    bool looked = false;
    int16_t folder = 0;
    hashtab *files = nullptr;
};
editors_state s_editors;

t_atom_long leave_out(t_atom_long, const char *name, int16_t)
{
    return name && std::strstr(name, "DSP Status") ? 1 : 0;
}

} // namespace

extern "C" {

void prefeditors_enumerate(void *menu, void *command)
{
    if (!s_editors.looked) {
        s_editors.looked = true;
        if (path_sysnameinpath("preference-editors", &s_editors.folder) != 0)
            s_editors.folder = 0;
    }
    if (!s_editors.folder)
        return;
    if (s_editors.files)
        object_free(s_editors.files);
    s_editors.files = hashtab_new(0);
    jmenu_enumerate_path(static_cast<t_jmenu *>(menu), static_cast<_jcommand *>(command),
                         s_editors.folder, 6, leave_out, 1, s_editors.files);
}

void prefeditors_fromcmd(t_atom_long command)
{
    post("prefeditors_fromcmd cmd %lx", static_cast<unsigned long>(static_cast<uint32_t>(command)));
    if (!s_editors.files)
        return;
    char name[TYX_FILENAME_CHARS] = {};
    int16_t path = 0;
    t_atom_long type = 0;
    if (jmenu_enumerate_getfile(s_editors.files, command, &type, name, &path, nullptr) == 0)
        onecopy_fileload(name, path);
}

} // extern "C"

void tyx::prefs::editors_putback()
{
    if (s_editors.files)
        object_free(s_editors.files);
    tyx::putback(s_editors);
}
