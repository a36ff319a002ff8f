// The preset box: its slots, storing, recalling and clearing them, the
// bubbles' layout and states, the mouse, the link to a storage object, and
// the functions other boxes answer a store with. Saving, preset files and the
// old text's slot list are preset_files.cpp.
#include "patcher/modelboxes/preset_internal.h"

#include <cstdarg>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/objects/obex_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/modelboxes/preset_files.h"
#include "patcher/patcher_hooks.h"
#include "platform/putback.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/jfont.h"
#include "tyx/jgraphics.h"
#include "tyx/jpath.h"
#include "tyx/jpattern.h"
#include "tyx/jrgba.h"
#include "tyx/jtextlayout.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/preset.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Both class pointers stay null until jpreset_initclass registers the classes; slot_new and
// preset_new return null while theirs is missing.
struct preset_state {
    mclass *cls = nullptr;
    mclass *slotclass = nullptr;
};
preset_state g_preset;

// Makes a slot that is not marked stored and whose array holds the single long 0.
// jpreset_checklines and jpreset_execute both read an array of one atom as empty, so a fresh slot
// recalls nothing. Null comes back before the slot class exists or when the allocation fails.
t_preobj *slot_new()
{
    if (!g_preset.slotclass)
        return nullptr;
    auto *s = static_cast<t_preobj *>(object_alloc(g_preset.slotclass));
    if (!s)
        return nullptr;
    s->stored = 0;
    s->option = 0;
    atom zero;
    atom_setlong(&zero, 0);
    s->data = reinterpret_cast<object *>(atomarray_new(1, &zero));
    return s;
}

// The slot owns its atom array. This is the free method of the slot class, so object_free on a
// slot reaches it, and the slot's own memory is not released here.
void slot_free(t_preobj *s)
{
    if (s->data)
        object_free(s->data);
    s->data = nullptr;
}

atomarray *data_of(t_preobj *s) { return reinterpret_cast<atomarray *>(s->data); }

void redraw(t_jpreset *x) { jbox_redraw(&x->b); }

// Chooses between the box's two modes. With a storage object the data lives there, and the box's
// slots serve for their stored flags; without one the slots hold the recorded lines themselves.
// Store, recall and clear all branch on this.
bool linked(const t_jpreset *x) { return x->storage != nullptr; }

// The storage object's messages pass a slot number or nothing.
void to_storage(t_jpreset *x, const char *msg, t_atom_long argc, atom *argv)
{
    object_method_typed(x->storage, sym(msg), argc, argv, nullptr);
}

void to_storage_n(t_jpreset *x, const char *msg, t_atom_long n)
{
    atom a;
    atom_setlong(&a, n);
    to_storage(x, msg, 1, &a);
}

// The objects the cords of one outlet of the box lead to.
std::vector<object *> connected(t_jpreset *x, t_atom_long outletnum)
{
    // The result is empty when the box has no patcher or the patcher has no cords, which
    // jpreset_store takes as "nothing included". What is gathered is the object inside each box at
    // the far end, not the box, so it can be compared with b_object elsewhere. Two cords to one
    // object list it twice.
    std::vector<object *> out;
    t_jpatcher *p = jbox_patcher(&x->b);
    if (!p || !p->lines)
        return out;
    for (void *item : linklist_items(p->lines)) {
        auto *l = static_cast<t_jpatchline *>(item);
        if (l->box1 == &x->b && l->outletnum == outletnum && l->box2 && l->box2->b_object)
            out.push_back(l->box2->b_object);
    }
    return out;
}

// A buffer's messages as slot lines: each message's atoms after a long of
// 1 + their count.
void append_lines(atomarray *to, t_binbuf *b)
{
    std::vector<atom> msg;
    t_atom_long ti = 0, vo = 0;
    atom a;
    // Writes one gathered message as a line. The message "x cls set 64" has 4 atoms, so the line
    // is 5, x, cls, set, 64: the length counts itself. With nothing gathered no line is written,
    // so neighbouring semicolons leave no empty line behind.
    auto flush = [&] {
        if (msg.empty())
            return;
        atom len;
        atom_setlong(&len, static_cast<t_atom_long>(msg.size()) + 1);
        atomarray_appendatom(to, &len);
        atomarray_appendatoms(to, static_cast<t_atom_long>(msg.size()), msg.data());
        msg.clear();
    };
    while (binbuf_getatom(b, &ti, &vo, &a) == 0) {
        if (a.a_type == A_SEMI)
            flush();
        else
            msg.push_back(a);
    }
    // The last message may lack its closing semicolon; without this call it would be lost.
    flush();
}

// Asks the object for its state into the slot.
void ask(t_preobj *slot, object *o)
{
    t_binbuf *b = binbuf_new();
    if (!b)
        return;
    // The symbol "_preset" is how the answering object finds the buffer: preset_store and
    // preset_line look it up in s_thing. It is therefore bound before the "preset" message is
    // sent.
    symbol *s_preset = sym("_preset");
    s_preset->s_thing = reinterpret_cast<object *>(b);
    object_method(o, sym("preset"));
    // Unbound before the buffer is freed, since an object calling preset_store later would
    // otherwise write into freed memory.
    s_preset->s_thing = nullptr;
    append_lines(data_of(slot), b);
    object_free(b);
}

bool has_preset(object *o) { return o && zgetfn(o, sym("preset")); }

} // namespace

// ---- slots

