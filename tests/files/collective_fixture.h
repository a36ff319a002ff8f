// Collectives for the tests: files made with the writer from named entries,
// and raw directories built chunk by chunk for the reader's refusals.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/collectives/xpcoll_internal.h"
#include "files/loader_fixture.h"
#include "tyx/collective.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"

namespace collective_test {

struct entry {
    std::string name;
    t_fourcc type;
    std::string bytes;
    uint32_t flags = 0;
};

inline std::string be32(uint32_t v)
{
    std::string s(4, '\0');
    s[0] = char(v >> 24);
    s[1] = char(v >> 16);
    s[2] = char(v >> 8);
    s[3] = char(v);
    return s;
}

inline std::string fourcc(const char *id) { return std::string(id, 4); }

// A chunk: id, size (the 8 header bytes included, or the size given), content.
inline std::string chunk(const char *id, const std::string &content, int64_t size = -1)
{
    return fourcc(id) + be32(uint32_t(size < 0 ? int64_t(content.size()) + 8 : size)) + content;
}

inline std::string w32(const char *id, uint32_t v) { return chunk(id, be32(v)); }

inline std::string text(const char *id, const std::string &s)
{
    std::string c = s + '\0';
    while (c.size() % 4)
        c += '\0';
    return chunk(id, c);
}

// A whole file: the header pointing at the directory, the data, the
// directory (any bytes).
inline std::string file_of(const std::string &data, const std::string &directory)
{
    uint32_t at = uint32_t(16 + data.size());
    return fourcc("ty@c") + be32(16) + be32(0) + be32(at) + data + directory;
}

// One "dire" of an entry of the data, at its offset.
inline std::string dire(const std::string &name, t_fourcc type, uint32_t offset, uint32_t size,
                        uint32_t flags = 0, const std::string &extra = "")
{
    return chunk("dire", w32("type", type) + text("fnam", name) + w32("sz32", size) +
                             w32("of32", offset) + w32("vers", 0) + extra + w32("flag", flags));
}

// Writes a collective of the entries with the writer; 0 or an error.
inline int16_t write_collective(const char *name, int16_t path, const std::vector<entry> &entries)
{
    t_xpcoll *c = nullptr;
    if (int16_t e = xpcoll_beginwrite(name, path, &c))
        return e;
    for (const entry &en : entries) {
        t_handle h = sysmem_newhandle(t_atom_long(en.bytes.size()));
        if (!en.bytes.empty())
            std::memcpy(*h, en.bytes.data(), en.bytes.size());
        int16_t e = xpcoll_addhandle(c, h, en.name.c_str(), en.type, en.flags);
        sysmem_freehandle(h);
        if (e) {
            xpcoll_endwrite(c);
            return e;
        }
    }
    return xpcoll_endwrite(c);
}

// The whole of an entry of the volume, read as a file.
inline std::string read_entry(const char *name, int16_t volume)
{
    t_filehandle f = nullptr;
    if (path_opensysfile(name, volume, &f, PATH_PERM_READ) != 0)
        return "(cannot open)";
    t_handle h = nullptr;
    std::string out = "(cannot read)";
    if (sysfile_readtohandle(f, &h) == 0 && h) {
        out.assign(*h, size_t(sysmem_handlesize(h)));
        sysmem_freehandle(h);
    }
    sysfile_close(f);
    return out;
}

} // namespace collective_test
