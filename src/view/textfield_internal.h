// The text field of a box, class "textfield" in "nobox": a growable text
// buffer with its colour, margins and the flags that decide how the text is
// shown and edited. The patcher model makes one for each box whose class
// asks for it, with the box as its one argument, and reaches it by message
// ("settext", "gettextptr", "getlayoutinfo", ...) and through attributes; the
// field stays silent until its box sets "ready".
#pragma once

#include "tyx/dictionary.h"
#include "tyx/jfont.h"
#include "tyx/jgraphics.h"
#include "tyx/jtextlayout.h"
#include "tyx/types.h"

// What few fields change from the defaults: their colour, margins, empty
// text and open editor. A field without one shows the defaults, so that a
// patcher of many boxes pays for it only where a box sets them.
struct t_textfield_look {
    double textcolor[4];   // black
    double textmargins[4]; // left, top, right, bottom, canvas units: 4 3 4 3
    symbol *emptytext;     // shown while the buffer is empty; ""
    object *editview;      // the view whose editor is open on the text, or null
};

struct t_textfield {
    object ob;
    object *owner;          // the box that owns the text
    char *text;             // UTF-8, zero-terminated, capacity + 1 bytes
    t_textfield_look *look; // null while every field of it has its default
    int32_t capacity;       // characters the buffer holds, the zero not counted
    char editwhenunlocked;
    char editonclick;
    char selectallonedit;
    char noactivate;
    char readonly;
    char wordwrap;
    char useellipsis;
    char autoscroll;
    char wantsreturn;
    char wantstab;
    char autofixwidth;
    char isediting;
    char underline;
    char dontsave;
    char visible;
    char ready;
};

TYX_BEGIN_DECLS

// Makes the class; the patcher model runs it in its order of classes.
void textfield_initclass(void);

// argv[0] the owner box (an object atom); argv[1] optionally a dictionary
// whose "text" string becomes the text. Null, with a console error, without
// an owner or memory.
void *textfield_new(symbol *name, t_atom_long argc, atom *argv);
void textfield_free(t_textfield *tf);

// 0; -1 for a null field or text; -4 when the buffer cannot grow. The same
// text again changes nothing and tells nobody.
t_max_err textfield_settext(t_textfield *tf, const char *text);
t_max_err textfield_appendtext(t_textfield *tf, const char *text);
t_max_err textfield_prependtext(t_textfield *tf, const char *text);
// The buffer and its capacity (not the text's length).
t_max_err textfield_gettextptr(t_textfield *tf, char **text, t_atom_long *size);
char *textfield_getptr(t_textfield *tf);
char *textfield_getptr_forview(t_textfield *tf, object *view);
// Room for n characters: the capacity becomes n, a longer text is cut.
t_max_err textfield_resizetextbuffer(t_textfield *tf, t_atom_long n);
void textfield_seteditview(t_textfield *tf, object *view);
t_max_err textfield_notify(t_textfield *tf, symbol *name, symbol *msg, void *sender, void *data);
void textfield_appendtodictionary(t_textfield *tf, dictionary *d);

// The field's colour (red, green, blue, alpha), margins (left, top, right,
// bottom), empty text and editing view: its own, or the defaults.
const double *textfield_textcolor(const t_textfield *tf);
const double *textfield_textmargins(const t_textfield *tf);
symbol *textfield_emptytext(const t_textfield *tf);
object *textfield_editview(const t_textfield *tf);

// ---- layout, measuring and painting (textfield_layout.cpp)

// The owner box's font, underlined when asked; the caller destroys it.
t_jfont *textfield_createfont(t_textfield *tf);
// With the width it may use: the width and height the text needs wrapped at
// it, margins included, its number of lines, and the smallest width and
// height (one "M" and the margins). Any output but width may be null.
void textfield_getlayoutinfo(t_textfield *tf, t_atom_long n, double *width, double *height,
                             t_atom_long *lines, double *linewidth, double *lineheight);
// A layout of the text in the view's context, which the caller owns; -1
// when there is no context, no result pointer, no layout or no font.
t_max_err textfield_newtextlayout(t_textfield *tf, object *view, t_jtextlayout **layout);
// The same in a given context (the view only chooses the box rectangle).
t_max_err textfield_layout_in(t_textfield *tf, t_jgraphics *g, object *view,
                              t_jtextlayout **layout);
void textfield_paint(t_textfield *tf, object *view);
// The same into a given context.
void textfield_paint_in(t_textfield *tf, t_jgraphics *g, object *view);

TYX_END_DECLS

namespace tyx::view {
void textfield_putback();
} // namespace tyx::view