t_preobj *jpreset_slot(t_jpreset *x, t_atom_long n)
{
    // Slot numbers run from 1 and list positions from 0, so slot 3 sits at index 2. Numbers
    // outside the list give null, which callers use as the test for "no such slot".
    if (!x->slots || n < 1 || n > linklist_getsize(x->slots))
        return nullptr;
    return static_cast<t_preobj *>(linklist_getindex(x->slots, n - 1));
}

void jpreset_expandto(t_jpreset *x, t_atom_long n)
{
    // Grows the list one slot at a time until it holds n and never shrinks it. Growth stops
    // without a report when a slot can't be made or appended, so callers must look the slot up
    // again with jpreset_slot instead of assuming it exists.
    if (!x->slots)
        return;
    while (linklist_getsize(x->slots) < n) {
        t_preobj *s = slot_new();
        if (!s || linklist_append(x->slots, s) < 0) {
            // A slot the list did not take still belongs to this function.
            if (s)
                object_free(s);
            return;
        }
    }
}

// A new slot holds the single long 0; a cleared one holds nothing.
void jpreset_cleardata(t_preobj *s) { atomarray_clear(data_of(s)); }

void jpreset_store(t_jpreset *x, t_atom_long n)
{
    // Nothing is stored while a recall is running: a target's output may lead back to this box,
    // and a store then would record a half-restored state.
    if (n > kPresetMaxSlot || n < 0 || x->recalling)
        return;
    // Zero, which is also what a "store" without a number passes, means the slot last recalled, or
    // slot 1 when there is none. A store to an explicit number leaves x->last as it was.
    if (n == 0) {
        if (!x->last)
            x->last = 1;
        n = x->last;
    }
    jpreset_expandto(x, n);
    t_preobj *slot = jpreset_slot(x, n);
    if (!slot)
        return;
    // Emptied before anything is appended. The long 0 of a new slot, left at the front, would be
    // read as the length of the first line and spoil the whole slot.
    jpreset_cleardata(slot);
    if (linked(x)) {
        // The storage object records the state itself; the box's own slot stays empty and just
        // gets its stored flag below.
        to_storage_n(x, "store", n);
    } else {
        // Cords from the leftmost outlet turn the store into an explicit selection: the objects on
        // them are asked and the rest of the patcher is left out. Cords from the exclude outlet
        // are then not looked at.
        std::vector<object *> include = connected(x, 0);
        if (!include.empty()) {
            t_binbuf *b = binbuf_new();
            if (b) {
                sym("_preset")->s_thing = reinterpret_cast<object *>(b);
                // One message goes to all the cords at once, so the connected objects add their
                // answers to the same buffer, one after the other, and it is split into lines
                // afterwards.
                if (outlet *o = outlet_nth(x, 0))
                    outlet_anything(o, sym("preset"), 0, nullptr);
                sym("_preset")->s_thing = nullptr;
                append_lines(data_of(slot), b);
                object_free(b);
            }
        } else if (t_jpatcher *p = jbox_patcher(&x->b)) {
            // With no include cords the whole patcher is asked, apart from what hangs on the third
            // outlet, this box, nested patchers and objects without a "preset" method. Each object
            // gets a buffer of its own in ask.
            std::vector<object *> exclude = connected(x, 2);
            for (void *item : linklist_items(p->boxes)) {
                // An object box is never asked itself: its object is.
                auto *b = static_cast<t_jbox *>(item);
                object *o = b->b_object;
                if (!o || o == &x->b.b_ob || jpatcher_is_patcher(o) || !has_preset(o))
                    continue;
                bool out = false;
                for (object *e : exclude)
                    out = out || e == o;
                if (!out)
                    ask(slot, o);
            }
        }
    }
    sym("_preset")->s_thing = nullptr;
    // Set even when no object answered, so the bubble shows as stored although recalling it sends
    // nothing.
    slot->stored = 1;
    redraw(x);
}

// Walks a slot's lines by their lengths. The result is 0 when they end exactly at count, -1 when
// the very first line is bad, else the index where the bad line begins; whole receives the number
// of atoms in good lines. With 9 atoms and lengths 5 and 4 it gives 0 and whole 9; if the second
// length were 6, more than the 4 atoms left, it gives 5 and whole 5.
t_atom_long jpreset_checklines(t_atom_long count, const atom *atoms, t_atom_long *whole)
{
    t_atom_long i = 0;
    if (whole)
        *whole = 0;
    // An array of one atom is an empty slot.
    if (count <= 1)
        return 0;
    while (i < count) {
        t_atom_long len = atoms[i].a_type == A_LONG ? atoms[i].a_w.w_long : 0;
        // Length, object, class and selector make 4 atoms, the shortest line there is. Refusing
        // less also keeps i moving: a length of 0 would loop for ever.
        if (len < 4 || len > count - i)
            return i == 0 ? -1 : i;
        i += len;
        if (whole)
            *whole = i;
    }
    return 0;
}

