// Dictionaries and text: the dump, dictionaries made from text and box
// texts, and new boxes made from dictionaries.
#include "kernel/dictionaries/dictionary_internal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/dictionaries/atomarray_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/memory.h"
#include "tyx/typedcalls.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/strutil.h"
#include "tyx/symbols.h"

namespace {

// The buffer of dictionary_vsprintf and dictionary_fromboxtext.
constexpr size_t kTextSize = 4096;
// The most characters of a value's text a dump line shows.
constexpr size_t kValueText = 255;

// One dump line, on the console or (with a line break) on standard output.
void dump_line(bool to_stdout, const char *fmt, ...) TYX_PRINTF(2, 3);
void dump_line(bool to_stdout, const char *fmt, ...)
{
    char text[TYX_POST_BUFSIZE];
    va_list ap;
    va_start(ap, fmt);
    // A line longer than the buffer is cut, not overrun. The finished text is then passed on as an
    // argument to "%s", so that percent signs in keys or values are not read as formats.
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (to_stdout)
        cpost("%s\n", text);
    else
        post("%s", text);
}

std::string value_text(const atom *a)
{
    std::string s = atom_string(a);
    if (s.size() > kValueText)
        s.resize(kValueText);
    return s;
}

// Declared ahead because dump and dump_nested call each other, once for each level of nesting.
void dump(dictionary *d, bool recurse, bool to_stdout);

// The cast is valid only for an atom that atom_holds_dictionary has accepted; both callers test it
// first.
void dump_nested(const atom *a, bool recurse, bool to_stdout)
{
    dump_line(to_stdout, "--begin--");
    dump(reinterpret_cast<dictionary *>(a->a_w.w_obj), recurse, to_stdout);
    dump_line(to_stdout, "--end--");
}

void dump(dictionary *d, bool recurse, bool to_stdout)
{
    if (!d || !d->entries)
        return;
    // The list visit passes one pointer to its callback, so both flags travel in a struct on this
    // stack frame, which outlives the visit.
    struct ctx {
        bool recurse, to_stdout;
    } c{recurse, to_stdout};
    linklist_funall(
        d->entries,
        [](void *item, void *p) -> t_atom_long {
            auto *e = static_cast<dictionary_entry *>(item);
            auto *c = static_cast<ctx *>(p);
            // This line comes out for containers too, so a nested dictionary shows first as a
            // plain value and then, with recurse set, between its begin and end marks.
            dump_line(c->to_stdout, "key: %s, type %ld, value %s", e->key ? e->key->s_name : "",
                      static_cast<long>(e->value.a_type), value_text(&e->value).c_str());
            if (!c->recurse)
                return 0;
            if (atom_holds_dictionary(&e->value)) {
                dump_nested(&e->value, c->recurse, c->to_stdout);
            } else if (atom_holds_atomarray(&e->value)) {
                // Each element gets its own line, and dictionaries among them are opened in turn.
                // An array inside an array is not opened: it shows only as the text of its atom.
                auto *arr = reinterpret_cast<atomarray *>(e->value.a_w.w_obj);
                dump_line(c->to_stdout, "-> atomarray (%ld items)", static_cast<long>(arr->ac));
                for (t_atom_long i = 0; i < arr->ac; ++i) {
                    dump_line(c->to_stdout, "%ld: %s", static_cast<long>(i),
                              value_text(arr->av + i).c_str());
                    if (atom_holds_dictionary(arr->av + i))
                        dump_nested(arr->av + i, c->recurse, c->to_stdout);
                }
            }
            return 0;
        },
        &c);
}

} // namespace

t_max_err dictionary_dump(dictionary *d, t_atom_long recurse, t_atom_long to_stdout)
{
    dump(d, recurse != 0, to_stdout != 0);
    return 0;
}

