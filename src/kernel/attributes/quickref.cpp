// The quick reference of an object: one line per attribute the user may see,
// with its type and value, then one line per documented message with its
// argument types.
#include <algorithm>
#include <atomic>
#include <string>
#include <vector>

#include "kernel/attributes/attr_internal.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::attrs;

namespace {

// The quick reference is given no array size, so this is both the most lines written and the room
// a caller must provide in its array.
constexpr t_atom_long kMaxLines = 256;

// What the documentation layer registered; the kernel's shut-down puts it back.
struct quickref_hooks {
    // Null means that list_messages answers instead. It is atomic because the hook may be swapped
    // while another thread is building a reference.
    std::atomic<documented_messages_fn> documented{nullptr};
};
quickref_hooks s_quickrefhooks;

// Writes into the caller's array without owning it. One object is passed through both the
// attribute and the message part, so n counts the lines of both and becomes the final count.
struct lines_out {
    symbol **lines;
    t_atom_long n = 0;
    // Lines past the limit are dropped silently. The text is interned as a symbol, so the caller's
    // temporary string may go away afterwards.
    void add(const std::string &s)
    {
        if (n < kMaxLines)
            lines[n++] = gensym(s.c_str());
    }
};

// Widths are hidden from the user: "char" and "long" both read "int", "float32" and "float64" both
// read "float". Other types show their own name, and a null type gives an empty label, so the line
// reads "name []".
std::string type_label(symbol *type)
{
    switch (type_of(type)) {
    case vtype::chr:
    case vtype::lng:
        return "int";
    case vtype::f32:
    case vtype::f64:
        return "float";
    default:
        return type ? type->s_name : "";
    }
}

// Asks the attribute object, not x, for the text and passes x along as the object whose value is
// wanted. The last argument is 4 or 0, not 1 or 0, because the flag bit is passed on unshifted.
std::string value_text(void *x, void *attr, t_atom_long flags)
{
    static symbol *const s_gettext = gensym("gettext");
    t_atom_long size = 0;
    char *text = nullptr;
    object_method(attr, s_gettext, x, &size, &text, static_cast<intptr_t>(0),
                  static_cast<intptr_t>(0), static_cast<intptr_t>(flags & 4));
    // The text is copied before its buffer is freed; a null buffer counts as an empty value.
    std::string s = text ? text : "";
    if (text)
        sysmem_freeptr(text);
    return s;
}

// For an enumerated index: the entry of "enumvals" the current value names.
std::string enum_entry(void *x, symbol *name, void *attr)
{
    static symbol *const s_style = gensym("style");
    static symbol *const s_enumindex = gensym("enumindex");
    static symbol *const s_enumvals = gensym("enumvals");
    if (object_attr_getsym(attr, s_style) != s_enumindex)
        return "";
    // The index is a value of the object x, while the list of entries belongs to the attribute
    // object, hence the two different receivers.
    t_atom_long index = object_attr_getlong(x, name);
    t_atom_long count = 0;
    atom *vals = nullptr;
    std::string s;
    // The bounds are tested before the array is touched. With entries "off" and "on", value 1
    // gives " [on]", while 2 or -1 adds nothing.
    if (get_value(attr, s_enumvals, &count, &vals) == 0 && index >= 0 && index < count)
        s = std::string(" [") + atom_string(vals + index) + "]";
    // Freed on each path past the style test, also when the index was out of range.
    if (vals)
        sysmem_freeptr(vals);
    return s;
}

std::string attribute_line(void *x, symbol *name, void *attr, t_atom_long flags)
{
    static symbol *const s_usercanget = gensym("usercanget");
    static symbol *const s_usercanset = gensym("usercanset");
    symbol *type = ask_type(attr);
    std::string line = "    ";
    line.append(name->s_name).append(" [").append(type_label(type));
    t_atom_long size = ask_size(attr);
    // Only real arrays show their length: a "long" of size 1 gives "[int]", a "float32" of size 4
    // gives "[float array[4]]".
    if (size < 2)
        line += "]";
    else
        line.append(" array[").append(std::to_string(size)).append("]]");
    bool readable = ask_flag(attr, s_usercanget) != 0;
    bool settable = ask_flag(attr, s_usercanset) != 0;
    if (readable) {
        line.append(" (val = ").append(value_text(x, attr, flags));
        vtype t = type_of(type);
        // Only integer types can hold an index into "enumvals", so the others are not asked for
        // one.
        if (t == vtype::chr || t == vtype::lng)
            line += enum_entry(x, name, attr);
        line += ")";
        if (!settable)
            line += " (get)";
    } else {
        line += settable ? " (set)" : " (get)";
    }
    return line;
}

// The flag bits are independent: 1 also lists attributes the user can't set, 2 puts an empty line
// before the heading, 4 is handed to value_text, and 8 also lists those marked "jboxattr".
void attribute_lines(void *x, t_atom_long flags, lines_out &out)
{
    static symbol *const s_usercanset = gensym("usercanset");
    static symbol *const s_invisible = gensym("invisible");
    static symbol *const s_jboxattr = gensym("jboxattr");
    t_atom_long n = 0;
    symbol **names = nullptr;
    object_attr_getnames(x, &n, &names);
    // The heading depends on the object having attribute names, not on how many of them pass the
    // filters below.
    if (n > 0 && names) {
        if (flags & 2)
            out.add("");
        out.add("Attributes:");
        symbolarray_sort(n, names);
        for (t_atom_long i = 0; i < n; ++i) {
            void *attr = object_attr_get(x, names[i]);
            if (!attr)
                continue;
            if (!(flags & 1) && !ask_flag(attr, s_usercanset))
                continue;
            // No flag bit overrides this mark, unlike the tests before and after it.
            if (object_attr_getlong(attr, s_invisible))
                continue;
            if (!(flags & 8) && object_attr_getlong(attr, s_jboxattr))
                continue;
            out.add(attribute_line(x, names[i], attr, flags));
        }
    }
    // Only the array of names is released; the symbols in it are shared and stay.
    if (names)
        sysmem_freeptr(names);
}

// Turns type codes into text such as "[int, symbol]" for A_LONG followed by A_DEFSYM. Reading ends
// at the first zero code or after seven, and defaulted numbers show their default.
std::string argument_text(const messlist *m)
{
    std::vector<std::string> names;
    for (int k = 0; k < 7 && m->m_type[k]; ++k) {
        switch (static_cast<unsigned char>(m->m_type[k])) {
        case A_LONG:
            names.push_back("int");
            break;
        case A_FLOAT:
            names.push_back("float");
            break;
        case A_SYM:
        case A_DEFSYM:
            names.push_back("symbol");
            break;
        case A_DEFLONG:
            names.push_back("int [0]");
            break;
        case A_DEFFLOAT:
            names.push_back("float [0.0]");
            break;
        case A_GIMME:
            names.push_back("variable");
            break;
        // A code without a label adds no entry, not even an empty one between commas.
        default:
            break;
        }
    }
    // Without labelled arguments there are no brackets at all, rather than "[]".
    if (names.empty())
        return "";
    std::string s = "[";
    for (size_t i = 0; i < names.size(); ++i)
        s.append(i ? ", " : "").append(names[i]);
    return s.append("]");
}

void message_lines(void *x, t_atom_long flags, lines_out &out)
{
    // Leaves room for the empty line and the heading: with 254 lines used they take the last two
    // places, with 255 the whole part is left out.
    if (out.n >= kMaxLines - 1)
        return;
    mclass *c = object_class(x);
    messlist **entries = nullptr;
    t_atom_long n = c ? tyx::attrs::documented_messages(c, x, &entries) : 0;
    std::vector<std::string> texts;
    for (t_atom_long i = 0; i < n; ++i) {
        if (entries[i] && entries[i]->m_sym) {
            std::string t = "    ";
            t.append(entries[i]->m_sym->s_name).append(" ").append(argument_text(entries[i]));
            texts.push_back(t);
        }
    }
    // The array was allocated for this call, but the entries it points to belong to the class and
    // must not be freed. The texts are already copies.
    if (entries)
        sysmem_freeptr(entries);
    // Sorting whole lines orders by name first, since the indent is the same in each. The
    // comparison is by byte, so capitals come before small letters.
    std::sort(texts.begin(), texts.end());
    if (flags & 2)
        out.add("");
    out.add("Messages:");
    for (const std::string &t : texts)
        out.add(t);
}

// Without the documentation layer: what a typed message can reach in the
// class's list (or, for classes that keep them there, its method table).
t_atom_long list_messages(mclass *c, void *, messlist ***entries)
{
    std::vector<messlist *> found;
    // Such classes are read through their method table; method objects that yield no list entry
    // are skipped.
    if (c->c_flags & CLASS_FLAG_METHODS_ONLY_IN_TABLE) {
        if (hashtab *t = tyx::classes::methods_table(c)) {
            t_atom_long n = 0;
            symbol **keys = nullptr;
            hashtab_getkeys(t, &n, &keys);
            for (t_atom_long i = 0; i < n; ++i) {
                void *mo = nullptr;
                if (hashtab_lookup(t, keys[i], &mo) == 0 && mo)
                    if (messlist *m = method_object_getmesslist(mo))
                        found.push_back(m);
            }
            if (keys)
                sysmem_freeptr(keys);
        }
    } else if (c->c_messlist) {
        // The first entry is the header, which holds the class and not a message, so the scan
        // starts one further on and ends at the entry with a null symbol.
        for (messlist *m = c->c_messlist + 1; m->m_sym; ++m)
            found.push_back(m);
    }
    // A_CANT as the first type code marks a method that a typed message can't reach, so it is
    // taken out whichever source it came from.
    found.erase(std::remove_if(found.begin(), found.end(),
                               [](messlist *m) { return m->m_type[0] == A_CANT; }),
                found.end());
    *entries = nullptr;
    if (found.empty())
        return 0;
    auto *block = static_cast<messlist **>(
        sysmem_newptr(static_cast<t_atom_long>(found.size() * sizeof(messlist *))));
    // A failed allocation looks like a class without messages: zero entries and a null array.
    if (!block)
        return 0;
    std::copy(found.begin(), found.end(), block);
    *entries = block;
    return static_cast<t_atom_long>(found.size());
}

} // namespace

