// Binbufs as files: text files lexed whole, binary files decoded atom by
// atom, and both written back; the old box line; whole text files in handles.
#include <cstdio>
#include <string>
#include <vector>

#include "files/fileops/fileops_internal.h"
#include "files/fileops/toolfile_internal.h"
#include "files/text/binbuf_internal.h"
#include "files/text/binfile_internal.h"
#include "kernel/console/post_internal.h"
#include "kernel/objects/hooks.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/fileformat.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/sysfile.h"


namespace {

using namespace tyx::files;

// Moves binbufs to and from files and builds old-style box lines. binbuf_read empties the binbuf,
// then lexes a text file in one piece or collects binary atoms in batches for binbuf_addatoms.
// Writing takes the reverse path, through binbuf_totext or atom by atom through the bf calls,
// which must stay between their open and close. Results are 0 for success and nonzero for failure,
// with most failures also reported on the console.
const char *label(const char *name) { return name ? name : ""; }

int16_t read_binary(t_binbuf *x, const char *name, int16_t path)
{
    int16_t kind = 1;
    t_toolfile *t = bf_chktype(name, path, &kind);
    if (!t)
        return 1;
    // A kind of 0 is the old format: the file is closed and freed here, and g_binbuf_format
    // records the refusal.
    if (kind == 0) {
        toolfile_burp(t);
        freeobject(t);
        error("%s: can't read old format files", label(name));
        g_binbuf_format = 1;
        return 1;
    }
    if (bf_openfromtoolfile(t, 1)) {
        error("%s: bad magic number", label(name));
        return -1;
    }
    // The room made here survives because the adds below pass spare as true; with false, the first
    // batch would cut the handle to size.
    binbuf_presize(x, 4096);
    // Cleared so that a 1 found afterwards comes from an add in this read.
    g_binbuf_error = 0;
    std::vector<atom> batch;
    batch.reserve(static_cast<size_t>(kBinbufBatch));
    atom a;
    int16_t result = 0;
    for (;;) {
        bool more = bf_getatom(&a) == 0;
        if (more)
            batch.push_back(a);
        // Flushes when a batch is full, and once more at the end of the file for a partial one.
        if ((!more && !batch.empty()) || static_cast<t_atom_long>(batch.size()) == kBinbufBatch) {
            if (binbuf_addatoms(x, static_cast<t_atom_long>(batch.size()), batch.data(), true,
                                true)) {
                // Drops the batches already added, so a failed read does not leave half a file
                // behind.
                binbuf_clear(x);
                result = 1;
                break;
            }
            batch.clear();
        }
        if (!more)
            break;
    }
    bf_closeread();
    g_binbuf_format = 2;
    return result;
}

// A failed open returns the file system's error code, while later failures return 1.
int16_t read_text(t_binbuf *x, const char *name, int16_t path)
{
    t_filehandle f = nullptr;
    if (path_opensysfile(name, path, &f, PATH_PERM_READ)) {
        int16_t e = path_fileerror();
        error("%s: can't load, error %d", label(name), e);
        return e;
    }
    t_handle h = nullptr;
    t_max_err e = sysfile_readtohandle(f, &h);
    sysfile_close(f);
    if (e || !h) {
        // A failed read may still have produced a handle, which has to be freed here.
        if (h)
            sysmem_freehandle(h);
        error("%s: can't load, out of memory", label(name));
        return 1;
    }
    int16_t r = binbuf_text(x, h, sysmem_handlesize(h));
    sysmem_freehandle(h);
    if (r) {
        error("%s: can't load, out of memory", label(name));
        return 1;
    }
    g_binbuf_format = 0;
    return 0;
}

// A saved box atom: separators and "$" arguments as symbols, symbols escaped.
bool save_atom(const atom &a, atom &out)
{
    char buf[32];
    switch (a.a_type) {
    case A_LONG:
    case A_FLOAT:
        out = a;
        return true;
    case A_SYM: {
        const char *n = a.a_w.w_sym ? a.a_w.w_sym->s_name : "";
        std::string esc = atomtext_slash(n);
        atom_setsym(&out, esc == n ? a.a_w.w_sym : gensym(esc.c_str()));
        return true;
    }
    // As plain symbols, separators inside the box text do not end the "#P" message; its one real
    // semicolon comes from binbuf_insert.
    case A_SEMI:
        atom_setsym(&out, gensym(";"));
        return true;
    case A_COMMA:
        atom_setsym(&out, gensym(","));
        return true;
    case A_DOLLAR:
        // Argument 3 becomes the symbol "$3".
        std::snprintf(buf, sizeof buf, "$%ld", static_cast<long>(a.a_w.w_long));
        atom_setsym(&out, gensym(buf));
        return true;
    case A_DOLLSYM: {
        std::string t("\\$");
        t += atomtext_slash(a.a_w.w_sym ? a.a_w.w_sym->s_name : "");
        out.a_type = A_DOLLSYM;
        out.a_w.w_sym = gensym(t.c_str());
        return true;
    }
    default:
        // Types without a case, such as A_OBJ, are reported, and the caller leaves them out of the
        // line.
        bug("binbuf_dump");
        return false;
    }
}

} // namespace

