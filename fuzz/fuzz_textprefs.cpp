// The preference-file reader on any text: it must end, stay inside the text,
// and never let a line through that is not a declared `tyx` setting.
// coverage: src/files/text/textprefs_read.cpp
#include <cstdint>
#include <cstring>
#include <vector>

#include "files/text/textprefs_internal.h"
#include "fuzz_support.h"
#include "tyx/classes.h"
#include "tyx/obex.h"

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

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    static object *tyx = [] {
        g_allowed[0] = gensym("setdialogpath");
        g_allowed[1] = gensym("boxcolor");
        object *o = make_tyx();
        gensym("tyx")->s_thing = o;
        return o;
    }();
    (void)tyx;
    if (size > 1 << 20)
        return 0;
    std::vector<char> text(data, data + size); // no terminator
    const char *const selectors[] = {"setdialogpath", "boxcolor"};
    tyx::files::textpreferences_apply("fuzz.txt", text.data(), static_cast<t_atom_long>(size),
                                      selectors, 2);
    console_takerows();
    return 0;
}
