// The file object reading a file: the first line of the input is a list of
// messages (separated by "," or ";"), the rest the file's bytes. The file is
// written to the scratch folder and a file object opens it; each message is
// a read or write call, an attribute set ("position 4", "byteorder big") or
// read ("get eof"), or "open" and "close". The object never names another
// file: "filename" and "foldername" are left out. Every call stays inside the
// file and the arrays it gives hold at most what was asked for.
// coverage: src/files/fileops/obfile.cpp
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "files/fileops/obfile_internal.h"
#include "fuzz_support.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"

namespace {

bool is_transfer(symbol *s)
{
    const char *n = s->s_name;
    return std::strncmp(n, "read", 4) == 0 || std::strncmp(n, "write", 5) == 0;
}

// A count asked of a read call, for the bound of what it gives back.
t_atom_long asked(symbol *sel, const std::vector<atom> &args)
{
    if (sel == gensym("readline"))
        return args.empty() ? 512 : atom_getlong(&args[0]);
    return args.empty() ? 0 : atom_getlong(&args[0]);
}

void send(t_obfile *x, std::vector<atom> &msg)
{
    if (msg.empty() || msg[0].a_type != A_SYM || msg.size() > 4096)
        return;
    symbol *sel = msg[0].a_w.w_sym;
    std::vector<atom> args(msg.begin() + 1, msg.end());
    auto argc = static_cast<t_atom_long>(args.size());
    if (sel == gensym("filename") || sel == gensym("foldername"))
        return;
    if (sel == gensym("open") || sel == gensym("close")) {
        object_method_typed(x, sel, 0, nullptr, nullptr);
        return;
    }
    if (sel == gensym("get") && argc > 0 && args[0].a_type == A_SYM) {
        t_atom_long n = 0;
        atom *av = nullptr;
        object_attr_getvalueof(x, args[0].a_w.w_sym, &n, &av);
        if (av)
            sysmem_freeptr(av);
        return;
    }
    if (is_transfer(sel)) {
        atom rv{};
        object_method_typed(x, sel, argc, args.data(), &rv);
        if (rv.a_type == A_OBJ && rv.a_w.w_obj) {
            t_atom_long n = 0;
            atom *av = nullptr;
            atomarray_getatoms(reinterpret_cast<atomarray *>(rv.a_w.w_obj), &n, &av);
            t_atom_long most = asked(sel, args);
            if (n < 0 || n > most)
                __builtin_trap(); // more values than were asked for
            object_free(rv.a_w.w_obj);
        }
        return;
    }
    // The file is kept small: a larger end would only make a sparse file.
    if (sel == gensym("eof") && argc > 0 && atom_getlong(&args[0]) > 1 << 16)
        atom_setlong(&args[0], 1 << 16);
    object_attr_setvalueof(x, sel, argc, args.data());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    static int16_t folder = [] {
        obfile_init();
        return fuzz_scratchpath();
    }();
    if (size > 1 << 16)
        return 0;
    const auto *end = static_cast<const uint8_t *>(std::memchr(data, '\n', size));
    size_t scriptsize = end ? size_t(end - data) : size;
    size_t from = end ? scriptsize + 1 : size;
    fuzz_writefile("obfile.bin", data + from, size - from);

    auto *x = static_cast<t_obfile *>(obfile_new(gensym("obfile"), 0, nullptr));
    if (!x)
        return 0;
    x->filename = gensym("obfile.bin");
    x->path = folder;
    obfile_open(x, nullptr, 0, nullptr);

    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(scriptsize));
    if (scriptsize)
        std::memcpy(*h, data, scriptsize);
    t_binbuf *b = binbuf_new();
    binbuf_text(b, h, static_cast<t_atom_long>(scriptsize));
    sysmem_freehandle(h);
    std::vector<atom> msg;
    t_atom_long i = 0, v = 0;
    atom a;
    while (!binbuf_getatom(b, &i, &v, &a)) {
        if (a.a_type == A_SEMI || a.a_type == A_COMMA) {
            send(x, msg);
            msg.clear();
        } else {
            msg.push_back(a);
        }
    }
    send(x, msg);
    freeobject(b);
    object_free(x);
    console_takerows();
    return 0;
}