extern "C" {

int16_t binbuf_read(t_binbuf *x, const char *name, int16_t path, int16_t binary)
{
    if (!x)
        return 1;
    // Happens before the file is opened, so the old contents are gone even when the read fails.
    binbuf_clear(x);
    return binary ? read_binary(x, name, path) : read_text(x, name, path);
}

int16_t binbuf_writefiletype(t_binbuf *x, const char *name, int16_t path, int16_t binary)
{
    if (!x)
        return 1;
    if (binary) {
        if (bf_opentowrite(name, path, 1))
            return 1;
        t_atom_long i = 0, v = 0;
        atom a;
        while (!binbuf_getatom(x, &i, &v, &a))
            bf_putatom(&a);
        // The loop does not look at what bf_putatom returns; write errors are taken from the
        // close.
        int16_t e = bf_closewrite();
        if (e) {
            error("%s: error %d writing file", label(name), e);
            return 1;
        }
        return 0;
    }
    t_handle h = sysmem_newhandle(0);
    t_atom_long size = 0;
    // The text is made in full before the file is created, so running out of memory here leaves an
    // existing file untouched.
    if (!h || binbuf_totext(x, h, &size)) {
        if (h)
            sysmem_freehandle(h);
        error("%s: out of memory before writing file", label(name));
        return 1;
    }
    t_filehandle f = nullptr;
    int16_t e = path_createsysfile(name, path, TYX_TYPE_TEXT, &f) ? path_fileerror() : 0;
    if (!e) {
        t_max_err w = sysfile_writetextfile(f, h, TEXT_LB_NATIVE);
        t_max_err c = sysfile_close(f);
        // The file is closed even after a failed write, and the write error takes precedence over
        // the close error.
        e = static_cast<int16_t>(w ? w : c);
    }
    sysmem_freehandle(h);
    if (e) {
        error("%s: error %d creating file", label(name), e);
        return 1;
    }
    return 0;
}

int16_t binbuf_write(t_binbuf *x, const char *name, int16_t path, int16_t binary)
{
    return binbuf_writefiletype(x, name, path, binary);
}

// Adds one "#P" message to dst: the optional words "hidden" and "user", the kind, then x, y, width
// and word, then the atoms of src. A null src gives the line without box text.
void binbuf_savebox(t_binbuf *src, t_binbuf *dst, symbol *kind, int16_t x, int16_t y, int16_t width,
                    t_atom_long word, int16_t hidden, int16_t user)
{
    if (!dst)
        return;
    std::vector<atom> line;
    atom a;
    atom_setsym(&a, gensym("#P"));
    line.push_back(a);
    if (hidden) {
        atom_setsym(&a, gensym("hidden"));
        line.push_back(a);
    }
    if (user) {
        atom_setsym(&a, gensym("user"));
        line.push_back(a);
    }
    // A null kind still takes its place as an empty symbol, so the four numbers after it do not
    // shift.
    atom_setsym(&a, kind ? kind : gensym(""));
    line.push_back(a);
    for (t_atom_long v : {static_cast<t_atom_long>(x), static_cast<t_atom_long>(y),
                          static_cast<t_atom_long>(width), word}) {
        atom_setlong(&a, v);
        line.push_back(a);
    }
    if (src) {
        t_atom_long i = 0, v = 0, n = 0;
        bool cut = false;
        atom in, out;
        while (!binbuf_getatom(src, &i, &v, &in)) {
            // Tested after a successful read, so text of exactly kBinbufBatch atoms passes without
            // the warning.
            if (n == kBinbufBatch) {
                cut = true;
                break;
            }
            ++n;
            if (save_atom(in, out))
                line.push_back(out);
        }
        if (cut)
            warn("binbuf_savebox: buffer truncated");
    }
    binbuf_insert(dst, nullptr, static_cast<t_atom_long>(line.size()), line.data());
}

// Reads a whole text file into a new handle, which on success belongs to the caller and can be
// given to read_dispose.
int16_t readtohandle(const char *name, int16_t path, t_handle *h, t_atom_long *size)
{
    // Cleared first, so after a failure the caller holds null and 0, and read_dispose accepts that
    // null.
    if (h)
        *h = nullptr;
    if (size)
        *size = 0;
    t_filehandle f = nullptr;
    if (path_opensysfile(name, path, &f, PATH_PERM_READ)) {
        error("%s: can't open", label(name));
        return 1;
    }
    t_handle out = sysmem_newhandle(0);
    if (!out) {
        sysfile_close(f);
        char text[256];
        snprintf(text, sizeof text, "Not enough memory to open %s", label(name));
        post_alert(text);
        return 1;
    }
    t_max_err e = sysfile_readtextfile(f, out, 0, TEXT_LB_NATIVE);
    sysfile_close(f);
    if (e) {
        sysmem_freehandle(out);
        error("%s: read failed", label(name));
        return 1;
    }
    if (h)
        *h = out;
    else
        sysmem_freehandle(out);
    if (size)
        *size = sysmem_handlesize(out);
    return 0;
}

void read_dispose(t_handle h)
{
    if (h)
        sysmem_freehandle(h);
}

} // extern "C"
