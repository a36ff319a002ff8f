// A box's annotation in the hint window while the mouse is over it: the
// box's own, headed by its "annotation_name", else its class and scripting
// name, else its description; a box without one shows its class's
// reference (the object's name and digest, and the arguments while its
// text is edited), when the documentation has one.
#include <string>

#include "patcher/accessors_internal.h"
#include "patcher/jbox_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/box/annotation.h"
#include "view/clue_internal.h"
#include "view/textfield_internal.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The text of an entry (a string's or a symbol's), empty when missing.
std::string entry_text(dictionary *d, const char *key)
{
    const char *t = nullptr;
    if (!d || dictionary_getstring(d, sym(key), &t) != 0 || !t)
        return {};
    return t;
}

bool is_object_box(symbol *cls) { return cls == sym("newobj") || cls == sym("jbogus"); }

// The first word of an object box's text: the class it names.
symbol *first_word(object *textfield)
{
    char *text = nullptr;
    t_atom_long size = 0;
    if (!textfield ||
        textfield_gettextptr(reinterpret_cast<t_textfield *>(textfield), &text, &size) != 0 ||
        !text)
        return nullptr;
    std::string s(text);
    size_t from = s.find_first_not_of(" \t\r\n");
    if (from == std::string::npos)
        return nullptr;
    size_t to = s.find_first_of(" \t\r\n", from);
    return gensym(s.substr(from, to == std::string::npos ? std::string::npos : to - from).c_str());
}

// "Arguments: " and each argument of the reference's "objargs" as its full
// name and type (the key alone without a type), marked when optional.
std::string arguments(dictionary *info)
{
    std::string out = "Arguments: ";
    object *args = nullptr;
    t_atom_long count = 0;
    symbol **keys = nullptr;
    if (dictionary_getdictionary(info, sym("objargs"), &args) == 0 && args)
        dictionary_getkeys(reinterpret_cast<dictionary *>(args), &count, &keys);
    if (count <= 0 || !keys)
        return out + "none";
    auto *all = reinterpret_cast<dictionary *>(args);
    for (t_atom_long i = 0; i < count; ++i) {
        object *arg = nullptr;
        dictionary_getdictionary(all, keys[i], &arg);
        auto *a = reinterpret_cast<dictionary *>(arg);
        std::string type = entry_text(a, "type");
        if (i > 0)
            out += ", ";
        if (type.empty())
            out += std::string(keys[i]->s_name).substr(0, 127);
        else
            out += entry_text(a, "fullname") + " (" + type + ")";
        t_atom_long optional = 0;
        if (a && dictionary_getlong(a, sym("optional"), &optional) == 0 && optional)
            out += " [optional]";
    }
    dictionary_freekeys(all, count, keys);
    return out;
}

} // namespace

void annotation_show(t_jbox *box, bool edited)
{
    object *self = &box->b_ob;
    const char *text = jbox_get_annotation(box);
    if (text && *text) {
        std::string headline;
        bool user = true;
        symbol *name = object_attr_getsym(self, sym("annotation_name"));
        if (name && name != gensym("")) {
            headline = std::string(name->s_name).substr(0, 1023);
            user = false;
        } else if (box->b_varname && box->b_varname != gensym("")) {
            object *o = jbox_get_object(box);
            symbol *cls = o ? object_classname(o) : object_classname(self);
            headline = std::string(cls ? cls->s_name : "") + " (" + box->b_varname->s_name + ")";
        } else if (symbol *d = object_attr_getsym(self, sym("description"))) {
            headline = d->s_name;
        }
        clue_write(user ? 1 : 0, headline.c_str(), text);
        return;
    }
    // The class's reference: an object box names its class in its text.
    symbol *cls = object_classname(self);
    bool objectbox = is_object_box(cls);
    if (objectbox)
        cls = first_word(jbox_get_textfield(box));
    dictionary *info = clue_class_reference(cls);
    if (!info)
        return;
    std::string objname = entry_text(info, "q81object");
    std::string digest = entry_text(info, "digest");
    std::string below;
    if (objectbox && edited)
        below = arguments(info);
    if (objname == "jpatcher") {
        symbol *d = object_attr_getsym(self, sym("description"));
        objname = d ? d->s_name : "";
    }
    std::string headline = objname + " (" + digest + ")";
    clue_write(0, headline.c_str(), below.c_str());
}

} // namespace tyx::view
