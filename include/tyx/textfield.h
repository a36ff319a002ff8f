/* The text field of a box (class "textfield" in "nobox"), as far as the
 * patcher model reaches it: the accessors below each read or write the text
 * field attribute of its name (a missing one reads as 0 or null). Flags set
 * their low byte and read back sign-extended; colours and margins travel in
 * single precision and return 0, -1 for a null argument or a value of
 * another shape, or the kernel's error.
 */
#ifndef TYX_TEXTFIELD_H
#define TYX_TEXTFIELD_H

#include "tyx/jgeometry.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

/* The box the text field belongs to. */
object *textfield_get_owner(object *tf);
t_max_err textfield_get_textcolor(object *tf, t_jrgba *c);
t_max_err textfield_set_textcolor(object *tf, const t_jrgba *c);
t_max_err textfield_get_bgcolor(object *tf, t_jrgba *c);
t_max_err textfield_set_bgcolor(object *tf, const t_jrgba *c);
/* The four values of "textmargins" (any output may be null); -1 unless it
 * holds exactly four numbers. */
t_max_err textfield_get_textmargins(object *tf, double *left, double *top, double *right,
                                    double *bottom);
t_max_err textfield_set_textmargins(object *tf, double left, double top, double right,
                                    double bottom);
char textfield_get_editonclick(object *tf);
void textfield_set_editonclick(object *tf, char c);
char textfield_get_selectallonedit(object *tf);
void textfield_set_selectallonedit(object *tf, char c);
char textfield_get_noactivate(object *tf);
void textfield_set_noactivate(object *tf, char c);
char textfield_get_readonly(object *tf);
void textfield_set_readonly(object *tf, char c);
char textfield_get_wordwrap(object *tf);
void textfield_set_wordwrap(object *tf, char c);
char textfield_get_useellipsis(object *tf);
void textfield_set_useellipsis(object *tf, char c);
char textfield_get_autoscroll(object *tf);
void textfield_set_autoscroll(object *tf, char c);
char textfield_get_wantsreturn(object *tf);
void textfield_set_wantsreturn(object *tf, char c);
char textfield_get_wantstab(object *tf);
void textfield_set_wantstab(object *tf, char c);
char textfield_get_underline(object *tf);
void textfield_set_underline(object *tf, char c);
char textfield_get_autofixwidth(object *tf);
void textfield_set_autofixwidth(object *tf, char c);
/* The text shown while the field is empty. */
symbol *textfield_get_emptytext(object *tf);
void textfield_set_emptytext(object *tf, symbol *text);

TYX_END_DECLS

#endif
