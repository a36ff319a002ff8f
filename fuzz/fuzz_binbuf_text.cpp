// Binbuf text: reading any bytes (old or current rules by the first byte),
// writing the atoms back, reading that text again, and evaluating them with
// arguments in one of the ways the first byte picks. Text written must read
// back as the same atoms.
// coverage: src/files/text/binbuf_text.cpp src/files/text/binbuf_eval.cpp
#include <cmath>
#include <cstdint>
#include <cstring>

#include "files/text/binbuf_internal.h"
#include "fuzz_support.h"
#include "kernel/atoms/lexer_internal.h"
#include "tyx/atoms.h"
#include "tyx/charset.h"
#include "tyx/classes.h"
#include "tyx/lexer.h"

namespace {

// Whether every name of the binbuf is UTF-8.
bool all_utf8(t_binbuf *a)
{
    t_atom_long i = 0, v = 0;
    atom x;
    while (!binbuf_getatom(a, &i, &v, &x))
        if ((x.a_type == A_SYM || x.a_type == A_DOLLSYM) &&
            !charset_isvalidutf8(x.a_w.w_sym->s_name, 0, nullptr))
            return false;
    return true;
}

bool same(t_binbuf *a, t_binbuf *b)
{
    // Text that is not UTF-8 is read as Mac Roman, so one name that is not
    // UTF-8 makes every name of the text come back converted.
    if (!all_utf8(a))
        return true;
    t_atom_long i = 0, v = 0, j = 0, w = 0;
    atom x, y;
    for (;;) {
        int16_t ra = binbuf_getatom(a, &i, &v, &x), rb = binbuf_getatom(b, &j, &w, &y);
        if (ra || rb)
            return ra == rb;
        // Symbols written as "$0..." are meant to read back as "$" arguments.
        if (x.a_type == A_SYM && x.a_w.w_sym->s_name[0] == '$' && x.a_w.w_sym->s_name[1] == '0')
            return true;
        // A number past the range of a float reads as infinity, whose text
        // ("inf") is a symbol.
        if (x.a_type == A_FLOAT && !std::isfinite(x.a_w.w_float))
            return true;
        if (x.a_type != y.a_type)
            return false;
        if (x.a_type == A_SYM || x.a_type == A_DOLLSYM) {
            if (x.a_w.w_sym != y.a_w.w_sym)
                return false;
        } else if (x.a_type == A_LONG || x.a_type == A_DOLLAR) {
            if (x.a_w.w_long != y.a_w.w_long)
                return false;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size < 1 || size > 1 << 18)
        return 0;
    cmdlex_setoldreadatom(data[0] & 1);
    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(size - 1));
    if (size > 1)
        std::memcpy(*h, data + 1, size - 1);
    t_binbuf *b = binbuf_new();
    binbuf_text(b, h, static_cast<t_atom_long>(size - 1));
    cmdlex_setoldreadatom(0);

    t_handle out = sysmem_newhandle(0);
    t_atom_long n = 0;
    binbuf_totext(b, out, &n);
    t_binbuf *back = binbuf_new();
    binbuf_text(back, out, n);
    // Text written reads back as the same atoms (floats apart: their texts
    // are corrected for display), while no escaped name can pass a token's
    // 32767 characters.
    if (size < 16000 && !same(b, back))
        __builtin_trap();

    atom args[3];
    atom_setlong(&args[0], 1);
    atom_setsym(&args[1], gensym("a"));
    atom_setfloat(&args[2], 2.5);
    // Bits 2 to 4 of the first byte pick the way of evaluating.
    switch ((data[0] >> 2) & 7) {
    case 0:
        binbuf_eval(b, 3, args, nullptr);
        break;
    case 1:
        binbuf_eval_dynamic(b, 3, args, nullptr, 0);
        break;
    case 2:
        binbuf_eval_dynamic(b, 3, args, nullptr, 300);
        break;
    case 3:
        binbuf_make(b, 3, args, nullptr);
        break;
    case 4:
        binbuf_bang(b);
        break;
    case 5:
        binbuf_int(b, -4);
        break;
    case 6:
        binbuf_float(b, 0.25);
        break;
    default:
        binbuf_fixfix(b, 1, 2);
        break;
    }
    binbuf_chkload(b);
    if (data[0] & 2)
        binbuf_addtext(b, h, static_cast<t_atom_long>(size - 1));

    freeobject(back);
    freeobject(b);
    sysmem_freehandle(out);
    sysmem_freehandle(h);
    console_takerows();
    return 0;
}
