// Writing a collective file: the header with a directory offset of 0, each
// entry's bytes appended at the end, then the directory, after which the
// header is written again with the directory's offset. Nothing in the
// application writes collectives yet; the format is fixed by what the reader
// reads.
#include <cstring>
#include <string>
#include <vector>

#include "files/collectives/xpcoll_internal.h"
#include "files/fileops/fileops_internal.h"
#include "files/fileops/sysfile_internal.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

// Taking a reference to an array of five chars admits only four-character literals plus their
// terminator, so a code of the wrong length fails to compile.
constexpr t_fourcc id(const char (&c)[5]) { return TYX_FOURCC(c[0], c[1], c[2], c[3]); }

// Shifting the value out high byte first keeps the file big-endian whatever the host's byte order:
// 16 is stored as 00 00 00 10.
void put32(std::string &out, uint32_t v)
{
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

// A chunk's size counts its own eight bytes of id and size, so one 32-bit value makes 12.
void chunk32(std::string &out, t_fourcc cid, uint32_t v)
{
    put32(out, cid);
    put32(out, 12);
    put32(out, v);
}

void chunkstring(std::string &out, t_fourcc cid, const char *s)
{
    // The terminator is counted before rounding up to a multiple of four: "abc" takes 4 bytes and
    // gives a chunk size of 12, "abcd" takes 8 and gives 16.
    size_t n = std::strlen(s) + 1;
    size_t padded = (n + 3) & ~size_t(3);
    put32(out, cid);
    put32(out, uint32_t(8 + padded));
    out.append(s, n - 1);
    // Since the padded length is greater than the text's, at least one zero is appended here, and
    // that zero is the terminator.
    out.append(padded - (n - 1), '\0');
}

bool write_all(t_filehandle f, const void *bytes, size_t n)
{
    t_ptr_size count = static_cast<t_ptr_size>(n);
    return sysfile_write(f, &count, bytes) == 0;
}

// The header: "ty@c", 16, the directory's 64-bit offset.
bool write_header(t_filehandle f, uint32_t directory)
{
    // The header is 16 bytes on both writes, so writing it again replaces it in place and leaves
    // the entry data behind it untouched. The upper half of the offset is written as zero because
    // offsets are held to 32 bits.
    std::string h;
    put32(h, id("ty@c"));
    put32(h, 16);
    put32(h, 0);
    put32(h, directory);
    return sysfile_setpos(f, SYSFILE_FROMSTART, 0) == 0 && write_all(f, h.data(), h.size());
}

// Builds the "dire" chunk of one entry. The fields are gathered first because the chunk's size,
// which comes before them, depends on which optional ones are present; empty strings and a zero
// creator, creator version or compression are left out.
std::string dire_of(const xpcentry *e)
{
    std::string c;
    chunk32(c, id("type"), e->type);
    if (e->filename && e->filename->s_name[0])
        chunkstring(c, id("fnam"), e->filename->s_name);
    chunk32(c, id("sz32"), e->size);
    chunk32(c, id("of32"), e->offset);
    chunk32(c, id("vers"), uint32_t(e->version));
    if (e->type == id("rsrc")) {
        chunk32(c, id("rsrc"), e->rsrctype);
        chunk32(c, id("rsid"), uint32_t(e->rsrcid));
        if (e->rsrcname && e->rsrcname->s_name[0])
            chunkstring(c, id("rnam"), e->rsrcname->s_name);
    }
    if (e->author && e->author->s_name[0])
        chunkstring(c, id("auth"), e->author->s_name);
    if (e->creator)
        chunk32(c, id("crea"), e->creator);
    if (e->creatorversion)
        chunk32(c, id("cvrs"), uint32_t(e->creatorversion));
    if (e->compression)
        chunk32(c, id("comp"), uint32_t(e->compression));
    if (e->decryptor && e->decryptor->s_name[0])
        chunkstring(c, id("dcpt"), e->decryptor->s_name);
    chunk32(c, id("flag"), e->flags);
    std::string out;
    put32(out, id("dire"));
    put32(out, uint32_t(8 + c.size()));
    return out + c;
}

// The bytes to store for an entry of the type: passed through the type's
// encryptor when one is registered, whose decryption class the entry names.
// False when the encryptor does not encrypt.
bool encrypted(t_fourcc type, t_handle &data, bool &owned, std::string &decryptor)
{
    // With no encryptor for the type, data, owned and decryptor stay as the caller set them, and
    // the plain bytes are stored.
    symbol *enc = nullptr, *dec = nullptr;
    if (!xpcoll_encryptorfor(type, &enc, &dec))
        return true;
    void *inst = object_new_typed(gensym("nobox"), enc, 0, nullptr);
    t_handle result = nullptr;
    if (inst && zgetfn(inst, gensym("encrypt")))
        object_method(inst, gensym("encrypt"), data, &result);
    // The instance is freed before the result is looked at, so the handle it returned has to
    // outlive it.
    if (inst)
        object_free(inst);
    if (!result) {
        error("xpcoll_addhandle: encryptor doesn't encrypt!");
        return false;
    }
    // Only the caller's local handle is redirected to the encrypted bytes. Setting owned tells it
    // to free that handle; the plain one still belongs to whoever passed it in.
    data = result;
    owned = true;
    decryptor = dec ? dec->s_name : "";
    return true;
}

} // namespace