void jpreset_execute(t_jpreset *x, t_atom_long n)
{
    // Slots whose contents still wait to be resolved are finished first, so that a recall arriving
    // before the box's loadbang finds usable lines.
    if (x->oldpending || x->idspending)
        jpreset_loadbang(x);
    if (n < 1 || x->recalling || !jpreset_slot(x, n))
        return;
    // Even when linked, the box's own slot must exist, or the check above has already returned;
    // attach makes slots for the numbers the storage object reports.
    if (linked(x)) {
        to_storage_n(x, "int", n);
    } else {
        t_preobj *slot = jpreset_slot(x, n);
        t_atom_long count = 0;
        atom *av = nullptr;
        // A copy: a target may change the slot while its line is sent.
        if (atomarray_copyatoms(data_of(slot), &count, &av) == 0 && count > 1) {
            // While this is set, store, recall and clear on this box return at once. Without it a
            // target whose output is patched back here could start a recall inside the recall.
            x->recalling = 1;
            t_atom_long i = 0;
            while (i < count) {
                t_atom_long len = av[i].a_type == A_LONG ? av[i].a_w.w_long : 0;
                if (len < 4 || len > count - i)
                    break; // never walked past: the loaders refuse such lines
                // A line reads length, object, class name, selector, arguments. An object atom
                // that is not of object type gives null here, and the line is skipped.
                object *o = av[i + 1].a_type == A_OBJ ? av[i + 1].a_w.w_obj : nullptr;
                symbol *cls = atom_getsym(av + i + 2);
                symbol *sel = atom_getsym(av + i + 3);
                if (o && object_isobject(o) && object_classname(o) == cls && sel->s_name[0])
                    object_method_typed(o, sel, len - 4, av + i + 4, nullptr);
                i += len;
            }
            x->recalling = 0;
        }
        if (av)
            sysmem_freeptr(av);
    }
    // The slot becomes the current one even if it held no lines; a later bang, or a store or clear
    // without a number, refers to it.
    x->last = n;
    redraw(x);
}

void jpreset_clear(t_jpreset *x, t_atom_long n)
{
    // Accepts -1 for all slots, 0 for the last recalled one (slot 1 when there is none) and a
    // positive number for that slot. Like a store, it is refused during a recall, whose flag
    // protects the slots being sent.
    if (n < -1 || n > kPresetMaxSlot || x->recalling)
        return;
    if (n == 0) {
        if (!x->last)
            x->last = 1;
        n = x->last;
    }
    if (linked(x)) {
        if (n <= 0)
            to_storage(x, "delete", 0, nullptr);
        else
            to_storage_n(x, "delete", n);
    } else if (n <= 0) {
        // The slots are emptied but stay in the list, so its length and the numbering do not
        // change.
        for (void *item : linklist_items(x->slots)) {
            auto *s = static_cast<t_preobj *>(item);
            jpreset_cleardata(s);
            s->stored = 0;
        }
    } else if (t_preobj *s = jpreset_slot(x, n)) {
        jpreset_cleardata(s);
        s->stored = 0;
    }
    // The current slot no longer holds anything to return to, so a bang does nothing until another
    // recall sets it.
    if (n == x->last || n == -1)
        x->last = 0;
    redraw(x);
}

// ---- layout and states

void jpreset_calcrowsandcolumns(t_jpreset *x, t_atom_long *rows, t_atom_long *columns)
{
    // A bubble and the gap after it make one step, and the margin is taken off once, at the left
    // and top. With size 9, spacing 3 and margin 3, a box of 100 by 40 has a step of 12, so 97 /
    // 12 gives 8 columns and 37 / 12 gives 3 rows.
    double step = static_cast<double>(x->spacing + x->bubblesize);
    if (step <= 0)
        step = 1;
    auto c = static_cast<t_atom_long>((x->b.b_patching_rect.width - x->margin) / step);
    auto r = static_cast<t_atom_long>((x->b.b_patching_rect.height - x->margin) / step);
    // Either pointer may be null. A box smaller than its margin would give a negative count, which
    // is raised to 0.
    if (rows)
        *rows = r < 0 ? 0 : r;
    if (columns)
        *columns = c < 0 ? 0 : c;
}

void jpreset_getbubblerect(t_jpreset *x, t_atom_long index, t_rect *r)
{
    if (!r)
        return;
    t_atom_long rows = 0, cols = 0;
    jpreset_calcrowsandcolumns(x, &rows, &cols);
    // At least one column, because the index is divided by this number below; in a box too narrow
    // for a bubble they stand in a single column.
    if (cols < 1)
        cols = 1;
    double step = static_cast<double>(x->spacing + x->bubblesize);
    // Fills row by row from the top left. With 8 columns and a step of 12, index 10 is column 9 %
    // 8 = 1 and row 9 / 8 = 1, which puts it at x = 15, y = 15 with a margin of 3. Indexes start
    // at 1.
    r->x = static_cast<double>((index - 1) % cols) * step + static_cast<double>(x->margin);
    r->y = static_cast<double>((index - 1) / cols) * step + static_cast<double>(x->margin);
    r->width = r->height = static_cast<double>(x->bubblesize);
}

// The inverse of jpreset_getbubblerect, but without misses: a gap counts for the bubble to its
// left or above it, and a point outside the grid is moved to the nearest row and column. With the
// default sizes in a box of 100 by 40, the point (20, 17) gives column 1, row 1 and so slot 1 + 1
// * 8 + 1 = 10. The result is at least 1, even when there is no room for a bubble.
t_atom_long jpreset_pt2index(t_jpreset *x, t_pt pt)
{
    t_atom_long rows = 0, cols = 0;
    jpreset_calcrowsandcolumns(x, &rows, &cols);
    double step = static_cast<double>(x->spacing + x->bubblesize);
    if (step <= 0)
        step = 1;
    auto c = static_cast<t_atom_long>((pt.x - x->margin) / step);
    auto r = static_cast<t_atom_long>((pt.y - x->margin) / step);
    if (c > cols - 1)
        c = cols - 1;
    if (r > rows - 1)
        r = rows - 1;
    // Applied after the upper limits, since with no columns or rows those limits are -1.
    if (c < 0)
        c = 0;
    if (r < 0)
        r = 0;
    return c + r * (cols < 1 ? 1 : cols) + 1;
}

