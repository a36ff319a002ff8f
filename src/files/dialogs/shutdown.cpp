// The dialogs' shut-down: every part put back (see putback.h).
#include "files/dialogs/putback.h"

#include <initializer_list>

void dialogs_shutdown()
{
    for (void (*putback)() : {dialogs_putback, pathdialog_putback, dialogfolders_putback,
                              extras_putback, templates_putback, recentfiles_putback})
        putback();
}
