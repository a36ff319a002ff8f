/* Sound-file headers: the format of an AIFF, AIFC, WAVE, NeXT/Sun or Sound
 * Designer II file, and headers written in front of sample data.
 */
#ifndef TYX_SNDFILE_H
#define TYX_SNDFILE_H

#include "tyx/sysfile.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The format of a sound file, filled by sndfile_info in the caller's memory. */
typedef struct _sndfileinfo {
    int32_t sr;        /* sample rate in hertz, the integer part */
    int32_t length;    /* bytes of sample data */
    int32_t sampsize;  /* bytes per sample of one channel */
    t_fourcc filetype; /* the type the file was read as */
    t_fourcc comptype; /* "NONE", "UNSN", "FL32", "FL64", "ULAW", "ALAW", "????" or the AIFC type */
    int32_t unused;    /* left as it was */
    char name[128];    /* the file name */
    int32_t bigendian; /* 1 when the samples are big-endian */
    int32_t nchans;    /* channels */
    int32_t frames;    /* length / framesize */
    void *inst;        /* AIFF: a block holding the "INST" chunk, or null; the caller's */
    void *mark;        /* AIFF: a block holding the "MARK" chunk, or null; the caller's */
    int32_t framesize; /* sampsize * nchans */
    int32_t offset;    /* byte position of the first sample */
} t_sndfileinfo;

int16_t sndfile_info(const char *name, int16_t path, t_fourcc type, t_sndfileinfo *info);
t_max_err sndfile_writeheader(t_filehandle f, t_fourcc type, t_atom_long datasize,
                              t_atom_long nchans, t_atom_long sampsize, t_atom_long sr,
                              t_fourcc comptype);

TYX_END_DECLS

#endif
