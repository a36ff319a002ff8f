// File usage messages: one "#CX" message per declared file or folder,
// appended to the gatherer's binbuf.
#include "tyx/fileusage.h"
#include "tyx/symbols.h"

namespace {

// A null string becomes the empty symbol, so the arguments after it keep their positions.
symbol *sym(const char *s) { return gensym(s ? s : ""); }

} // namespace

extern "C" {

void fileusage_addfile(t_binbuf *w, t_atom_long flags, const char *name, int16_t path)
{
    // The format takes a symbol for s and a t_atom_long for l; an int16_t would pass through the
    // variable arguments as an int, hence the cast.
    binbuf_vinsert(w, "sslsl", gensym("#CX"), gensym("addfile"), flags, sym(name),
                   static_cast<t_atom_long>(path));
}

void fileusage_addfilename(t_binbuf *w, t_atom_long flags, const char *name)
{
    binbuf_vinsert(w, "ssls", gensym("#CX"), gensym("addfilename"), flags, sym(name));
}

void fileusage_addpathname(t_binbuf *w, t_atom_long flags, const char *pathname)
{
    binbuf_vinsert(w, "ssls", gensym("#CX"), gensym("addpathname"), flags, sym(pathname));
}

void fileusage_copyfolder(t_binbuf *w, const char *name, t_atom_long flag)
{
    // The flag follows the name here, while the add messages put flags before it.
    binbuf_vinsert(w, "sssl", gensym("#CX"), gensym("copyfolder"), sym(name), flag);
}

void fileusage_makefolder(t_binbuf *w, const char *name)
{
    binbuf_vinsert(w, "sss", gensym("#CX"), gensym("makefolder"), sym(name));
}

} // extern "C"
