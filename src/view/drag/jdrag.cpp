// The drag object: its class, the table of live drags its tokens name, its
// items and actions, and the plug-in interface's questions about them.
#include "view/drag/jdrag_internal.h"

#include <cstdio>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "kernel/atoms/strutil_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/loader.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

constexpr size_t k_textbytes = 2048; // the shared texts hold 2047 bytes and the zero

// The class, the live drags (by address and by token number), the next
// number and the shared buffers; the view's shut-down frees what still lives
// and puts the record back.
struct drag_state {
    // Null until jdrag_initclass has registered the class; until then no drag can be made.
    mclass *cls = nullptr;
    std::unordered_set<t_jdrag *> live;
    std::unordered_map<uint64_t, t_jdrag *> bytoken;
    // Starts at 1, so no drag is ever numbered 0, and jdrag_fromstring can refuse a leading zero
    // outright.
    uint64_t next = 1;
    // Room for the longest token: 6 bytes of prefix, at most 20 digits and the zero make 27.
    char token[32] = {};
    char itemstring[k_textbytes] = {};
};
drag_state g_drag;

const char k_prefix[] = "jdrag:";

symbol *sym(const char *s) { return gensym(s); }

// Copies at most n - 1 bytes and the zero, never ending inside a character.
void copy_cut(char *dst, const char *src, size_t n)
{
    // The size n must be at least 1, since n - 1 would wrap round for 0.
    size_t len = std::strlen(src);
    if (len >= n) {
        len = n - 1;
        // With n = 4 and a text of "ab" plus a two-byte character, len starts at 3, on the
        // character's second byte, and steps back to 2; the copy is "ab".
        while (len > 0 && (static_cast<unsigned char>(src[len]) & 0xC0) == 0x80)
            --len;
    }
    std::memcpy(dst, src, len);
    dst[len] = '\0';
}

void *jdrag_construct()
{
    if (!g_drag.cls)
        return nullptr;
    auto *x = static_cast<t_jdrag *>(object_alloc(g_drag.cls));
    if (!x)
        return nullptr;
    // The body holds vectors, which need their constructors run, so it is made with new and the
    // kernel's object keeps only a pointer to it.
    x->d = new t_jdrag_body;
    // Numbers are not handed out twice while the record stands, so the token of a freed drag names
    // nothing rather than a newer drag.
    x->d->serial = g_drag.next++;
    g_drag.live.insert(x);
    g_drag.bytoken[x->d->serial] = x;
    return x;
}

void jdrag_destruct(t_jdrag *x)
{
    // The drag leaves both tables before its body goes, so neither its address nor its token finds
    // it afterwards. The items' objects are not owned and stay alive.
    g_drag.live.erase(x);
    if (x->d)
        g_drag.bytoken.erase(x->d->serial);
    delete x->d;
    x->d = nullptr;
}

// Its untyped methods.
void jdrag_setglobalcoords(t_jdrag *x, t_atom_long gx, t_atom_long gy)
{
    if (t_jdrag *d = jdrag_cast(&x->ob)) {
        d->d->globalx = gx;
        d->d->globaly = gy;
    }
}

void *jdrag_matchdragrole_method(t_jdrag *x, symbol *role, t_atom_long flags)
{
    // An untyped method answers a pointer-sized value, so the 0 or 1 is carried in one.
    return reinterpret_cast<void *>(
        static_cast<intptr_t>(jdrag_matchdragrole(&x->ob, role, flags)));
}

void *jdrag_getobject_method(t_jdrag *x, t_atom_long index)
{
    return jdrag_getobject(&x->ob, index);
}

const t_dragitem *item_at(t_jdrag *x, t_atom_long i)
{
    // Null is accepted because callers pass the answer of jdrag_cast straight in.
    if (!x || i < 0 || static_cast<size_t>(i) >= x->d->items.size())
        return nullptr;
    return &x->d->items[static_cast<size_t>(i)];
}

} // namespace

t_jdrag *jdrag_cast(object *x)
{
    // The address is only looked up in the table, not read through, so the question can be put for
    // a pointer whose object is already gone.
    auto *d = reinterpret_cast<t_jdrag *>(x);
    return x && g_drag.live.count(d) ? d : nullptr;
}

object *jdrag_new() { return static_cast<object *>(jdrag_construct()); }

void jdrag_addsource(object *drag, object *obj, jdrag_component_fn accessor)
{
    // Duplicates are kept: an object added twice makes two items, and a drop sends two messages
    // for it.
    if (t_jdrag *x = jdrag_cast(drag); x && obj)
        x->d->items.push_back({obj, accessor});
}

const char *jdrag_tostring(object *drag)
{
    t_jdrag *x = jdrag_cast(drag);
    // Emptied first, so what is no live drag does not get the previous caller's token.
    g_drag.token[0] = '\0';
    if (x)
        std::snprintf(g_drag.token, sizeof g_drag.token, "%s%llu", k_prefix,
                      static_cast<unsigned long long>(x->d->serial));
    return g_drag.token;
}

