// Patcher files through the loader: the first byte of the input picks the
// file's name (a JSON, text or binary patcher, a text file, a name without a
// suffix) and whether the load passes arguments; the rest is the file. The
// loader tells the kind apart by name and content, builds what it holds and
// hands back the object made, which is then freed. Nothing the file holds may
// crash, hang or leak.
// coverage: src/files/loading/loader.cpp src/files/loading/loader_json.cpp
// coverage: src/files/text/binbuf_eval.cpp
#include <cstdint>

#include "files/loading/loader_internal.h"
#include "fuzz_world.h"
#include "tyx/loader.h"
#include "tyx/obex.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    static int16_t folder = fuzz_scratchpath("patcherfile");
    if (size < 1 || size > 1 << 16)
        return 0;
    static const char *const kNames[] = {"fuzz.tyxpat",  "fuzz.pat",  "fuzz.tyb", "fuzz.txt",
                                         "fuzz.tyxhelp", "fuzz.help", "fuzz",     "fuzz.json"};
    const char *name = kNames[data[0] & 7];
    fuzz_writefile(std::string("patcherfile/") + name, data + 1, size - 1);
    atom args[3];
    atom_setlong(&args[0], 7);
    atom_setsym(&args[1], gensym("seven"));
    atom_setfloat(&args[2], 0.5);
    int16_t argc = (data[0] & 8) ? 3 : 0;
    int16_t result = 0;
    void *o = fileload_extended(name, folder, 0, argc, argc ? args : nullptr, &result);
    if (o)
        object_free(o);
    console_takerows();
    return 0;
}
