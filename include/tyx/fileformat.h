/* The file-type registry: file-name suffixes and the type codes they stand
 * for, and content sniffers that guess a file's type from its first bytes.
 *
 * A type code is a four-character code held as a 32-bit number whose first
 * character is the most significant byte ("TEXT" is 0x54455854); codes are
 * always compared as numbers. Suffixes include their point and compare
 * without regard to case.
 */
#ifndef TYX_FILEFORMAT_H
#define TYX_FILEFORMAT_H

#include "tyx/path.h"
#include "tyx/sysfile.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

#define TYX_FOURCC(a, b, c, d)                                                                     \
    ((t_fourcc)(((uint32_t)(uint8_t)(a) << 24) | ((uint32_t)(uint8_t)(b) << 16) |                  \
                ((uint32_t)(uint8_t)(c) << 8) | (uint32_t)(uint8_t)(d)))

#define TYX_TYPE_TEXT TYX_FOURCC('T', 'E', 'X', 'T')
#define TYX_TYPE_JSON TYX_FOURCC('J', 'S', 'O', 'N')
#define TYX_TYPE_BINPATCHER TYX_FOURCC('t', 'y', 'x', 'b')
#define TYX_TYPE_PLUGIN TYX_FOURCC('i', 'L', 'a', 'X')
#define TYX_TYPE_PLUGINFILE TYX_FOURCC('i', 'L', 'a', 'F')
#define TYX_TYPE_COLLECTIVE TYX_FOURCC('t', 'y', '@', 'c')
#define TYX_TYPE_APPL TYX_FOURCC('A', 'P', 'P', 'L')
#define TYX_TYPE_FOLDER TYX_FOURCC('f', 'o', 'l', 'd')
#define TYX_TYPE_MIDI TYX_FOURCC('M', 'i', 'd', 'i')
#define TYX_TYPE_NONE TYX_FOURCC('?', '?', '?', '?')

/* Sizes the callers of the list calls provide room for. */
#define FILEFORMAT_MAXSUFFIXES 64
#define FILEFORMAT_SNIFFBYTES 256

/* A sniffer gets the open file (or null), the bytes read, an offset (0), the
 * number of bytes available, the file's length and its reference data, and
 * answers nonzero when the content is of its type. */
typedef t_atom_long (*fileformat_sniffer)(t_filehandle f, const unsigned char *bytes,
                                          t_atom_long offset, t_atom_long available,
                                          t_atom_long filelength, void *refdata);

t_max_err fileformat_installsniffer(t_fourcc type, fileformat_sniffer fn, t_atom_long count,
                                    void *refdata);

void fileformat_suffix(const char *name, char *out);
/* Cuts in place and answers 1 when a suffix was cut. */
int16_t fileformat_stripsuffix(char *name, const t_fourcc *types, int16_t ntypes);

int16_t fileformat_sniff(const char *name, int16_t path, t_fourcc *type, const t_fourcc *types,
                         int16_t ntypes);

/* Packages: folders treated as files, known by a registered package suffix
 * or a "Contents" folder inside. */
int16_t fileformat_ispackage(const t_fsref *ref, char *extension, t_fourcc *type);
int16_t fileformat_ispkg(const char *name, int16_t path, char *suffix, t_fourcc *type);

TYX_END_DECLS

#endif
