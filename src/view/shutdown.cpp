// The patcher view's shut-down: every part put back (see putback.h).
#include "view/putback.h"

#include <initializer_list>

#include "view/textfield_internal.h"

void view_shutdown()
{
    for (void (*putback)() : {tyx::view::textfield_putback})
        putback();
}
