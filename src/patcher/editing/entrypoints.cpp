// The controller's edits as the views and the inspector call them: plain
// arguments (a count and box or cord references, a rectangle's name,
// offsets) put into the atoms of the controller's own messages, so that a
// call and a message make the same undoable step.
#include <vector>

#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/oldtext/patcher_oldtext.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {

using edit_fn = t_max_err (*)(t_jpatchercontroller *, symbol *, t_atom_long, atom *, atom *);

// The message with the lead atoms, then the references.
t_max_err run(t_jpatchercontroller *x, edit_fn fn, const char *message, std::vector<atom> lead,
              t_atom_long count, const atom *refs)
{
    // A count of 0 may come with a null refs, so a message made of lead atoms alone gets through.
    // A negative count, or a count with no array behind it, is refused before the pointer
    // arithmetic below.
    if (!x || count < 0 || (count > 0 && !refs))
        return -1;
    // The lead vector came by value, so appending here leaves the caller's own vector and
    // reference array untouched.
    lead.insert(lead.end(), refs, refs + count);
    atom result;
    // The answer starts at 0, so a handler that returns no error and leaves the atom alone reads
    // as success.
    atom_setlong(&result, 0);
    t_max_err err =
        fn(x, gensym(message), static_cast<t_atom_long>(lead.size()), lead.data(), &result);
    // An error returned by the handler comes first; only when it is 0 does the answer the handler
    // put in the atom decide.
    return err != 0 ? err : static_cast<t_max_err>(atom_getlong(&result));
}

atom sym_atom(symbol *s)
{
    atom a;
    atom_setsym(&a, s);
    return a;
}
atom long_atom(t_atom_long v)
{
    atom a;
    atom_setlong(&a, v);
    return a;
}
atom float_atom(double v)
{
    atom a;
    atom_setfloat(&a, v);
    return a;
}

} // namespace

