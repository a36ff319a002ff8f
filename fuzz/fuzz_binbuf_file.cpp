// Binbuf files: any bytes as a file read as text and as binary, and read
// whole into a handle with its line breaks made native. What a reading gives
// is written back in its own form and read again: a binary file read back
// gives the same atoms, a text file as many messages. Every reading is also
// saved as the text of an old box line. The file is also read as text in its
// own encoding with each kind of line break: a text read with line feeds
// holds no carriage return, and one without zero bytes written and read
// again is the same (less a last zero byte, which ends the text written).
// coverage: src/files/text/binbuf_file.cpp src/files/text/binfile.cpp
// coverage: src/files/fileops/textfiles.cpp
#include <cstdint>
#include <cstring>
#include <string>

#include "files/text/binbuf_internal.h"
#include "files/text/binfile_internal.h"
#include "fuzz_support.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/fileformat.h"
#include "tyx/path.h"
#include "tyx/sysfile.h"

namespace {

t_atom_long count(t_binbuf *b, t_atom_long *semis)
{
    t_atom_long i = 0, v = 0, n = 0;
    atom a;
    *semis = 0;
    while (!binbuf_getatom(b, &i, &v, &a)) {
        ++n;
        *semis += a.a_type == A_SEMI;
    }
    return n;
}

bool same_atoms(t_binbuf *a, t_binbuf *b)
{
    t_atom_long i = 0, v = 0, j = 0, w = 0;
    atom x, y;
    for (;;) {
        int16_t ra = binbuf_getatom(a, &i, &v, &x), rb = binbuf_getatom(b, &j, &w, &y);
        if (ra || rb)
            return ra == rb;
        if (x.a_type != y.a_type)
            return false;
        if ((x.a_type == A_SYM || x.a_type == A_DOLLSYM) && x.a_w.w_sym != y.a_w.w_sym)
            return false;
        if ((x.a_type == A_LONG || x.a_type == A_DOLLAR) && x.a_w.w_long != y.a_w.w_long)
            return false;
    }
}

void read_back(t_binbuf *b, int16_t folder, int16_t binary)
{
    const char *name = binary ? "back.tyb" : "back.txt";
    if (binbuf_write(b, name, folder, binary) != 0)
        return;
    t_binbuf *again = binbuf_new();
    if (binbuf_read(again, name, folder, binary) != 0)
        __builtin_trap(); // what was written does not read
    t_atom_long s1 = 0, s2 = 0;
    count(b, &s1);
    count(again, &s2);
    if (binary ? !same_atoms(b, again) : s1 != s2)
        __builtin_trap();
    freeobject(again);
}

std::string text_of(t_handle h) { return std::string(*h, size_t(sysmem_handlesize(h))); }

void read_text(int16_t folder, size_t size)
{
    static const t_atom_long kFlags[] = {TEXT_LB_NATIVE | TEXT_NULL_TERMINATE, TEXT_LB_CR,
                                         TEXT_LB_CRLF | TEXT_RAW, TEXT_LB_LF, 0};
    for (t_atom_long flags : kFlags) {
        t_filehandle f = nullptr;
        if (path_opensysfile("in", folder, &f, PATH_PERM_READ) != 0)
            return;
        t_handle h = sysmem_newhandle(0);
        t_ptr_size limit = flags == TEXT_LB_CR ? t_ptr_size(size / 2) : 0;
        t_max_err r = sysfile_readtextfile(f, h, limit, flags);
        sysfile_close(f);
        std::string text = text_of(h);
        if (r == 0 && flags & TEXT_NULL_TERMINATE && (text.empty() || text.back() != 0))
            __builtin_trap();
        if (r == 0 && flags == TEXT_LB_LF) {
            if (text.find('\r') != std::string::npos)
                __builtin_trap();
            t_filehandle out = nullptr;
            if (path_createsysfile("text.txt", folder, TYX_TYPE_TEXT, &out) == 0) {
                t_max_err w = sysfile_writetextfile(out, h, TEXT_LB_LF);
                sysfile_close(out);
                t_filehandle in = nullptr;
                t_handle again = sysmem_newhandle(0);
                // A last zero byte ends the text written; a text with a zero
                // byte inside is no text, and reads as another encoding.
                std::string written = text;
                if (!written.empty() && written.back() == 0)
                    written.pop_back();
                bool plain = written.find('\0') == std::string::npos;
                if (w == 0 && plain &&
                    path_opensysfile("text.txt", folder, &in, PATH_PERM_READ) == 0) {
                    if (sysfile_readtextfile(in, again, 0, TEXT_LB_LF) != 0 ||
                        text_of(again) != written)
                        __builtin_trap(); // written text reads back otherwise
                    sysfile_close(in);
                }
                sysmem_freehandle(again);
            }
        }
        sysmem_freehandle(h);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    static int16_t folder = fuzz_scratchpath("binbuf_file");
    if (size > 1 << 18)
        return 0;
    fuzz_writefile("binbuf_file/in", data, size);
    for (int16_t binary = 0; binary < 2; ++binary) {
        t_binbuf *b = binbuf_new();
        if (binbuf_read(b, "in", folder, binary) == 0) {
            read_back(b, folder, binary);
            t_binbuf *box = binbuf_new();
            binbuf_savebox(b, box, gensym("newex"), 10, 20, 80, 1, binary, !binary);
            freeobject(box);
        }
        freeobject(b);
    }
    read_text(folder, size);
    t_handle h = nullptr;
    t_atom_long n = 0;
    if (readtohandle("in", folder, &h, &n) == 0) {
        if (!h || n != sysmem_handlesize(h))
            __builtin_trap();
        int16_t kind = 0;
        bin_chktype(h, &kind);
        read_dispose(h);
    }
    console_takerows();
    return 0;
}
