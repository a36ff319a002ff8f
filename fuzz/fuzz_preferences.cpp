// The preferences file and the saved object defaults on any bytes: each
// input is the whole of "tyxpreferences.tyxpref" and of "defaults.tyxdefaults"
// in the preferences folder (the scratch folder is the configuration folder);
// the options object and the defaults object restore from them, the values
// are read back by name, and both files are written again. Nothing may
// crash or leak; a file that is no usable JSON object is one warning.
// coverage: src/shell/prefs/prefsfile.cpp src/shell/prefs/builtin.cpp src/shell/defaults/defaults.cpp
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "files/fileops/fileops_internal.h"
#include "fuzz_world.h"
#include "sched/clocks_internal.h"
#include "shell/defaults/defaults_internal.h"
#include "shell/options_internal.h"
#include "shell/prefs/prefs_internal.h"
#include "tyx/attr.h"
#include "tyx/memory.h"
#include "tyx/textprefs.h"

// Before anything starts: the configuration folder is the scratch folder.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("XDG_CONFIG_HOME", fuzz_scratch().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    fuzz_start_world();
    static std::string folder = [] {
        int16_t id = 0;
        if (preferences_path(nullptr, 1, &id) != 0)
            std::abort();
        std::string posix;
        if (!tyx::files::folder_posix(id, posix))
            std::abort();
        return posix;
    }();
    if (size > 1 << 20)
        return 0;
    for (const char *name : {PREFERENCES_FILENAME, DEFAULTS_FILENAME}) {
        std::ofstream out(folder + "/" + name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    // The real options object, not the harnesses' filter bound to "tyx".
    void *x = fuzz_detail::options_object();
    int16_t id = 0;
    preferences_path(nullptr, 1, &id);
    dictionary *file = nullptr, *section = nullptr;
    char damaged = 0;
    if (preferences_restore(x, PREFERENCES_FILENAME, gensym("preferences"), id, &file, &section,
                            &damaged) == 0) {
        t_atom_long n = 0;
        symbol **names = nullptr;
        object_attr_getnames(x, &n, &names);
        for (t_atom_long i = 0; i < n; i++) {
            t_atom_long count = 0;
            atom *atoms = nullptr;
            object_attr_getvalueof(x, names[i], &count, &atoms);
            if (atoms)
                sysmem_freeptr(atoms);
        }
        preferences_savefile(x, gensym("preferences"), PREFERENCES_FILENAME, id, 0);
        // What the file added goes again, so that inputs do not pile up.
        for (t_atom_long i = 0; i < n; i++)
            if (object_attr_attr_get(x, names[i], gensym("instanceattr")))
                object_deleteattr(x, names[i]);
        if (names)
            sysmem_freeptr(names);
    }
    sched_setoverdrive(0, nullptr);
    if (file)
        object_free(file);
    if (void *defs = defaults_getinstance()) {
        dictionary *dfile = nullptr;
        if (preferences_restore(defs, DEFAULTS_FILENAME, gensym("defaults"), id, &dfile, nullptr,
                                nullptr) == 0)
            preferences_savefile(defs, gensym("defaults"), DEFAULTS_FILENAME, id, 3);
        if (dfile)
            object_free(dfile);
    }
    console_takerows();
    return 0;
}
