// The slot of the shared inspector window (inspector_hook.h).
#include "view/inspector_hook.h"

namespace tyx::view {

namespace {
inspector_fn g_inspector = nullptr;
} // namespace

inspector_fn set_inspector(inspector_fn fn)
{
    inspector_fn old = g_inspector;
    g_inspector = fn;
    return old;
}

void inspector_open(object *view, symbol *selector, t_atom_long argc, atom *argv)
{
    if (g_inspector)
        g_inspector(view, selector, argc, argv);
}

} // namespace tyx::view