// Text without atoms gives an empty dictionary; null comes back only when dictionary_new fails.
dictionary *dictionary_fromtext(const char *text)
{
    dictionary *d = dictionary_new();
    t_atom_long count = 0;
    atom *atoms = nullptr;
    atom_setparse(&count, &atoms, text);
    // The count is passed as 16 bits, so it is capped at 32767 and atoms beyond that are dropped.
    // A bare cast would turn 40000 into -25536.
    if (d && count > 0)
        attr_args_dictionary(d, static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count), atoms);
    if (atoms)
        sysmem_freeptr(atoms);
    return d;
}

dictionary *dictionary_vsprintf(const char *fmt, va_list args)
{
    if (!fmt)
        return nullptr;
    char text[kTextSize];
    // Formatted text beyond 4095 characters is cut before parsing, so the last value may be
    // shortened or missing.
    std::vsnprintf(text, sizeof text, fmt, args);
    return dictionary_fromtext(text);
}

dictionary *dictionary_sprintf(const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    dictionary *d = dictionary_vsprintf(fmt, ap);
    va_end(ap);
    return d;
}

dictionary *dictionary_fromboxtext(const char *text)
{
    if (!text)
        text = "";
    std::string buf;
    // Text that begins with newobj supplies the class name itself and may bring its own
    // attributes: "newobj @text foo" becomes "@tyxclass newobj @text foo".
    if (std::strncmp(text, "newobj", 6) == 0) {
        buf = "@tyxclass ";
        // The prefix takes 10 of the 4095 characters there is room for, which leaves 4085 for the
        // text.
        buf.append(text, std::min(std::strlen(text), kTextSize - 1 - buf.size()));
    } else {
        // Any other text becomes one quoted value, so that its spaces do not split it: cycle~ 440
        // gives @tyxclass newobj @text "cycle~ 440".
        buf = "@tyxclass newobj @text \"";
        // Room for the closing quote and the terminating NUL.
        const size_t limit = kTextSize - 2;
        for (const char *p = text; *p; ++p) {
            // A quote needs two places, for the backslash and itself. Checking for both at once
            // means that a cut at the limit never leaves a backslash without its quote, which
            // would escape the closing one.
            size_t need = (*p == '"') ? 2 : 1;
            if (buf.size() + need > limit)
                break;
            if (*p == '"')
                buf += '\\';
            buf += *p;
        }
        buf += '"';
    }
    return dictionary_fromtext(buf.c_str());
}

// The dictionary is only lent for the message and remains the caller's to free. Null means a
// missing argument, a failed message or a result without an object.
void *newobject_fromdictionary(void *patcher, dictionary *d)
{
    if (!patcher || !d)
        return nullptr;
    atom arg{};
    atom_setobj(&arg, d);
    atom result{};
    if (object_method_typed(patcher, gensym("newobject"), 1, &arg, &result) != 0)
        return nullptr;
    return atom_getobj(&result);
}

namespace {

// Sends the box dictionary to the patcher inside an outer dictionary under
// "box"; the outer dictionary takes the box dictionary with it.
void *new_box(void *patcher, dictionary *box)
{
    // The makers of box dictionaries may return null, for a null format for instance, and their
    // callers pass that straight in.
    if (!box)
        return nullptr;
    dictionary *outer = dictionary_new();
    if (!outer) {
        // This function owns the box dictionary from the moment it is called, so it must free it
        // here, before any outer dictionary could take it over.
        object_free(box);
        return nullptr;
    }
    dictionary_appenddictionary(outer, gensym("box"), reinterpret_cast<object *>(box));
    void *result = newobject_fromdictionary(patcher, outer);
    // The box dictionary goes with the outer one, so neither may be used after this; only the
    // patcher's result is returned.
    object_free(outer);
    return result;
}

} // namespace

void *newobject_sprintf(void *patcher, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    dictionary *box = dictionary_vsprintf(fmt, ap);
    va_end(ap);
    // The arguments are finished with by now: the text was formatted and parsed before va_end, and
    // new_box consumes the dictionary made from it.
    return new_box(patcher, box);
}

void *newobject_fromboxtext(void *patcher, const char *text)
{
    return new_box(patcher, dictionary_fromboxtext(text));
}
