// The writing side of the inspector: a value set in a cell reaches every
// object of the row's list, through the patcher's editing controller inside
// one named transaction per gesture when the inspector edits boxes, or
// directly otherwise (a patcher always through its own controller); the
// tool column's dot and menu of value actions; instance attributes added,
// renamed and removed; and an attribute pasted onto a list of objects.
#include <cstdio>
#include <string>
#include <vector>

#include "dataview/inspector/inspector_internal.h"
#include "dataview/jdataview_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/patcher_hooks.h"
#include "shell/defaults/defaults_internal.h"
#include "shell/windows/jwind_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jdataview.h"
#include "tyx/jfont.h"
#include "tyx/jgraphics.h"
#include "tyx/jpatcher.h"
#include "tyx/jpath.h"
#include "tyx/jtextlayout.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

// Carries an edit from a cell to the inspected objects. Calls with an opaque row pointer arrive at
// the wrappers, which turn it into a row and pass it on; the value actions of the tool menu join
// the same path through run_change. The calls belong in the order begin, set, end, and share the
// inspector's inchange and txopen, so that end closes a transaction only when begin opened one.
// Values then leave by one of two routes: a single message to the boxes' patcher controller, or a
// loop that sets the objects in turn. Adding, removing, renaming and freezing work outside this
// path.
symbol *S(const char *s) { return gensym(s); }

// Symbols are interned, so comparing the pointers compares the names. A null object counts as no
// patcher, which lets callers pass the first object of an empty list.
bool is_patcher(object *o) { return o && object_classname(o) == S("jpatcher"); }

t_jpatchercontroller *controller_of_patcher(object *patcher)
{
    return patcher ? reinterpret_cast<t_jpatchercontroller *>(jpatcher_get_controller(patcher))
                   : nullptr;
}

// The controller of the patcher that holds the first inspected box.
t_jpatchercontroller *box_controller(t_jinspector *x)
{
    // The first inspected object stands for the whole list: its patcher's controller gets the
    // change for them all. The class flag is tested before the cast to t_jbox, since the list may
    // hold objects that are not boxes.
    object *first = objectlist_getfirst(x->inspectees);
    if (!first || !(object_class(first)->c_flags & CLASS_FLAG_BOX))
        return nullptr;
    return controller_of_patcher(jbox_get_patcher(reinterpret_cast<t_jbox *>(first)));
}

// Goes through the direct setter, not the controller, so an inspected object without an
// "editactive" attribute is skipped.
void set_editactive(t_jinspector *x, t_atom_long on)
{
    atom a;
    atom_setlong(&a, on);
    objectlist_attr_setvalueof(x->inspectees, S("editactive"), 1, &a);
}

void redraw_value(t_jinspector *x, t_attreditor *row)
{
    jdataview_redrawcell(x->dv, S("value"), row);
}

// One value action: begin, set, end, and the cell redrawn.
void run_change(t_jinspector *x, symbol *column, t_attreditor *row, t_atom_long argc, atom *argv)
{
    // The result is not needed here: if no transaction could be opened, txopen stays 0, the value
    // is still set, and the end call closes nothing.
    jinspector_value_beginchange(x, column, row);
    // An action that found no value passes a count of 0 and null atoms; the change is then begun
    // and ended without a set.
    if (argc > 0 && argv)
        jinspector_value_setvalue(x, column, row, argc, argv);
    jinspector_value_endchange(x, column, row);
    redraw_value(x, row);
}

t_atom_long settable(t_attreditor *row) { return objectlist_attr_usercanset(row->list, row->name); }

void tool_default(t_jinspector *x, symbol *column, t_attreditor *row)
{
    if (!row->hasclassdefault)
        return;
    object *first = objectlist_getfirst(row->list);
    // The default comes from the prototype dictionary of the first object's class and is set on
    // every object of the row.
    dictionary *proto = first ? dictionary_prototypefromclass(object_class(first)) : nullptr;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (!proto || dictionary_getatoms(proto, row->name, &n, &av) != 0 || n <= 0)
        return;
    // The dictionary's own atoms: copied, since setting may change it.
    std::vector<atom> value(av, av + n);
    run_change(x, column, row, n, value.data());
}

