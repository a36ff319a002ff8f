// Patcher files through the loader: the first byte of the input picks the
// file's name (bits 0-2: a JSON, text or binary patcher, a text file, a help
// file, an XML document, a name without a suffix, a JSON file), whether the
// load passes arguments (bit 3) and the loader's entry (bits 4-6: by file,
// by file as one copy, as a start-up file, by name with arguments padded, by
// name alone, by type, or the text read from memory); the rest is the file.
// The loader tells the kind apart by name and content, builds what it holds
// and hands back the object made, which is then freed. Nothing the file holds
// may crash, hang or leak.
// coverage: src/files/loading/loader.cpp src/files/loading/loader_json.cpp
// coverage: src/files/text/binbuf_eval.cpp
#include <cstdint>
#include <filesystem>
#include <string>

#include "files/fileops/fileops_internal.h"
#include "files/loading/loader_internal.h"
#include "fuzz_world.h"
#include "tyx/loader.h"
#include "tyx/obex.h"
#include "tyx/path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    static int16_t folder = fuzz_scratchpath("patcherfile");
    if (size < 1 || size > 1 << 16)
        return 0;
    static const char *const kNames[] = {"fuzz.tyxpat",  "fuzz.pat", "fuzz.tyb", "fuzz.txt",
                                         "fuzz.tyxhelp", "fuzz.xml", "fuzz",     "fuzz.json"};
    const char *name = kNames[data[0] & 7];
    const char *text = reinterpret_cast<const char *>(data + 1);
    // Only this input's file is there to be found by name.
    std::error_code ignored;
    for (const auto &e : std::filesystem::directory_iterator(fuzz_scratch() + "/patcherfile"))
        std::filesystem::remove(e.path(), ignored);
    fuzz_writefile(std::string("patcherfile/") + name, text, size - 1);
    atom args[3];
    atom_setlong(&args[0], 7);
    atom_setsym(&args[1], gensym("seven"));
    atom_setfloat(&args[2], 0.5);
    int16_t argc = (data[0] & 8) ? 3 : 0;
    atom *argv = argc ? args : nullptr;
    int16_t result = 0;
    t_fourcc type = 0;
    void *o = nullptr;
    switch ((data[0] >> 4) & 7) {
    case 0:
        o = fileload_extended(name, folder, 0, argc, argv, &result);
        break;
    case 1:
        o = fileload_unique(name, folder, 0, 1);
        break;
    case 2:
        o = primload(name, folder);
        break;
    case 3:
        loader_resetrecursion();
        o = intload(name, folder, nullptr, argc, argv, 0);
        break;
    case 4:
        loader_resetrecursion();
        o = lowload(name, folder, argc, argv, 1);
        break;
    case 5:
        path_gettyxfiletype(name, folder, &type);
        loader_resetrecursion();
        o = intload_type(name, folder, type, nullptr, argc, argv, 0);
        break;
    case 6:
        o = fileload(name, folder);
        break;
    default:
        o = lowload_jpatcher_frombuffer(text, static_cast<t_ptr_size>(size - 1));
        break;
    }
    if (o)
        object_free(o);
    console_takerows();
    return 0;
}
