/* The box: the record at the head of every object shown as a box in a
 * patcher, the flag word that shapes a box class and its instances, and the
 * calls every box class makes.
 *
 * A box class is made with class_new (instance size covering t_jbox and the
 * class's own fields, t_jbox first), then jbox_initclass with its flag word,
 * then its own methods and attributes, then class_register in "box". Its
 * constructor calls jbox_new first and jbox_ready last; its destructor calls
 * jbox_free. Plug-in classes must be rebuilt against this record. Code
 * outside the box base and the patcher view uses the box attributes rather
 * than the fields.
 */
#ifndef TYX_JBOX_H
#define TYX_JBOX_H

#include <stddef.h>

#include "tyx/jgeometry.h"
#include "tyx/jgraphics.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

struct atombuf;

/* The flag word of jbox_initclass and jbox_new; bits 3 and 10, and those
 * above 19, have no effect. */
enum {
    boxflag_drawfirstin = 0x1,  /* the held object's leftmost inlet is inlet 0 */
    boxflag_nooutline = 0x2,    /* no border */
    boxflag_drawinlast = 0x4,   /* painted in the last layer */
    boxflag_nogrow = 0x10,      /* not resizable */
    boxflag_growy = 0x20,       /* resizable in height only */
    boxflag_growboth = 0x40,    /* resizable freely; a text box keeps its height */
    boxflag_ignoreclick = 0x80, /* clicks are never given to the box */
    boxflag_canhilite = 0x100,  /* takes the keyboard focus */
    boxflag_background = 0x200, /* in the background group */
    boxflag_textfield = 0x800,  /* a text field, the font attributes, the text messages */
    boxflag_mousedragdelta = 0x1000,
    boxflag_color = 0x2000,       /* the "color" attribute */
    boxflag_textbuf = 0x4000,     /* keeps its text as atoms */
    boxflag_lockedports = 0x8000, /* ports drawn in a locked view too */
    boxflag_fillbackground = 0x10000,
    boxflag_inspectbox = 0x20000, /* the inspector shows the box itself */
    boxflag_fontattr = 0x40000,   /* the font attributes without a text field */
    boxflag_fixwidth = 0x80000    /* "bfixwidth" */
};
/* The box record, fields in this order. The object header's inlet and outlet
 * heads are those of the held object, so views and cords walk the held
 * object's ports through the box. */
typedef struct _jbox {
    object b_ob;
    void *b_obex;               /* the object extension */
    struct object *b_patcher;   /* the patcher that holds the box */
    t_rect b_patching_rect;     /* the rectangle in the patching view */
    t_rect b_presentation_rect; /* in the presentation view; zero when not in it */
    symbol *b_varname;          /* scripting name, the empty symbol when none */
    symbol *b_id;               /* identifier within the patcher */
    struct object *b_object;    /* the held object, or null */
    struct object *b_textfield; /* the text field, or null */
    symbol *b_fontname;
    double b_fontsize;
    char *b_hint; /* owned; null when none */
    t_jrgba b_color;
    struct atombuf *b_textbuf; /* the text as atoms, or null */
    uint32_t b_tempmarks;      /* one bit per nested marking pass */
    uint8_t b_redrawstate;     /* 0 none pending, 2 the whole box */
    char b_hidden;             /* hidden when the patcher is locked */
    char b_canhilite;
    char b_background;
    char b_ignoreclick;
    char b_bogus; /* stands in for an object that could not be made */
    char b_drawfirstin;
    char b_outline;
    char b_growy;
    char b_growboth;
    char b_nogrow;
    char b_drawinlast;
    char b_mousedragdelta;
    char b_presentation; /* shown in the presentation view */
    char b_lockedports;
    char b_dragactive;
    char b_fillbackground;
    char b_hinttrack;
    char b_fontface;    /* 0 regular, 1 bold, 2 italic, 3 bold italic */
    char *b_annotation; /* owned; null when none */
    char b_opaque;
    char b_useimagebuffer;
    char b_inspectbox;
    char b_editactive;
    symbol *b_prototypename; /* the empty symbol when none */
    struct object *b_dropview;
} t_jbox;

/* The drawing parameters of one box, in this order. */
typedef struct _jboxdrawparams {
    float d_inletheight;
    float d_inletoffset;
    float d_outletheight;
    float d_outletoffset;
    float d_cornersize;
    float d_bordersize;
    t_jrgba d_bordercolor;
    t_jrgba d_bodycolor;
} t_jboxdrawparams;

