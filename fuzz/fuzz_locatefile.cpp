// File names as patchers give them, looked up along the search lists, in the
// fast cache, in an open collective and through the walk: every name, however
// it is spelled, must come back found or unchanged, inside its buffer,
// without touching a file. The first byte picks the types asked for (its
// value modulo 6), the slow search (bit 7) and the lookup (bits 4-6: by
// types, as a patcher, along the lists, by one type, any file, as a URL, in
// one folder, or applied); the rest is the name. A folder of a few files is
// on the search path, and a collective holding one patcher is open.
// coverage: src/files/paths/locatefile.cpp
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>

#include "files/collectives/xpcoll_internal.h"
#include "files/paths/pathcache_internal.h"
#include "files/paths/searchpath_internal.h"
#include "fuzz_support.h"
#include "tyx/collective.h"
#include "tyx/sysfile.h"

namespace {

void be32(std::string &out, uint32_t v)
{
    for (int i = 3; i >= 0; --i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

void sub(std::string &out, const char *id, const std::string &body)
{
    out += id;
    be32(out, uint32_t(body.size() + 8));
    out += body;
}

// A collective of one JSON patcher, "incoll.tyxpat", opened from memory for
// the whole run.
void open_collective()
{
    static std::string bytes;
    std::string body = "{\"patcher\": {\"boxes\": []}}", entry, num;
    sub(entry, "type", "JSON");
    sub(entry, "fnam", std::string("incoll.tyxpat") + '\0');
    be32(num, uint32_t(body.size()));
    sub(entry, "sz32", num);
    num.clear();
    be32(num, 16);
    sub(entry, "of32", num);
    std::string dire, dlst;
    sub(dire, "dire", entry);
    bytes = "ty@c";
    be32(bytes, 16);
    be32(bytes, 0);
    be32(bytes, uint32_t(16 + body.size()));
    bytes += body;
    sub(bytes, "dlst", dire);
    static t_handle h = sysmem_newhandle(static_cast<t_atom_long>(bytes.size()));
    std::memcpy(*h, bytes.data(), bytes.size());
    t_filehandle f = nullptr;
    if (sysfile_openhandle(h, 0, &f) == 0)
        xpcoll_opensysfile("locate.tyf", TYX_TYPE_COLLECTIVE, f, 0, 0, nullptr);
}

int16_t g_folder = 0;

void start()
{
    static std::once_flag once;
    std::call_once(once, [] {
        int16_t folder = g_folder = fuzz_scratchpath("locate");
        fuzz_scratchpath("locate/sub");
        for (const char *name : {"locate/found.tyxpat", "locate/Note.txt", "locate/Mixed Case.pat",
                                 "locate/e\xcc\x81"
                                 "cole.txt",
                                 "locate/sub/inner.tyxpat", "locate/sub/two words.tyb"})
            fuzz_writefile(name, "{}", 2);
        path_addsearchpath(folder, 0);
        path_addsearchpath(fuzz_scratchpath("locate/sub"), folder);
        path_buildcache();
        open_collective();
    });
}

void applied(const char *, int16_t) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    start();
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
    char buf[TYX_PATH_CHARS + 1];
    buf[TYX_PATH_CHARS] = 0x5A;
    int16_t path = 0, isbinary = 0;
    t_fourcc type = 0;
    int16_t r = 0;
    bool keeps_name = true; // whether a name not found comes back as it was
    switch ((data[0] >> 4) & 7) {
    case 0:
        r = locatefile_extended(name, &path, &type, kTypes, ntypes);
        break;
    case 1:
        r = locatefile(name, &path, &isbinary);
        break;
    case 2:
        r = locatefilelist(name, &path, &type, kTypes, ntypes);
        break;
    case 3:
        r = locatefiletype(name, &path, ntypes ? kTypes[ntypes - 1] : 0, 0);
        break;
    case 4:
        r = locateanyfile(name, buf, &path);
        break;
    case 5:
        r = path_tourl(name, buf);
        keeps_name = false;
        break;
    case 6:
        r = path_extendedsearch(name, g_folder, &type, kTypes, ntypes);
        break;
    default:
        r = path_apply(applied, name, g_folder, kTypes, ntypes);
        keeps_name = false;
        break;
    }
    if (name[TYX_PATH_CHARS] != 0x5A || strlen(name) >= TYX_PATH_CHARS ||
        buf[TYX_PATH_CHARS] != 0x5A)
        __builtin_trap();
    if (r && keeps_name && strcmp(name, before) != 0)
        __builtin_trap(); // not found: the name comes back as it was
    console_takerows();
    return 0;
}
