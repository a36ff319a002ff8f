// The string object: an object holding an owned text block.
#include "kernel/containers/stringobject_internal.h"

#include <cstring>

#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/typedcalls.h"

namespace {

// The class, made at start-up; the kernel's shut-down puts it back.
struct string_class_state {
    mclass *cls = nullptr;
};
string_class_state s_strings;

// A block holding a copy of the text, or null.
char *copy_text(const char *text)
{
    if (!text)
        return nullptr;
    size_t n = std::strlen(text);
    // Keeps n + 1 within a signed 32-bit size; a text of 3 characters takes 4 bytes with its
    // terminator.
    if (n >= 0x7FFFFFFF)
        return nullptr;
    auto *block = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(n + 1)));
    if (block)
        std::memcpy(block, text, n + 1);
    return block;
}

} // namespace

mclass *string_class(void) { return s_strings.cls; }

bool atom_holds_string(const atom *a)
{
    // The order matters: the pointer is tested before o_magic is read, and the magic before
    // object_class is asked. Until the class exists the answer is false for every atom.
    return a && a->a_type == A_OBJ && a->a_w.w_obj && s_strings.cls &&
           a->a_w.w_obj->o_magic == TYX_OBJECT_MAGIC && object_class(a->a_w.w_obj) == s_strings.cls;
}

void string_initclass(void)
{
    if (s_strings.cls)
        return;
    mclass *c = class_new("string", (method)string_new, (method)string_free, sizeof(t_string),
                          nullptr, A_CANT, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_DO_NOT_ZERO; // the constructor sets the text
    class_addmethod(c, (method)string_getptr, "getptr", A_CANT, 0);
    class_addmethod(c, (method)string_getvalueof, "getvalueof", A_CANT, 0);
    class_addmethod(c, (method)string_setvalueof, "setvalueof", A_CANT, 0);
    class_addmethod(c, (method)string_getvaluetext, "getvaluetext", A_CANT, 0);
    class_addmethod(c, (method)string_setvaluetext, "setvaluetext", A_CANT, 0);
    class_addmethod(c, (method)string_clone, "object_clone", A_CANT, 0);
    class_addmethod(c, (method)string_setptr, "setptr", A_CANT, 0);
    class_register(nullptr, c);
    s_strings.cls = c;
}

t_string *string_new(const char *text)
{
    if (!s_strings.cls)
        string_initclass();
    auto *x = static_cast<t_string *>(object_alloc(s_strings.cls));
    if (!x)
        return nullptr;
    // Has to be written even when there is no text: the class asks for memory that is not zeroed,
    // and string_free would otherwise release a garbage pointer. Null text gives a valid string
    // whose s_text is null.
    x->s_text = copy_text(text);
    return x;
}

void string_free(t_string *x)
{
    if (x && x->s_text) {
        sysmem_freeptr(x->s_text);
        x->s_text = nullptr;
    }
}

// Wraps x in an atom to reuse the class test. The block remains the string's, and the pointer is
// good only until the text is next set or the string is freed.
const char *string_getptr(t_string *x)
{
    atom a{};
    atom_setobj(&a, x);
    return atom_holds_string(&a) ? x->s_text : nullptr;
}

// Takes the block over without copying, so it must be one that sysmem_freeptr can release, and the
// caller must not free it afterwards. A null block clears the text. With a null x the block stays
// the caller's.
char *string_setptr(t_string *x, char *block)
{
    if (!x)
        return block;
    // Setting the block already held must not release it.
    if (x->s_text && x->s_text != block)
        sysmem_freeptr(x->s_text);
    x->s_text = block;
    return block;
}

t_max_err string_setvaluetext(t_string *x, const char *text)
{
    if (!x)
        return -1;
    // The new text may be the old one: copy before releasing.
    char *block = copy_text(text);
    if (x->s_text)
        sysmem_freeptr(x->s_text);
    x->s_text = block;
    return 0;
}

t_max_err string_getvaluetext(t_string *x, t_atom_long *size, char **text)
{
    if (!x || !size || !text)
        return -1;
    const char *from = x->s_text ? x->s_text : "";
    size_t n = std::strlen(from);
    // A buffer passed in is filled and the text cut to fit: for a text of 5 characters and *size
    // 4, keep is 3, the terminator takes the fourth byte and *size stays 4. Otherwise a new block
    // is made, here of 6 bytes, which the caller then owns.
    if (*size > 0 && *text) {
        size_t keep = n < static_cast<size_t>(*size - 1) ? n : static_cast<size_t>(*size - 1);
        std::memcpy(*text, from, keep);
        (*text)[keep] = '\0';
        return 0;
    }
    if (n >= 0x7FFFFFFF)
        return -1;
    auto *block = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(n + 1)));
    if (!block)
        return -1;
    std::memcpy(block, from, n + 1);
    *size = static_cast<t_atom_long>(n + 1);
    *text = block;
    return 0;
}

t_max_err string_getvalueof(t_string *x, t_atom_long *count, atom **atoms)
{
    if (!x)
        return -1;
    return atom_setparse(count, atoms, x->s_text);
}

t_max_err string_setvalueof(t_string *x, t_atom_long count, atom *atoms)
{
    if (!x)
        return -1;
    // The text is made before the old one goes: the atoms may come from it.
    t_atom_long size = 0;
    char *text = nullptr;
    t_max_err err = atom_gettext(count, atoms, &size, &text, 0);
    if (err)
        return err;
    // Hands the new block over to the string; on an error above the old text is still in place.
    string_setptr(x, text);
    return 0;
}

t_string *string_clone(t_string *x)
{
    if (!x)
        return nullptr;
    auto *y = static_cast<t_string *>(object_clone_generic(x));
    if (!y)
        return nullptr;
    // The clone needs a block of its own, since string_free releases s_text for each object and a
    // shared block would be released twice.
    y->s_text = copy_text(x->s_text);
    return y;
}

void stringobject_putback(void) { tyx::putback(s_strings); }