#ifdef __cplusplus
#define TYX_JBOX_ASSERT(c, m) static_assert(c, m)
#else
#define TYX_JBOX_ASSERT(c, m) _Static_assert(c, m)
#endif
TYX_JBOX_ASSERT(offsetof(t_jbox, b_obex) == sizeof(object), "the extension follows the header");
TYX_JBOX_ASSERT(offsetof(t_jbox, b_patching_rect) == 48, "box record layout");
TYX_JBOX_ASSERT(offsetof(t_jbox, b_color) == 168, "box record layout");
TYX_JBOX_ASSERT(offsetof(t_jbox, b_tempmarks) == 208, "box record layout");
TYX_JBOX_ASSERT(offsetof(t_jbox, b_redrawstate) == 212, "box record layout");
TYX_JBOX_ASSERT(offsetof(t_jbox, b_fontface) == 230, "box record layout");
TYX_JBOX_ASSERT(offsetof(t_jbox, b_annotation) == 232, "box record layout");
TYX_JBOX_ASSERT(offsetof(t_jbox, b_prototypename) == 248, "box record layout");
TYX_JBOX_ASSERT(sizeof(t_jbox) == 264, "box record size");
TYX_JBOX_ASSERT(offsetof(t_jboxdrawparams, d_bordercolor) == 24, "draw parameters layout");
TYX_JBOX_ASSERT(sizeof(t_jboxdrawparams) == 88, "draw parameters size");

/* Prepares a class made by class_new and not yet registered: the standard box
 * attributes and messages the flag word asks for. */
void jbox_initclass(mclass *c, t_atom_long flags);
/* Builds the box part from the constructor's arguments (the box dictionary
 * alone for a class made from dictionaries, else the patcher and the box
 * dictionary). 0; -1 when a dictionary-made box has no patcher, in which
 * case the box is not linked anywhere and the class must give up on it
 * (after jbox_free). */
t_max_err jbox_new(t_jbox *b, t_atom_long flags, t_atom_long argc, atom *argv);
/* Completes construction: the last call of the class constructor. */
void jbox_ready(t_jbox *b);
/* Releases what the box part owns: the first call of the class destructor. */
void jbox_free(t_jbox *b);
/* The standard "notify" method. */
t_max_err jbox_notify(t_jbox *b, symbol *s, symbol *msg, void *sender, void *data);

/* The box's inlet n (with drawfirstin, inlet 0 is the held object itself) and
 * outlet n, or null. */
void *jbox_getinlet(t_jbox *b, t_atom_long n);
void *jbox_getoutlet(t_jbox *b, t_atom_long n);

/* Asks for the whole box to be painted again; requests before the patcher's
 * next sweep cost one. */
void jbox_redraw(t_jbox *b);
/* Copies the box text into the text field; with safe set, under the default
 * critical region, for text written from another thread. */
void jbox_updatetextfield(t_jbox *b);
void jbox_updatetextfield_safe(t_jbox *b, t_atom_long safe);
/* Asks the patcher's view to give the box the keyboard focus. */
void jbox_grabfocus(t_jbox *b);
/* Tell the views to show or hide the box's caption. */
void jbox_show_caption(t_jbox *b);
void jbox_hide_caption(t_jbox *b);

/* Accessors of the box attributes: each reads or writes the attribute of its
 * name (a missing one reads as 0 or null). Flags set their low byte and read
 * back sign-extended; rectangles, positions, sizes and colours travel in
 * single precision and return 0, -1 for a null argument or a value of another
 * shape, or the kernel's error. What a change causes is the attribute's
 * setter's. */
symbol *jbox_get_tyxclass(t_jbox *b);
object *jbox_get_patcher(t_jbox *b);
/* The object the box holds, null when it holds none. */
object *jbox_get_object(t_jbox *b);
/* "presentation_rect" when a view is given and shows presentation, else
 * "patching_rect". */
t_max_err jbox_get_rect_for_view(t_jbox *b, object *view, t_rect *r);
t_max_err jbox_set_rect_for_view(t_jbox *b, object *view, const t_rect *r);
/* The rectangle the symbol names ("patching_rect" or "presentation_rect"). */
t_max_err jbox_get_rect_for_sym(t_jbox *b, symbol *which, t_rect *r);
t_max_err jbox_set_rect_for_sym(t_jbox *b, symbol *which, const t_rect *r);
/* The presentation rectangle, then the patching one; likewise for the
 * position and the size. */