// The states are 0 clicked, 1 current, 2 stored and 3 empty. The first three index the gradient
// tables in preset_paint, so the order must match there. An empty slot also shows as clicked while
// a shift-click waits to store into it.
t_atom_long jpreset_getstate(t_jpreset *x, t_atom_long n)
{
    t_preobj *s = jpreset_slot(x, n);
    if (s && s->stored) {
        if (n == x->clicked)
            return 0;
        return n == x->last ? 1 : 2;
    }
    return x->storearmed && n == x->clicked ? 0 : 3;
}

namespace {

// ---- messages

void preset_intmsg(t_jpreset *x, t_atom_long n) { jpreset_execute(x, n); }
void preset_float(t_jpreset *x, double f) { jpreset_execute(x, static_cast<t_atom_long>(f)); }
// Recalls the current slot again; with none, after a clear or before the first recall, nothing
// happens.
void preset_bang(t_jpreset *x)
{
    if (x->last)
        jpreset_execute(x, x->last);
}
void preset_list(t_jpreset *x, symbol *, t_atom_long, atom *) { preset_bang(x); }
void preset_storemsg(t_jpreset *x, t_atom_long n) { jpreset_store(x, n); }
void preset_clearmsg(t_jpreset *x, t_atom_long n) { jpreset_clear(x, n); }
void preset_clearall(t_jpreset *x) { jpreset_clear(x, -1); }
void preset_name(t_jpreset *x, symbol *s) { x->name = s ? s : sym(""); }

void preset_getdrawparams(t_jpreset *x, object *, t_jboxdrawparams *params)
{
    if (!params)
        return;
    params->d_cornersize = 8;
    params->d_bordersize = 2;
    params->d_bordercolor = x->bordercolor;
    params->d_bodycolor = x->bgcolor;
}

// The number of the hovered bubble, centred in it when it fits, else beside
// it, to the left when the right would pass the box's edge.
void preset_paint_number(t_jpreset *x, t_jgraphics *g, const t_rect &b, double width, double height)
{
    char text[32];
    std::snprintf(text, sizeof text, "%ld", static_cast<long>(x->hover));
    symbol *name = x->b.b_fontname;
    t_jfont *font =
        jfont_create(name && name->s_name[0] ? name->s_name : "Arial",
                     static_cast<t_jgraphics_font_slant>((x->b.b_fontface & 2) ? 1 : 0),
                     static_cast<t_jgraphics_font_weight>((x->b.b_fontface & 1) ? 1 : 0),
                     x->b.b_fontsize > 0 ? x->b.b_fontsize : 12);
    if (!font)
        return;
    double tw = 0, th = 0;
    jfont_text_measure(font, text, &tw, &th);
    t_jtextlayout *layout = jtextlayout_withbgcolor(g, &x->bgcolor);
    if (layout) {
        const double sp = static_cast<double>(x->spacing);
        t_rect r = b;
        int just = 0x24; // centred both ways
        if (!(b.width > tw + 1 && b.height > th + 2)) {
            // Goes left when the text and its gap would pass the right edge. In a box 100 wide, a
            // bubble at x = 87 of width 9 with text 7 wide gives 7 + 87 + 9 + 5 = 108, more than
            // 98, so with spacing 3 the text starts at 87 - 7 - 3 = 77.
            bool left = tw + b.x + b.width + 5 > width - 2;
            // Moved up when the text would hang below the box's bottom edge.
            double y = b.y + th > height ? height - th : b.y;
            // A bubble larger than the text, though without room to spare, lends its size to the
            // place beside it, where the number is still centred. A smaller one gets a rectangle
            // of just the text's size.
            if (b.width > tw && b.height > th) {
                r = {left ? b.x - b.width - sp : b.x + b.width + sp, y, b.width, b.height};
            } else {
                r = {left ? b.x - tw - sp : b.x + b.width + sp, y, tw, th};
                just = 0x21; // left, centred vertically
            }
        }
        jtextlayout_set(layout, text, font, r.x, r.y, r.width, r.height,
                        static_cast<t_jgraphics_text_justification>(just),
                        static_cast<t_jgraphics_textlayout_flags>(0));
        jtextlayout_settextcolor(layout, &x->textcolor);
        jtextlayout_draw(layout, g);
        jtextlayout_destroy(layout);
    }
    jfont_destroy(font);
}

// The bubbles in their states' colours (a gradient from top to bottom for a
// stored one, made again for each row), the hovered one outlined and, with
// "showtrack", numbered.
void preset_paint(t_jpreset *x, object *view)
{
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    if (!g)
        return;
    t_rect box = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->b, view, &box);
    t_atom_long rows = 0, columns = 0;
    jpreset_calcrowsandcolumns(x, &rows, &columns);
    // Rows are indexed by jpreset_getstate's values 0 to 2: clicked, current, stored. State 3 has
    // a plain colour and must not reach this table.
    const t_jrgba *stops[3][2] = {
        {&x->clicked1, &x->clicked2}, {&x->active1, &x->active2}, {&x->stored1, &x->stored2}};
    t_jpattern *gradients[3] = {nullptr, nullptr, nullptr};
    // Minus one is no row, so the first bubble counts as the start of a new one.
    t_atom_long row = -1;
    bool hovered = false;
    t_rect hoverrect = {0, 0, 0, 0};
    for (t_atom_long n = 1; n <= rows * columns; ++n) {
        t_rect r;
        jpreset_getbubblerect(x, n, &r);
        // A gradient is laid out between fixed y positions, so one made for a row would be wrong
        // for the next. Within a row it is made on first need and shared by bubbles of the same
        // state. The division is reached only with at least one column, as otherwise the loop has
        // no turns.
        if ((n - 1) / columns != row) {
            row = (n - 1) / columns;
            for (t_jpattern *&p : gradients) {
                if (p)
                    jgraphics_pattern_destroy(p);
                p = nullptr;
            }
        }
        t_atom_long state = jpreset_getstate(x, n);
        jgraphics_ellipse(g, r.x, r.y, r.width, r.height);
        if (state == 3) {
            jgraphics_set_source_jrgba(g, &x->emptycolor);
        } else {
            t_jpattern *&p = gradients[state];
            if (!p) {
                p = jgraphics_pattern_create_linear(0, r.y, 0, r.y + r.height);
                const t_jrgba &a = *stops[state][0], &b = *stops[state][1];
                jgraphics_pattern_add_color_stop_rgba(p, 0, a.red, a.green, a.blue, a.alpha);
                jgraphics_pattern_add_color_stop_rgba(p, 1, b.red, b.green, b.blue, b.alpha);
            }
            jgraphics_set_source(g, p);
        }
        jgraphics_fill(g);
        if (n == x->hover) {
            jgraphics_ellipse(g, r.x - 1, r.y - 1, r.width + 2, r.height + 2);
            jgraphics_set_source_jrgba(g, &x->circlecolor);
            jgraphics_set_line_width(g, static_cast<double>(x->spacing));
            jgraphics_stroke(g);
            hovered = true;
            hoverrect = r;
        }
    }
    // The last row's gradients are still held here, as the loop drops them only when a new row
    // begins.
    for (t_jpattern *p : gradients)
        if (p)
            jgraphics_pattern_destroy(p);
    // Drawn after the whole grid, because the number may lie over neighbouring bubbles that would
    // otherwise paint over it.
    if (hovered && x->showtrack)
        preset_paint_number(x, g, hoverrect, box.width, box.height);
}

