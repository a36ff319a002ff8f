// The File-Open command: the open dialog for patchers and collectives, then
// the chosen file opened as a document.
#include "files/dialogs/dialogs_internal.h"
#include "files/loading/loader_internal.h"
#include "tyx/fileformat.h"
#include "tyx/loader.h"

extern "C" void menuload(void)
{
    t_fourcc types[6];
    int16_t n = 0;
    typelist_make(types, 5, &n); // patchers and collectives
    char name[TYX_PATH_CHARS] = {};
    int16_t path = 0;
    t_fourcc type = 0;
    dialog_setkey(TYX_FOURCC('m', 'o', 'p', 'n'));
    if (open_dialog(name, &path, &type, types, n) != 0)
        return;
    // A collective opens as a collective, any other file loads and shows.
    dropload(name, path);
}
