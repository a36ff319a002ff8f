// The patcher's small answers: what holds it, its flags and associated
// object, what the inspector shows of it, its file suffix; the box listeners
// it keeps, the paste offset, unique box names, the box font of the old text
// form, and copying atom arrays.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "patcher/jpatcher_internal.h"
#include "patcher/patcher_hooks.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/jpatcher.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Answers questions about one patcher, mostly by reading a field or handing out fixed values
// through optional pointers. Class messages reach the first group through the table that
// jpatcher_addanswermessages fills, and their getters share answer and flag_answer. The extern "C"
// functions take a plain object and go through as_patcher first, so an object that is not a
// patcher gets a harmless default or leaves the outputs alone. The box listener list is the one
// structure built and torn down here.
symbol *sym(const char *s) { return gensym(s); }

// Gives the value both ways, through the pointer and as the result, so a caller may pass null and
// use the result alone.
void *answer(void **out, void *v)
{
    if (out)
        *out = v;
    return v;
}

// The number itself travels in the pointer: a flag of 1 comes back as the pointer value 1, to be
// cast back and never followed.
void *flag_answer(void **out, t_atom_long v)
{
    return answer(out, reinterpret_cast<void *>(static_cast<intptr_t>(v)));
}

t_jpatcher *as_patcher(object *p)
{
    return jpatcher_is_patcher(p) ? reinterpret_cast<t_jpatcher *>(p) : nullptr;
}

} // namespace

// ---- answers of the patcher's messages

void *jpatcher_getvnewobjparent(t_jpatcher *x, void **out)
{
    // Goes from the patcher to the box that holds it, then to the patcher that box sits in. A
    // patcher in no box answers null.
    auto *box = x ? reinterpret_cast<t_jbox *>(x->box) : nullptr;
    return answer(out, box ? box->b_patcher : nullptr);
}

void *jpatcher_getparent(t_jpatcher *, void **out) { return answer(out, nullptr); }

// 0, although every patcher of this edition runs locked.
void *jpatcher_getlocked(t_jpatcher *, void **out) { return flag_answer(out, 0); }

void *jpatcher_getcompiledflag(t_jpatcher *x, void **out)
{
    return flag_answer(out, x ? x->compiledflag : 0);
}

void jpatcher_setcompiledflag(t_jpatcher *x, t_atom_long flag)
{
    // The field is a char, so only small values survive: 256 would read back as 0.
    if (x)
        x->compiledflag = static_cast<char>(flag);
}

void *jpatcher_getfreed(t_jpatcher *x, void **out) { return flag_answer(out, x ? x->freed : 0); }

void *jpatcher_getassoc(t_jpatcher *x, void **out) { return answer(out, x ? x->assoc : nullptr); }

// Just the pointer is replaced; the object set before is not freed here.
void jpatcher_setassoc(t_jpatcher *x, object *assoc)
{
    if (x)
        x->assoc = assoc;
}

// The inspector window asks through one pointer per value.
void jpatcher_inspector_rect(t_jpatcher *, double *x, double *y, double *width, double *height)
{
    // The values and the pointers below must keep the same order, as they are paired by index. A
    // null pointer skips its own value only.
    const double r[4] = {100, 100, 560, 500};
    double *out[4] = {x, y, width, height};
    for (int i = 0; i < 4; i++)
        if (out[i])
            *out[i] = r[i];
}

void jpatcher_inspector_color(t_jpatcher *, double *red, double *green, double *blue, double *alpha)
{
    // Channels run from 0 to 1, so 243 of 255 becomes about 0.953.
    const double c[4] = {243 / 255.0, 237 / 255.0, 235 / 255.0, 1};
    double *out[4] = {red, green, blue, alpha};
    for (int i = 0; i < 4; i++)
        if (out[i])
            *out[i] = c[i];
}

void jpatcher_inspector_title(t_jpatcher *x, symbol **title)
{
    if (!title)
        return;
    // A patcher named "synth" gives "synth inspector"; without a name the title is " inspector",
    // with its leading space.
    std::string t = std::string(x && x->name ? x->name->s_name : "") + " inspector";
    *title = sym(t.c_str());
}

void jpatcher_inspector_customize(t_jpatcher *, object *inspector)
{
    if (inspector)
        object_attr_setlong(inspector, sym("name_width"), 260);
}

void jpatcher_inspector_fontattr(t_jpatcher *, symbol **name, symbol **size, symbol **face)
{
    if (name)
        *name = sym("default_fontname");
    if (size)
        *size = sym("default_fontsize");
    if (face)
        *face = sym("default_fontface");
}

void jpatcher_extension(t_jpatcher *, char *buffer, t_atom_long size)
{
    if (!buffer || size <= 0)
        return;
    // The suffix has seven characters and needs eight bytes with its terminator. A smaller buffer
    // gets an empty string rather than a cut-off suffix.
    std::snprintf(buffer, static_cast<size_t>(size), "%s", size >= 8 ? ".tyxpat" : "");
}

// ---- records

void jpatcher_setoffset(t_jpatcher *x, double dx, double dy)
{
    if (x)
        x->pasteoffset = {dx, dy};
}

void jpatcher_getoffset(t_jpatcher *x, t_pt *p)
{
    if (p)
        *p = x ? x->pasteoffset : t_pt{0, 0};
}

t_atom_long jpatcher_getnewobjectssize(t_jpatcher *x)
{
    return x && x->newobjects ? linklist_getsize(x->newobjects) : 0;
}