t_max_err jbox_set_rect(t_jbox *b, const t_rect *r);
t_max_err jbox_get_patching_rect(t_jbox *b, t_rect *r);
t_max_err jbox_set_patching_rect(t_jbox *b, const t_rect *r);
t_max_err jbox_get_presentation_rect(t_jbox *b, t_rect *r);
t_max_err jbox_set_presentation_rect(t_jbox *b, const t_rect *r);
t_max_err jbox_set_position(t_jbox *b, const t_pt *p);
t_max_err jbox_get_patching_position(t_jbox *b, t_pt *p);
t_max_err jbox_set_patching_position(t_jbox *b, const t_pt *p);
t_max_err jbox_get_presentation_position(t_jbox *b, t_pt *p);
t_max_err jbox_set_presentation_position(t_jbox *b, const t_pt *p);
t_max_err jbox_set_size(t_jbox *b, const t_size *s);
t_max_err jbox_get_patching_size(t_jbox *b, t_size *s);
t_max_err jbox_set_patching_size(t_jbox *b, const t_size *s);
t_max_err jbox_get_presentation_size(t_jbox *b, t_size *s);
t_max_err jbox_set_presentation_size(t_jbox *b, const t_size *s);
char jbox_get_hidden(t_jbox *b);
void jbox_set_hidden(t_jbox *b, char c);
symbol *jbox_get_fontname(t_jbox *b);
void jbox_set_fontname(t_jbox *b, symbol *name);
double jbox_get_fontsize(t_jbox *b);
void jbox_set_fontsize(t_jbox *b, double size);
t_max_err jbox_get_color(t_jbox *b, t_jrgba *c);
t_max_err jbox_set_color(t_jbox *b, const t_jrgba *c);
char jbox_get_hinttrack(t_jbox *b);
void jbox_set_hinttrack(t_jbox *b, char c);
/* Replaces the hint text by a copy of the text (null takes it away). */
void jbox_set_hintstring(t_jbox *b, const char *text);
object *jbox_get_nextobject(t_jbox *b);
object *jbox_get_prevobject(t_jbox *b);
symbol *jbox_get_varname(t_jbox *b);
void jbox_set_varname(t_jbox *b, symbol *name);
symbol *jbox_get_id(t_jbox *b);
char jbox_get_canhilite(t_jbox *b);
char jbox_get_background(t_jbox *b);
void jbox_set_background(t_jbox *b, char c);
char jbox_get_ignoreclick(t_jbox *b);
void jbox_set_ignoreclick(t_jbox *b, char c);
char jbox_get_drawfirstin(t_jbox *b);
char jbox_get_outline(t_jbox *b);
void jbox_set_outline(t_jbox *b, char c);
char jbox_get_growy(t_jbox *b);
char jbox_get_growboth(t_jbox *b);
char jbox_get_nogrow(t_jbox *b);
char jbox_get_drawinlast(t_jbox *b);
char jbox_get_mousedragdelta(t_jbox *b);
void jbox_set_mousedragdelta(t_jbox *b, char c);
object *jbox_get_textfield(t_jbox *b);

/* Box layers: parts of a box's drawing cached in images, one per box, view
 * and name. jbox_start_layer gives a context when the layer must be drawn
 * now (it was invalid, or its size or the view's zoom changed; a width or
 * height of 0 takes the box's own), null when the cached image serves; draw,
 * then jbox_end_layer, then jbox_paint_layer at the place in the view.
 * Invalidating or removing with a null view reaches every view of the box's
 * patcher, with a null name every layer of the box. */
t_jgraphics *jbox_start_layer(t_jbox *b, object *view, symbol *name, double width, double height);
t_max_err jbox_end_layer(t_jbox *b, object *view, symbol *name);
t_max_err jbox_paint_layer(t_jbox *b, object *view, symbol *name, double x, double y);
t_max_err jbox_invalidate_layer(t_jbox *b, object *view, symbol *name);
t_max_err jbox_remove_layer(t_jbox *b, object *view, symbol *name);

TYX_END_DECLS

#endif
