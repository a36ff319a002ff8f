// The accessors of patcher views and text fields, which the patcher view
// makes: each calls the kernel's attribute functions on the attribute of its
// name, so they serve any object that has those attributes.
#include "patcher/accessors_internal.h"

#include "tyx/patcherview.h"
#include "tyx/textfield.h"

using namespace tyx::patcher::access;

extern "C" {

// ---- patcher views

char patcherview_get_presentation(object *v) { return get_flag(v, "presentation"); }
// Writes the view's attribute, not the patcher's, which has its own accessor of the same kind in
// jpatcher_set_presentation. The box accessors that take a view read this attribute to choose
// between the two rectangles.
void patcherview_set_presentation(object *v, char c) { set_flag(v, "presentation", c); }
char patcherview_get_visible(object *v) { return get_flag(v, "visible"); }
void patcherview_set_visible(object *v, char c) { set_flag(v, "visible", c); }

// The kernel fills the caller's rectangle and its error code is passed back, so check the result
// before using the values.
t_max_err patcherview_get_rect(object *v, t_rect *r)
{
    return object_attr_get_rect(v, sym("rect"), r);
}

t_max_err patcherview_set_rect(object *v, const t_rect *r)
{
    return object_attr_set_rect(v, sym("rect"), r);
}

char patcherview_get_locked(object *v) { return get_flag(v, "locked"); }
void patcherview_set_locked(object *v, char c) { set_flag(v, "locked", c); }
// Goes through the number helpers as a double, so fractions are kept, where the flags around it
// are single chars.
double patcherview_get_zoomfactor(object *v) { return get_number(v, "zoomfactor"); }
void patcherview_set_zoomfactor(object *v, double z) { set_number(v, "zoomfactor", z); }
object *patcherview_get_nextview(object *v) { return get_object(v, "nextview"); }
object *patcherview_get_patcher(object *v) { return get_object(v, "patcher"); }

// ---- text fields

object *textfield_get_owner(object *tf) { return get_object(tf, "owner"); }

// Fills the caller's colour; the kernel's error code is returned unchanged, as with the other
// three colour accessors here.
t_max_err textfield_get_textcolor(object *tf, t_jrgba *c)
{
    return object_attr_getcolor(tf, sym("textcolor"), c);
}

t_max_err textfield_set_textcolor(object *tf, const t_jrgba *c)
{
    return object_attr_setcolor(tf, sym("textcolor"), c);
}

t_max_err textfield_get_bgcolor(object *tf, t_jrgba *c)
{
    return object_attr_getcolor(tf, sym("bgcolor"), c);
}

t_max_err textfield_set_bgcolor(object *tf, const t_jrgba *c)
{
    return object_attr_setcolor(tf, sym("bgcolor"), c);
}

// Gives the four margins as separate numbers. Any output pointer may be null, and on failure none
// of them is written.
t_max_err textfield_get_textmargins(object *tf, double *left, double *top, double *right,
                                    double *bottom)
{
    // The rectangle is only a carrier for four numbers: x is left, y is top, width is right and
    // height is bottom. Margins of 4, 2, 6 and 3 come back as x 4, y 2, width 6, height 3, so
    // right must not be computed as x plus width.
    t_rect m;
    // A null field and a kernel error both end as -1; the kernel's own code is not kept.
    if (!tf || object_attr_get_rect(tf, sym("textmargins"), &m) != 0)
        return -1;
    if (left)
        *left = m.x;
    if (top)
        *top = m.y;
    if (right)
        *right = m.width;
    if (bottom)
        *bottom = m.height;
    return 0;
}

// Replaces all four margins at once. To change one, read the others with textfield_get_textmargins
// first.
t_max_err textfield_set_textmargins(object *tf, double left, double top, double right,
                                    double bottom)
{
    if (!tf)
        return -1;
    // The order must match the getter's, with right in the width place and bottom in the height
    // place; swapping them in one function alone would exchange the margins on a round trip.
    const t_rect m = {left, top, right, bottom};
    // Here the kernel's error code is returned as it is, so test for nonzero, not for -1.
    return object_attr_set_rect(tf, sym("textmargins"), &m);
}

char textfield_get_editonclick(object *tf) { return get_flag(tf, "editonclick"); }
void textfield_set_editonclick(object *tf, char c) { set_flag(tf, "editonclick", c); }
char textfield_get_selectallonedit(object *tf) { return get_flag(tf, "selectallonedit"); }
void textfield_set_selectallonedit(object *tf, char c) { set_flag(tf, "selectallonedit", c); }
char textfield_get_noactivate(object *tf) { return get_flag(tf, "noactivate"); }
void textfield_set_noactivate(object *tf, char c) { set_flag(tf, "noactivate", c); }
char textfield_get_readonly(object *tf) { return get_flag(tf, "readonly"); }
void textfield_set_readonly(object *tf, char c) { set_flag(tf, "readonly", c); }
char textfield_get_wordwrap(object *tf) { return get_flag(tf, "wordwrap"); }
void textfield_set_wordwrap(object *tf, char c) { set_flag(tf, "wordwrap", c); }
char textfield_get_useellipsis(object *tf) { return get_flag(tf, "useellipsis"); }
void textfield_set_useellipsis(object *tf, char c) { set_flag(tf, "useellipsis", c); }
char textfield_get_autoscroll(object *tf) { return get_flag(tf, "autoscroll"); }
void textfield_set_autoscroll(object *tf, char c) { set_flag(tf, "autoscroll", c); }
char textfield_get_wantsreturn(object *tf) { return get_flag(tf, "wantsreturn"); }
void textfield_set_wantsreturn(object *tf, char c) { set_flag(tf, "wantsreturn", c); }
char textfield_get_wantstab(object *tf) { return get_flag(tf, "wantstab"); }
void textfield_set_wantstab(object *tf, char c) { set_flag(tf, "wantstab", c); }
char textfield_get_underline(object *tf) { return get_flag(tf, "underline"); }
void textfield_set_underline(object *tf, char c) { set_flag(tf, "underline", c); }
char textfield_get_autofixwidth(object *tf) { return get_flag(tf, "autofixwidth"); }
void textfield_set_autofixwidth(object *tf, char c) { set_flag(tf, "autofixwidth", c); }
// The text travels as a symbol, not as a C string, so a caller with a char pointer has to make a
// symbol of it before setting.
symbol *textfield_get_emptytext(object *tf) { return get_symbol(tf, "emptytext"); }
void textfield_set_emptytext(object *tf, symbol *text) { set_symbol(tf, "emptytext", text); }

} // extern "C"
