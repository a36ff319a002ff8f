// The file object "obfile": scripting code opens a file by name and reads or
// writes it piece by piece through one file handle.
#pragma once

#include "tyx/path.h"
#include "tyx/sysfile.h"
#include "tyx/types.h"

#define OBFILE_MAXTYPES 128

typedef struct _obfile {
    object ob;
    void *obex;
    symbol *filename;
    int16_t path;
    t_atom_long typecount;
    symbol *typelist[OBFILE_MAXTYPES];
    symbol *filetype;
    symbol *byteorder; // "native", "big" or "little"
    symbol *linebreak; // "native", "dos", "mac" or "unix"
    symbol *access;    // "read", "write" or "readwrite"
    t_atom_long isopen;
    t_filehandle fh;
} t_obfile;

TYX_BEGIN_DECLS

// Makes the class "obfile" in "nobox"; once.
void obfile_init(void);
void *obfile_new(symbol *s, t_atom_long argc, atom *argv);
void obfile_free(t_obfile *x);
t_max_err obfile_open(t_obfile *x, symbol *s, t_atom_long argc, atom *argv);
t_max_err obfile_close(t_obfile *x);

// Type codes: the first character is the most significant byte.
t_fourcc sym2type(symbol *s);
symbol *type2sym(t_fourcc type);
symbol *byte2symchar(unsigned char c);
unsigned char symchar2byte(symbol *s);

float swapf32(float f);
double swapf64(double f);

TYX_END_DECLS
