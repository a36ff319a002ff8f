// The client protocol of the cells: what a table asks of the model for a
// cell, turned into a message to the client with the column's name and the
// row reference. A message goes only to a client, and only with a row and a
// column name where they are arguments; a message name a column holds is
// sent only when the column exists and holds one; "if answered" messages go
// only to a client whose class has the method.
#include <cstdint>

#include "dataview/jdataview_internal.h"
#include "kernel/messages/callthunks.h"
#include "kernel/messages/dispatch_internal.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

using namespace tyx::dataview;
using tyx::thunks::fn_cast;

namespace {

// Turns a table's question about a cell into a call on the model's client. asking first checks the
// model, client, column and row; the message is then a fixed name or one read from the column by
// column_msg, and answered looks up the client's method where the call is optional. Where 0 and -1
// are returned as status, 0 means that the message was sent, not that the client filled in
// anything. The begin and end calls also keep the inchange flag that jdataview_free reads.
// Integers passed through object_method are widened here to pointer size, as its arguments carry
// no types.
intptr_t w(t_atom_long v) { return static_cast<intptr_t>(v); }

// Reads a method's pointer-sized return value as a signed number, so a client's 3 comes back as 3
// and not as an address.
t_atom_long result(void *r) { return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(r)); }

// The model, when a message about a cell may go to its client.
t_jdataview *asking(object *x, symbol *column, void *row)
{
    // Null in any place gives null, so callers can pass the result of a lookup such as
    // jdataview_id2row straight in and test only once.
    t_jdataview *dv = model_of(x);
    return dv && dv->client && column && row ? dv : nullptr;
}

// The client's own method for the message, or null.
method answered(t_jdataview *dv, symbol *msg)
{
    // Takes a null model or message, so the results of asking and column_msg need no test of their
    // own. A non-null method also proves that dv and its client are set, which is why callers then
    // use dv->client directly.
    return dv && dv->client && msg ? zgetfn(dv->client, msg) : nullptr;
}

t_jcolumn *named(object *x, symbol *column)
{
    return reinterpret_cast<t_jcolumn *>(jdataview_getnamedcolumn(x, column));
}

// The message a column holds for its cells, when the column exists.
symbol *column_msg(object *x, symbol *column, symbol *t_jcolumn::*which)
{
    // The caller picks the message by member pointer, for example &t_jcolumn::valuemsg. An unknown
    // column and a column without that message both give null.
    t_jcolumn *c = named(x, column);
    return c ? c->*which : nullptr;
}

symbol *sym(const char *s) { return gensym(s); }

} // namespace

