// The per-object window's commands, each answered by the inspected object:
// adding and removing its attributes, the object defaults' skins and paths,
// and a patcher's own undo and redo through its first view.
#include "tablewindows/inspectorwindow_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

// Passes the window's menu commands on to the inspected object, or for undo and redo to the first
// view of an inspected patcher. Each entry in k_commands pairs a handler with an enabler that puts
// the question to the same receiver. The add and remove handlers also read the answer and tell the
// inspector, so that its rows follow the object. singleinspector_addcommands puts the table on the
// window class.
symbol *sym(const char *s) { return gensym(s); }

// The cast holds because these handlers are added only to the class whose objects are
// t_singleinspector.
t_singleinspector *window_of(object *x) { return reinterpret_cast<t_singleinspector *>(x); }

object *inspectee_of(object *x) { return window_of(x)->inspectee; }

// Null when no row is selected; each caller decides what that means.
symbol *selected_name(object *x)
{
    t_attreditor *row = inspector_selectedrow(window_of(x)->inspector);
    return row ? row->name : nullptr;
}

// Actually sends the message and takes any non-null result as yes; an object without the method
// counts as no.
bool answers(object *o, const char *message, void *a = nullptr, void *b = nullptr)
{
    return o && zgetfn(o, sym(message)) && object_method(o, sym(message), a, b) != nullptr;
}

// The patcher's first view, when the object is a patcher.
object *patcher_view(object *x)
{
    object *o = inspectee_of(x);
    return o && object_classname(o) == sym("jpatcher") ? window_view(o) : nullptr;
}

t_max_err cmd_addattr(object *x, symbol *, t_atom_long argc, atom *argv, atom *)
{
    object *o = inspectee_of(x);
    if (!o)
        return 0;
    atom rv;
    atom_setlong(&rv, 0);
    object_method_typed(o, sym("addattr"), argc, argv, &rv);
    // The result starts as the number 0, so only a symbol, the new attribute's name, counts as
    // success and reaches the inspector.
    if (rv.a_type == A_SYM && window_of(x)->inspector)
        object_method(window_of(x)->inspector, sym("attr_added"), atom_getsym(&rv));
    return 0;
}

t_max_err cmd_removeattr(object *x, symbol *, t_atom_long, atom *, atom *)
{
    object *o = inspectee_of(x);
    symbol *name = selected_name(x);
    if (!o || !name)
        return 0;
    atom a, rv;
    atom_setsym(&a, name);
    atom_setlong(&rv, 0);
    object_method_typed(o, sym("removeattr"), 1, &a, &rv);
    // Here success is a non-zero number. An object that refuses or does not answer leaves the 0,
    // and the row stays.
    if (rv.a_type == A_LONG && atom_getlong(&rv) != 0 && window_of(x)->inspector)
        object_method(window_of(x)->inspector, sym("attr_deleted"), name);
    return 0;
}

// The object's own commands, with the selected row's name as the result's
// starting value.
t_max_err cmd_object(object *x, symbol *cmd, t_atom_long argc, atom *argv, atom *)
{
    object *o = inspectee_of(x);
    if (!o)
        return 0;
    symbol *name = selected_name(x);
    atom rv;
    atom_setsym(&rv, name ? name : sym(""));
    // The command's name is itself the message, so "loadskin" arrives at the object as "loadskin"
    // and one handler serves several commands. The result is not passed back.
    object_method_typed(o, cmd, argc, argv, &rv);
    return 0;
}

t_max_err cmd_undoredo(object *x, symbol *cmd, t_atom_long argc, atom *argv, atom *rv)
{
    object *view = patcher_view(x);
    if (!view) {
        // Failure is reported both ways, in the result atom when there is one and as the return
        // value.
        if (rv)
            atom_setlong(rv, -1);
        return -1;
    }
    object_method_typed(view, cmd, argc, argv, rv);
    return 0;
}

t_atom_long en_addattr(object *x, symbol *) { return answers(inspectee_of(x), "addattr_enable"); }

t_atom_long en_removeattr(object *x, symbol *)
{
    symbol *name = selected_name(x);
    return name && answers(inspectee_of(x), "removeattr_enable", name);
}

// The object gets the command and the selected row's name, which may be null.
t_atom_long en_object(object *x, symbol *cmd)
{
    return answers(inspectee_of(x), "command_enable", cmd, selected_name(x));
}

// Without an open view on an inspected patcher both commands are disabled.
t_atom_long en_undoredo(object *x, symbol *cmd)
{
    object *view = patcher_view(x);
    return view ? object_commandenabled(view, cmd) : 0;
}

using command_fn = t_max_err (*)(object *, symbol *, t_atom_long, atom *, atom *);
using enabler_fn = t_atom_long (*)(object *, symbol *);
// The typed pointers let the compiler check each function's parameters here, before
// singleinspector_addcommands casts them to the general method type.
struct command_def {
    const char *name;
    command_fn handler;
    enabler_fn enabler;
};
const command_def k_commands[] = {
    {"addattr_single", cmd_addattr, en_addattr},
    {"removeattr_single", cmd_removeattr, en_removeattr},
    {"loadskin", cmd_object, en_object},
    {"saveskin", cmd_object, en_object},
    {"listpaths", cmd_object, en_object},
    {"defaultdefaults", cmd_object, en_object},
    {"undo", cmd_undoredo, en_undoredo},
    {"redo", cmd_undoredo, en_undoredo},
};

} // namespace

void singleinspector_addcommands(mclass *c)
{
    for (const command_def &d : k_commands)
        class_addcommand(c, reinterpret_cast<method>(d.handler),
                         reinterpret_cast<method>(d.enabler), nullptr, d.name);
}

} // namespace tyx::tablewindows
