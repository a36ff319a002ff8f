// The box a quick-reference choice makes: above the clicked box, sending
// the chosen name to the clicked inlet, opened for editing with its
// placeholders selected where it wants arguments. Its dictionary is built
// entry by entry: an attribute's value, quotes and all, is the message's
// text and nothing else.
#include <cstring>
#include <string>

#include "patcher/cords/patcher_cords.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jbox.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"
#include "view/popups/popups.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The attribute's value as text, at most 20 atoms; "$1" without one.
std::string attribute_text(object *o, symbol *name)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    std::string out = "$1";
    if (object_attr_getvalueof(o, name, &n, &av) == 0 && av && n > 0) {
        t_atom_long size = 0;
        char *text = nullptr;
        if (atom_gettext(n < 20 ? n : 20, av, &size, &text, 0) == 0 && text) {
            out = text;
            sysmem_freeptr(text);
        }
    }
    if (av)
        sysmem_freeptr(av);
    return out;
}

// The message an attribute is set by: its "msgattrname" when it has one.
symbol *attribute_message(object *o, symbol *name)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    symbol *out = name;
    if (object_attr_attr_getvalueof(o, name, sym("msgattrname"), &n, &av) == 0 && av && n > 0 &&
        av[0].a_type == A_SYM && av[0].a_w.w_sym && av[0].a_w.w_sym->s_name[0])
        out = av[0].a_w.w_sym;
    if (av)
        sysmem_freeptr(av);
    return out;
}

// The placeholders for a method's argument types; -1: no such method.
int argument_count(object *o, symbol *name)
{
    messlist *m = o ? class_mess(object_class(o), name) : nullptr;
    if (!m)
        return -1;
    int n = 0;
    while (n < 7 && m->m_type[n] != A_NOTHING)
        ++n;
    return n;
}

std::string placeholders(int n)
{
    std::string out;
    for (int i = 1; i <= (n < 5 ? n : 5); ++i)
        out += (i > 1 ? " $" : "$") + std::to_string(i);
    return out;
}

struct description {
    symbol *cls;
    std::string text; // a message box's
    bool edit;
};

description describe(object *box, object *obj, symbol *name)
{
    if (name == sym("bang"))
        return {sym("button"), "", false};
    if (name == sym("int"))
        return {sym("number"), "", false};
    if (name == sym("float"))
        return {sym("flonum"), "", false};
    object *owner = obj && object_attr_get(obj, name) ? obj : nullptr;
    if (!owner && object_attr_get(box, name))
        owner = box;
    if (owner) {
        std::string line = owner == box && owner != obj ? "sendbox " : "";
        line += attribute_message(owner, name)->s_name;
        // Appended, not added to a literal: GCC 12 takes the latter for an
        // overlapping copy once inlined.
        line += ' ';
        line += attribute_text(owner, name);
        return {sym("message"), line, true};
    }
    int args = argument_count(obj, name);
    if (args == 0)
        return {sym("message"), name->s_name, false};
    std::string head = name == sym("anything") ? "" : std::string(name->s_name);
    head += ' ';
    head += placeholders(args < 0 ? 1 : args);
    return {sym("message"), head, true};
}

} // namespace

object *jbox_quickref_makeobject(object *box, object *view, t_atom_long inlet, symbol *name)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    object *patcher = b ? jbox_get_patcher(b) : nullptr;
    auto *ctrl = patcher
                     ? reinterpret_cast<t_jpatchercontroller *>(jpatcher_get_controller(patcher))
                     : nullptr;
    if (!ctrl || !view || !name || inlet < 0)
        return nullptr;
    t_rect r = {0, 0, 0, 0};
    if (jbox_get_rect_for_view(b, view, &r) != 0)
        return nullptr;
    double x = r.x;
    if (inlet > 0) {
        t_rect port = {0, 0, 0, 0};
        double corner = 0;
        jbox_ioplacement(b, view, inlet, &port, &corner, 0);
        x = r.x + port.x - object_attr_getfloat(patcher, sym("inletinset"));
        if (x < r.x)
            x = r.x;
    }
    object *obj = jbox_get_object(b);
    description what = describe(box, obj ? obj : box, name);
    dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    dictionary_appendsym(d, sym("tyxclass"), what.cls);
    atom at[2];
    atom_setfloat(at, x);
    atom_setfloat(at + 1, r.y - 30);
    dictionary_appendatoms(d, sym("patching_position"), 2, at);
    if (what.cls == sym("message"))
        dictionary_appendstring(d, sym("text"), what.text.c_str());
    jpatchercontroller_setpatcherview(ctrl, view);
    t_jbox *made = jpatchercontroller_createobject(ctrl, d, what.edit ? 32 : 48);
    jpatchercontroller_setpatcherview(ctrl, nullptr);
    if (!made)
        return nullptr;
    jpatcher_connectobj(reinterpret_cast<t_jpatcher *>(patcher), made, 0, b, inlet, 1, 0, 0);
    if (what.edit) {
        // From the first placeholder after a space to the end; none: the
        // caret at the end and nothing selected.
        auto len = static_cast<t_atom_long>(what.text.size());
        size_t found = what.text.find(" $");
        t_atom_long s = found == std::string::npos ? len : static_cast<t_atom_long>(found) + 1;
        atom a;
        atom_setobj(&a, made);
        object_method_typed(view, sym("begineditbox"), 1, &a, nullptr);
        atom caret;
        atom_setlong(&caret, len);
        object_method_typed(view, sym("seteditboxcaretposition"), 1, &caret, nullptr);
        atom region[2];
        atom_setlong(region, s);
        atom_setlong(region + 1, len);
        object_method_typed(view, sym("seteditboxhighlightedregion"), 2, region, nullptr);
    }
    return reinterpret_cast<object *>(made);
}