void tool_settofrozenvalue(t_jinspector *x, symbol *column, t_attreditor *row)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    // Stops at the first object that yields a frozen value; that one value then goes to the whole
    // list. A failed or empty read releases its block and clears av, which keeps the loop
    // condition true for the next object.
    for (t_atom_long i = 0; i < row->list->count && !av; ++i) {
        object *o = row->list->objects[i];
        if (o && object_attr_frozen(o, row->name) &&
            (object_attr_getvalueof_frozen(o, row->name, 1, &n, &av) != 0 || n <= 0)) {
            if (av)
                sysmem_freeptr(av);
            av = nullptr;
            n = 0;
        }
    }
    // With no frozen value found, n is 0 and av null here. The block stays allocated until the set
    // is over, then is freed.
    run_change(x, column, row, n, av);
    if (av)
        sysmem_freeptr(av);
}

void tool_settonamedvalue(t_jinspector *x, symbol *column, t_attreditor *row)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    char alloc = 0;
    // The first object with a usable named default supplies the value for the whole list.
    for (t_atom_long i = 0; i < row->list->count; ++i) {
        object *o = row->list->objects[i];
        n = 0;
        av = nullptr;
        // Cleared on each turn so that the flag describes the current av alone. It tells whether
        // the block must be freed here; a block not marked so is left alone.
        alloc = 0;
        if (o && defaults_attr_getvalueof(o, row->name, &n, &av, &alloc) == 0 && n >= 1 && av)
            break;
        if (alloc && av)
            sysmem_freeptr(av);
        av = nullptr;
        n = 0;
    }
    run_change(x, column, row, n, av);
    if (alloc && av)
        sysmem_freeptr(av);
}

void jinspector_tool_setvalue(t_jinspector *x, symbol *column, void *r, t_atom_long argc,
                              atom *argv)
{
    t_attreditor *row = tyx::inspector::row_of(r);
    if (!row || argc < 1 || !argv || !objectlist_getfirst(row->list))
        return;
    // The number is the item's index in the list of jinspector_tool_setmenu, so the two must
    // change together. Index 4 is the separator and falls to the default case, as does a number
    // out of range.
    switch (atom_getlong(argv)) {
    case 0:
        jinspector_tool_revert(x, column, row);
        break;
    case 1:
        tool_default(x, column, row);
        break;
    case 2:
        tool_settofrozenvalue(x, column, row);
        break;
    case 3:
        tool_settonamedvalue(x, column, row);
        break;
    case 5:
        jinspector_tool_freeze(x, column, row, 1);
        break;
    case 6:
        jinspector_tool_freeze(x, column, row, 0);
        break;
    default:
        break;
    }
}

void jinspector_tool_paint(t_jinspector *x, object *view, symbol *, void *r, double width, double,
                           t_atom_long)
{
    t_attreditor *row = tyx::inspector::row_of(r);
    t_jgraphics *g = tyx::patcher::view_jgraphics(view);
    if (!row || !g || !objectlist_getfirst(row->list))
        return;
    // Grey stays when the user cannot set the attribute. A settable one turns olive when it has a
    // default and no object deviates from it, and blue otherwise.
    t_jrgba dot = {150 / 255.0, 150 / 255.0, 150 / 255.0, 1};
    if (settable(row)) {
        if (objectlist_attr_hasdefault(row->list, row->name) &&
            !objectlist_attr_hasdefault_deviating(row->list, row->name))
            dot = {147 / 255.0, 151 / 255.0, 64 / 255.0, 1};
        else
            dot = {100 / 255.0, 150 / 255.0, 1.0, 1};
    }
    jgraphics_set_source_jrgba(g, &dot);
    jgraphics_set_line_width(g, 3);
    // Both offsets come from the width, so the dot keeps its distance from the top whatever the
    // row height. A column 20 wide puts the 13 by 13 dot at 4, 4 and the badge text at 5, 5.
    jgraphics_ellipse(g, width / 2 - 6, width / 2 - 6, 13, 13);
    jgraphics_fill(g);
    // Built on the first paint, because it needs a graphics context, and kept on the inspector for
    // later paints.
    if (!x->toollayout) {
        // The badge keeps the colour and place of its first paint.
        x->toollayout = jtextlayout_withbgcolor(g, &dot);
        if (t_jfont *font = jfont_create("Arial", JGRAPHICS_FONT_SLANT_NORMAL,
                                         JGRAPHICS_FONT_WEIGHT_NORMAL, 8.5)) {
            if (x->toollayout)
                jtextlayout_set(x->toollayout, "@", font, width / 2 - 5, width / 2 - 5, 20, 20, 9,
                                1);
            jfont_destroy(font);
        }
        if (x->toollayout) {
            const t_jrgba white = {1, 1, 1, 1};
            jtextlayout_settextcolor(x->toollayout, &white);
        }
    }
    if (x->toollayout)
        jtextlayout_draw(x->toollayout, g);
}

