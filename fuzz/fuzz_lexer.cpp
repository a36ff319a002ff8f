// The text lexer under both rule sets, with the full token buffer and with a
// small one: every call must stay inside the text and the buffer, always
// move forward, and end.
// coverage: src/kernel/atoms/lexer.cpp
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz_support.h"
#include "kernel/atoms/lexer_internal.h"
#include "tyx/lexer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 20)
        return 0;
    // The text in a block of its own size, without a terminator.
    std::vector<char> text(data, data + size);
    const char *p = text.data();
    static char buf[TYX_LEXER_BUFSIZE];
    char small[9];
    for (int old = 0; old < 2; ++old) {
        cmdlex_setoldreadatom(old);
        for (int bounded = 0; bounded < 2; ++bounded) {
            t_atom_long pos = 0, last = -1;
            atom a;
            while (bounded ? readatom_bounded(small, sizeof small, &p, &pos,
                                              static_cast<t_atom_long>(size), &a)
                           : readatom(buf, &p, &pos, static_cast<t_atom_long>(size), &a)) {
                if (pos <= last || pos > static_cast<t_atom_long>(size))
                    __builtin_trap();
                last = pos;
            }
        }
    }
    cmdlex_setoldreadatom(0);
    return 0;
}