namespace tyx::attrs {

// Returns the replaced function so that the caller can restore it later; null brings back
// list_messages.
documented_messages_fn set_documented_messages(documented_messages_fn fn)
{
    return s_quickrefhooks.documented.exchange(fn, std::memory_order_acq_rel);
}

// A registered function must follow the same contract as list_messages: the array left in entries
// is released by message_lines with sysmem_freeptr, so it has to come from sysmem_newptr or be
// null.
t_atom_long documented_messages(mclass *c, void *x, messlist ***entries)
{
    // Loaded once into fn, so the pointer tested is the pointer called even if another thread
    // replaces the hook in between.
    if (auto fn = s_quickrefhooks.documented.load(std::memory_order_acquire))
        return fn(c, x, entries);
    return list_messages(c, x, entries);
}

} // namespace tyx::attrs

// A null count makes the call do nothing. Otherwise the count is cleared before the other
// arguments are checked, so a refused call reports zero lines.
void object_obex_quickref_extended(void *x, t_atom_long flags, t_atom_long *count, symbol **lines)
{
    if (!count)
        return;
    *count = 0;
    if (!x || !lines || !object_class(x))
        return;
    lines_out out{lines};
    // Attributes come first and take what they need of the 256 lines; messages get the rest.
    attribute_lines(x, flags, out);
    message_lines(x, flags, out);
    *count = out.n;
}

void object_obex_quickref(void *x, t_atom_long *count, symbol **lines)
{
    // 3 is 1 + 2: attributes the user can't set are listed and empty lines precede the headings,
    // while "jboxattr" attributes stay out.
    object_obex_quickref_extended(x, 3, count, lines);
}

void quickref_putback(void) { tyx::putback(s_quickrefhooks); }