extern "C" {

// Refuses an empty target list itself, since run would let a count of 0 through as a message with
// no targets.
t_max_err jpatchercontroller_setattr(t_jpatchercontroller *x, t_atom_long count, atom *targets,
                                     symbol *attr, t_atom_long valuecount, atom *values)
{
    if (!attr || valuecount < 0 || (valuecount > 0 && !values) || count < 1 || !targets)
        return -1;
    // The value count goes ahead of the values because values and targets share one flat list. Two
    // values for three boxes give the attribute, 2, the two values, then the three boxes, and only
    // the 2 shows where the boxes begin.
    std::vector<atom> lead = {sym_atom(attr), long_atom(valuecount)};
    lead.insert(lead.end(), values, values + valuecount);
    return run(x, jpatchercontroller_dosetattr, "setattr", lead, count, targets);
}

t_max_err jpatchercontroller_setpatcherattr(t_jpatchercontroller *x, symbol *attr,
                                            t_atom_long count, atom *values)
{
    if (!attr)
        return -1;
    // Here the values take the place of the references, so run's own test refuses a negative count
    // or a null array.
    return run(x, jpatchercontroller_dosetpatcherattr, "setpatcherattr",
               {sym_atom(attr), long_atom(count)}, count, values);
}

t_max_err jpatchercontroller_newobjects(t_jpatchercontroller *x, t_atom_long flags,
                                        t_atom_long count, atom *dictionaries)
{
    return run(x, jpatchercontroller_donewobjects, "newobjects", {long_atom(flags)}, count,
               dictionaries);
}

t_max_err jpatchercontroller_moveboxes(t_jpatchercontroller *x, t_atom_long count, atom *boxes,
                                       symbol *which, double dx, double dy)
{
    if (!which)
        return -1;
    return run(x, jpatchercontroller_domoveboxes, "moveboxes",
               {sym_atom(which), float_atom(dx), float_atom(dy)}, count, boxes);
}

t_max_err jpatchercontroller_setboxrect(t_jpatchercontroller *x, void *, atom *box, symbol *which,
                                        const t_rect *r)
{
    // The box is dereferenced while the lead atoms are built, before run could test anything, so a
    // null has to be caught here.
    if (!box || !which || !r)
        return -1;
    // The box sits in the middle of the lead atoms, ahead of the rectangle, so the reference part
    // stays empty. The message is seven atoms long: rectangle name, 1, box, x, y, width, height.
    return run(x, jpatchercontroller_dosetboxrect, "setboxrect",
               {sym_atom(which), long_atom(1), *box, float_atom(r->x), float_atom(r->y),
                float_atom(r->width), float_atom(r->height)},
               0, nullptr);
}

t_max_err jpatchercontroller_alignboxes(t_jpatchercontroller *x, t_atom_long count, atom *boxes,
                                        symbol *which)
{
    if (!which)
        return -1;
    return run(x, jpatchercontroller_doalignboxes, "alignboxes", {sym_atom(which)}, count, boxes);
}

t_max_err jpatchercontroller_fixwidth(t_jpatchercontroller *x, t_atom_long count, atom *boxes,
                                      object *view)
{
    atom v;
    atom_setobj(&v, view);
    return run(x, jpatchercontroller_dofixwidth, "fixwidth", {v}, count, boxes);
}

t_max_err jpatchercontroller_completeconnection(t_jpatchercontroller *x, object *cord, object *box,
                                                t_atom_long inlet)
{
    atom a[3];
    atom_setobj(a, cord);
    atom_setobj(a + 1, box);
    atom_setlong(a + 2, inlet);
    // The lead is empty and the three local atoms go in as the references, which keeps them in the
    // order cord, box, inlet. A null cord or box is not caught here; it travels on inside its
    // atom.
    return run(x, jpatchercontroller_docompleteconnection, "completeconnection", {}, 3, a);
}

// A cord's segment moved; the first move of a drag records the bend points
// the drag's transaction puts back.
t_max_err jpatchercontroller_movesegment(t_jpatchercontroller *x, atom *cord, t_atom_long first,
                                         t_atom_long segment, double dx, double dy)
{
    // The controller is tested before its patcher is read, and a reference that resolves to no
    // cord ends the call before a transaction is opened.
    auto *l = x && cord ? static_cast<object *>(jpatcher_boxfromatom(x->patcher, cord)) : nullptr;
    if (!l)
        return -1;
    tyx::patcher::Transaction t(x, jpatchercontroller_localized(gensym("movesegment")));
    // The bend points have to be saved before the cord is told to move; saved afterwards, they
    // would already be the changed ones. Later moves pass 0 for first and save nothing here.
    if (first)
        jpatchercontroller_saveattr(x, t.group(), 1, cord, gensym("midpoints"));
    atom a[3];
    atom_setlong(a, segment);
    atom_setfloat(a + 1, dx);
    atom_setfloat(a + 2, dy);
    atom result;
    atom_setlong(&result, 0);
    // This goes straight to the cord's own method, not through run and a controller message, so
    // the answer atom is preset here in the same way.
    object_method_typed(l, gensym("movesegment"), 3, a, &result);
    return static_cast<t_max_err>(atom_getlong(&result));
}

// Old patcher text pasted into the patcher as one undoable step, at the
// paste offset, its boxes selected in the controller's view.
t_max_err jpatchercontroller_pastefrombinbuf(t_jpatchercontroller *x, t_binbuf *b)
{
    if (!x || !b)
        return -1;
    t_jpatcher *p = x->patcher;
    tyx::patcher::Transaction t(x, "pastefrombinbuf");
    // With nooffset set, the patcher keeps whatever offset the caller gave it, and the reset after
    // the paste is skipped as well.
    if (!x->nooffset)
        jpatcher_setoffset(p, x->pasteoffset.x, x->pasteoffset.y);
    // The log has to be open before the paste and stay open through
    // jpatchercontroller_processnewobjects, which learns of the new boxes only from it.
    jpatcher_beginlognewobjects(p);
    t_max_err err = jpatcher_pastefrombinbuf(p, b, 1);
    jpatchercontroller_processnewobjects(x, t.group(), x->view, 0);
    jpatcher_endlognewobjects(p);
    if (!x->nooffset)
        jpatcher_setoffset(p, 0, 0);
    return err;
}

// The edits of a selection, each the controller's message of its name.
#define TYX_SELECTION_EDIT(name, fn, message)                                                      \
    t_max_err jpatchercontroller_##name(t_jpatchercontroller *x, t_atom_long count, atom *refs)    \
    {                                                                                              \
        return run(x, fn, message, {}, count, refs);                                               \
    }

// Several entries share a handler: six go to jpatchercontroller_doorder and six to
// jpatchercontroller_doflagedit, with the message name as the only difference between them. A
// wrong string here therefore compiles and still asks for another edit. The C name and the message
// may differ too, as hideobjects sends "hide".
TYX_SELECTION_EDIT(cutboxes, jpatchercontroller_docut, "cut")
TYX_SELECTION_EDIT(duplicateboxes, jpatchercontroller_doduplicate, "duplicate")
TYX_SELECTION_EDIT(removeobjects, jpatchercontroller_doremoveobjects, "removeobjects")
TYX_SELECTION_EDIT(removelines, jpatchercontroller_doremovelines, "removelines")
TYX_SELECTION_EDIT(bringforward, jpatchercontroller_doorder, "bringforward")
TYX_SELECTION_EDIT(sendbackward, jpatchercontroller_doorder, "sendbackward")
TYX_SELECTION_EDIT(sendtoback, jpatchercontroller_doorder, "sendtoback")
TYX_SELECTION_EDIT(bringtofront, jpatchercontroller_doorder, "bringtofront")
TYX_SELECTION_EDIT(includebg, jpatchercontroller_doorder, "includebg")
TYX_SELECTION_EDIT(excludebg, jpatchercontroller_doorder, "excludebg")
TYX_SELECTION_EDIT(addtopresentation, jpatchercontroller_doflagedit, "addtopresentation")
TYX_SELECTION_EDIT(removefrompresentation, jpatchercontroller_doflagedit, "removefrompresentation")
TYX_SELECTION_EDIT(ignoreclick, jpatchercontroller_doflagedit, "ignoreclick")
TYX_SELECTION_EDIT(respondtoclick, jpatchercontroller_doflagedit, "respondtoclick")
TYX_SELECTION_EDIT(hideobjects, jpatchercontroller_doflagedit, "hide")
TYX_SELECTION_EDIT(showobjects, jpatchercontroller_doflagedit, "show")
TYX_SELECTION_EDIT(pastereplaceboxes, jpatchercontroller_dopastereplace, "pastereplace")
TYX_SELECTION_EDIT(route, jpatchercontroller_doroute, "route")
TYX_SELECTION_EDIT(alignlines, jpatchercontroller_doalignlines, "alignlines")
TYX_SELECTION_EDIT(setdefaults, jpatchercontroller_dosetdefaults, "setdefaults")

#undef TYX_SELECTION_EDIT

} // extern "C"
