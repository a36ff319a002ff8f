// The preference-file reader on any text: it must end, stay inside the text,
// and never let a line through that is not a declared `tyx` setting. The text
// is applied as it stands and read as a file of the preferences folder (one
// of the scratch folder, which the configuration folder is made to be), with
// the settings its owner declared.
// coverage: src/files/text/textprefs_read.cpp
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "files/fileops/fileops_internal.h"
#include "files/text/textprefs_internal.h"
#include "fuzz_support.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/textprefs.h"

namespace {

struct prefs_tyx {
    object ob;
};

symbol *g_allowed[2];

void prefs_anything(prefs_tyx *, symbol *s, int16_t, atom *)
{
    if (s != g_allowed[0] && s != g_allowed[1])
        __builtin_trap();
}

void prefs_setdialogpath(prefs_tyx *, symbol *key, symbol *folder)
{
    if (!key || !folder)
        __builtin_trap();
}

object *make_tyx()
{
    mclass *c = class_new("fuzz_prefs_tyx", nullptr, nullptr, sizeof(prefs_tyx), nullptr, 0);
    class_addmethod(c, reinterpret_cast<method>(prefs_setdialogpath), "setdialogpath", A_SYM, A_SYM,
                    0);
    class_addmethod(c, reinterpret_cast<method>(prefs_anything), "anything", A_GIMME, 0);
    return static_cast<object *>(object_alloc(c));
}

} // namespace

// Before anything starts: the configuration folder is the scratch folder.
extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("XDG_CONFIG_HOME", fuzz_scratch().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    static object *tyx = [] {
        g_allowed[0] = gensym("setdialogpath");
        g_allowed[1] = gensym("boxcolor");
        object *o = make_tyx();
        gensym("tyx")->s_thing = o;
        tyx::files::textpreferences_allow("fuzzprefs.txt", "setdialogpath");
        tyx::files::textpreferences_allow("fuzzprefs.txt", "boxcolor");
        return o;
    }();
    static std::string prefs = [] {
        int16_t folder = 0;
        if (preferences_path(nullptr, 1, &folder) != 0)
            std::abort();
        std::string posix;
        if (!tyx::files::folder_posix(folder, posix))
            std::abort();
        return posix + "/fuzzprefs.txt";
    }();
    (void)tyx;
    if (size > 1 << 20)
        return 0;
    std::vector<char> text(data, data + size); // no terminator
    const char *const selectors[] = {"setdialogpath", "boxcolor"};
    tyx::files::textpreferences_apply("fuzz.txt", text.data(), static_cast<t_atom_long>(size),
                                      selectors, 2);
    {
        std::ofstream out(prefs, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char *>(data), static_cast<std::streamsize>(size));
    }
    textpreferences_read("fuzzprefs.txt", 0, size % 2);
    console_takerows();
    return 0;
}