// Shift with option clears the bubble's slot, shift alone arms a store that preset_mouseup carries
// out, and a plain click recalls. A plain click on an empty bubble does nothing.
void preset_mousedown(t_jpreset *x, object *, t_pt pt, t_atom_long modifiers)
{
    constexpr t_atom_long kShift = 2, kOption = 8;
    x->clicked = 0;
    x->storearmed = 0;
    t_atom_long n = jpreset_pt2index(x, pt);
    if ((modifiers & kShift) && (modifiers & kOption)) {
        jpreset_clear(x, n);
    } else if (modifiers & kShift) {
        x->clicked = n;
        x->storearmed = 1;
        redraw(x);
    } else if (jpreset_getstate(x, n) != 3) {
        // The number leaves before the recall, so whatever hangs on this outlet hears of it before
        // the targets get their stored messages.
        outlet_int(static_cast<outlet *>(x->recalled_out), n);
        jpreset_execute(x, n);
        x->clicked = n;
    }
}

// Finishes what mousedown began, on the slot remembered there: the release point is not looked at,
// so letting go elsewhere still stores into the pressed slot. As with a recall, the number is sent
// out before the store takes place.
void preset_mouseup(t_jpreset *x, object *, t_pt, t_atom_long)
{
    if (!x->clicked)
        return;
    if (x->storearmed) {
        outlet_int(static_cast<outlet *>(x->stored_out), x->clicked);
        jpreset_store(x, x->clicked);
        x->storearmed = 0;
    }
    x->clicked = 0;
    redraw(x);
}

void preset_mousemove(t_jpreset *x, object *, t_pt pt, t_atom_long)
{
    t_atom_long n = jpreset_pt2index(x, pt);
    // The mouse moves far more often than it changes bubble, so the box is redrawn only on a
    // change.
    if (n != x->hover) {
        x->hover = n;
        redraw(x);
    }
}

void preset_mouseleave(t_jpreset *x, object *, t_pt, t_atom_long)
{
    if (x->hover) {
        x->hover = 0;
        redraw(x);
    }
}

void preset_nothing(t_jpreset *, object *, t_pt, t_atom_long) {}

// Text for the inlet (io 1) or for the outlets counted from the left. The buffer must hold 512
// bytes, since strncpy fills the rest with zeros and the last byte is written in any case.
void preset_assist(t_jpreset *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (!text)
        return;
    const char *s = "";
    if (io == 1)
        s = "Store or Recall Presets";
    else if (index == 0)
        s = "Connect to Objects to Include in a Preset";
    else if (index == 1)
        s = "Preset Number When Recalled";
    else if (index == 2)
        s = "Connect to Objects to Exclude From a Preset";
    else if (index == 3)
        s = "Preset Number When Stored";
    std::strncpy(text, s, 511);
    text[511] = 0;
}

