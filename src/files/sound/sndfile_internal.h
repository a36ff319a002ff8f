// Sound-file headers: the reader behind sndfile_info and the 80-bit extended
// numbers of AIFF sample rates.
#pragma once

#include "tyx/sndfile.h"

TYX_BEGIN_DECLS

t_max_err soundfile_info(const char *name, int16_t path, t_fourcc type, t_sndfileinfo *info);
// Reads the format from an open file, as the reader for the type does.
t_max_err soundfile_info_fromfile(t_filehandle f, t_fourcc type, t_sndfileinfo *info,
                                  const char *name);

// The ten bytes of an integer, and the value of ten bytes truncated to 32 bits.
void sndfile_ext80_write(t_atom_long value, unsigned char out[10]);
t_atom_long sndfile_ext80_read(const unsigned char in[10]);

TYX_END_DECLS
