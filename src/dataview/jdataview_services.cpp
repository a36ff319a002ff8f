// What the model does for its tables beyond single cells: the cell and
// column-header hints in the hint window, the size of a client box that
// follows its container, the text of rows for copying and saving, and the
// font panel's target when a table gains the focus.
#include <cstdint>
#include <cstring>
#include <string>

#include "dataview/dataview_hooks.h"
#include "dataview/jdataview_internal.h"
#include "kernel/messages/callthunks.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

using namespace tyx::dataview;
using tyx::thunks::fn_cast;

namespace {

// A hint the client gave: a stored hint named by the two texts, or the
// texts themselves.
void show_hint(const char *headline, const char *text, char ismessage, t_atom_long usertext)
{
    // usertext matters only for literal texts; a stored hint ignores it.
    if (ismessage)
        clue_writemessage(headline, text);
    else
        clue_writetext(usertext, headline, text);
}

} // namespace

extern "C" {

void jdataview_cellenter(object *x, symbol *column, void *row)
{
    t_jdataview *dv = model_of(x);
    auto *c = reinterpret_cast<t_jcolumn *>(jdataview_getnamedcolumn(x, column));
    if (!dv || !dv->client || !c || !c->cellcluemsg || !row)
        return;
    // Cleared beforehand, so a client that does not answer the message leaves them null and no
    // hint is written.
    char *headline = nullptr, *text = nullptr;
    char ismessage = 0, usertext = 0;
    // The client writes through these addresses. Both flags are single chars, so a handler must
    // store a char there, not a long.
    object_method(dv->client, c->cellcluemsg, column, row, &headline, &text, &ismessage, &usertext);
    if (headline && text)
        show_hint(headline, text, ismessage, usertext);
}

void jdataview_cellexit(object *x, symbol *column, void *row) { clue_clear(); }

void jdataview_columnheadermouse(object *x, object *column, t_atom_long kind)
{
    t_jdataview *dv = model_of(x);
    if (!dv)
        return;
    // Leaving the header clears the hint, and so does a null column or an object of another class,
    // whatever the kind.
    if (kind == 2 || !column_of(column)) {
        clue_clear();
        return;
    }
    char *headline = nullptr, *text = nullptr;
    char ismessage = 0;
    // The client gets kind as well, so it can tell entering (0) from moving (1). The cast gives
    // the integer the width of a pointer for the untyped message call.
    if (dv->client && dv->columnheadercluemsg)
        object_method(dv->client, dv->columnheadercluemsg, column, static_cast<intptr_t>(kind),
                      &headline, &text, &ismessage);
    // No headline, whether from a silent client or none at all, brings up the stored column header
    // hint. A headline without text changes nothing in the hint window.
    if (!headline)
        clue_writemessage("jdataview", "columnheader");
    else if (text)
        show_hint(headline, text, ismessage, 0);
}

// A client with its own method decides the sizes and the result. Otherwise only the sides that
// follow the container are written: for 400 by 300 with autosizeright alone, newwidth becomes 400,
// newheight keeps its value and the result is 1.
t_atom_long jdataview_containersize(object *x, double width, double height, double *newwidth,
                                    double *newheight)
{
    t_jdataview *dv = model_of(x);
    if (!dv || (!dv->autosizeright && !dv->autosizebottom))
        return 0;
    static symbol *const s = gensym("containersizechange");
    if (method m = dv->client ? zgetfn(dv->client, s) : nullptr) {
        // Called directly: the sizes travel as doubles.
        using size_fn =
            t_atom_long (*)(object *, double, double, double *, double *, t_atom_long, t_atom_long);
        // The method must have exactly the parameters of size_fn, as the cast checks nothing.
        // jdataview_containersizechange below has that same list.
        return fn_cast<size_fn>(m)(dv->client, width, height, newwidth, newheight,
                                   dv->autosizeright, dv->autosizebottom);
    }
    if (dv->autosizeright && newwidth)
        *newwidth = width;
    if (dv->autosizebottom && newheight)
        *newheight = height;
    return 1;
}

t_atom_long jdataview_containersizechange(object *box, double cw, double ch, double *width,
                                          double *height, t_atom_long asr, t_atom_long asb)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    t_rect r;
    if (!box || jbox_get_patching_rect(b, &r) != 0)
        return 1;
    // A side that follows reaches from the box's origin to the container's edge; the other keeps
    // its size. A box at 20, 10 of 200 by 100 in a container of 500 by 400, with asr alone,
    // becomes 480 by 100.
    t_size size = {asr ? cw - r.x : r.width, asb ? ch - r.y : r.height};
    if (asr && width)
        *width = size.width;
    if (asb && height)
        *height = size.height;
    jbox_set_patching_size(b, &size);
    return 1;
}

void jdataview_gettextinrows(object *x, void **rows, const char *separator, char **text)
{
    t_jdataview *dv = model_of(x);
    if (!dv || !rows || !text)
        return;
    std::string out;
    t_atom_long columns = jdataview_getnumcolumns(x);
    for (void **row = rows; *row; ++row) {
        // Stays true until a cell of this row gives text, so it decides both whether a separator
        // is due and whether the row gets its ending.
        bool first = true;
        for (t_atom_long i = 0; i < columns; ++i) {
            auto *c = reinterpret_cast<t_jcolumn *>(jdataview_getnthcolumn(x, i));
            if (!c || c->hidden)
                continue;
            char cell[512];
            jdataview_getcelltext(x, c->name, *row, cell, sizeof cell);
            // Ends the text even when it fills the buffer, so a cell adds at most 511 bytes.
            cell[sizeof cell - 1] = 0;
            // An empty cell adds no separator either: "a", "" and "c" with a comma give "a,c".
            if (!cell[0])
                continue;
            if (!first && separator)
                out += separator;
            out += cell;
            first = false;
        }
        if (!first)
            out += '\r';
    }
    if (out.empty())
        return;
    // The caller frees the text with sysmem_freeptr, so it must be copied out of the string into
    // sysmem memory, with one byte more for the final zero.
    auto *block = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(out.size() + 1)));
    if (!block)
        return;
    std::memcpy(block, out.c_str(), out.size() + 1);
    *text = block;
}

void jdataview_updatefontpanelforclient(object *x, t_atom_long show)
{
    t_jdataview *dv = model_of(x);
    if (!dv || !dv->client)
        return;
    t_atom_long argc = 0;
    atom *argv = nullptr;
    object *view = nullptr;
    static symbol *const s_target = gensym("getfonttarget");
    object_method(dv->client, s_target, &argc, &argv, &view);
    // The panel is asked for only when the client named a target.
    object *panel = argc && argv ? fontpanel_instance() : nullptr;
    if (panel) {
        static symbol *const s_set = gensym("set");
        static symbol *const s_show = gensym("show");
        object_method(panel, s_set, static_cast<intptr_t>(argc), argv, view);
        // The target is set before the panel is shown, so it opens on the new one.
        if (show)
            object_method(panel, s_show);
    }
    // The client's array is released here whether or not a panel took it, even with a count of 0.
    if (argv)
        sysmem_freeptr(argv);
}

} // extern "C"
