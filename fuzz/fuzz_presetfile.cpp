// Preset files through a preset box: the input is the file a preset box in a
// patcher (beside an int and a pack box) reads with "read"; its slots are
// then recalled one by one and saved with the box. Slot lines that are too
// short or run past their slot, numbers out of range, elements of any shape:
// nothing the file holds may crash, hang, leak or walk past a slot.
// coverage: src/patcher/preset.cpp src/patcher/preset_files.cpp
#include <cstdint>
#include <string>

#include "fuzz_world.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/record/patcher_dict.h"
#include "patcher/modelboxes/preset_internal.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

void *box_from(t_jpatcher *p, const char *text)
{
    dictionary *d = dictionary_sprintf("%s", text);
    atom a, made;
    atom_setobj(&a, d);
    atom_setobj(&made, nullptr);
    jpatcher_newobject(p, gensym("newobject"), 1, &a, &made);
    object_free(d);
    return atom_getobj(&made);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    static int16_t folder = fuzz_scratchpath("presetfile");
    (void)folder;
    if (size > 1 << 16)
        return 0;
    fuzz_writefile("presetfile/fuzz.tyxpresets", reinterpret_cast<const char *>(data), size);
    dictionary *pd = dictionary_new();
    atom a;
    atom_setobj(&a, pd);
    auto *p =
        static_cast<t_jpatcher *>(object_new_typed(gensym("nobox"), gensym("jpatcher"), 1, &a));
    object_free(pd);
    if (!p)
        return 0;
    box_from(p, "@tyxclass newobj @text i @id obj-1");
    box_from(p, "@tyxclass newobj @text \"pack 0 0\" @id obj-2");
    auto *x = static_cast<t_jpreset *>(box_from(p, "@tyxclass preset @id obj-3"));
    if (x) {
        std::string file = fuzz_scratch() + "/presetfile/fuzz.tyxpresets";
        atom_setsym(&a, gensym(file.c_str()));
        object_method_typed(x, gensym("read"), 1, &a, nullptr);
        t_atom_long n = x->slots ? linklist_getsize(x->slots) : 0;
        for (t_atom_long i = 1; i <= n && i <= 64; ++i)
            jpreset_execute(x, i);
        dictionary *d = dictionary_new();
        jpatcher_appendtodictionary(p, d);
        object_free(d);
    }
    object_free(p);
    console_takerows();
    return 0;
}