// ---- the storage object

void detach(t_jpreset *x)
{
    if (x->storage) {
        if (t_jpatcher *p = jbox_patcher(&x->b))
            if (t_jbox *b = jpatcher_getnamedbox(p, x->pattrstorage))
                object_detach_byptr(x, b);
        // Must come before the clear below: while storage is set, jpreset_clear would send
        // "delete" to the storage object and wipe its slots instead of the box's own.
        x->pattrstorage = sym("");
        x->storage = nullptr;
    }
    // Runs without a link too, so setting an empty storage name also empties the box's slots.
    jpreset_clear(x, -1);
}

// Finds the named box in the same patcher and links to the object inside it. If the box is not
// found nothing changes, and after a detach the name stays empty. The attachment is made to the
// box, which is also what detach and preset_free look up by name to undo it.
void attach(t_jpreset *x, symbol *name)
{
    t_jpatcher *p = jbox_patcher(&x->b);
    t_jbox *b = p ? jpatcher_getnamedbox(p, name) : nullptr;
    if (!b || !b->b_object)
        return;
    object_attach_byptr_register(x, b, sym("box"));
    x->pattrstorage = name;
    x->storage = b->b_object;
    t_atom_long count = 0;
    atom *av = nullptr;
    // The storage object fills an array with the numbers of its used slots. The box copies no
    // contents, only marks these slots as stored so their bubbles show and can be clicked. The
    // array is freed here.
    auto fn = reinterpret_cast<t_max_err (*)(object *, t_atom_long *, atom **)>(
        zgetfn(x->storage, sym("usedslotlist")));
    if (fn && fn(x->storage, &count, &av) == 0)
        for (t_atom_long i = 0; i < count && av; ++i) {
            t_atom_long n = atom_getlong(av + i);
            // Limits how far a reported number can grow the slot list, as each slot up to it is
            // made.
            if (n > 0 && n <= kPresetMaxSlot * 16) {
                jpreset_expandto(x, n);
                if (t_preobj *s = jpreset_slot(x, n))
                    s->stored = 1;
            }
        }
    if (av)
        sysmem_freeptr(av);
}

// The deferred part of setting the attribute. An empty or missing name unlinks; a name first drops
// the old link and its stored marks, then makes the new one. Outside a patcher a name has no
// effect, as there is nothing to search.
void pattrstorage_psto(t_jpreset *x, symbol *, t_atom_long argc, atom *argv)
{
    symbol *name = argc > 0 && argv && argv[0].a_type == A_SYM ? argv[0].a_w.w_sym : sym("");
    if (!name->s_name[0]) {
        detach(x);
    } else if (jbox_patcher(&x->b)) {
        detach(x);
        attach(x, name);
    }
}

// Leaves the linking for later: the attribute is also set while preset_new reads the box
// dictionary, when the named box may not be there yet. The field itself is not written here;
// attach sets it once the link is made. The count is held to 0 or 1, as one name is all that is
// used.
t_max_err attr_setpattrstorage(t_jpreset *x, void *, t_atom_long argc, atom *argv)
{
    defer_low(x, TYX_METHOD(pattrstorage_psto), nullptr,
              static_cast<int16_t>(argc > 1   ? 1
                                   : argc < 0 ? 0
                                              : argc),
              argv);
    return 0;
}

t_max_err preset_notify(t_jpreset *x, symbol *s, symbol *msg, void *sender, void *data)
{
    if (sender == x)
        return jbox_notify(&x->b, s, msg, sender, data);
    // The storage's slots have changed, so the link is dropped and made again to read the list of
    // used slots afresh. The name is saved first because detach empties it.
    if (linked(x) && msg == sym("slot_modified")) {
        symbol *name = x->pattrstorage;
        detach(x);
        attach(x, name);
    }
    return 0;
}

// ---- making and freeing

void *preset_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!d || !g_preset.cls)
        return nullptr;
    auto *x = static_cast<t_jpreset *>(object_alloc(g_preset.cls));
    if (!x)
        return nullptr;
    x->slots = linklist_new();
    x->name = sym("");
    x->pattrstorage = sym("");
    x->storage = nullptr;
    if (jbox_new(&x->b, 0x1004F, argc, argv) != 0) {
        jbox_free(&x->b);
        if (x->slots)
            object_free(x->slots);
        x->slots = nullptr;
        object_free(x);
        return nullptr;
    }
    x->b.b_object = &x->b.b_ob;
    // Right to left: the stored number, exclude, the recalled number, include.
    x->stored_out = intout(x);
    x->exclude_out = outlet_new(x, nullptr);
    x->recalled_out = intout(x);
    outlet_new(x, nullptr);
    x->recalling = x->storearmed = x->oldpending = x->idspending = 0;
    x->towrite = 0;
    // Slots left waiting by the old text form replace the new list, which is freed first. The
    // pending flag makes the first recall go through jpreset_loadbang before it reads them.
    if (linklist *old = jpreset_takevpreset()) {
        object_free(x->slots);
        x->slots = old;
        x->oldpending = 1;
    }
    attr_dictionary_process(x, d);
    // Reset after the attributes are read, so a new box starts with no current, clicked or hovered
    // bubble whatever they have set.
    x->last = x->clicked = x->hover = 0;
    x->storearmed = x->recalling = 0;
    jbox_ready(&x->b);
    return x;
}

