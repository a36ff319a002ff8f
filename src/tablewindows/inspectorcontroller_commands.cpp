// The shared inspector window's commands and their enable rules: the
// selected row's tool actions, instance attributes, revealing the boxes,
// the attribute-name column, undo and redo of the active view, and cutting,
// copying and pasting cell text or a whole attribute through the clipboard.
#include <cstdio>

#include "dataview/jdataview_internal.h"
#include "shell/menus/command_internal.h"
#include "kernel/objects/classes_internal.h"
#include "tablewindows/inspectorwindow_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jdataview.h"
#include "tyx/jmenu.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The cast holds because the struct begins with its object header; x must be an
// inspectorcontroller, the class these commands are added to.
t_inspectorcontroller *controller_of(object *x)
{
    return reinterpret_cast<t_inspectorcontroller *>(x);
}

// Reports the command as done through rv, which may be null. The handlers that leave rv alone
// report only through their return value.
void handled(atom *rv)
{
    if (rv)
        atom_setlong(rv, 1);
}

t_attreditor *selected_row(t_jinspector *insp) { return inspector_selectedrow(insp); }

t_jinspector *insp_of(object *x) { return controller_of(x)->inspector; }

// Cell text selected (flag 0) or being edited (flag 1).
bool celltext(t_jinspector *insp, char flag)
{
    // No inspector or no data view counts as no cell text, so callers need not test for either
    // first.
    return insp && insp->dv && jdataview_iscelltextselected(insp->dv, flag) != 0;
}

object *clipboard_new()
{
    // Looks the class up first, so a run without a clipboard class gets null instead of an attempt
    // to make one. The caller owns the object and must free it.
    if (!class_getifloaded(sym("nobox"), sym("clipboard")))
        return nullptr;
    return static_cast<object *>(object_new(sym("nobox"), sym("clipboard")));
}

bool clipboard_has(object *clip, t_atom_long type)
{
    // A null clipboard, or one without a "hasdatatype" method, holds nothing. That lets en_paste
    // pass on what clipboard_new gave it untested.
    return clip && zgetfn(clip, sym("hasdatatype")) &&
           reinterpret_cast<intptr_t>(object_method(clip, sym("hasdatatype"), type)) != 0;
}

// A menu item's text: the command's label, then " Attribute" while the
// command acts on a whole attribute.
void label_item(symbol *cmd, bool attribute)
{
    _jcommand *c = jcommand_lookup(cmd);
    // Without a registered label the item keeps the text it has.
    if (!c || !c->label)
        return;
    if (!attribute) {
        jmenu_command_settext(cmd, c->label->s_name);
        return;
    }
    // A label "Copy" becomes "Copy Attribute". A label too long for the 256 bytes is cut by
    // snprintf and still ends in a null.
    char text[256];
    std::snprintf(text, sizeof text, "%s Attribute", c->label->s_name);
    jmenu_command_settext(cmd, text);
}

using command_fn = t_max_err (*)(object *, symbol *, t_atom_long, atom *, atom *);
using enabler_fn = t_atom_long (*)(object *, symbol *);

t_max_err cmd_addattr(object *x, symbol *, t_atom_long, atom *, atom *rv)
{
    if (t_jinspector *insp = insp_of(x))
        jinspector_tool_addinstance(insp);
    handled(rv);
    return 0;
}

t_max_err cmd_removeattr(object *x, symbol *, t_atom_long, atom *, atom *rv)
{
    t_jinspector *insp = insp_of(x);
    t_attreditor *row = selected_row(insp);
    // The same test as in en_removeattr, so a call made without asking the enabler leaves a row
    // that is no instance attribute alone. The command counts as handled either way.
    if (row && objectlist_attr_instanceattr(row->list, row->name))
        jinspector_tool_removeinstance(insp, sym("tool"), row);
    handled(rv);
    return 0;
}

t_max_err cmd_reveal(object *x, symbol *, t_atom_long, atom *, atom *rv)
{
    // Works on the controller's own list of inspected objects, not on the row, so no row need be
    // selected.
    objectlist_show(controller_of(x)->inspected);
    handled(rv);
    return 0;
}

t_max_err cmd_revert(object *x, symbol *, t_atom_long, atom *, atom *)
{
    t_jinspector *insp = insp_of(x);
    if (t_attreditor *row = selected_row(insp))
        jinspector_tool_revert(insp, sym("tool"), row);
    return 0;
}

