// The summary of the selection: the cords first (hidden, colour index,
// watchpoints), then the boxes.
#include "view/commands/selectioninfo.h"

#include "patcher/accessors_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jbox.h"
#include "tyx/jpatchline.h"
#include "tyx/jvalues.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/commands/selected.h"

namespace tyx::view {

namespace {

// Fills one record about the selected cords and boxes in a single pass over each.
// menu_selectioninfo takes both selections into holders that free their atoms on return, then
// counts cords before boxes. Both loops feed the same colour index through fold_colour, so the
// result covers the whole selection.
symbol *sym(const char *s) { return gensym(s); }

// -1 none seen yet, the one index seen, -2 once two differ.
void fold_colour(int32_t &index, const t_jrgba &c)
{
    // Colours with indices 3, 3, 5, 3 leave index at 3, 3, -2, -2: once mixed, a later match with
    // the first does not undo it.
    auto i = static_cast<int32_t>(get_boxcolor_index_from_jrgba(&c));
    if (index == -1)
        index = i;
    else if (index != i)
        index = -2;
}

bool understands(object *o, const char *message) { return zgetfn(o, sym(message)) != nullptr; }

} // namespace

void PatcherComponent::menu_selectioninfo(_pvselinfo *info)
{
    if (!info)
        return;
    *info = _pvselinfo{};
    // Must come before the loops: the 0 left by the clearing above would pass for an index already
    // seen.
    info->colorindex = -1;
    SelectedObjects lines(*this, SelectedObjects::Lines);
    SelectedObjects boxes(*this, SelectedObjects::Boxes);
    info->lines = static_cast<int32_t>(lines.count);
    for (t_atom_long i = 0; i < lines.count; ++i) {
        object *l = lines.at(i);
        if (jpatchline_get_hidden(l))
            ++info->hiddenlines;
        t_jrgba c;
        if (jpatchline_get_color(l, &c) == 0)
            fold_colour(info->colorindex, c);
        if (object *tap = jpatchline_get_wiretap(l)) {
            ++info->watchedlines;
            if (wiretap_get_flags(tap) != 0)
                ++info->flaggedtaps;
        }
    }
    info->boxes = static_cast<int32_t>(boxes.count);
    // Settles the case of no boxes; with boxes, the first pass of the loop below overwrites it.
    info->oneclass = boxes.empty() && !lines.empty() ? 1 : 0;
    symbol *firstclass = nullptr;
    for (t_atom_long i = 0; i < boxes.count; ++i) {
        auto *b = reinterpret_cast<t_jbox *>(boxes.at(i));
        // Class and message tests go to the held object, while hidden, click, background and
        // colour states are read from the box itself.
        object *target = box_object(b);
        if (jbox_get_hidden(b))
            ++info->hiddenboxes;
        // A box that ignores clicks by a setting the user can't change enters neither count, so
        // the two may add up to less than boxes.
        if (!jbox_get_ignoreclick(b))
            ++info->clickable;
        else if (object_attr_usercanset(b, sym("ignoreclick")))
            ++info->ignoring;
        if (jbox_get_background(b))
            ++info->background;
        t_jrgba c;
        if (jbox_get_color(b, &c) == 0) {
            ++info->coloured;
            fold_colour(info->colorindex, c);
        }
        if (understands(target, "getimage"))
            ++info->pictures;
        if (understands(target, "info"))
            ++info->info;
        if (understands(target, "bfixwidth"))
            ++info->fixwidth;
        if (understands(target, "subpatcher"))
            ++info->subpatcher;
        if (b->b_presentation)
            ++info->presentation;
        symbol *cls = object_classname(target);
        if (i == 0) {
            firstclass = cls;
            info->oneclass = 1;
        } else if (cls != firstclass) {
            // Stays 0 from here on, since only the first box sets it to 1.
            info->oneclass = 0;
        }
    }
    info->editing = editbox_ ? 1 : 0;
}

} // namespace tyx::view
