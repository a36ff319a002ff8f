// Assistance texts: what the patcher view's bubble says about a port of a
// box, from the held object's own "assist" after the box's description, or
// a line made from the description, the scripting name and the port's type.
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/messages/inout_internal.h"
#include "patcher/windows/jassist_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace {

symbol *description_of(t_jbox *b)
{
    symbol *d = object_attr_getsym(b, gensym("description"));
    return d ? d : gensym("");
}

bool has_name(t_jbox *b) { return b->b_varname && b->b_varname->s_name[0]; }

void append(char *text, size_t size, const std::string &s)
{
    size_t used = std::strlen(text);
    if (used + 1 >= size)
        return;
    std::snprintf(text + used, size - used, "%s", s.c_str());
}

// The message names of the class for inlet 0: public ones, at most four
// with "..." after the fourth.
std::string message_names(t_jbox *b)
{
    symbol *cls = object_classname(b->b_object);
    if (cls == gensym("jpatcher") || cls == gensym("patcher"))
        return "";
    mclass *c = object_class(b->b_object);
    if (!c || !c->c_messlist)
        return "";
    std::string names;
    int n = 0;
    for (messlist *m = c->c_messlist + 1; m->m_sym; ++m) {
        const char *s = m->m_sym->s_name;
        if (m->m_type[0] == A_CANT || std::strcmp(s, "preset") == 0)
            continue;
        if ((std::strncmp(s, "in", 2) == 0 && std::isdigit(static_cast<unsigned char>(s[2]))) ||
            (std::strncmp(s, "ft", 2) == 0 && std::isdigit(static_cast<unsigned char>(s[2]))))
            continue;
        if (n)
            names += ",";
        names += s;
        if (++n == 4) {
            names += "...";
            break;
        }
    }
    return names;
}

// The selector inlet record i (from 0, after the leftmost) takes, or null.
symbol *inlet_selector(t_jbox *b, t_atom_long i)
{
    auto *in = reinterpret_cast<inlet *>(b->b_object->o_inlet);
    for (; in && i > 0; --i)
        in = in->i_next;
    return in ? in->i_selector : nullptr;
}

} // namespace

void assist_getstring_sized(t_jbox *b, t_atom_long kind, t_atom_long index, char *text, size_t size,
                            char *flag)
{
    if (!b || !text || size == 0 || !b->b_object)
        return;
    text[0] = 0;
    object *o = b->b_object;
    symbol *d = description_of(b);
    std::string v = has_name(b) ? std::string("(") + b->b_varname->s_name + ") " : "";
    static symbol *const s_assist = gensym("assist");
    if (method m = zgetfn(o, s_assist)) {
        if (d->s_name[0])
            append(text, size,
                   has_name(b) ? std::string(d->s_name) + " (" + b->b_varname->s_name + "): "
                               : std::string(d->s_name) + ": ");
        // The object's words follow the prefix: written into a room of their
        // own, since a box's assist fills a whole assistance buffer.
        char words[kAssistRoom] = "";
        m(o, b, kind, index, words);
        words[kAssistRoom - 1] = 0;
        append(text, size, words);
        if (kind == 1 && flag) {
            *flag = 0;
            if (method info = zgetfn(o, gensym("inletinfo")))
                info(o, b, index, flag);
        }
        return;
    }
    if (flag)
        *flag = 0;
    char line[kAssistRoom];
    if (kind == 2) {
        if (!d->s_name[0])
            return;
        symbol *t = jbox_outlettype(b, index);
        std::string type = t && t->s_name[0] ? std::string("(") + t->s_name + ")" : "";
        std::snprintf(line, sizeof line, "%s %soutlet %ld %s", d->s_name, v.c_str(),
                      static_cast<long>(index + 1), type.c_str());
    } else if (index > 0) {
        symbol *t = inlet_selector(b, index - 1);
        std::string type = t ? std::string("(") + t->s_name + ")" : "";
        std::snprintf(line, sizeof line, "%s %sinlet %ld %s", d->s_name, v.c_str(),
                      static_cast<long>(index + 1), type.c_str());
    } else {
        std::string names = message_names(b);
        if (!names.empty())
            std::snprintf(line, sizeof line, "%s %sinlet 1 (%s)", d->s_name, v.c_str(),
                          names.c_str());
        else
            std::snprintf(line, sizeof line, "%s %sinlet 1", d->s_name, v.c_str());
    }
    append(text, size, line);
}

void assist_getstring(t_jbox *b, t_atom_long kind, t_atom_long index, char *text, char *flag)
{
    assist_getstring_sized(b, kind, index, text, kAssistRoom, flag);
}

void jpatcher_assist(object *, void *, t_atom_long, t_atom_long, char *) {}

void jpatcher_addassistmessages(mclass *c)
{
    undocumented_messages u(c);
    class_addmethod(c, TYX_METHOD(jpatcher_assist), "assist", A_CANT, 0);
}
