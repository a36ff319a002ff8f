// Writing text preference files: lines collected in a binbuf, each a message
// to `tyx` ended by a semicolon, then written as the whole file.
#include <cstdarg>

#include "files/text/binbuf_internal.h"
#include "files/text/textprefs_internal.h"
#include "tyx/atoms.h"
#include "tyx/fileformat.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"
#include "files/fileops/sysfile_internal.h"

namespace {

constexpr int kMost = 32; // atoms of one line, as binbuf_vinsert

// Atoms after the n given in front, from the letters of the type string.
void add_line(t_binbuf *b, atom *av, int n, const char *types, va_list ap)
{
    if (!b)
        return;
    n = int(tyx::files::atoms_from_types(av, n, kMost, types, ap));
    binbuf_insert(b, nullptr, n, av);
}

// The handle's text and size; the binbuf is freed either way.
int16_t to_text(t_binbuf *b, t_handle *h, t_atom_long *size)
{
    *h = nullptr;
    *size = 0;
    if (!b)
        return -1;
    t_handle text = sysmem_newhandle(0);
    int16_t err = text ? binbuf_totext(b, text, size) : 1;
    object_free(b);
    if (err) {
        if (text)
            sysmem_freehandle(text);
        *size = 0;
        return -1;
    }
    *h = text;
    return 0;
}

} // namespace

extern "C" {

t_binbuf *textpreferences_open(void) { return binbuf_new(); }

void textpreferences_add(t_binbuf *b, const char *types, ...)
{
    atom av[kMost];
    atom_setsym(&av[0], gensym("tyx"));
    va_list ap;
    va_start(ap, types);
    add_line(b, av, 1, types, ap);
    va_end(ap);
}

void textpreferences_addraw(t_binbuf *b, const char *types, ...)
{
    atom av[kMost];
    va_list ap;
    va_start(ap, types);
    add_line(b, av, 0, types, ap);
    va_end(ap);
}

void textpreferences_addoption(t_binbuf *b, const char *types, ...)
{
    atom av[kMost];
    atom_setsym(&av[0], gensym("tyx"));
    atom_setsym(&av[1], gensym("setoption"));
    va_list ap;
    va_start(ap, types);
    add_line(b, av, 2, types, ap);
    va_end(ap);
}

void textpreferences_addrect(t_binbuf *b, const char *name, t_atom_long v1, t_atom_long v2,
                             t_atom_long v3, t_atom_long v4)
{
    if (!b)
        return;
    atom av[6];
    atom_setsym(&av[0], gensym("tyx"));
    atom_setsym(&av[1], gensym(name ? name : ""));
    const t_atom_long v[4] = {v1, v2, v3, v4};
    for (int i = 0; i < 4; i++)
        atom_setlong(&av[2 + i], static_cast<int16_t>(v[i]));
    binbuf_insert(b, nullptr, 6, av);
}

int16_t textpreferences_closetohandle(t_binbuf *b, t_handle *h, t_atom_long *size)
{
    t_handle text = nullptr;
    t_atom_long n = 0;
    int16_t err = to_text(b, &text, &n);
    if (h)
        *h = text;
    else if (text)
        sysmem_freehandle(text);
    if (size)
        *size = n;
    return err;
}

int16_t textpreferences_close(t_binbuf *b, const char *filename, int16_t path)
{
    t_handle text = nullptr;
    t_atom_long size = 0;
    if (to_text(b, &text, &size))
        return -1;
    t_filehandle f = nullptr;
    int16_t err = path_createsysfile(filename, path, TYX_TYPE_TEXT, &f);
    if (err) {
        sysmem_freehandle(text);
        return err;
    }
    // Lines end the platform's way in the file, which may hold them already.
    std::string bytes;
    if (tyx::files::textfile_bytes(text, TEXT_LB_NATIVE, bytes) &&
        tyx::files::sysfile_holds(f, bytes.data(), static_cast<t_ptr_size>(bytes.size()))) {
        sysfile_close(f);
        sysmem_freehandle(text);
        return 0;
    }
    t_max_err werr = sysfile_seteof(f, 0);
    if (!werr && size > 0)
        werr = sysfile_writetextfile(f, text, TEXT_LB_NATIVE);
    sysfile_close(f);
    sysmem_freehandle(text);
    return werr ? -1 : 0;
}

} // extern "C"