object *jdrag_fromstring(const char *text)
{
    const size_t n = sizeof k_prefix - 1;
    if (!text || std::strncmp(text, k_prefix, n) != 0)
        return nullptr;
    const char *p = text + n;
    // Decimal digits only, no sign, no leading zero, short enough to be a
    // number this table gives out.
    if (*p < '1' || *p > '9' || std::strlen(p) > 19)
        return nullptr;
    // At most 19 digits reach this point, and the largest such number, 9999999999999999999, still
    // fits in 64 bits, so the sum cannot overflow.
    uint64_t v = 0;
    for (; *p; ++p) {
        if (*p < '0' || *p > '9')
            return nullptr;
        v = v * 10 + static_cast<uint64_t>(*p - '0');
    }
    // Uses find, since indexing the map would add an entry for an unknown number.
    auto it = g_drag.bytoken.find(v);
    return it == g_drag.bytoken.end() ? nullptr : &it->second->ob;
}

t_atom_long jdrag_itemcount(object *drag)
{
    t_jdrag *x = jdrag_cast(drag);
    return x ? static_cast<t_atom_long>(x->d->items.size()) : 0;
}

void jdrag_release(const char *token)
{
    // A second release of the same token finds nothing and does nothing, so both the drop and the
    // end of the toolkit's drag may call this.
    if (object *x = jdrag_fromstring(token))
        object_free(x);
}

void jdrag_clearactions(object *drag)
{
    if (t_jdrag *x = jdrag_cast(drag))
        x->d->actions.clear();
}

t_atom_long jdrag_actioncount(object *drag)
{
    t_jdrag *x = jdrag_cast(drag);
    return x ? static_cast<t_atom_long>(x->d->actions.size()) : 0;
}

const t_dropaction *jdrag_getaction(object *drag, t_atom_long i)
{
    t_jdrag *x = jdrag_cast(drag);
    if (!x || i < 0 || static_cast<size_t>(i) >= x->d->actions.size())
        return nullptr;
    // Points into the vector: the next jdrag_add or jdrag_clearactions may end its life, so copy
    // the action before running code that could call either.
    return &x->d->actions[static_cast<size_t>(i)];
}

symbol *jdrag_itemname(object *drag, t_atom_long i)
{
    const t_dragitem *item = item_at(jdrag_cast(drag), i);
    if (!item || !item->obj || !zgetfn(item->obj, sym("getname")))
        return nullptr;
    return static_cast<symbol *>(object_method(item->obj, sym("getname")));
}

symbol *jdrag_firstrole(object *drag)
{
    const t_dragitem *item = item_at(jdrag_cast(drag), 0);
    if (!item || !item->obj)
        return nullptr;
    t_atom_long n = 0;
    atom *av = nullptr;
    symbol *role = nullptr;
    // The attribute's values come in a new array, freed below. The symbol read from it belongs to
    // the symbol table and outlives the array.
    if (object_attr_getvalueof(item->obj, sym("dragrole"), &n, &av) == 0 && n > 0 &&
        av[0].a_type == A_SYM)
        role = atom_getsym(av);
    if (av)
        sysmem_freeptr(av);
    return role && role->s_name[0] ? role : nullptr;
}

symbol *jdrag_getitemsymbol(object *drag, t_atom_long index)
{
    symbol *name = jdrag_itemname(drag, index);
    if (!name)
        return nullptr;
    char file[TYX_PATH_CHARS];
    copy_cut(file, name->s_name, sizeof file);
    // Only a name with a slash or a colon is taken for a path; any other goes straight to the
    // suffix step.
    if (std::strchr(file, '/') || std::strchr(file, ':')) {
        int16_t folder = 0;
        char found[TYX_PATH_CHARS] = {};
        // The path lookup supplies the file name when it succeeds. Otherwise the part after the
        // last slash is taken, "/gone/beat.wav" giving "beat.wav"; a name with a colon but no
        // slash stays whole.
        if (path_frompathname(name->s_name, &folder, found) == 0 && found[0]) {
            copy_cut(file, found, sizeof file);
        } else if (const char *slash = std::strrchr(name->s_name, '/')) {
            copy_cut(file, slash + 1, sizeof file);
        }
    }
    t_fourcc types[6];
    int16_t ntypes = 0;
    typelist_make(types, 1, &ntypes);
    fileformat_stripsuffix(file, types, ntypes);
    return sym(file);
}

