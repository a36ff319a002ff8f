// Content sniffers: a file's type guessed from its first bytes. Sniffers are
// tried in order of installation; only the first one for a type code is kept.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "files/fileops/fileformat_internal.h"
#include "files/fileops/sysfile_internal.h"
#include "files/putback.h"
#include "platform/putback.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace tyx::files {

namespace {

// One installed sniffer. count is how many leading bytes run loads before calling fn, and refdata
// is handed to fn unchanged. For pattern sniffers refdata points to a pattern block that the list
// owns from installation until sniffers_putback.
struct sniffer {
    t_fourcc type;
    t_atom_long count;
    fileformat_sniffer fn;
    void *refdata;
};

std::mutex &sn_mutex()
{
    static auto *m = new std::mutex;
    return *m;
}

// Never destroyed, so the patterns it holds stay reachable until the end.
std::vector<sniffer> &sniffers()
{
    static auto *v = new std::vector<sniffer>;
    return *v;
}

// A pattern: 16-bit values, 0xFFFF matching any byte.
struct pattern {
    t_atom_long count;
    // The array runs on past its declared single element; make_pattern allocates the block long
    // enough for count values.
    uint16_t values[1];
};

constexpr uint16_t kAny = 0xFFFF;

// Returns a block from sysmem_newptrclear, or null when memory runs out. An empty list still gets
// room for one value, but count stays 0, and such a pattern matches any content.
pattern *make_pattern(const std::vector<uint16_t> &values)
{
    size_t n = values.empty() ? 1 : values.size();
    auto *p = (pattern *)sysmem_newptrclear(
        (t_atom_long)(offsetof(pattern, values) + n * sizeof(uint16_t)));
    if (!p)
        return nullptr;
    p->count = (t_atom_long)values.size();
    for (size_t i = 0; i < values.size(); i++)
        p->values[i] = values[i];
    return p;
}

pattern *pattern_of_text(const char *text)
{
    std::vector<uint16_t> v;
    for (const char *c = text; *c; c++)
        v.push_back(*c == '?' ? kAny : (uint16_t)(unsigned char)*c);
    return make_pattern(v);
}

// Printable or white space in the C locale; bytes from 0x80 up are neither.
t_atom_long sniff_text(t_filehandle, const unsigned char *bytes, t_atom_long, t_atom_long available,
                       t_atom_long, void *)
{
    for (t_atom_long i = 0; i < available; i++) {
        unsigned char c = bytes[i];
        bool print = c >= 0x20 && c <= 0x7E;
        bool space = c == ' ' || (c >= '\t' && c <= '\r');
        if (!print && !space)
            return 0;
    }
    // With no bytes available the loop never runs, so an empty file counts as text.
    return 1;
}

// The binary patcher: the version word 2 or 3, little-endian, then "p".
t_atom_long sniff_binpatcher(t_filehandle, const unsigned char *bytes, t_atom_long,
                             t_atom_long available, t_atom_long, void *)
{
    // Byte 4 is read below, and buffer contents past the available count are not initialized. The
    // shortest match is 02 00 00 00 70.
    if (available < 5)
        return 0;
    return (bytes[0] == 2 || bytes[0] == 3) && bytes[1] == 0 && bytes[2] == 0 && bytes[3] == 0 &&
           bytes[4] == 'p';
}

// The open file while one sniffing call runs.
struct sniffstate {
    const char *name = nullptr;
    int16_t path = 0;
    bool loaded = false;
    unsigned char buffer[FILEFORMAT_SNIFFBYTES];
    // The first count bytes of buffer are valid and always start at the file's first byte; load
    // extends them and never drops any.
    t_atom_long count = 0;
    t_filehandle file = nullptr;
    t_atom_long length = 0;
    const unsigned char *data = nullptr; // a memory buffer instead of a file
    t_atom_long datasize = 0;
};

// Makes at least `want` bytes (at most the buffer) available; false when the
// file cannot be opened.
bool load(sniffstate &s, t_atom_long want)
{
    if (want > FILEFORMAT_SNIFFBYTES)
        want = FILEFORMAT_SNIFFBYTES;
    if (want < 0)
        want = 0;
    if (s.data) {
        if (!s.loaded) {
            s.loaded = true;
            s.length = s.datasize;
        }
        t_atom_long have = s.datasize < FILEFORMAT_SNIFFBYTES ? s.datasize : FILEFORMAT_SNIFFBYTES;
        t_atom_long n = want < have ? want : have;
        // Copies just the missing tail: with 16 bytes held and 20 wanted, bytes 16 to 19 are
        // added.
        if (n > s.count) {
            memcpy(s.buffer + s.count, s.data + s.count, (size_t)(n - s.count));
            s.count = n;
        }
        return true;
    }
    // The file is opened at the first request, so a call in which no installed sniffer fits the
    // wanted types never touches the disk.
    if (!s.loaded) {
        std::string posix;
        if (!fileformat_childposix(s.name, s.path, posix) ||
            sysfile_openposix(posix, PERM_READ, &s.file) != 0)
            return false;
        t_ptr_size eof = 0;
        sysfile_geteof(s.file, &eof);
        s.length = eof > 0x7FFFFFFF ? 0x7FFFFFFF : (t_atom_long)eof;
        s.loaded = true;
    }
    t_atom_long target = want < s.length ? want : s.length;
    if (target > s.count) {
        // The position is set anew before each read because the sniffers receive this handle and
        // may have moved it.
        sysfile_setpos(s.file, SYSFILE_FROMSTART, s.count);
        t_ptr_size n = target - s.count;
        sysfile_read(s.file, &n, s.buffer + s.count);
        // n now holds what was really read. A short or failed read simply leaves fewer bytes
        // available and does not make load fail.
        if (n > 0)
            s.count += (t_atom_long)n;
    }
    return true;
}

// Returns 1 and stores the type at the first match, otherwise 0 with *type untouched. The caller's
// types form the outer loop, so their order outranks the order of installation: {WAVE, AIFF} tries
// every WAVE sniffer before any AIFF one.
int16_t run(sniffstate &s, t_fourcc *type, const t_fourcc *types, int16_t ntypes)
{
    std::vector<sniffer> list;
    {
        // Working on a copy lets sniffers run without the lock, so one may itself install a
        // sniffer without blocking on this non-recursive mutex. The copy shares the refdata
        // blocks, so sniffers_putback must not run during a sniff.
        std::lock_guard<std::mutex> lock(sn_mutex());
        list = sniffers();
    }
    int16_t rounds = (types && ntypes > 0) ? ntypes : 1;
    int16_t found = 0;
    for (int16_t r = 0; r < rounds && !found; r++) {
        // Zero means no filter: each sniffer is then tried, whether no types were given or the
        // caller's list contains a 0.
        t_fourcc wanted = (types && ntypes > 0) ? types[r] : 0;
        for (const auto &sn : list) {
            if (wanted && sn.type != wanted)
                continue;
            if (!load(s, sn.count)) {
                r = rounds; // the file cannot be opened: no type at all
                break;
            }
            // A sniffer sees no more than it asked for, even when an earlier one had more loaded:
            // a count of 4 with 16 bytes in the buffer gives 4, and with a 3-byte file 3.
            t_atom_long avail = sn.count < s.count ? sn.count : s.count;
            if (sn.fn(s.file, s.buffer, 0, avail, s.length, sn.refdata)) {
                if (type)
                    *type = sn.type;
                found = 1;
                break;
            }
        }
    }
    if (s.file)
        sysfile_close(s.file);
    s.file = nullptr;
    return found;
}

} // namespace

