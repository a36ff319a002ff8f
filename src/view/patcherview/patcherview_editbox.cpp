// A view editing a box's text on behalf of others (the patcher's
// "selectbox", the editing controller's next new box, the popups), files
// dropped on the view handed to its owner, and the prototype and context
// item messages the class answers by doing nothing.
#include "patcher/contents/patcher_marks.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/jgeometry.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/patcherview/patcherview_parts.h"

namespace {

using tyx::view::PatcherComponent;

// The box the first atom names in the view's patcher, or null.
object *named_box(t_patcherview *x, t_atom_long argc, atom *argv)
{
    if (!x || !x->component || !x->patcher || argc < 1 || !argv)
        return nullptr;
    auto *p = reinterpret_cast<t_jpatcher *>(x->patcher);
    auto *b = static_cast<t_jbox *>(jpatcher_boxfromatom(p, argv));
    return b && jpatcher_holdsbox(p, b) ? reinterpret_cast<object *>(b) : nullptr;
}

int as_index(const atom *a)
{
    t_atom_long v = atom_getlong(a);
    if (v > 0x7fffffff)
        return 0x7fffffff;
    return v < -1 ? -1 : static_cast<int>(v);
}

// Callers of these send either typed (selector, count, atoms) or raw
// (count, atoms, as the editing controller does).
void view_begineditbox(t_patcherview *x, t_atom_long argc, atom *argv)
{
    if (object *b = named_box(x, argc, argv))
        x->component->beginEditBox(b, nullptr);
}

void view_endeditbox(t_patcherview *x, t_atom_long, atom *)
{
    if (x && x->component)
        x->component->endEditBox();
}

// From the first atom to the second; -1 as the second runs to the end.
void view_seteditboxhighlightedregion(t_patcherview *x, t_atom_long argc, atom *argv)
{
    if (x && x->component && argc >= 2 && argv)
        x->component->setEditBoxHighlightedRegion(as_index(argv), as_index(argv + 1));
}

void view_seteditboxcaretposition(t_patcherview *x, t_atom_long argc, atom *argv)
{
    if (x && x->component && argc >= 1 && argv)
        x->component->setEditBoxCaretPosition(as_index(argv));
}

void view_begineditbox_typed(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    view_begineditbox(x, argc, argv);
}
void view_endeditbox_typed(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    view_endeditbox(x, argc, argv);
}
void view_seteditboxhighlightedregion_typed(t_patcherview *x, symbol *, t_atom_long argc,
                                            atom *argv)
{
    view_seteditboxhighlightedregion(x, argc, argv);
}
void view_seteditboxcaretposition_typed(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    view_seteditboxcaretposition(x, argc, argv);
}

// The box's text edited with the text as its content.
void view_insertboxtext(t_patcherview *x, object *box, const char *text)
{
    atom a;
    atom_setobj(&a, box);
    if (object *b = box ? named_box(x, 1, &a) : nullptr)
        x->component->beginEditBox(b, text ? text : "");
}

// The owner's "dropfiles" takes the count and the paths; its answer is the
// view's. Without an owner that takes drops the drop is refused.
using owner_drop_fn = t_atom_long (*)(object *, t_atom_long, atom *);

t_atom_long view_dropfiles(t_patcherview *x, t_pt *, t_atom_long argc, atom *argv)
{
    method m = tyx::view::patcherview_ownermethod(x, gensym("dropfiles"));
    if (!m || argc < 0 || (argc > 0 && !argv))
        return 0;
    return reinterpret_cast<owner_drop_fn>(m)(x->owner, argc, argv);
}

// The patcher component sends its drop typed: x, y, the count, the paths.
void view_dropfiles_typed(t_patcherview *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc < 3 || !argv)
        return;
    t_pt at = {atom_getfloat(argv), atom_getfloat(argv + 1)};
    t_atom_long n = atom_getlong(argv + 2);
    if (n < 0 || n > argc - 3)
        n = argc - 3;
    view_dropfiles(x, &at, n, argv + 3);
}

// Box prototypes and the context items of boxes come with the editing of
// an unlocked view: until then the class answers them and does nothing.
void view_nothing(t_patcherview *) {}

// The view itself saves nothing: a save its window asks of it goes to an
// owner that saves (the console's window), else it is refused, so that the
// window never takes it for done.
using owner_save_fn = t_atom_long (*)(object *, const char *, t_atom_long, t_atom_long);

t_atom_long view_saveto(t_patcherview *x, const char *name, t_atom_long folder, t_atom_long flag)
{
    method m = tyx::view::patcherview_ownermethod(x, gensym("saveto"));
    if (!m || !name)
        return -1;
    return reinterpret_cast<owner_save_fn>(m)(x->owner, name, folder, flag);
}

} // namespace

namespace tyx::view {

void patcherview_addeditboxmethods(mclass *c)
{
    const struct {
        const char *name;
        method raw, typed;
    } edits[] = {
        {"begineditbox", TYX_METHOD(view_begineditbox), TYX_METHOD(view_begineditbox_typed)},
        {"endeditbox", TYX_METHOD(view_endeditbox), TYX_METHOD(view_endeditbox_typed)},
        {"seteditboxhighlightedregion", TYX_METHOD(view_seteditboxhighlightedregion),
         TYX_METHOD(view_seteditboxhighlightedregion_typed)},
        {"seteditboxcaretposition", TYX_METHOD(view_seteditboxcaretposition),
         TYX_METHOD(view_seteditboxcaretposition_typed)},
    };
    for (const auto &e : edits) {
        class_addmethod(c, e.raw, e.name, A_CANT, 0);
        class_addtypedwrapper(c, e.typed, e.name, A_GIMME);
    }
    class_addmethod(c, TYX_METHOD(view_insertboxtext), "insertboxtext", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_dropfiles), "dropfiles", A_CANT, 0);
    class_addtypedwrapper(c, TYX_METHOD(view_dropfiles_typed), "dropfiles", A_GIMME);
    for (const char *name : {"saveboxprototype", "listprototypes", "listboxprototype",
                             "applyboxprototype", "listboxcontextitems", "boxcontextitems"})
        class_addmethod(c, TYX_METHOD(view_nothing), name, A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_saveto), "saveto", A_CANT, 0);
}

} // namespace tyx::view
