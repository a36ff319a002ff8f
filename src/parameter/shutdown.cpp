// The parameter system's shut-down: every part put back (see putback.h).
#include "parameter/putback.h"

#include <initializer_list>

void parameter_shutdown()
{
    for (void (*putback)() :
         {// The records nothing can take over any more.
          paramtable_putback,
          // The records of the classes.
          paramtester_putback, paramhub_putback, paramrecord_putback, paraminit_putback})
        putback();
}