// Serves both "freeze" and "unfreeze". gensym gives one pointer per name, so comparing pointers
// tells them apart: "freeze" passes 1, "unfreeze" passes 0.
t_max_err cmd_freeze(object *x, symbol *cmd, t_atom_long, atom *, atom *)
{
    t_jinspector *insp = insp_of(x);
    if (t_attreditor *row = selected_row(insp))
        jinspector_tool_freeze(insp, sym("tool"), row, cmd == sym("freeze") ? 1 : 0);
    return 0;
}

object *attrname_column(t_jinspector *insp)
{
    return insp && insp->dv ? jdataview_getnamedcolumn(insp->dv, sym("attrname")) : nullptr;
}

t_max_err cmd_showattrs(object *x, symbol *, t_atom_long, atom *, atom *)
{
    if (object *c = attrname_column(insp_of(x)))
        jcolumn_setvisible(c, jcolumn_getvisible(c) ? 0 : 1);
    return 0;
}

// Undo and redo belong to the active view; a view that went was
// forgotten on its "free", so there is none to reach.
t_max_err cmd_undoredo(object *x, symbol *cmd, t_atom_long argc, atom *argv, atom *rv)
{
    object *view = controller_of(x)->view;
    if (!view) {
        if (rv)
            atom_setlong(rv, -1);
        return -1;
    }
    // The command's own symbol is the message sent, so "undo" and "redo" reach the view under
    // these names with their arguments, and the view's answer lands in rv.
    object_method_typed(view, cmd, argc, argv, rv);
    return 0;
}

t_max_err cmd_cut(object *x, symbol *, t_atom_long, atom *, atom *)
{
    if (t_jinspector *insp = insp_of(x); insp && selected_row(insp))
        object_method(insp, sym("cut"));
    return 0;
}

t_max_err cmd_copy(object *x, symbol *, t_atom_long, atom *, atom *)
{
    t_jinspector *insp = insp_of(x);
    t_attreditor *row = selected_row(insp);
    if (!row)
        return 0;
    // Selected cell text goes before the whole attribute; en_copy words the menu item by the same
    // test, so the two must change together.
    if (celltext(insp, 0)) {
        object_method(insp, sym("copy"));
        return 0;
    }
    t_atom_long n = 0;
    atom *av = nullptr;
    // A row can stand for several objects; the value copied is that of the first one.
    object *first = objectlist_getfirst(row->list);
    // A failed or empty read may still have left an array behind, so it is freed on this way out
    // too.
    if (!first || object_attr_getvalueof(first, row->name, &n, &av) != 0 || n <= 0) {
        if (av)
            sysmem_freeptr(av);
        return 0;
    }
    dictionary *value = dictionary_new();
    dictionary *outer = dictionary_new();
    if (value && outer) {
        dictionary_appendatoms(value, row->name, n, av);
        // The clipboard gets "attributes" holding one entry, the attribute's name with its atoms;
        // cmd_paste looks for that same nesting. From here outer owns value, and clearing the
        // pointer keeps the cleanup below from freeing it twice.
        dictionary_appenddictionary(outer, sym("attributes"), reinterpret_cast<object *>(value));
        value = nullptr;
        if (object *clip = clipboard_new()) {
            object_method(clip, sym("fromdictionary"), outer);
            object_free(clip);
        }
    }
    if (value)
        object_free(value);
    if (outer)
        object_free(outer);
    sysmem_freeptr(av);
    return 0;
}

t_max_err cmd_paste(object *x, symbol *, t_atom_long, atom *, atom *)
{
    t_jinspector *insp = insp_of(x);
    t_attreditor *row = selected_row(insp);
    if (!row)
        return 0;
    // The old flag is put back at the end rather than set to 0, so a paste begun while it was
    // already up does not lower it early.
    char was = insp->inchange;
    insp->inchange = 1;
    if (object *clip = clipboard_new()) {
        // An attribute dictionary wins over text when the clipboard offers both. en_paste tests
        // the same types in the same order.
        if (clipboard_has(clip, 16)) {
            dictionary *d = nullptr;
            object_method(clip, sym("todictionary"), &d);
            object *attrs = nullptr;
            // attrs lives inside d, so d may be freed only after the row's objects have taken the
            // value.
            if (d && dictionary_getdictionary(d, sym("attributes"), &attrs) == 0 && attrs)
                objectlist_apply(row->list, row->name, reinterpret_cast<dictionary *>(attrs));
            if (d)
                object_free(d);
        } else if (clipboard_has(clip, 1) && celltext(insp, 1)) {
            object_method(insp, sym("paste"));
        }
        object_free(clip);
    }
    insp->inchange = was;
    return 0;
}

