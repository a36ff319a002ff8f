// File names as patchers give them, looked up along the search lists, in the
// fast cache and through the walk: every name, however it is spelled, must
// come back found or unchanged, inside its buffer, without touching a file.
// coverage: src/files/paths/locatefile.cpp
#include <cstdint>
#include <cstring>
#include <mutex>

#include "files/paths/pathcache_internal.h"
#include "files/paths/searchpath_internal.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    static std::once_flag once;
    std::call_once(once, [] { path_buildcache(); });
    if (size < 1 || size > 4096)
        return 0;
    static const t_fourcc kTypes[] = {TYX_TYPE_JSON, TYX_TYPE_TEXT, TYX_TYPE_BINPATCHER,
                                      TYX_TYPE_FOLDER, TYX_TYPE_PLUGIN};
    int16_t ntypes = static_cast<int16_t>(data[0] % 6);
    tyx::files::path_setslowsearch(data[0] & 0x80);
    char name[TYX_PATH_CHARS + 1];
    size_t n = size - 1 < TYX_PATH_CHARS - 1 ? size - 1 : TYX_PATH_CHARS - 1;
    memcpy(name, data + 1, n);
    name[n] = 0;
    name[TYX_PATH_CHARS] = 0x5A; // a guard byte past the buffer
    char before[TYX_PATH_CHARS];
    memcpy(before, name, n + 1);
    int16_t path = 0;
    t_fourcc type = 0;
    int16_t r = locatefile_extended(name, &path, &type, kTypes, ntypes);
    if (name[TYX_PATH_CHARS] != 0x5A || strlen(name) >= TYX_PATH_CHARS)
        __builtin_trap();
    if (r && strcmp(name, before) != 0)
        __builtin_trap(); // not found: the name comes back as it was
    console_takerows();
    return 0;
}
