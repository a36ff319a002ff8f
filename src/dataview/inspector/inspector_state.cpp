// The inspector's class-wide state, and the casts to its records that check
// the class first.
#include "dataview/inspector/inspector_internal.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/obex.h"

namespace {
tyx::inspector::inspector_state s_state;
} // namespace

namespace tyx::inspector {

inspector_state &state() { return s_state; }

t_jinspector *inspector_of(void *x)
{
    return x && s_state.inspector && object_class(x) == s_state.inspector
               ? static_cast<t_jinspector *>(x)
               : nullptr;
}

t_attreditor *row_of(void *x)
{
    return x && s_state.attreditor && object_class(x) == s_state.attreditor
               ? static_cast<t_attreditor *>(x)
               : nullptr;
}

void inspector_putback()
{
    if (s_state.tabs)
        object_free(s_state.tabs);
    s_state.tabs = nullptr;
    tyx::putback(s_state);
}

} // namespace tyx::inspector