t_atom_long en_inspector(object *x, symbol *) { return insp_of(x) ? 1 : 0; }

t_atom_long en_removeattr(object *x, symbol *)
{
    // selected_row gives null for a null inspector, so this one test covers a missing window and a
    // missing selection.
    t_attreditor *row = selected_row(insp_of(x));
    return row && objectlist_attr_instanceattr(row->list, row->name) ? 1 : 0;
}

t_atom_long en_revert(object *x, symbol *)
{
    t_attreditor *row = selected_row(insp_of(x));
    // Beyond a settable attribute, reverting needs a saved value in the row to go back to.
    return row && row->saved && objectlist_attr_usercanset(row->list, row->name) ? 1 : 0;
}

t_atom_long en_freeze(object *x, symbol *)
{
    t_attreditor *row = selected_row(insp_of(x));
    return row && objectlist_attr_usercanset(row->list, row->name) ? 1 : 0;
}

t_atom_long en_unfreeze(object *x, symbol *)
{
    t_attreditor *row = selected_row(insp_of(x));
    return row && objectlist_attr_anyfrozen(row->list, row->name) ? 1 : 0;
}

t_atom_long en_showattrs(object *x, symbol *cmd)
{
    object *c = attrname_column(insp_of(x));
    // Asking whether the command is enabled also refreshes its check mark: on while the column
    // shows, off when it is hidden or there is no column.
    jmenu_command_setstate(cmd, static_cast<int16_t>(c && jcolumn_getvisible(c) ? 1 : 0));
    return insp_of(x) ? 1 : 0;
}

t_atom_long en_undoredo(object *x, symbol *cmd)
{
    object *view = controller_of(x)->view;
    // The view decides whether it has anything to undo or redo; without a view both are disabled.
    return view ? object_commandenabled(view, cmd) : 0;
}

t_atom_long en_cut(object *x, symbol *)
{
    t_jinspector *insp = insp_of(x);
    return selected_row(insp) && celltext(insp, 0) ? 1 : 0;
}

t_atom_long en_copy(object *x, symbol *cmd)
{
    t_jinspector *insp = insp_of(x);
    if (!selected_row(insp))
        return 0;
    // Without selected cell text cmd_copy takes the whole attribute, and the item says so. With no
    // row the function has already returned and the old text stays.
    label_item(cmd, !celltext(insp, 0));
    return 1;
}

t_atom_long en_paste(object *x, symbol *cmd)
{
    t_jinspector *insp = insp_of(x);
    if (!selected_row(insp))
        return 0;
    object *clip = clipboard_new();
    bool attribute = clipboard_has(clip, 16);
    // Text can be pasted only into a cell being edited (flag 1), while cutting and copying text
    // ask for a selected one (flag 0).
    bool text = !attribute && clipboard_has(clip, 1) && celltext(insp, 1);
    if (clip)
        object_free(clip);
    label_item(cmd, attribute);
    return attribute || text ? 1 : 0;
}

struct command_def {
    const char *name;
    command_fn handler;
    enabler_fn enabler;
};
// The names are more than labels: cmd_freeze compares against "freeze", and cmd_undoredo sends
// "undo" or "redo" on as a message. Renaming an entry therefore changes what its handler does.
const command_def k_commands[] = {
    {"addattr", cmd_addattr, en_inspector},
    {"removeattr", cmd_removeattr, en_removeattr},
    {"attr_reveal", cmd_reveal, en_inspector},
    {"revert", cmd_revert, en_revert},
    {"freeze", cmd_freeze, en_freeze},
    {"unfreeze", cmd_freeze, en_unfreeze},
    {"showattrs", cmd_showattrs, en_showattrs},
    {"undo", cmd_undoredo, en_undoredo},
    {"redo", cmd_undoredo, en_undoredo},
    {"cut", cmd_cut, en_cut},
    {"copy", cmd_copy, en_copy},
    {"paste", cmd_paste, en_paste},
};

} // namespace

void inspectorcontroller_addcommands(mclass *c)
{
    // The shared answer to "updatecommand" asks object_commandenabled about the command, so the
    // enablers are registered on the same class here.
    class_addmethod(c, TYX_METHOD(inspector_updatecommand), "updatecommand", A_CANT, 0);
    for (const command_def &d : k_commands)
        class_addcommand(c, reinterpret_cast<method>(d.handler),
                         reinterpret_cast<method>(d.enabler), nullptr, d.name);
}

} // namespace tyx::tablewindows
