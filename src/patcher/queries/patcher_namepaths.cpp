// Name paths and the boxes they name.
#include "patcher/queries/patcher_namepaths.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "patcher/jpatcher_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"

namespace {

// Bounds the number of elements taken from a name path, the leading "global" included; what
// follows is ignored.
constexpr size_t kMostElements = 255;
constexpr size_t kLongestElement = 511;

symbol *sym(const char *s) { return gensym(s); }

// The first character of the application's separator text ("::" unless set
// otherwise), which the options object answers.
char separator()
{
    static symbol *const s_get = sym("getpattr_separator");
    // The options object hangs on the symbol's s_thing. If it is absent, lacks the method or
    // answers with nothing, the separator falls back to a colon.
    object *options = sym("tyx")->s_thing;
    method m = options ? zgetfn(options, s_get) : nullptr;
    const char *text = m ? static_cast<const char *>(m(options)) : nullptr;
    return text && text[0] ? text[0] : ':';
}

bool is_polyinstances(object *o) { return o && object_classname(o) == sym("poly~"); }

// Checked cast: a pointer that is not a patcher becomes null, so callers need only one test.
t_jpatcher *patcher_of(void *p)
{
    return jpatcher_is_patcher(p) ? static_cast<t_jpatcher *>(p) : nullptr;
}

// "name.N" with N a whole number above 0: the name and N, else 0.
long instance_number(const char *name, std::string *base)
{
    const char *dot = std::strrchr(name, '.');
    // The last dot counts, so "a.b.2" splits into "a.b" and 2. A dot at either end is refused. At
    // most nine digits are allowed, which keeps n below the limit of a 32-bit long.
    if (!dot || dot == name || !dot[1] || std::strlen(dot + 1) > 9)
        return 0;
    long n = 0;
    for (const char *d = dot + 1; *d; ++d) {
        if (*d < '0' || *d > '9')
            return 0;
        n = n * 10 + (*d - '0');
    }
    if (n <= 0)
        return 0;
    // The base is written only when the number is valid; "voice.0" and "voice.x" leave it
    // untouched.
    base->assign(name, static_cast<size_t>(dot - name));
    return n;
}

t_jpatcher *global_patcher(symbol *name)
{
    hashtab *t = jpatcher_globalnametable();
    void *v = nullptr;
    if (!t || !name || hashtab_lookup(t, name, &v) != 0)
        return nullptr;
    return patcher_of(v);
}

} // namespace

// Splits a name into symbols and returns their number. With a colon as separator "::synth::gain"
// gives "global", "synth", "gain". The array belongs to the caller, who releases it with
// jpatcher_namepath_symarray_free.
t_atom_long jpatcher_namepath_symarray_new(symbol *name, symbol ***out)
{
    if (!out)
        return 0;
    *out = nullptr;
    if (!name)
        return 0;
    char sep = separator();
    const char *text = name->s_name;
    std::vector<symbol *> elements;
    if (text[0] == sep)
        elements.push_back(sym("global"));
    for (const char *p = text; *p && elements.size() < kMostElements;) {
        // Runs of separators are skipped together, so no empty elements arise. Since only one
        // character is compared, "a:b" splits just like "a::b".
        while (*p == sep)
            ++p;
        const char *start = p;
        while (*p && *p != sep)
            ++p;
        if (p > start)
            elements.push_back(
                sym(std::string(start, std::min(static_cast<size_t>(p - start), kLongestElement))
                        .c_str()));
    }
    auto n = static_cast<t_atom_long>(elements.size());
    // One extra cleared slot makes the array end in null, which the resolver relies on to find the
    // end. An empty name still gives an allocated array with no elements, so it has to be freed
    // too.
    auto *path = static_cast<symbol **>(
        sysmem_newptrclear((n + 1) * static_cast<t_atom_long>(sizeof(symbol *))));
    if (!path)
        return 0;
    for (t_atom_long i = 0; i < n; ++i)
        path[i] = elements[static_cast<size_t>(i)];
    *out = path;
    return n;
}

void jpatcher_namepath_symarray_free(symbol **path)
{
    if (path)
        sysmem_freeptr(path);
}

t_jbox *jpatcher_getnamedbox_ex(t_jpatcher *x, symbol *name, t_jpatcher **instance)
{
    if (instance)
        *instance = nullptr;
    if (!x || !name)
        return nullptr;
    // The full name comes first: a box really called "voice.3" wins over the third instance of
    // "voice", and instance then stays null.
    if (t_jbox *b = jpatcher_getnamedbox(x, name))
        return b;
    std::string base;
    // Names count instances from 1 while the subpatcher index starts at 0, so "voice.3" asks the
    // box "voice" for index 2.
    long n = instance_number(name->s_name, &base);
    t_jbox *b = n > 0 ? jpatcher_getnamedbox(x, sym(base.c_str())) : nullptr;
    // Only a box holding several patchers counts its instances; for any
    // other the number is ignored.
    if (b && instance && is_polyinstances(b->b_object))
        *instance = patcher_of(jpatcher_object_subpatcher(b->b_object, n - 1));
    return b;
}

t_jpatcher *jpatcher_subpatcherfrombox(t_jbox *b)
{
    if (!b || !b->b_object)
        return nullptr;
    if (t_jpatcher *p = patcher_of(b->b_object))
        return p;
    // Without an instance number the first instance stands for the whole box.
    if (is_polyinstances(b->b_object))
        return patcher_of(jpatcher_object_subpatcher(b->b_object, 0));
    return nullptr;
}

