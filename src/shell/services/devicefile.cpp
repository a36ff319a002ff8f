// The device-file writer: finds the patcher along the search path (or asks
// for it), reads it whole, and writes header and bytes beside it, replacing
// a device file of the same name.
#include "shell/services/devicefile_internal.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/dialogs.h"
#include "tyx/fileformat.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"
#include "tyx/threads.h"

namespace {

// One list serves both the search for a named patcher and the open dialog. The count 3 is passed
// by hand at both calls, so a change in the list's length has to reach both.
const t_fourcc k_types[] = {TYX_TYPE_JSON, TYX_TYPE_BINPATCHER, TYX_TYPE_TEXT};
constexpr t_fourcc kDeviceType = TYX_FOURCC('a', 'm', 'p', 'f');
constexpr size_t kNameChars = 2047;

// Writes the low byte first by shifting, so the result does not depend on the machine's own byte
// order: 4 becomes the bytes 4, 0, 0, 0.
void put32(uint8_t *at, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        at[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Answers null for an atom that is no symbol and also for the empty symbol, so both count as no
// name given.
symbol *name_atom(const atom *a)
{
    return a->a_type == A_SYM && a->a_w.w_sym->s_name[0] ? a->a_w.w_sym : nullptr;
}

// The patcher file's bytes behind the header; empty when it cannot be read
// or holds nothing.
std::vector<uint8_t> read_patcher(const char *name, int16_t path, const char *kind)
{
    t_filehandle f = nullptr;
    if (path_opensysfile(name, path, &f, PATH_PERM_READ) != 0 || !f)
        return {};
    std::vector<uint8_t> out;
    t_ptr_size n = 0;
    // The upper bound keeps header and contents together within 32 bits, so the length field at
    // byte 16 can hold n without being cut.
    if (sysfile_geteof(f, &n) == 0 && n > 0 &&
        static_cast<uint64_t>(n) <= UINT32_MAX - tyx::shell::DEVICEFILE_HEADER) {
        try {
            // An allocation that fails is caught here, so control still reaches the close below
            // and the caller gets an empty vector.
            out.assign(static_cast<size_t>(n) + tyx::shell::DEVICEFILE_HEADER, 0);
        } catch (const std::bad_alloc &) {
            out.clear();
        }
        if (!out.empty()) {
            std::memcpy(&out[0], "ampf", 4);
            put32(&out[4], 4);
            std::memcpy(&out[8], kind, 4);
            std::memcpy(&out[12], "ptch", 4);
            put32(&out[16], static_cast<uint32_t>(n));
            t_ptr_size count = n;
            // A short read counts as a failure: the buffer is dropped, so a device file never
            // carries a length its contents do not match.
            if (sysfile_read(f, &count, &out[tyx::shell::DEVICEFILE_HEADER]) != 0 || count != n)
                out.clear();
        }
    }
    sysfile_close(f);
    return out;
}

void write_device(const std::string &name, int16_t path, const std::vector<uint8_t> &bytes)
{
    // Creating comes first; if that fails, as it may when the file exists, the file is opened for
    // writing instead.
    t_filehandle f = nullptr;
    if (path_createsysfile(name.c_str(), path, kDeviceType, &f) != 0 || !f) {
        f = nullptr;
        if (path_opensysfile(name.c_str(), path, &f, PATH_PERM_WRITE) != 0 || !f) {
            object_error(nullptr, "Could not open %s for writing", name.c_str());
            return;
        }
    }
    sysfile_setpos(f, SYSFILE_FROMSTART, 0);
    // Cuts an existing file to nothing before the write, so a shorter patcher leaves no tail of
    // the old one.
    sysfile_seteof(f, 0);
    auto count = static_cast<t_ptr_size>(bytes.size());
    sysfile_write(f, &count, bytes.data());
    sysfile_close(f);
}

// The deferred call, as deferral makes it.
void make_later(void *x, symbol *s, int16_t argc, atom *argv)
{
    tyx::shell::devicefile_make(x, s, argc, argv);
}

} // namespace

namespace tyx::shell {

// Symbols are unique per spelling, so comparing pointers is enough; the match is exact, and
// "Audio" is no kind word.
const char *devicefile_kind(symbol *word)
{
    static const struct {
        const char *word, *code;
    } k_kinds[] = {{"audio", "aaaa"}, {"a", "aaaa"},          {"midi", "mmmm"},
                   {"m", "mmmm"},     {"instrument", "iiii"}, {"i", "iiii"}};
    for (const auto &k : k_kinds)
        if (word == gensym(k.word))
            return k.code;
    return nullptr;
}

// Only the last dot counts: "synth.v2.json" gives "synth.v2.amp", and a name without a dot just
// gains the suffix.
std::string devicefile_name(const char *patcher)
{
    std::string name = patcher ? patcher : "";
    size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name + ".amp";
}

void devicefile_make(void *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (!systhread_ismainthread()) {
        // The deferred call comes back into this function through make_later, this time on the
        // main thread, and goes past this check.
        defer_low(x, TYX_METHOD(make_later), s, static_cast<int16_t>(argc), argv);
        return;
    }
    // The kind, and the atom that names the patcher: a kind word names the
    // kind and the next atom the patcher; any other symbol is the patcher.
    const char *kind = "aaaa";
    // "midi synth" gives "mmmm" and synth, while "synth" alone keeps "aaaa". "midi" alone leaves
    // the name null, so the dialog asks.
    symbol *name = nullptr;
    if (argc > 0 && argv) {
        symbol *first = name_atom(argv);
        if (const char *k = first ? devicefile_kind(first) : nullptr) {
            kind = k;
            name = argc > 1 ? name_atom(argv + 1) : nullptr;
        } else if (!first) {
            // A first atom that is a number or an empty symbol is skipped, and the kind stays
            // audio.
            name = argc > 1 ? name_atom(argv + 1) : nullptr;
        } else {
            name = first;
        }
    }
    char file[TYX_PATH_CHARS] = {};
    int16_t path = 0;
    t_fourcc type = 0;
    if (name) {
        // strcpy knows no limit, so the length is checked before it; kNameChars has to stay below
        // TYX_PATH_CHARS.
        if (std::strlen(name->s_name) > kNameChars) {
            error("makeamp: the name is longer than %d characters", static_cast<int>(kNameChars));
            return;
        }
        std::strcpy(file, name->s_name);
        if (locatefile_extended(file, &path, &type, k_types, 3) != 0)
            return;
    } else if (open_dialog(file, &path, &type, k_types, 3) != 0) {
        return;
    }
    std::vector<uint8_t> bytes = read_patcher(file, path, kind);
    if (bytes.empty())
        return;
    write_device(devicefile_name(file), path, bytes);
}

} // namespace tyx::shell