extern "C" {

int16_t xpcoll_beginwrite(const char *name, int16_t path, t_xpcoll **coll)
{
    if (!coll)
        return -1;
    *coll = nullptr;
    t_filehandle f = nullptr;
    if (!name || path_createsysfile(name, path, TYX_TYPE_COLLECTIVE, &f) != 0) {
        int16_t e = path_fileerror();
        error("%s: can't create file error %d", name ? name : "", e ? e : -1);
        return e ? e : -1;
    }
    // Any old contents are cut off, then a provisional header reserves the first 16 bytes, so the
    // first entry starts at offset 16.
    if (sysfile_seteof(f, 0) != 0 || !write_header(f, 0)) {
        sysfile_close(f);
        error("%s: can't create file error %d", name, -1);
        return -1;
    }
    *coll = xpcoll_make(gensym(name), path, f, true);
    // The record owns the file only once it has been made, so on failure the handle is closed
    // here.
    if (!*coll) {
        sysfile_close(f);
        return -1;
    }
    return 0;
}

// Appends the bytes of h as one entry. The handle h stays the caller's, whether this succeeds or
// not.
int16_t xpcoll_addhandle(t_xpcoll *coll, t_handle h, const char *entryname, t_fourcc type,
                         uint32_t flags)
{
    if (!coll || !coll->fh || !h || !entryname)
        return -1;
    t_handle data = h;
    bool owned = false;
    std::string decryptor;
    if (!encrypted(type, data, owned, decryptor))
        return -1;
    // The size is taken after encryption, so the directory describes the bytes as stored, not the
    // plain ones.
    t_ptr_size at = 0, size = sysmem_handlesize(data);
    // The position at the end of the file becomes the entry's offset: after the header, a 100-byte
    // entry lies at 16 and the next at 116. The sum is checked before writing because the
    // directory holds offsets and sizes in 32 bits.
    bool ok = sysfile_setpos(coll->fh, SYSFILE_FROMLEOF, 0) == 0 &&
              sysfile_getpos(coll->fh, &at) == 0 && at + size <= 0xFFFFFFFF &&
              write_all(coll->fh, *data, size_t(size));
    if (owned)
        sysmem_freehandle(data);
    if (!ok)
        return -1;
    // The entry is recorded only after its bytes are written, so a failed write adds nothing to
    // the directory.
    xpcoll_dirent d;
    d.filename = entryname;
    d.offset = uint32_t(at);
    d.size = uint32_t(size);
    d.type = type;
    d.flags = flags;
    d.decryptor = decryptor;
    return xpcoll_makeentry(coll, d) ? 0 : -1;
}

int16_t xpcoll_addfilehandle(t_xpcoll *coll, t_filehandle f, const char *entryname, t_fourcc type,
                             uint32_t flags)
{
    if (!f)
        return -1;
    t_handle h = nullptr;
    if (sysfile_readtohandle(f, &h) != 0 || !h)
        return -1;
    // The bytes are in the file when this returns, so the temporary handle is freed on success and
    // failure alike.
    int16_t r = xpcoll_addhandle(coll, h, entryname, type, flags);
    sysmem_freehandle(h);
    return r;
}

int16_t xpcoll_addfile(t_xpcoll *coll, const char *name, int16_t path, const char *entryname,
                       t_fourcc type, uint32_t flags)
{
    t_filehandle f = nullptr;
    if (!name || path_opensysfile(name, path, &f, PATH_PERM_READ) != 0)
        return -1;
    int16_t r = xpcoll_addfilehandle(coll, f, entryname ? entryname : name, type, flags);
    sysfile_close(f);
    return r;
}

int16_t xpcoll_duplicate(t_xpcoll *dst, t_xpcoll *src)
{
    if (!dst || !src)
        return -1;
    t_atom_long n = linklist_getsize(src->entries);
    for (t_atom_long i = 0; i < n; ++i) {
        // Entries are read through xpcoll_openentry, so one that names a decryptor arrives as
        // plain bytes and is encrypted again only if an encryptor is registered for its type. The
        // first failure stops the copy, leaving the entries already added in dst.
        auto *e = static_cast<xpcentry *>(linklist_getindex(src->entries, i));
        t_filehandle f = nullptr;
        if (!e || xpcoll_openentry(src, e, &f) != 0)
            return -1;
        int16_t r = xpcoll_addfilehandle(dst, f, e->filename->s_name, e->type, e->flags);
        sysfile_close(f);
        if (r)
            return r;
    }
    return 0;
}

// Once past the first check, this closes the file and gives up the reference even when writing
// fails, so the caller must not use coll afterwards.
int16_t xpcoll_endwrite(t_xpcoll *coll)
{
    if (!coll || !coll->fh)
        return -1;
    std::string body;
    t_atom_long n = linklist_getsize(coll->entries);
    for (t_atom_long i = 0; i < n; ++i)
        body += dire_of(static_cast<xpcentry *>(linklist_getindex(coll->entries, i)));
    std::string dlst;
    put32(dlst, id("dlst"));
    put32(dlst, uint32_t(8 + body.size()));
    dlst += body;
    t_ptr_size end = 0;
    // The end of the entry data is where the directory goes; with a single 100-byte entry that is
    // 116. Writing the header moves the position to the start of the file, so it has to be set
    // back to that end before the directory is written.
    bool ok = sysfile_setpos(coll->fh, SYSFILE_FROMLEOF, 0) == 0 &&
              sysfile_getpos(coll->fh, &end) == 0 && end + dlst.size() <= 0xFFFFFFFF &&
              write_header(coll->fh, uint32_t(end)) &&
              sysfile_setpos(coll->fh, SYSFILE_FROMSTART, end) == 0 &&
              write_all(coll->fh, dlst.data(), dlst.size());
    // The handle is taken out of the record before the reference is dropped, so the record no
    // longer refers to a closed file. A failed close also counts as a failed write.
    t_filehandle f = coll->fh;
    coll->fh = nullptr;
    bool closed = sysfile_close(f) == 0;
    xpcoll_dereference(coll);
    return ok && closed ? 0 : -1;
}

} // extern "C"