// The order matters when no types are given: text comes first, so content whose first 16 bytes are
// all printable is reported as text even if it begins with "GIF".
void sniffers_installbuiltins()
{
    fileformat_installsniffer(TYX_TYPE_TEXT, sniff_text, 16, nullptr);
    fileformat_installsniffer(TYX_TYPE_BINPATCHER, sniff_binpatcher, 16, nullptr);
    struct {
        t_fourcc type;
        const char *text;
    } patterns[] = {
        {TYX_TYPE_COLLECTIVE, "ty@c"},
        {TYX_FOURCC('A', 'I', 'F', 'F'), "FORM????AIF"},
        {TYX_FOURCC('N', 'x', 'T', 'S'), ".snd"},
        {TYX_FOURCC('W', 'A', 'V', 'E'), "RIFF????WAVE"},
        {TYX_TYPE_MIDI, "MThd"},
        {TYX_FOURCC('G', 'I', 'F', 'f'), "GIF"},
        {TYX_FOURCC('M', 'o', 'o', 'V'), "????moov"},
    };
    for (const auto &p : patterns) {
        pattern *pat = pattern_of_text(p.text);
        // A nonzero result means the list did not take the pattern, for instance because the type
        // already has a sniffer, so the block is still ours to free.
        if (pat && fileformat_installsniffer(p.type, fileformat_matchdatasniffer, pat->count, pat))
            sysmem_freeptr(pat);
    }
}

} // namespace tyx::files