void jinspector_value_setvalue_method(t_jinspector *x, symbol *column, void *r, t_atom_long argc,
                                      atom *argv)
{
    if (t_attreditor *row = tyx::inspector::row_of(r))
        jinspector_value_setvalue(x, column, row, argc, argv);
}

void *jinspector_value_beginchange_method(t_jinspector *x, symbol *column, void *r)
{
    // A pointer that is no row starts no change and reports 0, leaving inchange as it was.
    t_attreditor *row = tyx::inspector::row_of(r);
    return reinterpret_cast<void *>(
        static_cast<intptr_t>(row ? jinspector_value_beginchange(x, column, row) : 0));
}

void *jinspector_value_endchange_method(t_jinspector *x, symbol *column, void *r)
{
    // A null row may pass through: ending a change depends on the inspector's state and does not
    // look at the row.
    return reinterpret_cast<void *>(
        static_cast<intptr_t>(jinspector_value_endchange(x, column, tyx::inspector::row_of(r))));
}

void jinspector_name_setvalue_method(t_jinspector *x, symbol *column, void *r, t_atom_long argc,
                                     atom *argv)
{
    if (t_attreditor *row = tyx::inspector::row_of(r))
        jinspector_name_setvalue(x, column, row, argc, argv);
}

} // namespace

