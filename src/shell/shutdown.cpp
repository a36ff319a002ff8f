// The shell's shut-down: every part put back (see putback.h).
#include "shell/putback.h"

#include <initializer_list>

void options_shutdown()
{
    for (void (*putback)() : {optionsfiles_putback, optionscommands_putback,
                              optionsinterface_putback, optionssched_putback, options_putback})
        putback();
}
