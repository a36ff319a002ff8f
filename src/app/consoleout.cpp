// The main loop's console drain.
#include "app/consoleout.h"

#include "kernel/console/console_internal.h"
#include "tyx/console.h"

#include <cstdio>
#include <cstring>

void consoleout_drain()
{
    if (console_pending() == 0)
        return;
    console_drain(
        [](void *, const console_row *row) {
            // Mirrored rows were written when posted.
            if (console_getmirror() || !row->text)
                return;
            std::fwrite(row->text, 1, std::strlen(row->text), stdout);
            std::fputc('\n', stdout);
        },
        nullptr);
    std::fflush(stdout);
}
