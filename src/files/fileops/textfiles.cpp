// Text files: a whole file read into a handle as UTF-8, and a handle written
// out to a file, each with its line breaks changed to the kind asked for.
#include <cstring>
#include <functional>
#include <new>
#include <string>

#include "files/fileops/sysfile_internal.h"
#include "files/text/charset_internal.h"
#include "tyx/charset.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"

namespace {

using tyx::files::kPiece;

const char *ending_of(t_atom_long flags, bool nativewhennone)
{
    if (flags & TEXT_LB_NATIVE)
        return "\n";
    if (flags & TEXT_LB_CR)
        return "\r";
    if (flags & TEXT_LB_CRLF)
        return "\r\n";
    if (flags & TEXT_LB_LF)
        return "\n";
    return nativewhennone ? "\n" : nullptr;
}

// Replaces every line break (CR, LF or CR LF) by `ending`. `pendingcr` carries
// a carriage return seen at the end of the previous piece.
void convert_breaks(const char *in, size_t n, const char *ending, bool &pendingcr, std::string &out)
{
    for (size_t i = 0; i < n; i++) {
        char c = in[i];
        if (c == '\n' && pendingcr) {
            pendingcr = false;
            continue;
        }
        pendingcr = false;
        if (c == '\r') {
            out += ending;
            pendingcr = true;
        } else if (c == '\n') {
            out += ending;
        } else {
            out += c;
        }
    }
}

bool set_handle(t_handle h, const std::string &text, bool terminate)
{
    t_atom_long n = (t_atom_long)text.size() + (terminate ? 1 : 0);
    if (sysmem_resizehandle(h, n) != 0)
        return false;
    if (!text.empty())
        memcpy(*h, text.data(), text.size());
    if (terminate)
        (*h)[text.size()] = 0;
    return true;
}

bool has_bom(const std::string &s)
{
    return s.size() >= 3 && (unsigned char)s[0] == 0xEF && (unsigned char)s[1] == 0xBB &&
           (unsigned char)s[2] == 0xBF;
}

// What a text handle becomes in a file, piece by piece: a leading byte-order
// mark doubled, then the text with its line breaks changed as `flags` asks
// (none: as it is). `put` takes each piece and answers false to stop.
bool emit_text(t_handle h, t_atom_long flags, const std::function<bool(const char *, size_t)> &put)
{
    int64_t size = sysmem_handlesize(h);
    if (size > 0 && (*h)[size - 1] == 0)
        size--;
    const char *text = *h;
    // A reader takes a leading byte-order mark for the file's own: a text
    // that begins with one gets another in front, so that it reads back whole.
    if (size >= 3 && has_bom(std::string(text, 3)) && !put("\xEF\xBB\xBF", 3))
        return false;
    if (flags == 0)
        return put(text, (size_t)(size > 0 ? size : 0));
    const char *ending = ending_of(flags, true);
    bool pendingcr = false;
    std::string piece;
    for (int64_t at = 0; at < size; at += kPiece) {
        int64_t n = size - at < kPiece ? size - at : kPiece;
        piece.clear();
        convert_breaks(text + at, (size_t)n, ending, pendingcr, piece);
        if (!piece.empty() && !put(piece.data(), piece.size()))
            return false;
    }
    return true;
}

} // namespace

extern "C" {

t_max_err sysfile_readtextfile(t_filehandle f, t_handle h, t_ptr_size limit, t_atom_long flags)
{
    if (!f || !h)
        return -1;
    t_ptr_size eof = 0;
    if (sysfile_geteof(f, &eof))
        return -1;
    int64_t size = eof;
    if (limit > 0 && limit < eof)
        size = limit;
    if (size > 0x7FFFFFF0) // a handle holds at most a 32-bit size
        return -1;
    bool terminate = (flags & TEXT_NULL_TERMINATE) != 0;
    sysfile_setpos(f, SYSFILE_FROMSTART, 0);

    std::string text;
    try {
        text.reserve((size_t)size + 1);
        char buf[kPiece];
        while ((int64_t)text.size() < size) {
            t_ptr_size n =
                size - (int64_t)text.size() < kPiece ? size - (int64_t)text.size() : kPiece;
            t_max_err r = sysfile_read(f, &n, buf);
            if (r && r != TYX_ERR_EOF)
                return -1; // a failed read is no shorter file: the handle keeps what it had
            if (n > 0)
                text.append(buf, (size_t)n);
            if (r || n <= 0)
                break;
        }
    } catch (const std::bad_alloc &) {
        return -1;
    }

    // The encoding is settled before line breaks are touched, so that text in
    // a two-byte encoding is not cut apart at its line-break bytes.
    if (!(flags & TEXT_RAW) && !text.empty()) {
        symbol *enc = charset_whichencoding(text.data(), (t_ptr_size)text.size(), nullptr);
        if (enc != gensym("utf-8")) {
            t_charset_converter *cv = charset_converter_new(enc, gensym("utf-8"));
            if (!cv)
                return -1;
            char *out = nullptr;
            t_ptr_size outn = 0;
            t_max_err r =
                charset_converter_convert(cv, text.data(), (t_ptr_size)text.size(), &out, &outn);
            object_free(cv);
            if (r || !out) {
                if (out)
                    sysmem_freeptr(out);
                return -1;
            }
            text.assign(out, (size_t)outn);
            sysmem_freeptr(out);
        }
        if (has_bom(text))
            text.erase(0, 3);
    }

    const char *ending = ending_of(flags, false);
    if (ending) {
        std::string conv;
        bool pendingcr = false;
        try {
            conv.reserve(text.size() + 32);
            convert_breaks(text.data(), text.size(), ending, pendingcr, conv);
        } catch (const std::bad_alloc &) {
            return -1;
        }
        text.swap(conv);
    }
    return set_handle(h, text, terminate) ? 0 : -1;
}

t_max_err sysfile_writetextfile(t_filehandle f, t_handle h, t_atom_long flags)
{
    if (!f || !h)
        return -1;
    bool written = emit_text(h, flags, [f](const char *bytes, size_t n) {
        t_ptr_size w = (t_ptr_size)n;
        return sysfile_write(f, &w, bytes) == 0;
    });
    if (!written)
        return -1;
    t_ptr_size pos = 0;
    if (sysfile_getpos(f, &pos) || sysfile_seteof(f, pos))
        return -1;
    return 0;
}

} // extern "C"

namespace tyx::files {

bool textfile_bytes(t_handle h, t_atom_long flags, std::string &out)
{
    out.clear();
    try {
        return emit_text(h, flags, [&out](const char *bytes, size_t n) {
            out.append(bytes, n);
            return true;
        });
    } catch (const std::bad_alloc &) {
        return false;
    }
}

} // namespace tyx::files