// With *out null a block is allocated, which the caller then has to free. Otherwise the atoms go
// into the caller's own block, which must already have room for count atoms, since its size is not
// checked.
t_max_err atom_copyargv(t_atom_long count, const atom *src, atom **out)
{
    if (!out || count < 0 || (count > 0 && !src))
        return -1;
    // A count of 0 still allocates room for one atom, so success always leaves *out non-null.
    if (!*out) {
        *out = static_cast<atom *>(sysmem_newptr(std::max<t_atom_long>(count, 1) *
                                                 static_cast<t_atom_long>(sizeof(atom))));
        if (!*out)
            return TYX_ERR_OUT_OF_MEMORY;
    }
    // memmove allows source and destination to overlap, as when a caller shifts atoms within one
    // array.
    if (count > 0)
        std::memmove(*out, src, static_cast<size_t>(count) * sizeof(atom));
    return 0;
}

t_max_err jpatcher_atomrealloc(t_atom_long count, t_atom_long *ac, atom **av)
{
    if (!ac || !av || count < 0)
        return -1;
    t_atom_long bytes = std::max<t_atom_long>(count, 1) * static_cast<t_atom_long>(sizeof(atom));
    // The result is held apart until it is known to be good: on failure *av and *ac keep their old
    // values, and the caller still has its old block. Atoms added by growing are not filled in
    // here.
    auto *grown = static_cast<atom *>(*av ? sysmem_resizeptr(*av, bytes) : sysmem_newptr(bytes));
    if (!grown)
        return TYX_ERR_OUT_OF_MEMORY;
    *av = grown;
    *ac = count;
    return 0;
}

extern "C" {

void jpatcher_addboxlistener(object *p, object *listener)
{
    t_jpatcher *x = as_patcher(p);
    if (!x || !listener)
        return;
    if (!x->boxlisteners) {
        x->boxlisteners = linklist_new();
        if (!x->boxlisteners)
            return;
        // The list only refers to its listeners and must not free them when it goes.
        linklist_flags(x->boxlisteners, OBJ_FLAG_REF);
    }
    linklist_append(x->boxlisteners, listener);
}

// Returns how many listeners are left. A null or unknown listener removes nothing but still gets
// the count.
t_atom_long jpatcher_removeboxlistener(object *p, object *listener)
{
    t_jpatcher *x = as_patcher(p);
    if (!x || !x->boxlisteners)
        return 0;
    if (listener && linklist_objptr2index(x->boxlisteners, listener) >= 0)
        linklist_chuckobject(x->boxlisteners, listener);
    t_atom_long left = linklist_getsize(x->boxlisteners);
    if (left > 0)
        return left;
    // The last listener takes the list with it. Clearing the pointer lets the next
    // jpatcher_addboxlistener make a new one.
    linklist_chuck(x->boxlisteners);
    x->boxlisteners = nullptr;
    return 0;
}

// If "osc" and "osc[1]" are taken, the answer is "osc[2]". The number is added to the whole name,
// so a taken "osc[1]" becomes "osc[1][1]". Nothing is reserved here: the name stays free until a
// box takes it.
symbol *jpatcher_uniqueboxname(object *p, symbol *name)
{
    t_jpatcher *x = as_patcher(p);
    if (!x || !name || !jpatcher_getnamedbox(x, name))
        return name;
    for (long k = 1;; ++k) {
        std::string form = std::string(name->s_name) + "[" + std::to_string(k) + "]";
        symbol *s = sym(form.c_str());
        if (!jpatcher_getnamedbox(x, s))
            return s;
    }
}

// Outputs may be left unwritten, so the caller should set its defaults first. Without an oldfont
// record neither is touched.
void jpatcher_getboxfont(object *p, t_atom_long fontnumber, double *size, symbol **name)
{
    using namespace tyx::patcher;
    t_jpatcher *x = as_patcher(p);
    if (!x || !x->oldfont)
        return;
    const t_jpatcher_oldfont &old = *x->oldfont;
    symbol *numbered = legacy_fontname(fontnumber);
    // With this id the box's own font number decides the name, and the size is left as the caller
    // set it.
    if (old.id == -1) {
        if (name)
            *name = numbered;
        return;
    }
    if (size)
        *size = legacy_fontsize(old.size);
    if (!name)
        return;
    symbol *own = old.name ? old.name : sym("");
    // For these two ids the box's font number comes first, and the patcher's own font name steps
    // in when that number has no name. For other ids the own name wins.
    if (old.id == 0 || old.id == -100)
        *name = numbered->s_name[0] ? numbered : own;
    else
        *name = own;
}

} // extern "C"

void jpatcher_addanswermessages(mclass *c)
{
    // A named local lives to the end of the function, so all the registrations below fall within
    // its lifetime.
    undocumented_messages u(c);
    // A_CANT messages carry no argument types to check, so each handler's signature must match
    // what its senders pass.
    class_addmethod(c, TYX_METHOD(jpatcher_getparent), "getparent", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_getvnewobjparent), "getvnewobjparent", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_getcompiledflag), "getcompiledflag", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_setcompiledflag), "setcompiledflag", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_getfreed), "getfreed", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_getlocked), "getlocked", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_getassoc), "getassoc", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_setassoc), "setassoc", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_extension), "extension", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_inspector_rect), "inspector_rect", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_inspector_color), "inspector_color", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_inspector_title), "inspector_title", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_inspector_customize), "inspector_customize", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_inspector_fontattr), "inspector_fontattr", A_CANT, 0);
}
