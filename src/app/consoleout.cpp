// The main loop's console output.
#include "app/consoleout.h"

#include "kernel/console/console_internal.h"
#include "shell/console/sink_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/console.h"

#include <cstdio>
#include <cstring>

namespace {

void echo(const console_row *row)
{
    // A row mirrored when it was posted is written already, whatever the
    // mirroring flag says now; a console window that shows its rows takes
    // them off standard output.
    if (row->mirrored || !row->text || tyx::tablewindows::viewer_shown())
        return;
    std::fwrite(row->text, 1, std::strlen(row->text), stdout);
    std::fputc('\n', stdout);
}

} // namespace

void consoleout_register() { tyx::console::sink_setecho(echo); }

void consoleout_drain()
{
    if (!tyx::console::sink_listening() && console_pending() > 0)
        console_drain([](void *, const console_row *row) { echo(row); }, nullptr);
    std::fflush(stdout);
}

void consoleout_finish()
{
    // The sink's clock no longer runs: its rows are drained here.
    if (tyx::console::sink_listening())
        tyx::console::sink_drain();
    consoleout_drain();
}