void preset_free(t_jpreset *x)
{
    // The storage box is found through the patcher by name, so this has to happen before jbox_free
    // takes the box part down.
    if (x->storage)
        if (t_jpatcher *p = jbox_patcher(&x->b))
            if (t_jbox *b = jpatcher_getnamedbox(p, x->pattrstorage))
                object_detach_byptr(x, b);
    x->storage = nullptr;
    if (x->slots)
        object_free(x->slots);
    x->slots = nullptr;
    jbox_free(&x->b);
}

// Registers a colour as four doubles starting at offset, so the field must be a t_jrgba. The
// parsed values split at spaces, which is why labels of several words carry their own inner
// quotes.
void add_colour(mclass *c, const char *name, size_t offset, const char *def, const char *label)
{
    class_addattr(c, attr_offset_array_new(name, sym("float64"), 4, 0, nullptr,
                                           TYX_METHOD(jgraphics_attr_setrgba), 0,
                                           static_cast<t_atom_long>(offset)));
    class_attr_addattr_parse(c, name, "default", sym("float64"), 0, def);
    class_attr_addattr_parse(c, name, "save", sym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "paint", sym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "style", sym("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, name, "label", sym("symbol"), 0, label);
    class_attr_addattr_parse(c, name, "category", sym("symbol"), 0, "Color");
}

// For fields of t_atom_long size with a lower limit. The minimums given for bubble size and
// spacing, 2 and 0, keep the step between bubbles above zero.
void add_long(mclass *c, const char *name, size_t offset, const char *def, const char *label,
              const char *min)
{
    class_addattr(c, attr_offset_new(name, sym("long"), 0, nullptr, nullptr,
                                     static_cast<t_atom_long>(offset)));
    class_attr_addattr_parse(c, name, "default", sym("long"), 0, def);
    class_attr_addattr_parse(c, name, "save", sym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "paint", sym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "label", sym("symbol"), 0, label);
    class_attr_addattr_parse(c, name, "category", sym("symbol"), 0, "Appearance");
    class_attr_addattr_parse(c, name, "min", sym("long"), 0, min);
}

// The field at offset must be a single char, the type given to the attribute. These switches are
// on by default.
void add_onoff(mclass *c, const char *name, size_t offset, const char *label, const char *category)
{
    class_addattr(c, attr_offset_new(name, sym("char"), 0, nullptr, nullptr,
                                     static_cast<t_atom_long>(offset)));
    class_attr_addattr_parse(c, name, "default", sym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "save", sym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "style", sym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, name, "label", sym("symbol"), 0, label);
    class_attr_addattr_parse(c, name, "category", sym("symbol"), 0, category);
}

} // namespace

void jpreset_initclass(void)
{
    // A second call does nothing once the box class is registered.
    if (g_preset.cls)
        return;
    mclass *slots = class_new("preobj", nullptr, TYX_METHOD(slot_free),
                              static_cast<t_atom_long>(sizeof(t_preobj)), nullptr, 0);
    if (!slots)
        return;
    if (class_register(sym("nobox"), slots) != 0) {
        class_free(slots);
        return;
    }
    // Kept only once registration has succeeded, and before vpreset_initclass, so slots can be
    // made from then on.
    g_preset.slotclass = slots;
    vpreset_initclass();
    mclass *c = class_new("preset", TYX_METHOD(preset_new), TYX_METHOD(preset_free),
                          static_cast<t_atom_long>(sizeof(t_jpreset)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0x40000);
    class_attr_addattr_parse(c, "patching_rect", "default", sym("float64"), 0, "0. 0. 100. 40.");
    add_onoff(c, "embed", offsetof(t_jpreset, embed), "\"Save Preset in Patcher\"", "Behavior");
    add_onoff(c, "showtrack", offsetof(t_jpreset, showtrack), "\"Show Preset Number\"",
              "Appearance");
    add_long(c, "bubblesize", offsetof(t_jpreset, bubblesize), "9", "\"Bubble Size\"", "2");
    add_long(c, "margin", offsetof(t_jpreset, margin), "3", "Margin", "0");
    add_long(c, "spacing", offsetof(t_jpreset, spacing), "3", "\"Bubble Spacing\"", "0");
    add_colour(c, "bgcolor", offsetof(t_jpreset, bgcolor), ".94 .94 .94 1.",
               "\"Background Color\"");
    add_colour(c, "bordercolor", offsetof(t_jpreset, bordercolor), "0.5 0.5 0.5 1.",
               "\"Border Color\"");
    add_colour(c, "textcolor", offsetof(t_jpreset, textcolor), "0.5 0.5 0.5 1.", "\"Text Color\"");
    add_colour(c, "circlecolor", offsetof(t_jpreset, circlecolor), "0.2 0.2 0.2 0.8",
               "\"Circle Color\"");
    add_colour(c, "emptycolor", offsetof(t_jpreset, emptycolor), ".83 .83 .83 1.",
               "\"Empty Preset Location Color\"");
    add_colour(c, "stored1", offsetof(t_jpreset, stored1), ".8 .8 .8 1.",
               "\"Stored Preset Color 1\"");
    add_colour(c, "stored2", offsetof(t_jpreset, stored2), ".41 .41 .41 1.",
               "\"Stored Preset Color 2\"");
    add_colour(c, "active1", offsetof(t_jpreset, active1), ".79 .83 1. 1.",
               "\"Active Preset Color 1\"");
    add_colour(c, "active2", offsetof(t_jpreset, active2), ".55 .568 .82 1.",
               "\"Active Preset Color 2\"");
    add_colour(c, "clicked1", offsetof(t_jpreset, clicked1), ".68 .937 .658 1.",
               "\"Clicked Preset Color 1\"");
    add_colour(c, "clicked2", offsetof(t_jpreset, clicked2), ".576 .733 .514 1.",
               "\"Clicked Preset Color 2\"");
    class_attr_addattr_parse(c, "fontname", "default", sym("symbol"), 0, "Arial");
    class_attr_addattr_parse(c, "fontsize", "default", sym("float64"), 0, "11.");
    class_attr_addattr_parse(c, "fontface", "default", sym("long"), 0, "1");
    class_addattr(c, attr_offset_new("pattrstorage", sym("symbol"), 0, nullptr,
                                     TYX_METHOD(attr_setpattrstorage),
                                     static_cast<t_atom_long>(offsetof(t_jpreset, pattrstorage))));
    jpreset_addfileattrs(c);

    class_addmethod(c, TYX_METHOD(preset_intmsg), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(preset_float), "float", A_FLOAT, 0);
    class_addmethod(c, TYX_METHOD(preset_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(preset_list), "list", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(preset_storemsg), "store", A_DEFLONG, 0);
    class_addmethod(c, TYX_METHOD(preset_clearmsg), "clear", A_DEFLONG, 0);
    class_addmethod(c, TYX_METHOD(preset_clearall), "clearall", 0);
    class_addmethod(c, TYX_METHOD(preset_name), "name", A_DEFSYM, 0);
    class_addmethod(c, TYX_METHOD(jpreset_loadbang), "loadbang", 0);
    class_addmethod(c, TYX_METHOD(preset_paint), "paint", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(preset_getdrawparams), "getdrawparams", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(preset_mousedown), "mousedown", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(preset_mouseup), "mouseup", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(preset_mousemove), "mousemove", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(preset_mouseleave), "mouseleave", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(preset_nothing), "mousedrag", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(preset_nothing), "mouseenter", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(preset_notify), "notify", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(preset_assist), "assist", A_CANT, 0);
    if (class_register(sym("box"), c) != 0) {
        class_free(c);
        return;
    }
    // Published last: until the class is fully set up and registered, preset_new finds null here
    // and makes nothing.
    g_preset.cls = c;
}

void preset_putback() { tyx::putback(g_preset); }

// ---- what other boxes answer a store with

namespace {

// The buffer of the store in progress, or null outside one. The class check matters because
// s_thing of a symbol can hold an object of another kind. With null, the functions below do
// nothing, so a box may call them at any time.
t_binbuf *store_buffer()
{
    object *b = gensym("_preset")->s_thing;
    return b && object_classname(b) == gensym("binbuf") ? reinterpret_cast<t_binbuf *>(b) : nullptr;
}

} // namespace

// Adds one message to the buffer, with an atom for each letter of fmt: o object, s symbol, l long,
// f double. Recall reads the first three atoms as object, class name and selector, so a format
// starts with "oss". "ossll" makes 5 atoms, a slot line of length 6, and recall sends 6 - 4 = 2
// arguments. An argument for l must really be a t_atom_long, since va_arg reads it as one.
void preset_store(const char *fmt, ...)
{
    t_binbuf *b = store_buffer();
    if (!b || !fmt)
        return;
    std::vector<atom> line;
    va_list ap;
    va_start(ap, fmt);
    size_t bytes = 0;
    for (const char *f = fmt; *f; ++f) {
        // An f counts 8 and the other letters 4 towards a total of 100: twelve f make 96 and a
        // thirteenth is dropped along with all that follows. Other characters are skipped and take
        // no argument.
        size_t need = *f == 'f' ? 8 : (*f == 'o' || *f == 's' || *f == 'l') ? 4 : 0;
        if (!need)
            continue;
        if (bytes + need > 100)
            break;
        bytes += need;
        atom a;
        switch (*f) {
        case 'o':
            atom_setobj(&a, va_arg(ap, object *));
            break;
        case 's':
            atom_setsym(&a, va_arg(ap, symbol *));
            break;
        case 'l':
            atom_setlong(&a, va_arg(ap, t_atom_long));
            break;
        default:
            atom_setfloat(&a, va_arg(ap, double));
            break;
        }
        line.push_back(a);
    }
    va_end(ap);
    if (!line.empty())
        binbuf_insert(b, nullptr, static_cast<t_atom_long>(line.size()), line.data());
}

namespace {
// The fixed short form of preset_store: object, its class name, selector and one long. In the slot
// this becomes a line of length 5, just what the class check in jpreset_execute expects.
void preset_line(object *x, const char *selector, t_atom_long value)
{
    t_binbuf *b = store_buffer();
    if (!b || !x)
        return;
    atom av[4];
    atom_setobj(av, x);
    atom_setsym(av + 1, object_classname(x));
    atom_setsym(av + 2, gensym(selector));
    atom_setlong(av + 3, value);
    binbuf_insert(b, nullptr, 4, av);
}
} // namespace

// On recall the object gets "set" with the value, whereas preset_int below has it sent "int"; the
// caller thus chooses which of its own methods restores the state.
void preset_set(object *x, t_atom_long value) { preset_line(x, "set", value); }

void preset_int(object *x, t_atom_long value) { preset_line(x, "int", value); }