extern "C" {

t_atom_long jdataview_getcelltext(object *x, symbol *column, void *row, char *text,
                                  t_atom_long size)
{
    // The buffer is ended before the checks, so the caller holds an empty string when -1 comes
    // back or when the client writes nothing.
    if (text && size > 0)
        text[0] = 0;
    t_jdataview *dv = asking(x, column, row);
    if (!dv)
        return -1;
    static symbol *const s = sym("getcelltext");
    object_method(dv->client, s, column, row, text, w(size));
    return 0;
}

t_atom_long jdataview_getcelltextlength(object *x, symbol *column, void *row, t_atom_long *length)
{
    if (length)
        *length = 0;
    t_jdataview *dv = asking(x, column, row);
    static symbol *const s = sym("getcelltextlength");
    // The lookup comes first because a sent message alone would not show whether the client knows
    // lengths. On -1 the length stays at the 0 set above.
    method m = answered(dv, s);
    // The kernel's stock answer is no length.
    if (!dv || !m || m == TYX_METHOD(method_false))
        return -1;
    object_method(dv->client, s, column, row, length);
    return 0;
}

t_atom_long jdataview_getcellunits(object *x, symbol *column, void *row, char *text,
                                   t_atom_long size)
{
    if (text && size > 0)
        text[0] = 0;
    t_jdataview *dv = asking(x, column, row);
    if (!dv)
        return -1;
    static symbol *const s = sym("getcellunits");
    object_method(dv->client, s, column, row, text, w(size));
    return 0;
}

t_atom_long jdataview_setcellunits(object *x, symbol *column, void *row, symbol *units)
{
    t_jdataview *dv = asking(x, column, row);
    if (!dv)
        return -1;
    static symbol *const s = sym("setcellunits");
    object_method(dv->client, s, column, row, units);
    return 0;
}

t_atom_long jdataview_getcellunitsyms(object *x, symbol *column, void *row, t_atom_long *count,
                                      atom **units)
{
    // On -1 neither count nor units is touched, so the caller has to set them beforehand if it
    // reads them without testing the result.
    t_jdataview *dv = asking(x, column, row);
    if (!dv)
        return -1;
    static symbol *const s = sym("getcellunitsyms");
    object_method(dv->client, s, column, row, count, units);
    return 0;
}

t_atom_long jdataview_getcellvalue(object *x, symbol *column, void *row, t_atom_long *argc,
                                   atom *argv)
{
    t_jdataview *dv = asking(x, column, row);
    if (!dv)
        return -1;
    static symbol *const s = sym("getcellvalue");
    object_method(dv->client, s, column, row, argc, argv);
    return 0;
}

void jdataview_setcellvalue(object *x, symbol *column, void *row, t_atom_long argc, atom *argv)
{
    t_jdataview *dv = asking(x, column, row);
    // The column decides here: without a valuemsg the new value goes nowhere and the caller is not
    // told.
    if (symbol *msg = dv ? column_msg(x, column, &t_jcolumn::valuemsg) : nullptr)
        object_method(dv->client, msg, column, row, w(argc), argv);
}

t_atom_long jdataview_getcellmenu(object *x, symbol *column, void *row, t_atom_long *argc,
                                  atom *argv, char **enabled)
{
    t_jdataview *dv = asking(x, column, row);
    if (!dv)
        return -1;
    static symbol *const s = sym("getcellmenu");
    object_method(dv->client, s, column, row, argc, argv, enabled);
    return 0;
}

void jdataview_getcellicon(object *x, symbol *column, void *row, struct _jsurface **icon)
{
    static symbol *const s = sym("getcellicon");
    if (t_jdataview *dv = asking(x, column, row))
        object_method(dv->client, s, column, row, icon);
}

t_atom_long jdataview_getcellcomponent(object *x, t_atom_long columnid, t_atom_long position,
                                       t_atom_long *options)
{
    // The table knows cells by number, so the column id and the row position are turned into name
    // and row reference first. An unknown id, a column without rowcomponentmsg, a missing row or a
    // missing client gives 0.
    t_jcolumn *c = reinterpret_cast<t_jcolumn *>(jdataview_id2column(x, columnid));
    if (!c || !c->rowcomponentmsg)
        return 0;
    t_jdataview *dv = asking(x, c->name, jdataview_id2row(x, position));
    if (!dv)
        return 0;
    // Starts at 0, so a client that leaves it alone gives the same answer as a cell with no
    // component.
    t_atom_long kind = 0;
    object_method(dv->client, c->rowcomponentmsg, c->name, jdataview_id2row(x, position), &kind,
                  options);
    return kind;
}

void jdataview_selected(object *x, symbol *column, void *row)
{
    static symbol *const s = sym("selected");
    t_jdataview *dv = asking(x, column, row);
    if (answered(dv, s))
        object_method(dv->client, s, column, row);
}

void jdataview_selectedrow(object *x, void *row)
{
    static symbol *const s = sym("selectedrow");
    t_jdataview *dv = model_of(x);
    // There is no column here, so asking cannot be used; the row is tested by itself and answered
    // covers the model and the client.
    if (row && answered(dv, s))
        object_method(dv->client, s, row);
}

void jdataview_doubleclick(object *x, symbol *column, void *row)
{
    static symbol *const s = sym("doubleclick");
    t_jdataview *dv = asking(x, column, row);
    if (answered(dv, s))
        object_method(dv->client, s, column, row);
}

void jdataview_contextualclick(object *x, symbol *column, void *row)
{
    static symbol *const s = sym("contextualclick");
    t_jdataview *dv = asking(x, column, row);
    if (answered(dv, s))
        object_method(dv->client, s, column, row);
}

void jdataview_getcelltextcolor(object *x, symbol *column, void *row, t_jrgba *color)
{
    // Opaque black is the answer unless the client overwrites it, so it has to be set before the
    // checks that may end the call. A null color is still passed on to the client.
    if (color)
        *color = {0, 0, 0, 1};
    t_jdataview *dv = asking(x, column, row);
    symbol *msg = dv ? column_msg(x, column, &t_jcolumn::celltextcolormsg) : nullptr;
    if (answered(dv, msg))
        object_method(dv->client, msg, column, row, color);
}

void jdataview_getcelltextstyle(object *x, symbol *column, void *row, t_atom_long *style,
                                t_atom_long *second)
{
    if (style)
        *style = 0;
    if (second)
        *second = 0;
    t_jdataview *dv = asking(x, column, row);
    symbol *msg = dv ? column_msg(x, column, &t_jcolumn::celltextstylemsg) : nullptr;
    if (answered(dv, msg))
        object_method(dv->client, msg, column, row, style, second);
}

t_atom_long jdataview_getcellfiletypes(object *x, symbol *column, void *row, t_atom_long *count,
                                       t_fourcc **types, char *alloc)
{
    static symbol *const s = sym("getcellfiletypes");
    // The result is 0 with or without a message, so count and types must hold their defaults
    // before the call.
    if (t_jdataview *dv = asking(x, column, row))
        object_method(dv->client, s, column, row, count, types, alloc);
    return 0;
}

symbol *jdataview_getcellfilterval(object *x, symbol *column, void *row)
{
    static symbol *const s = sym("getcellfilterval");
    t_jdataview *dv = asking(x, column, row);
    return dv ? static_cast<symbol *>(object_method(dv->client, s, column, row)) : nullptr;
}

t_atom_long jdataview_getcelldescription(object *x, symbol *column, void *row, char *text)
{
    static symbol *const s = sym("getcelldescription");
    if (t_jdataview *dv = asking(x, column, row))
        object_method(dv->client, s, column, row, text);
    return 0;
}

t_atom_long jdataview_getcelleditable(object *x, symbol *column, void *row)
{
    static symbol *const s = sym("getcelleditable");
    t_jdataview *dv = asking(x, column, row);
    method m = answered(dv, s);
    // This also covers a null row, a null column and a model with no client: each leaves m null
    // and the cell counts as editable.
    if (!m)
        return 1; // every cell is editable unless the client says
    using editable_fn = t_atom_long (*)(object *, symbol *, void *);
    // The method is called through a typed pointer, so a client's getcelleditable must have
    // exactly this signature: object, column name, row reference, and a t_atom_long result.
    return fn_cast<editable_fn>(m)(dv->client, column, row);
}

void jdataview_getrowcolor(object *x, void *row, t_atom_long odd, t_jrgba *color)
{
    static symbol *const s = sym("getrowcolor");
    t_jdataview *dv = model_of(x);
    if (!dv || !color)
        return;
    // A client with this method takes over completely: the model's own colours are not written
    // first, so color keeps the caller's value if the client does not set it. A null row skips the
    // client and gets the alternating colour.
    if (row && answered(dv, s)) {
        object_method(dv->client, s, row, w(odd), color);
        return;
    }
    *color = odd ? dv->rowcolor2 : dv->rowcolor1;
}

t_atom_long jdataview_colorbycell(object *x)
{
    static symbol *const s = sym("getcellcolor");
    // Looks only at whether the client's class has the method, with no cell involved.
    // jdataview_getcellcolor makes no such check itself and sets no default colour.
    return answered(model_of(x), s) ? 1 : 0;
}

void jdataview_getcellcolor(object *x, symbol *column, void *row, t_atom_long odd, t_jrgba *color)
{
    static symbol *const s = sym("getcellcolor");
    if (t_jdataview *dv = asking(x, column, row))
        object_method(dv->client, s, column, row, w(odd), color);
}

double jdataview_getcellindent(object *x, symbol *column, void *row)
{
    t_jcolumn *c = named(x, column);
    // With no spacing the product would be 0 whatever the level, so the client is not asked.
    // Otherwise a level of 3 and a spacing of 10 give an indent of 30.
    if (!c || c->indentspacing == 0)
        return 0;
    static symbol *const s = sym("getcellindentlevel");
    t_jdataview *dv = asking(x, column, row);
    if (!dv)
        return 0;
    return static_cast<double>(result(object_method(dv->client, s, column, row))) *
           c->indentspacing;
}

void jdataview_clientpaintcell(object *x, symbol *msg, object *patcherview, t_atom_long columnid,
                               t_atom_long position, t_atom_long width, t_atom_long height,
                               t_atom_long selected)
{
    // An id or position that no longer exists gives null, asking then refuses, and the cell is
    // left unpainted.
    symbol *column = jdataview_id2colname(x, columnid);
    void *row = jdataview_id2row(x, position);
    t_jdataview *dv = asking(x, column, row);
    method m = answered(dv, msg);
    if (!m)
        return;
    // Called directly: the sizes travel as doubles.
    using paint_fn = void (*)(object *, object *, symbol *, void *, double, double, t_atom_long);
    fn_cast<paint_fn>(m)(dv->client, patcherview, column, row, static_cast<double>(width),
                         static_cast<double>(height), selected);
}

void jdataview_begincellchange(object *x, symbol *column, void *row)
{
    // An unknown column returns before the flag is touched. For a known one the flag is set even
    // when no message goes out, for want of a client or of a beginchangemsg.
    t_jcolumn *c = named(x, column);
    if (!c)
        return;
    if (t_jdataview *dv = asking(x, column, row); dv && c->beginchangemsg)
        object_method(dv->client, c->beginchangemsg, column, row);
    model_of(x)->inchange = 1;
}

void jdataview_endcellchange(object *x, symbol *column, void *row)
{
    t_jcolumn *c = named(x, column);
    if (!c)
        return;
    // Cleared before the client is told: if the client frees the model in its handler,
    // jdataview_free no longer sees a change in progress and sends no wantfree. The flag is not a
    // count, so one end closes any number of begins.
    model_of(x)->inchange = 0;
    if (t_jdataview *dv = asking(x, column, row); dv && c->endchangemsg)
        object_method(dv->client, c->endchangemsg, column, row);
}

void jdataview_getcolumnmenuforcell(object *x, symbol *column, void *row, t_atom_long *argc,
                                    atom *argv, char **enabled)
{
    t_jdataview *dv = asking(x, column, row);
    // The first half of a column's own menu: the client fills in the items here, and the chosen
    // one goes back through jdataview_cellcolumnmenuresult. Without a custommenu_setmsg the
    // arguments stay as the caller set them.
    if (symbol *msg = dv ? column_msg(x, column, &t_jcolumn::custommenu_setmsg) : nullptr)
        object_method(dv->client, msg, column, row, argc, argv, enabled);
}

void jdataview_cellcolumnmenuresult(object *x, symbol *column, void *row, t_atom_long item)
{
    t_jdataview *dv = asking(x, column, row);
    if (symbol *msg = dv ? column_msg(x, column, &t_jcolumn::custommenu_resultmsg) : nullptr)
        object_method(dv->client, msg, column, row, w(item));
}

object *jdataview_getrowobject(object *x, void *row)
{
    static symbol *const s = sym("getrowobject");
    t_jdataview *dv = model_of(x);
    // Null means no model, no client or no row, or that the client itself answered null; the
    // caller cannot tell these apart.
    if (!dv || !dv->client || !row)
        return nullptr;
    return static_cast<object *>(object_method(dv->client, s, row));
}

} // extern "C"
