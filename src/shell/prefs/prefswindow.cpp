// How the Preferences window shows the `tyx` object: the answers its class
// gives the inspector window opened on it (its title, size, colours, the
// hint class of its rows and the preferences that hold its font).
#include "shell/prefs/prefs_internal.h"

#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {

void inspector_title(void *, symbol **title)
{
    if (title)
        *title = gensym("Preferences");
}

// The position is left as the window has it.
void inspector_rect(void *, double *, double *, double *width, double *height)
{
    if (width)
        *width = 640;
    if (height)
        *height = 360;
}

void inspector_customize(void *, object *inspector)
{
    if (!inspector)
        return;
    const double back[4] = {0.96, 0.96, 0.96, 1}, stripe[4] = {0.89, 0.89, 0.89, 1};
    object_attr_setdouble_array(inspector, gensym("brgba"), 4, back);
    object_attr_setdouble_array(inspector, gensym("frgba"), 4, stripe);
    object_attr_setfloat(inspector, gensym("name_width"), 336);
}

void inspector_clueclass(void *, symbol **cls)
{
    if (cls)
        *cls = gensym("tyx");
}

void inspector_fontattr(void *, symbol **name, symbol **size, symbol **face)
{
    if (name)
        *name = gensym("default_fontname");
    if (size)
        *size = gensym("default_fontsize");
    if (face)
        *face = gensym("default_fontface");
}

} // namespace

namespace tyx::prefs {

void add_inspector_methods(mclass *c)
{
    class_addmethod(c, TYX_METHOD(inspector_title), "inspector_title", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(inspector_rect), "inspector_rect", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(inspector_customize), "inspector_customize", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(inspector_clueclass), "inspector_clueclass", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(inspector_fontattr), "inspector_fontattr", A_CANT, 0);
}

} // namespace tyx::prefs
