// Shared between the registry and the sniffers.
#pragma once

#include <string>

#include "tyx/fileformat.h"

namespace tyx::files {

bool fileformat_ready();
void sniffers_installbuiltins();
// The file `name` in folder `path`, as the file system spells it.
bool fileformat_childposix(const char *name, int16_t path, std::string &posix);

} // namespace tyx::files

TYX_BEGIN_DECLS

// One registry entry.
typedef struct _filemap {
    symbol *suffix; // with its point
    t_fourcc type;
    t_atom_long nosub;   // a help-file suffix, kept when suffixes are stripped
    symbol *description; // the empty symbol when none
    int16_t ambiguous;   // the suffix is registered for more than one type
    symbol *kind;        // the file kind, the empty symbol when none
} t_filemap;

void fileformat_init(void);
t_max_err fileformat_add(symbol *suffix, symbol *type, t_atom_long nosub, symbol *description,
                         symbol *kind);
void fileformat_markambiguities(symbol *suffix);
t_max_err fileformat_definesniffer(void *x, symbol *s, t_atom_long argc, atom *argv);
// The pattern test of the pattern sniffers: refdata is the pattern, 16-bit
// values, 0xFFFF matching any byte; only the bytes available are compared.
t_atom_long fileformat_matchdatasniffer(t_filehandle f, const unsigned char *bytes,
                                        t_atom_long offset, t_atom_long available,
                                        t_atom_long filelength, void *refdata);

t_fourcc fileformat_symtofiletype(symbol *s);
symbol *fileformat_filetypetosym(t_fourcc type);
void fileformat_typetostring(t_fourcc type, char *out); // out holds 5 bytes

void fileformat_suffix2(const char *name, char *out);
void fileformat_divide(const char *name, char *suffix, char *base);
int16_t fileformat_type(const char *name, t_fourcc *type);
t_fourcc fileformat_suffixtotype(symbol *suffix);
symbol *fileformat_suffixtodesc(symbol *suffix);
void fileformat_typetosuffix_description(t_fourcc type, symbol **suffixes, symbol **descriptions,
                                         int16_t *count);
void fileformat_typetosuffix(t_fourcc type, symbol **suffixes, int16_t *count);
void fileformat_typesuffix(const char *name, char *out, const t_fourcc *types, int16_t ntypes);
int16_t fileformat_suffixcouldmap(const char *name, t_fourcc type);
int16_t fileformat_match(const char *name, const t_fourcc *types, int16_t ntypes, char *base,
                         t_fourcc *type);
int16_t fileformat_subok(symbol *suffix);
int16_t fileformat_stripsuffixnosub(char *name, const t_fourcc *types, int16_t ntypes,
                                    int16_t striphelp);
t_atom_long fileformat_strcmp(const char *name, const char *other, const t_fourcc *types,
                              int16_t ntypes);
void fileformat_printlist(void);
// The entries of the registry, in order; null past the end.
const t_filemap *fileformat_entry(t_atom_long index);

int16_t fileformat_filetype(const char *name, int16_t path, t_fourcc *type, const t_fourcc *types,
                            int16_t ntypes, int16_t sniff);
int16_t fileformat_filetype_foldertest(const char *name, int16_t path, t_fourcc *type,
                                       const t_fourcc *types, int16_t ntypes, int16_t sniff,
                                       int16_t foldertest);
int16_t fileformat_sniffdata(const void *bytes, t_ptr_size size, t_fourcc *type,
                             const t_fourcc *types, int16_t ntypes);
int16_t fileformat_sniffambiguous(const char *name, int16_t path, const t_filemap *entry,
                                  t_fourcc *type);

int16_t fileformat_specispkg(const t_fsspec *spec, char *extension, t_fourcc *type);
int16_t fileformat_typeisfolder(t_fourcc type);

TYX_END_DECLS