t_max_err jdrag_attribute_getnames(object *drag, t_atom_long *count, atom **names)
{
    // The outputs are cleared before anything can fail, so a caller sees no items and no array
    // after an error.
    if (count)
        *count = 0;
    if (names)
        *names = nullptr;
    t_jdrag *x = jdrag_cast(drag);
    if (!x || !count || !names)
        return -1;
    auto n = static_cast<t_atom_long>(x->d->items.size());
    if (n == 0)
        return 0;
    auto *av = static_cast<atom *>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(atom))));
    if (!av)
        return TYX_ERR_OUT_OF_MEMORY;
    for (t_atom_long i = 0; i < n; ++i) {
        // An item without a name still takes its place, so atom i belongs to item i.
        symbol *s = jdrag_itemname(drag, i);
        atom_setsym(av + i, s ? s : sym(""));
    }
    *count = n;
    *names = av;
    return 0;
}

extern "C" {

t_atom_long jdrag_add(object *drag, object *receiver, symbol *selector, const char *description,
                      void *datum)
{
    t_jdrag *x = jdrag_cast(drag);
    if (!x)
        return -1;
    // A null description is stored as an empty text. A null selector is accepted too; the drop
    // then sends no message for that action.
    x->d->actions.push_back({description ? description : "", selector, receiver, datum});
    // This is the new length, not an index: the first action added answers 1 and sits at index 0.
    return static_cast<t_atom_long>(x->d->actions.size());
}

const char *jdrag_getitemstring(object *drag, t_atom_long index, t_atom_long quote,
                                t_atom_long escape)
{
    // The answer lives in one shared buffer and lasts until the next call, so callers that need
    // two names must copy the first.
    char *buf = g_drag.itemstring;
    buf[0] = '\0';
    symbol *name = jdrag_itemname(drag, index);
    if (!name)
        return buf;
    if (quote)
        quotestring_copy_bounded(name->s_name, buf, k_textbytes, escape ? 1 : 0);
    else
        copy_cut(buf, name->s_name, k_textbytes);
    return buf;
}

object *jdrag_getobject(object *drag, t_atom_long index)
{
    const t_dragitem *item = item_at(jdrag_cast(drag), index);
    return item ? item->obj : nullptr;
}

// The item index is ignored, as the whole drag has one drop point. Either output may be null, and
// both are left untouched when there is no live drag.
void jdrag_getlocation(object *drag, t_atom_long, double *x, double *y)
{
    t_jdrag *d = jdrag_cast(drag);
    if (!d)
        return;
    if (x)
        *x = static_cast<double>(d->d->dropx);
    if (y)
        *y = static_cast<double>(d->d->dropy);
}

void jdrag_setboxlocation(object *drag, object *box)
{
    // Kept until the next jdrag_createobject takes it; setting null cancels it.
    if (t_jdrag *x = jdrag_cast(drag))
        x->d->boxlocation = box;
}

t_atom_long jdrag_matchdragrole(object *drag, symbol *role, t_atom_long flags)
{
    t_jdrag *x = jdrag_cast(drag);
    if (!x || !role)
        return 0;
    // Bit 1 of the flags asks whether at least one item has the role; without it every item must.
    // With the roles "audio" and "image", asking for "audio" answers 1 with the bit and 0 without.
    // A drag without items answers 0 both ways.
    const bool any = (flags & 1) != 0;
    atom want;
    atom_setsym(&want, role);
    t_atom_long result = 0;
    for (const t_dragitem &item : x->d->items) {
        t_atom_long n = 0;
        atom *av = nullptr;
        bool has = item.obj && object_attr_getvalueof(item.obj, sym("dragrole"), &n, &av) == 0 &&
                   n > 0 && av;
        // Compared before the array is freed, and only with the attribute's first value.
        bool equal = has && atom_equal(av, &want);
        if (av)
            sysmem_freeptr(av);
        if (any) {
            if (equal) {
                result = 1;
                break;
            }
            continue;
        }
        if (!has || !equal) {
            result = 0;
            break;
        }
        result = 1;
    }
    return result;
}

} // extern "C"

void jdrag_initclass()
{
    // A second call keeps the class already registered.
    if (g_drag.cls)
        return;
    mclass *c = class_new("jdrag", TYX_METHOD(jdrag_construct), TYX_METHOD(jdrag_destruct),
                          static_cast<t_atom_long>(sizeof(t_jdrag)), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(jdrag_setglobalcoords), "setglobalcoords", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jdrag_matchdragrole_method), "matchdragrole", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jdrag_getobject_method), "getobject", A_CANT, 0);
    // The class is recorded only once registered. If that fails it is freed, and jdrag_new goes on
    // answering null.
    if (class_register(sym("nobox"), c) == 0)
        g_drag.cls = c;
    else
        class_free(c);
}

void tyx::view::jdrag_putback()
{
    // A drag whose drag never ended goes with the system.
    std::vector<t_jdrag *> left(g_drag.live.begin(), g_drag.live.end());
    // Goes through a copy, because each object_free runs jdrag_destruct, which erases from the
    // live table and would upset a loop over it.
    for (t_jdrag *x : left)
        object_free(x);
    // Must come after the frees, which still need the tables.
    tyx::putback(g_drag);
}
