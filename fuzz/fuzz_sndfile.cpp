// Sound-file headers: any bytes read as a file of every type a reader knows.
// A reading that succeeds gives a frame size of sample size times channels,
// offsets inside 32 bits, and marker blocks the caller can free.
// coverage: src/files/sound/sndfile.cpp
#include <cstdint>
#include <cstring>

#include "files/sound/sndfile_internal.h"
#include "fuzz_support.h"
#include "tyx/sysfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 20)
        return 0;
    t_handle h = sysmem_newhandle(static_cast<t_atom_long>(size));
    if (!h)
        return 0;
    if (size)
        std::memcpy(*h, data, size);
    const char *types[] = {"AIFF", "AIFC", "WAVE", ".WAV", "NxTS", "ULAW", "Sd2f"};
    for (const char *t : types) {
        t_filehandle f = nullptr;
        if (sysfile_openhandle(h, 0, &f) != 0)
            break;
        t_fourcc type = ((t_fourcc)(unsigned char)t[0] << 24) |
                        ((t_fourcc)(unsigned char)t[1] << 16) |
                        ((t_fourcc)(unsigned char)t[2] << 8) | (t_fourcc)(unsigned char)t[3];
        t_sndfileinfo info;
        std::memset(&info, 0, sizeof info);
        t_max_err r = soundfile_info_fromfile(f, type, &info, "fuzz");
        sysfile_close(f);
        if (r == 0 && (info.sampsize <= 0 || info.nchans <= 0 ||
                       (int64_t)info.framesize != (int64_t)info.sampsize * info.nchans))
            __builtin_trap();
        if (info.mark)
            sysmem_freeptr(info.mark);
        if (info.inst)
            sysmem_freeptr(info.inst);
    }
    sysmem_freehandle(h);
    console_takerows();
    return 0;
}