using namespace tyx::files;

extern "C" {

t_max_err fileformat_installsniffer(t_fourcc type, fileformat_sniffer fn, t_atom_long count,
                                    void *refdata)
{
    // Called before the lock is taken, because the mutex is not recursive and any installation
    // made during initialization would block on it.
    fileformat_init();
    if (!fn)
        return -1;
    std::lock_guard<std::mutex> lock(sn_mutex());
    // On a duplicate nothing is stored, and refdata remains the caller's to free.
    for (const auto &s : sniffers())
        if (s.type == type)
            return TYX_ERR_DUPLICATE;
    sniffers().push_back({type, count < 0 ? 0 : count, fn, refdata});
    return 0;
}

t_atom_long fileformat_matchdatasniffer(t_filehandle, const unsigned char *bytes, t_atom_long,
                                        t_atom_long available, t_atom_long, void *refdata)
{
    auto *p = (const pattern *)refdata;
    if (!p || !bytes)
        return p && available <= 0;
    // Content shorter than the pattern is compared over the bytes it has: "MT" matches "MThd".
    t_atom_long n = available < p->count ? available : p->count;
    for (t_atom_long i = 0; i < n; i++)
        if (p->values[i] != kAny && p->values[i] != bytes[i])
            return 0;
    return 1;
}

// The first argument names the type and each further one describes a byte: 82, "I" and "*" become
// 82, 73 and any. The long -1 also turns into 0xFFFF and matches any byte. A type alone yields an
// empty pattern.
t_max_err fileformat_definesniffer(void *x, symbol *s, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv || argv[0].a_type != A_SYM || !argv[0].a_w.w_sym)
        return -1;
    t_fourcc type = fileformat_symtofiletype(argv[0].a_w.w_sym);
    std::vector<uint16_t> values;
    for (t_atom_long i = 1; i < argc; i++) {
        const atom &a = argv[i];
        if (a.a_type == A_LONG)
            values.push_back((uint16_t)a.a_w.w_long); // 0xFFFF is any byte; above 0xFF none
        else if (a.a_type == A_SYM && a.a_w.w_sym && a.a_w.w_sym->s_name[0] &&
                 a.a_w.w_sym->s_name[0] != '*')
            values.push_back((uint16_t)(unsigned char)a.a_w.w_sym->s_name[0]);
        else
            values.push_back(kAny);
    }
    pattern *p = make_pattern(values);
    if (!p)
        return -1;
    t_max_err r = fileformat_installsniffer(type, fileformat_matchdatasniffer, p->count, p);
    if (r)
        sysmem_freeptr(p);
    return r;
}

int16_t fileformat_sniff(const char *name, int16_t path, t_fourcc *type, const t_fourcc *types,
                         int16_t ntypes)
{
    if (!name)
        return 0;
    sniffstate s;
    s.name = name;
    s.path = path;
    return run(s, type, types, ntypes);
}

int16_t fileformat_sniffdata(const void *bytes, t_ptr_size size, t_fourcc *type,
                             const t_fourcc *types, int16_t ntypes)
{
    if (!bytes && size > 0)
        return 0;
    // load tells memory from a file by data being non-null, so a null buffer of size 0 needs a
    // real address to point at; no byte of it is copied.
    static const unsigned char empty = 0;
    sniffstate s;
    s.data = bytes ? (const unsigned char *)bytes : &empty;
    s.datasize = size < 0 ? 0 : size > 0x7FFFFFFF ? 0x7FFFFFFF : (t_atom_long)size;
    return run(s, type, types, ntypes);
}

} // extern "C"

// The patterns matched by fileformat_matchdatasniffer are the layer's own
// blocks; they go with their sniffers.
void sniffers_putback()
{
    std::lock_guard<std::mutex> lock(sn_mutex());
    // The function pointer marks the entries whose refdata is a pattern, so whatever is installed
    // with fileformat_matchdatasniffer must be a sysmem block that can be given up. Other refdata
    // is left alone.
    for (const sniffer &s : sniffers())
        if (s.fn == fileformat_matchdatasniffer && s.refdata)
            sysmem_freeptr(s.refdata);
    // Emptying the list keeps a second call from freeing the same blocks again.
    sniffers().clear();
}
