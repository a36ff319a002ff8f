// The data view model's appearance and behaviour settings. A getter answers
// the stored value; a setter stores and, where a table shows the setting,
// tells the views, whether or not the value changed.
#include "dataview/jdataview_internal.h"
#include "tyx/jdataview.h"

using namespace tyx::dataview;

// Opens each exported function here: it declares dv in the calling scope and leaves with the
// second argument when model_of gives null. It expands to two statements, so it needs a braced
// body and can stand only once in a scope. An empty second argument makes the plain return of a
// void function, ended by the semicolon written after the use.
#define MODEL_OR(x, none)                                                                          \
    t_jdataview *dv = model_of(x);                                                                 \
    if (!dv)                                                                                       \
    return none

namespace {

// Any nonzero value counts as on: 256, whose low byte is zero, still gives 1, where a plain cast
// to char would give 0.
char as_flag(t_atom_long v) { return v ? 1 : 0; }

// With either pointer null nothing is written, so a colour getter may be called without a place
// for the answer.
void copy_colour(t_jrgba *to, const t_jrgba *from)
{
    if (to && from)
        *to = *from;
}

} // namespace

extern "C" {

void jdataview_setheight(object *x, t_atom_long height)
{
    MODEL_OR(x, );
    dv->rowheight = static_cast<double>(height);
    // Sent after the store, so that a view which reads the model on hearing it finds the new
    // height.
    notify(dv, note::rowheightchanged);
}

// The height is kept as a double and cut to a whole number here. An answer of 0 stands both for a
// stored 0 and for no model, so a caller can't tell the two apart; the other number and flag
// getters answer alike.
t_atom_long jdataview_getheight(object *x)
{
    MODEL_OR(x, 0);
    return static_cast<t_atom_long>(dv->rowheight);
}

void jdataview_setcolumnheaderheight(object *x, double height)
{
    MODEL_OR(x, );
    // No notice goes out for this one: the new height stays in the model until something reads it.
    dv->columnheaderheight = height;
}

double jdataview_getcolumnheaderheight(object *x)
{
    MODEL_OR(x, 0);
    return dv->columnheaderheight;
}

void jdataview_setrowcolor1(object *x, t_jrgba *c)
{
    MODEL_OR(x, );
    // A null colour keeps the old one and sends no notice; it does not reset the row colour to a
    // default.
    if (!c)
        return;
    dv->rowcolor1 = *c;
    notify(dv, note::rowcolorchanged);
}

// Without a model the caller's colour is left as it was, so it should hold a usable value before
// the call. The same goes for the other two row colour getters.
void jdataview_getrowcolor1(object *x, t_jrgba *c)
{
    MODEL_OR(x, );
    copy_colour(c, &dv->rowcolor1);
}

void jdataview_setrowcolor2(object *x, t_jrgba *c)
{
    MODEL_OR(x, );
    if (!c)
        return;
    dv->rowcolor2 = *c;
    notify(dv, note::rowcolorchanged);
}

void jdataview_getrowcolor2(object *x, t_jrgba *c)
{
    MODEL_OR(x, );
    copy_colour(c, &dv->rowcolor2);
}

void jdataview_setselectcolor(object *x, t_jrgba *c)
{
    MODEL_OR(x, );
    if (!c)
        return;
    dv->selectcolor = *c;
    // The selection colour shares its notice with both row colours, so a view that hears it can't
    // tell from the notice which of the three changed.
    notify(dv, note::rowcolorchanged);
}

void jdataview_getselectcolor(object *x, t_jrgba *c)
{
    MODEL_OR(x, );
    copy_colour(c, &dv->selectcolor);
}

void jdataview_setcustomselectcolor(object *x, char way)
{
    MODEL_OR(x, );
    // Kept apart from the colour itself: storing a colour with jdataview_setselectcolor does not
    // turn this on, and turning it on sends no notice.
    dv->customselectcolor = way;
}

char jdataview_getcustomselectcolor(object *x)
{
    MODEL_OR(x, 0);
    return dv->customselectcolor;
}

void jdataview_setusegradient(object *x, char way)
{
    MODEL_OR(x, );
    dv->usegradient = way;
}

char jdataview_getusegradient(object *x)
{
    MODEL_OR(x, 0);
    return dv->usegradient;
}

void jdataview_setcanselectmultiple(object *x, char way)
{
    MODEL_OR(x, );
    dv->canselectmultiple = way;
    notify(dv, note::canselectchanged);
}

char jdataview_getcanselectmultiple(object *x)
{
    MODEL_OR(x, 0);
    return dv->canselectmultiple;
}

void jdataview_setautosizeright(object *x, t_atom_long way)
{
    MODEL_OR(x, );
    // The value is kept as a char and not reduced to 0 or 1, so 2 reads back as 2.
    dv->autosizeright = static_cast<char>(way);
}

char jdataview_getautosizeright(object *x)
{
    MODEL_OR(x, 0);
    return dv->autosizeright;
}

void jdataview_setautosizebottom(object *x, t_atom_long way)
{
    MODEL_OR(x, );
    dv->autosizebottom = static_cast<char>(way);
}

char jdataview_getautosizebottom(object *x)
{
    MODEL_OR(x, 0);
    return dv->autosizebottom;
}

void jdataview_setautosizerightcolumn(object *x, t_atom_long way)
{
    MODEL_OR(x, );
    // Unlike the two autosize settings above, this one is reduced to 0 or 1, so 2 reads back as 1.
    dv->autosizerightcolumn = as_flag(way);
}

char jdataview_getautosizerightcolumn(object *x)
{
    MODEL_OR(x, 0);
    return dv->autosizerightcolumn;
}

void jdataview_setborderthickness(object *x, t_atom_long thickness)
{
    MODEL_OR(x, );
    // Stored as given, with no range check: a negative thickness reaches the views too.
    dv->borderthickness = thickness;
    notify(dv, note::borderchanged);
}

t_atom_long jdataview_getborderthickness(object *x)
{
    MODEL_OR(x, 0);
    return dv->borderthickness;
}

void jdataview_setbordercolor(object *x, t_jrgba *c)
{
    MODEL_OR(x, );
    if (!c)
        return;
    dv->bordercolor = *c;
    // Marks that a colour was given, which is what jdataview_getbordercolor answers by. No
    // function here clears it, so once set the border colour can be replaced but not withdrawn.
    dv->bordercolorset = 1;
    notify(dv, note::borderchanged);
}

// Returns 1 and the colour once one has been set. Before that, or without a model, it returns 0
// and leaves the caller's colour alone, so the result must be looked at before the colour is used.
// With a null colour pointer it still tells whether one is set.
t_atom_long jdataview_getbordercolor(object *x, t_jrgba *c)
{
    MODEL_OR(x, 0);
    if (!dv->bordercolorset)
        return 0;
    copy_colour(c, &dv->bordercolor);
    return 1;
}

void jdataview_setkeyfocusable(object *x, t_atom_long way)
{
    MODEL_OR(x, );
    dv->keyfocusable = static_cast<char>(way);
    notify(dv, note::keyfocuschanged);
}

char jdataview_getkeyfocusable(object *x)
{
    MODEL_OR(x, 0);
    return dv->keyfocusable;
}

void jdataview_setenabledeletekey(object *x, t_atom_long way)
{
    MODEL_OR(x, );
    dv->enabledeletekey = as_flag(way);
}

char jdataview_getenabledeletekey(object *x)
{
    MODEL_OR(x, 0);
    return dv->enabledeletekey;
}

void jdataview_setdrawgrid(object *x, t_atom_long way)
{
    MODEL_OR(x, );
    dv->drawgrid = static_cast<char>(way);
}

char jdataview_getdrawgrid(object *x)
{
    MODEL_OR(x, 0);
    return dv->drawgrid;
}

void jdataview_setrowinset(object *x, t_atom_long top, t_atom_long bottom)
{
    MODEL_OR(x, );
    dv->rowinset_top = top;
    dv->rowinset_bottom = bottom;
}

// Either pointer may be null when only one inset is wanted. Without a model neither is written.
void jdataview_getrowinset(object *x, t_atom_long *top, t_atom_long *bottom)
{
    MODEL_OR(x, );
    if (top)
        *top = dv->rowinset_top;
    if (bottom)
        *bottom = dv->rowinset_bottom;
}

void jdataview_setdragenabled(object *x, t_atom_long way)
{
    MODEL_OR(x, );
    dv->dragenabled = static_cast<char>(way);
}

char jdataview_getdragenabled(object *x)
{
    MODEL_OR(x, 0);
    return dv->dragenabled;
}

void jdataview_setfontname(object *x, symbol *name)
{
    MODEL_OR(x, );
    // Only the symbol's pointer is kept, and a null name is stored like any other.
    dv->fontname = name;
    notify(dv, note::fontnamechanged);
}

symbol *jdataview_getfontname(object *x)
{
    MODEL_OR(x, nullptr);
    return dv->fontname;
}

void jdataview_setfontsize(object *x, double size)
{
    MODEL_OR(x, );
    dv->fontsize = size;
    notify(dv, note::fontsizechanged);
}

double jdataview_getfontsize(object *x)
{
    MODEL_OR(x, 0);
    return dv->fontsize;
}

void jdataview_setusesystemfont(object *x, char way)
{
    MODEL_OR(x, );
    dv->usesystemfont = way;
}

char jdataview_getusesystemfont(object *x)
{
    MODEL_OR(x, 0);
    return dv->usesystemfont;
}

void jdataview_setusecharheightfont(object *x, t_atom_long way)
{
    // Each table made from now on is told ("usecharheight").
    MODEL_OR(x, );
    dv->usecharheightfont = static_cast<char>(way);
}

void jdataview_setcolumnheadercluemsg(object *x, symbol *msg)
{
    MODEL_OR(x, );
    dv->columnheadercluemsg = msg;
}

symbol *jdataview_getcolumnheadercluemsg(object *x)
{
    MODEL_OR(x, nullptr);
    return dv->columnheadercluemsg;
}

// The column whose texts the type-ahead of jdataview_keynavigate searches; while none is set, that
// call returns at once.
void jdataview_setsearchcolumn(object *x, object *column)
{
    MODEL_OR(x, );
    dv->searchcolumn = column_of(column);
}

object *jdataview_getsearchcolumn(object *x)
{
    MODEL_OR(x, nullptr);
    // The same pointer seen as a plain object, and null while no column is set.
    return reinterpret_cast<object *>(dv->searchcolumn);
}

void jdataview_setreturnkeycolumn(object *x, object *column)
{
    MODEL_OR(x, );
    dv->returnkeycolumn = column_of(column);
}

object *jdataview_getreturnkeycolumn(object *x)
{
    MODEL_OR(x, nullptr);
    return reinterpret_cast<object *>(dv->returnkeycolumn);
}

void jdataview_setoverridefocus(object *x, char way)
{
    MODEL_OR(x, );
    dv->overridefocus = way;
}

char jdataview_getoverridefocus(object *x)
{
    MODEL_OR(x, 0);
    return dv->overridefocus;
}

t_atom_long jdataview_getinset(object *x)
{
    MODEL_OR(x, 0);
    return dv->inset;
}

void jdataview_setinset(object *x, t_atom_long inset)
{
    MODEL_OR(x, );
    dv->inset = inset;
}

void jdataview_setautoheight(object *x, char way)
{
    MODEL_OR(x, );
    dv->autoheight = way;
    notify(dv, note::autoheightchanged);
}

char jdataview_getautoheight(object *x)
{
    MODEL_OR(x, 0);
    return dv->autoheight;
}

void jdataview_setcancopy(object *x, char way)
{
    MODEL_OR(x, );
    dv->cancopy = way;
    // Copying and pasting have separate notices, so a view can follow one without looking at the
    // other.
    notify(dv, note::cancopychanged);
}

char jdataview_getcancopy(object *x)
{
    MODEL_OR(x, 0);
    return dv->cancopy;
}

void jdataview_setcanpaste(object *x, char way)
{
    MODEL_OR(x, );
    dv->canpaste = way;
    notify(dv, note::canpastechanged);
}

char jdataview_getcanpaste(object *x)
{
    MODEL_OR(x, 0);
    return dv->canpaste;
}

} // extern "C"