// Walks the path from x, with at as the patcher reached so far. The loop handles each element that
// has a successor; the last is looked up after it. A path can also end at a patcher and not a box,
// in which case the return is null and *out holds that patcher.
t_jbox *jpatcher_resolvebox_symarray_ex(t_jpatcher *x, symbol **path, symbol **attr,
                                        t_jpatcher **out)
{
    static symbol *const s_parent = sym("parent");
    static symbol *const s_global = sym("global");
    if (out)
        *out = nullptr;
    if (!x || !path || !path[0])
        return nullptr;
    t_jpatcher *at = x;
    size_t i = 0;
    for (; path[i] && path[i + 1]; ++i) {
        symbol *e = path[i];
        // Before the end of a path this word always means the enclosing patcher, even if a box
        // carries the name. Above the top level the path fails.
        if (e == s_parent) {
            at = jpatcher_getparentpatcher(at);
            if (!at)
                return nullptr;
        } else if (e == s_global && i == 0) {
            // Global names come from their own table, not from the boxes of x, and count only as
            // the path's first step.
            t_jpatcher *found = global_patcher(path[1]);
            // The path ends with the global name itself, so the answer is the patcher through out,
            // or null there if the name is unknown.
            if (!path[2]) {
                if (out)
                    *out = found;
                return nullptr;
            }
            if (!found)
                return nullptr;
            at = found;
            ++i; // the global name is taken too
        } else {
            t_jpatcher *instance = nullptr;
            t_jbox *b = jpatcher_getnamedbox_ex(at, e, &instance);
            if (!b)
                return nullptr;
            // An instance picked by number takes precedence over the box's default subpatcher.
            if (t_jpatcher *inner = instance ? instance : jpatcher_subpatcherfrombox(b)) {
                at = inner;
                continue;
            }
            object *obj = b->b_object ? b->b_object : &b->b_ob;
            // The box cannot be entered, so the one element left may only be an attribute of its
            // object. With a slider box, "slider::size" returns the box and puts "size" in *attr;
            // a longer remainder fails.
            if (!path[i + 2] && object_attr_get(obj, path[i + 1])) {
                if (attr)
                    *attr = path[i + 1];
                if (out)
                    *out = at;
                return b;
            }
            return nullptr;
        }
    }
    t_jpatcher *instance = nullptr;
    if (t_jbox *b = jpatcher_getnamedbox_ex(at, path[i], &instance)) {
        if (out)
            *out = instance ? instance : at;
        return b;
    }
    // In last place the word is tried as a box name first, and means the enclosing patcher only
    // when no such box exists.
    if (path[i] == s_parent && out)
        *out = jpatcher_getparentpatcher(at);
    return nullptr;
}

t_jbox *jpatcher_resolvebox_symarray(t_jpatcher *x, symbol **path, symbol **attr)
{
    return jpatcher_resolvebox_symarray_ex(x, path, attr, nullptr);
}

// ---- the resolvers plug-ins reach

namespace {

t_jbox *resolve(t_jpatcher *x, symbol *name, symbol **attr, t_jpatcher **found_in)
{
    if (found_in)
        *found_in = nullptr;
    if (!x || !name)
        return nullptr;
    // The name is tried unsplit first, so a box whose scripting name contains the separator can
    // still be found.
    if (t_jbox *b = jpatcher_getnamedbox(x, name)) {
        if (found_in)
            *found_in = x;
        return b;
    }
    symbol **path = nullptr;
    // If the allocation fails, path stays null; the resolver then answers null and the free does
    // nothing.
    jpatcher_namepath_symarray_new(name, &path);
    t_jbox *b = jpatcher_resolvebox_symarray_ex(x, path, attr, found_in);
    jpatcher_namepath_symarray_free(path);
    return b;
}

object *as_object(void *p) { return static_cast<object *>(p); }

} // namespace

extern "C" {

object *jpatcher_resolvebox(object *p, symbol *name, symbol **attr)
{
    return as_object(resolve(patcher_of(p), name, attr, nullptr));
}

object *jpatcher_resolvebox_ex(object *p, symbol *name, symbol **attr, object **patcher)
{
    t_jpatcher *in = nullptr;
    t_jbox *b = resolve(patcher_of(p), name, attr, &in);
    // Hands out the object embedded in the patcher and keeps null as null, since the address of a
    // member must not be taken through a null pointer.
    if (patcher)
        *patcher = in ? &in->ob : nullptr;
    return as_object(b);
}

object *jpatcher_resolveobj(object *p, symbol *name, symbol **attr)
{
    t_jbox *b = resolve(patcher_of(p), name, attr, nullptr);
    // A box without a separate object stands for itself, so its own embedded object is returned.
    return b ? (b->b_object ? b->b_object : &b->b_ob) : nullptr;
}

object *jpatcher_resolvepatcher(object *p, symbol *name)
{
    t_jpatcher *x = patcher_of(p);
    if (!x || !name)
        return nullptr;
    t_jpatcher *instance = nullptr;
    // A numbered instance in this patcher answers at once. A plain name finds a box but no
    // instance and goes on to the path lookup.
    if (jpatcher_getnamedbox_ex(x, name, &instance) && instance)
        return &instance->ob;
    symbol **path = nullptr;
    jpatcher_namepath_symarray_new(name, &path);
    t_jpatcher *ended = nullptr;
    t_jbox *b = jpatcher_resolvebox_symarray_ex(x, path, nullptr, &ended);
    jpatcher_namepath_symarray_free(path);
    // If a box was found its subpatcher is the answer, which is null for a box that holds none.
    // Otherwise the path may have ended at a patcher, through "parent" or a global name.
    t_jpatcher *result = b ? jpatcher_subpatcherfrombox(b) : ended;
    return result ? &result->ob : nullptr;
}

} // extern "C"