extern "C" {

// ---- list setters

t_max_err objectlist_attr_setvalueof(t_objectlist *list, symbol *name, t_atom_long argc, atom *argv)
{
    // Holds the result of the latest object that was set, so a later object's result replaces an
    // earlier one. It stays 0 when nothing in the list had the attribute.
    t_max_err err = 0;
    if (!list || !list->objects)
        return -1;
    for (t_atom_long i = 0; i < list->count; ++i) {
        object *o = list->objects[i];
        if (!o)
            continue;
        if (is_patcher(o)) {
            t_jpatchercontroller *c = controller_of_patcher(o);
            // The message is the name, the value count, then the values. Setting 10 20 gives four
            // atoms: name, 2, 10, 20. No object follows, since the controller belongs to the
            // patcher being changed.
            std::vector<atom> args(2);
            atom_setsym(&args[0], name);
            atom_setlong(&args[1], argc);
            for (t_atom_long k = 0; argv && k < argc; ++k)
                args.push_back(argv[k]);
            atom rv;
            atom_setlong(&rv, 0);
            err = c ? jpatchercontroller_dosetpatcherattr(c, S("setpatcherattr"),
                                                          static_cast<t_atom_long>(args.size()),
                                                          args.data(), &rv)
                    : object_attr_setvalueof(o, name, argc, argv);
            // The call's own result comes first; the code the controller left in rv is read only
            // when the call itself succeeded.
            if (c && err == 0)
                err = static_cast<t_max_err>(atom_getlong(&rv));
        } else if (object_attr_get(o, name)) {
            // Reached only by objects that have the attribute, so a mixed list does not report an
            // error for those lacking it.
            err = object_attr_setvalueof(o, name, argc, argv);
        }
    }
    return err;
}

t_max_err objectlist_setattr(t_objectlist *list, symbol *name, object *controller, t_atom_long argc,
                             atom *argv)
{
    if (!list || list->count < 1 || !controller)
        return -1;
    // One flat message: name, value count, values, objects. Setting 10 20 on three boxes gives
    // seven atoms: name, 2, 10, 20, then the three objects. The count is what marks where the
    // values end and the objects begin, so it must stay in front of them.
    std::vector<atom> args(2);
    atom_setsym(&args[0], name);
    atom_setlong(&args[1], argc);
    for (t_atom_long k = 0; argv && k < argc; ++k)
        args.push_back(argv[k]);
    t_atom_long n = 0;
    atom *objects = nullptr;
    objectlist_toatoms(list, &n, &objects);
    for (t_atom_long i = 0; i < n; ++i)
        args.push_back(objects[i]);
    // The objects were copied into args above, so the array can go before the message is sent.
    if (objects)
        sysmem_freeptr(objects);
    atom rv;
    // Starts at 0 so that a controller that writes no result reads as success.
    atom_setlong(&rv, 0);
    jpatchercontroller_dosetattr(reinterpret_cast<t_jpatchercontroller *>(controller), S("setattr"),
                                 static_cast<t_atom_long>(args.size()), args.data(), &rv);
    return static_cast<t_max_err>(atom_getlong(&rv));
}

// Gives every object its own attribute record and returns the record of the first object that took
// one, or null if none did. An object that refuses is passed over and the rest still get theirs.
void *objectlist_addattr(t_objectlist *list, symbol *name, symbol *type, t_atom_long flags,
                         t_atom_long argc, atom *argv)
{
    void *first = nullptr;
    if (!list || !list->objects || !name)
        return nullptr;
    for (t_atom_long i = 0; i < list->count; ++i) {
        object *o = list->objects[i];
        if (!o)
            continue;
        void *attr = attribute_new(name->s_name, type, flags, nullptr, nullptr);
        if (!attr)
            continue;
        if (object_addattr(o, attr) != 0) {
            // The object did not take the record, so it is still owned here and must be freed.
            object_free(attr);
            continue;
        }
        if (argc > 0 && argv)
            object_attr_setvalueof(o, name, argc, argv);
        object_attr_addattr_parse(o, name->s_name, "instanceattr", S("long"), 0, "1");
        if (!first)
            first = object_attr_get(o, name);
    }
    return first;
}

void objectlist_apply(t_objectlist *list, symbol *name, dictionary *d)
{
    object *first = objectlist_getfirst(list);
    if (!first || !d)
        return;
    t_jpatchercontroller *c = nullptr;
    if (object_class(first)->c_flags & CLASS_FLAG_BOX)
        c = controller_of_patcher(jbox_get_patcher(reinterpret_cast<t_jbox *>(first)));
    // The old values are saved into the transaction before the loop below overwrites them; after
    // it they would be gone.
    if (c && jpatchercontroller_begintransaction_localized(c, S("pasteattr")) == 0) {
        t_atom_long n = 0;
        atom *objects = nullptr;
        objectlist_toatoms(list, &n, &objects);
        jpatchercontroller_saveattr(c, jpatchercontroller_toptransaction(c), n, objects, name);
        if (objects)
            sysmem_freeptr(objects);
    } else {
        // Forgetting the controller marks that no transaction was opened, so the end call below is
        // skipped. The values are still applied.
        c = nullptr;
    }
    for (t_atom_long i = 0; i < list->count; ++i)
        if (list->objects[i])
            dictionary_applyattributes(d, list->objects[i], name);
    if (c)
        jpatchercontroller_endtransaction(c);
}

// ---- a change

t_max_err jinspector_value_beginchange(t_jinspector *x, symbol *, t_attreditor *row)
{
    // Both flags are set before anything can fail: the end call then does its clean-up even when
    // no transaction was opened.
    x->inchange = 1;
    x->txopen = 0;
    // Must come before the set, as it records the value that Revert goes back to. A value already
    // saved is kept, so several edits still revert to the first start; a row over several objects
    // saves nothing here.
    if (row && !row->saved && objectlist_count(row->list) == 1)
        attreditor_savevalue(row);
    if (x->boxtarget) {
        t_jpatchercontroller *c = box_controller(x);
        // Switched on before the transaction begins and off after it ends, so neither switch falls
        // inside it.
        set_editactive(x, 1);
        t_max_err err = c ? jpatchercontroller_begintransaction_localized(c, S("attrchange")) : 0;
        x->txopen = c && err == 0;
        return err;
    }
    object *first = objectlist_getfirst(x->inspectees);
    if (is_patcher(first)) {
        // The patcher is itself the inspected object here, so its own controller is used, not that
        // of a patcher around it.
        t_jpatchercontroller *c = controller_of_patcher(first);
        t_max_err err =
            c ? jpatchercontroller_begintransaction_localized(c, S("patcherattrchange")) : 0;
        x->txopen = c && err == 0;
        return err;
    }
    return 0;
}

void jinspector_value_setvalue(t_jinspector *x, symbol *, t_attreditor *row, t_atom_long argc,
                               atom *argv)
{
    if (!row || !objectlist_getfirst(row->list))
        return;
    // Windows the change brings forward must not re-point the inspector.
    jwind_setlockactivewindow(1);
    if (x->boxtarget) {
        // The controller comes from the inspectee list even when the row is over the inner list,
        // which makes it the same one that holds the transaction opened by the begin call.
        if (t_jpatchercontroller *c = box_controller(x))
            objectlist_setattr(row->list, row->name, &c->ob, argc, argv);
    } else {
        objectlist_attr_setvalueof(row->list, row->name, argc, argv);
        // Told on the direct route only, after the objects hold the new value.
        if (x->notifytarget)
            object_notify(x->notifytarget, S("inspectorchange"), row->name);
    }
    jwind_setlockactivewindow(0);
}

t_max_err jinspector_value_endchange(t_jinspector *x, symbol *, t_attreditor *)
{
    // A second end, or an end with no begin, does nothing, so a transaction is not closed twice.
    if (!x->inchange)
        return 0;
    if (x->boxtarget) {
        if (t_jpatchercontroller *c = box_controller(x); c && x->txopen)
            jpatchercontroller_endtransaction(c);
        set_editactive(x, 0);
    } else if (object *first = objectlist_getfirst(x->inspectees); is_patcher(first) && x->txopen) {
        if (t_jpatchercontroller *c = controller_of_patcher(first))
            jpatchercontroller_endtransaction(c);
    }
    x->inchange = 0;
    x->txopen = 0;
    return 0;
}

// ---- the tool column

void jinspector_tool_setmenu(t_jinspector *x, t_attreditor *row, t_atom_long *argc, atom *argv,
                             char **enabled)
{
    // The order is fixed: it matches both the switch in jinspector_tool_setvalue and the enabled
    // flags below.
    static const char *const items[7] = {"Revert Value",
                                         "Set to Default Value",
                                         "Set to Frozen Value",
                                         "Set to Named Default Value",
                                         "-",
                                         "Freeze Attribute",
                                         "Unfreeze Attribute"};
    if (!argc)
        return;
    // On entry the count is the room in argv, on return the number of items written. Room for 4
    // gives the first four items, room for 20 gives seven, and a null argv gives 0.
    t_atom_long room = argv ? *argc : 0;
    t_atom_long n = room < 7 ? room : 7;
    for (t_atom_long i = 0; i < n; ++i)
        atom_setsym(argv + i, S(items[i]));
    *argc = n > 0 ? n : 0;
    if (!enabled)
        return;
    *enabled = static_cast<char *>(sysmem_newptrclear(7));
    // The block of seven zeroed flags is handed to the caller. Its size does not follow the number
    // of items written, and a null row leaves every item disabled.
    if (!*enabled || !row)
        return;
    // Freezing and unfreezing depend on this as well, so a row the user cannot set has no enabled
    // item at all.
    bool can = settable(row) != 0;
    char *e = *enabled;
    e[0] = can && attreditor_changed(row);
    e[1] = can && row->hasclassdefault;
    e[2] = can && objectlist_attr_anyfrozen_deviating(row->list, row->name);
    e[3] = can && objectlist_attr_hasdefault_deviating(row->list, row->name);
    e[4] = 0;
    e[5] = can && x->objtype;
    e[6] = can && objectlist_attr_anyfrozen(row->list, row->name);
}

void jinspector_tool_revert(t_jinspector *x, symbol *column, t_attreditor *row)
{
    // Without a saved starting value there is nothing to go back to, and no change is begun.
    if (!row || !row->saved || !row->savedcount)
        return;
    // A copy: the set must not read the row's atoms while they may change.
    std::vector<atom> value(row->saved, row->saved + row->savedcount);
    run_change(x, column, row, static_cast<t_atom_long>(value.size()), value.data());
}

void jinspector_tool_freeze(t_jinspector *x, symbol *, t_attreditor *row, t_atom_long on)
{
    if (!row)
        return;
    objectlist_freeze(row->list, row->name, on ? 1 : 0);
    redraw_value(x, row);
}

void jinspector_tool_addinstance(t_jinspector *x)
{
    if (!x || !x->inspectees || !x->inspectees->count)
        return;
    char name[64];
    // The counter moves on with each use and does not go back when an attribute is removed. At 3
    // the name is untitled_attr_3 and the next one is untitled_attr_4.
    std::snprintf(name, sizeof name, "untitled_attr_%ld", static_cast<long>(x->instancecount++));
    // The attribute must be on the objects before its row is made, since a row looks up its record
    // on the first object.
    objectlist_addattr(x->inspectees, gensym(name), S("atom"), 0, 0, nullptr);
    if (t_attreditor *row = attreditor_new(x, x->inspectees, gensym(name), 1, 0))
        jdataview_addrow(x->dv, row);
}

void jinspector_tool_removeinstance(t_jinspector *x, symbol *, t_attreditor *row)
{
    // Only attributes added to an instance can be removed; one that comes from the class is
    // refused.
    if (!x || !row || !object_attr_instanceattr(objectlist_getfirst(x->inspectees), row->name))
        return;
    objectlist_deleteattr(x->inspectees, row->name);
    // The row leaves its table but is not freed, as the inspector keeps every row until it goes
    // itself. That is why row can still be read and passed to the data view below.
    attreditor_chuck(row);
    if (row->shown)
        jdataview_deleterow(x->dv, row);
    row->shown = 0;
}

void jinspector_name_setvalue(t_jinspector *x, symbol *, t_attreditor *row, t_atom_long argc,
                              atom *argv)
{
    // A name must be a symbol; a number typed as a name is ignored.
    if (!row || argc < 1 || !argv || argv[0].a_type != A_SYM)
        return;
    symbol *to = atom_getsym(argv);
    symbol *from = row->name;
    // An unchanged or empty name is no rename. Going on with an unchanged one would add and then
    // delete the same attribute.
    if (to == from || !to->s_name[0] || !objectlist_getfirst(row->list))
        return;
    atom names[2];
    atom_setsym(names, from);
    atom_setsym(names + 1, to);
    // Sent while the old attribute still exists, with the pair old name, new name. The pair lives
    // on the stack, so it holds good only during the call.
    objectlist_notify(row->list, S("attr_renamed"), names);
    t_atom_long n = 0;
    atom *av = nullptr;
    // A rename is an add and a delete, so the value has to be read before the old attribute goes.
    // If it cannot be read, the new attribute is added without one.
    objectlist_attr_getvalueof(row->list, from, &n, &av);
    objectlist_addattr(x->inspectees, to, S("atom"), 0, n, av);
    if (av)
        sysmem_freeptr(av);
    objectlist_deleteattr(row->list, from);
    // The row leaves its table while it still carries the old name, and is then stored under the
    // new one. Changing row->name first would leave the table and the row disagreeing.
    attreditor_chuck(row);
    row->inner = 0;
    if (x->ownattrs)
        hashtab_store(x->ownattrs, to, row);
    row->name = to;
    // The old record went with the old attribute, so the pointer is looked up again under the new
    // name.
    row->attr = objectlist_attr_get(row->list, to);
    jdataview_redrawrow(x->dv, row);
}

void jinspector_addeditmethods(mclass *c)
{
    // The handlers take raw C arguments such as row and view pointers, not typed messages, hence
    // A_CANT. Each name is a column's name followed by the action, so a renamed column needs its
    // entries here renamed too.
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {TYX_METHOD(jinspector_value_beginchange_method), "value_beginchange"},
        {TYX_METHOD(jinspector_value_setvalue_method), "value_setvalue"},
        {TYX_METHOD(jinspector_value_endchange_method), "value_endchange"},
        {TYX_METHOD(jinspector_tool_setvalue), "tool_setvalue"},
        {TYX_METHOD(jinspector_tool_paint), "tool_paint"},
        {TYX_METHOD(jinspector_name_setvalue_method), "name_setvalue"},
    };
    for (const auto &m : cant)
        class_addmethod(c, m.m, m.name, A_CANT, 0);
}

} // extern "C"
