// The object list (class "objectlist"): a counted array of objects it does
// not own, with the list forms of the attribute queries (the first object's
// answer, every object's, any object's), the attribute names the inspector
// shows for a list, and the category tab remembered for a class.
#include <cstring>
#include <vector>

#include "dataview/inspector/inspector_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "shell/defaults/defaults_internal.h"
#include "shell/options_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

// Borrowed object pointers are gathered into one array, and questions and actions are then run
// over it. Every list comes from objectlist_new, which copies the pointers into its own array and
// needs objectlist_initclass to have run first. Single answers go through first_of, while group
// answers and actions mostly go through each and any, which cope with null lists and null entries.
// Freeing a list releases the array and leaves the objects alone. Tabs remembered by class name
// sit in a table in the shared inspector state, which inspector_putback frees.
symbol *S(const char *s) { return gensym(s); }

bool is_box(object *o) { return o && (object_class(o)->c_flags & CLASS_FLAG_BOX); }

// Looks at slot 0 only and does not search past a null there: for a list holding null and then B
// the answer is null, although each would still visit B.
object *first_of(t_objectlist *list)
{
    return list && list->count > 0 && list->objects ? list->objects[0] : nullptr;
}

void objectlist_free(t_objectlist *x)
{
    // A list whose array could not be allocated gets here with count 0 and a null pointer, so
    // there is nothing to release.
    if (x->count && x->objects)
        sysmem_freeptr(x->objects);
    x->objects = nullptr;
    x->count = 0;
}

// Every object of the list in turn.
template <class F> void each(t_objectlist *list, F f)
{
    if (!list || !list->objects)
        return;
    // Callbacks must not remove entries from the list they walk: a removal moves later entries
    // down one slot while i still moves up, so one would be passed over.
    for (t_atom_long i = 0; i < list->count; ++i)
        if (list->objects[i])
            f(list->objects[i]);
}

template <class F> bool any(t_objectlist *list, F f)
{
    // Once found is true the callback is no longer run, though the walk goes on to the end. An
    // empty or null list gives false, so callers that negate the result for an "all" answer must
    // deal with emptiness themselves.
    bool found = false;
    each(list, [&](object *o) { found = found || f(o); });
    return found;
}

} // namespace

extern "C" {

void objectlist_initclass(void)
{
    auto &st = tyx::inspector::state();
    // A second call keeps the existing class, because live lists were allocated from it.
    if (st.objectlist)
        return;
    st.objectlist = class_new("objectlist", nullptr, TYX_METHOD(objectlist_free),
                              static_cast<t_atom_long>(sizeof(t_objectlist)), nullptr, 0);
}

t_objectlist *objectlist_new(t_atom_long n, object **array)
{
    mclass *c = tyx::inspector::state().objectlist;
    auto *x = static_cast<t_objectlist *>(c ? object_alloc(c) : nullptr);
    if (!x)
        return nullptr;
    // The list is made valid and empty before the array is requested, so object_free on the
    // failure path below finds nothing to release.
    x->count = 0;
    x->objects = nullptr;
    // With n at 0 or below the result is a usable empty list, so null from here means only a
    // missing class or failed memory.
    if (n > 0) {
        x->objects = static_cast<object **>(
            sysmem_newptrclear(n * static_cast<t_atom_long>(sizeof(object *))));
        if (!x->objects) {
            object_free(x);
            return nullptr;
        }
        x->count = n;
        // Without a source array the list keeps n cleared slots, which is why walks over a list
        // have to tolerate null entries.
        if (array)
            std::memcpy(x->objects, array, static_cast<size_t>(n) * sizeof(object *));
    }
    return x;
}

// One atom that is not a non-null object fails the whole set. With n at 0 there is nothing to fail
// and the answer is 1.
t_atom_long objectlist_atoms_areobjects(t_atom_long n, atom *argv)
{
    for (t_atom_long i = 0; i < n; ++i)
        if (!argv || argv[i].a_type != A_OBJ || !atom_getobj(argv + i))
            return 0;
    return 1;
}

// Atoms that hold no object are dropped rather than refused, so the count can be below n: object,
// number, object gives a list of 2. Call objectlist_atoms_areobjects first where that matters.
t_objectlist *objectlist_new_fromatoms(t_atom_long n, atom *argv)
{
    std::vector<object *> objects;
    for (t_atom_long i = 0; argv && i < n; ++i)
        if (argv[i].a_type == A_OBJ && atom_getobj(argv + i))
            objects.push_back(static_cast<object *>(atom_getobj(argv + i)));
    return objectlist_new(static_cast<t_atom_long>(objects.size()), objects.data());
}

// Makes a new list that the caller must free, leaving the given one as it was. Boxes with nothing
// inside drop out, so positions in the two lists need not correspond.
t_objectlist *objectlist_fromboxobjectlist(t_objectlist *list)
{
    std::vector<object *> inner;
    each(list, [&](object *o) {
        object *in = is_box(o) ? jbox_get_object(reinterpret_cast<t_jbox *>(o)) : o;
        if (in)
            inner.push_back(in);
    });
    return objectlist_new(static_cast<t_atom_long>(inner.size()), inner.data());
}

object *objectlist_getfirst(t_objectlist *list) { return first_of(list); }
t_atom_long objectlist_count(t_objectlist *list) { return list ? list->count : 0; }

// Order counts here: A, B against B, A gives 0. Use objectlist_matchlist when it should not. Two
// empty lists are the same.
t_atom_long objectlist_same(t_objectlist *a, t_objectlist *b)
{
    if (!a || !b || a->count != b->count)
        return 0;
    return objectlist_sameobjects(a, b->count, b->objects);
}

t_atom_long objectlist_sameobjects(t_objectlist *list, t_atom_long n, object **array)
{
    if (!list || list->count != n)
        return 0;
    for (t_atom_long i = 0; i < n; ++i)
        if (!array || list->objects[i] != array[i])
            return 0;
    return 1;
}

// Null stands for three cases: an empty list, a null first entry, or objects of differing classes.
// Names are compared as pointers, which works because gensym gives one symbol per string.
symbol *objectlist_classname(t_objectlist *list)
{
    object *first = first_of(list);
    if (!first)
        return nullptr;
    symbol *name = object_classname(first);
    return any(list, [&](object *o) { return object_classname(o) != name; }) ? nullptr : name;
}

t_atom_long objectlist_sameclass(t_objectlist *list) { return objectlist_classname(list) ? 1 : 0; }

t_atom_long objectlist_contains(t_objectlist *list, object *o)
{
    return o && any(list, [&](object *p) { return p == o; }) ? 1 : 0;
}

// Compares without regard to order, and relies on the array holding no repeats: n distinct objects
// all found in a list of n slots must account for every slot.
t_atom_long objectlist_matchlist(t_objectlist *list, t_atom_long n, object **array)
{
    if (!list || list->count != n)
        return 0;
    for (t_atom_long i = 0; i < n; ++i)
        if (!array || !objectlist_contains(list, array[i]))
            return 0;
    return 1;
}

// The ordered test of objectlist_sameobjects, done straight on the atoms so that no temporary list
// is needed.
t_atom_long objectlist_atom_sameobjects(t_objectlist *list, t_atom_long n, atom *argv)
{
    if (!list || list->count != n)
        return 0;
    for (t_atom_long i = 0; i < n; ++i)
        if (!argv || atom_getobj(argv + i) != list->objects[i])
            return 0;
    return 1;
}

void objectlist_show(t_objectlist *list)
{
    if (list && list->count > 0 && list->objects)
        options_showobjects(list->count, list->objects);
}

void objectlist_remove(t_objectlist *list, object *o)
{
    if (!list || !list->objects)
        return;
    t_atom_long at = -1;
    // The search runs on after a match, so an object present twice loses its last entry: removing
    // A from A, B, A leaves A, B.
    for (t_atom_long i = 0; i < list->count; ++i)
        if (list->objects[i] == o)
            at = i;
    if (at < 0)
        return;
    if (list->count == 1) {
        // The array stays, freed with the list.
        list->objects[0] = nullptr;
        list->count = 0;
        // Has to be freed at this point, since objectlist_free skips the array once count is 0.
        sysmem_freeptr(list->objects);
        list->objects = nullptr;
        return;
    }
    auto *shorter = static_cast<object **>(
        sysmem_newptr((list->count - 1) * static_cast<t_atom_long>(sizeof(object *))));
    // With 4 entries and at = 1, 4 - 1 - 1 = 2 pointers move down one slot. The array keeps its
    // old size and count hides the spare slot, so removal works even when memory is short.
    if (!shorter) {
        // No room for a new array: close the gap in place.
        std::memmove(list->objects + at, list->objects + at + 1,
                     static_cast<size_t>(list->count - at - 1) * sizeof(object *));
        list->count--;
        return;
    }
    // j falls one behind i after the removed slot, which closes the gap and keeps the order.
    for (t_atom_long i = 0, j = 0; i < list->count; ++i)
        if (i != at)
            shorter[j++] = list->objects[i];
    sysmem_freeptr(list->objects);
    list->objects = shorter;
    list->count--;
}

void objectlist_attach(t_objectlist *list, object *observer)
{
    each(list, [&](object *o) { object_attach_byptr_register(observer, o, S("box")); });
}

// Only objects still in the list are detached, so one taken out with objectlist_remove after
// attaching must be detached separately.
void objectlist_detach(t_objectlist *list, object *observer)
{
    each(list, [&](object *o) { object_detach_byptr(observer, o); });
}

void objectlist_notify(t_objectlist *list, symbol *msg, void *data)
{
    each(list, [&](object *o) { object_notify(o, msg, data); });
}

// The outputs are cleared first, so an empty list or failed allocation leaves 0 and null.
// Otherwise the new array passes to the caller. Null entries keep their place, so atom i matches
// slot i.
void objectlist_toatoms(t_objectlist *list, t_atom_long *argc, atom **argv)
{
    if (!argc || !argv)
        return;
    *argc = 0;
    *argv = nullptr;
    if (!list || list->count <= 0)
        return;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (atom_alloc_array(list->count, &n, &av, nullptr) != 0 || !av)
        return;
    for (t_atom_long i = 0; i < list->count && i < n; ++i)
        atom_setobj(av + i, list->objects[i]);
    *argc = n < list->count ? n : list->count;
    *argv = av;
}

// A box goes by the class of the object inside it, unless b_inspectbox is set or it holds nothing;
// then the box's own class is used.
symbol *jinspector_objectname(object *o)
{
    if (!o)
        return S("");
    if (is_box(o)) {
        auto *b = reinterpret_cast<t_jbox *>(o);
        object *inner = jbox_get_object(b);
        if (inner && !b->b_inspectbox)
            return object_classname(inner);
    }
    return object_classname(o);
}

// Compares shown names rather than classes, so two boxes of one class holding different kinds of
// object still come out as "multiple objects", while objectlist_classname would give their common
// class.
symbol *objectlist_objectname(t_objectlist *list)
{
    object *first = first_of(list);
    if (!first)
        return S("");
    symbol *name = jinspector_objectname(first);
    return any(list, [&](object *o) { return jinspector_objectname(o) != name; })
               ? S("multiple objects")
               : name;
}

// ---- first-object forms

void *objectlist_attr_get(t_objectlist *list, symbol *name)
{
    object *o = first_of(list);
    return o ? object_attr_get(o, name) : nullptr;
}

symbol *objectlist_attr_getlabel(t_objectlist *list, symbol *name)
{
    return object_attr_getlabel(first_of(list), name);
}

// An empty list gives -1 and leaves argc and argv untouched.
t_max_err objectlist_attr_getvalueof(t_objectlist *list, symbol *name, t_atom_long *argc,
                                     atom **argv)
{
    object *o = first_of(list);
    return o ? object_attr_getvalueof(o, name, argc, argv) : -1;
}

t_max_err objectlist_attr_gettext(t_objectlist *list, symbol *name, t_atom_long *len, char **text)
{
    // The 0 asks for the current value's text; objectlist_attr_gettext_frozen makes the same call
    // with 1 for the frozen one.
    return object_attr_gettext_frozen(first_of(list), name, 0, len, text);
}

t_max_err objectlist_attr_gettext_frozen(t_objectlist *list, symbol *name, t_atom_long *len,
                                         char **text)
{
    return object_attr_gettext_frozen(first_of(list), name, 1, len, text);
}

void objectlist_attr_getunits(t_objectlist *list, symbol *name, char *buf, t_atom_long len)
{
    object_attr_getunits(first_of(list), name, buf, len);
}

t_max_err objectlist_attr_getenumvals(t_objectlist *list, symbol *name, t_atom_long *argc,
                                      atom **argv)
{
    return object_attr_getenumvals(first_of(list), name, argc, argv);
}

symbol *objectlist_attr_geteditortype(t_objectlist *list, symbol *name)
{
    return object_attr_geteditortype(first_of(list), name);
}

t_atom_long objectlist_attr_numeric(t_objectlist *list, symbol *name)
{
    return object_attr_numeric(first_of(list), name);
}

t_atom_long objectlist_attr_instanceattr(t_objectlist *list, symbol *name)
{
    return object_attr_instanceattr(first_of(list), name);
}

t_atom_long objectlist_attr_disabled(t_objectlist *list, symbol *name)
{
    return object_attr_disabled(first_of(list), name);
}

t_atom_long objectlist_attr_usercanset(t_objectlist *list, symbol *name)
{
    object *o = first_of(list);
    // The attribute is looked up first, so a name the first object lacks counts as not settable.
    return o && object_attr_get(o, name) ? object_attr_usercanset(o, name) : 0;
}

t_atom_long objectlist_attr_params_purgeable(t_objectlist *list, symbol *name)
{
    return object_attr_params_purgeable(first_of(list), name);
}

double objectlist_attr_getfloat(t_objectlist *list, symbol *name)
{
    object *o = first_of(list);
    // Rounded to single precision before being widened again, so a stored 0.1 comes back as about
    // 0.100000001.
    return o ? static_cast<double>(static_cast<float>(object_attr_getfloat(o, name))) : 0;
}

symbol *objectlist_attr_getsym(t_objectlist *list, symbol *name)
{
    object *o = first_of(list);
    return o ? object_attr_getsym(o, name) : nullptr;
}

char objectlist_attr_getchar(t_objectlist *list, symbol *name)
{
    object *o = first_of(list);
    return o ? object_attr_getchar(o, name) : 0;
}

t_max_err objectlist_attr_getunitsyms(t_objectlist *list, symbol *name, t_atom_long *argc,
                                      atom **argv)
{
    object *o = first_of(list);
    if (!o || !object_attr_get(o, name))
        return -1;
    // Units are held as an attribute of the attribute, under the name "units", hence the lookup
    // one level down.
    return object_attr_attr_getvalueof(o, name, S("units"), argc, argv);
}

// ---- all-object and any-object forms

t_atom_long objectlist_attr_allsaveable(t_objectlist *list, symbol *name)
{
    // Without this test an empty list would pass as all saveable, since any finds no
    // counterexample in it.
    if (!first_of(list))
        return 0;
    return any(list, [&](object *o) { return !object_attr_saveable(o, name); }) ? 0 : 1;
}

// An empty list gives 1 here, as no object in it lacks a default.
t_atom_long objectlist_attr_hasdefault(t_objectlist *list, symbol *name)
{
    return any(list, [&](object *o) { return !object_attr_hasdefault(o, name); }) ? 0 : 1;
}

t_atom_long objectlist_attr_allfrozen(t_objectlist *list, symbol *name)
{
    if (!first_of(list))
        return 0;
    return any(list, [&](object *o) { return !object_attr_frozen(o, name); }) ? 0 : 1;
}

t_atom_long objectlist_attr_anyfrozen(t_objectlist *list, symbol *name)
{
    return any(list, [&](object *o) { return object_attr_frozen(o, name) != 0; }) ? 1 : 0;
}

t_atom_long objectlist_attr_anyfrozen_deviating(t_objectlist *list, symbol *name)
{
    return any(list,
               [&](object *o) {
                   // Both conditions must hold for the same object: one frozen and unchanged
                   // beside another changed but not frozen gives 0.
                   return object_attr_frozen(o, name) && !frozen_comparevalue(o, name);
               })
               ? 1
               : 0;
}

t_atom_long objectlist_attr_hasdefault_deviating(t_objectlist *list, symbol *name)
{
    return any(list,
               [&](object *o) {
                   return object_attr_hasdefault(o, name) && !defaults_comparevalue(o, name);
               })
               ? 1
               : 0;
}

// ---- every-object actions

void objectlist_attr_setunits(t_objectlist *list, symbol *name, symbol *units)
{
    each(list, [&](object *o) { object_attr_setunits(o, name, units); });
}

void objectlist_freeze(t_objectlist *list, symbol *name, t_atom_long on)
{
    each(list, [&](object *o) {
        if (object_attr_get(o, name))
            object_attr_freeze(o, name, on);
    });
}

void objectlist_deleteattr(t_objectlist *list, symbol *name)
{
    // Objects without the attribute are passed over, so a mixed list can be given.
    each(list, [&](object *o) {
        if (object_attr_get(o, name))
            object_deleteattr(o, name);
    });
}

void objectlist_attr_settofrozenvalue(t_objectlist *list, symbol *name)
{
    // Objects with no frozen value for this name keep their current one.
    each(list, [&](object *o) {
        if (object_attr_frozen(o, name))
            object_attr_copyfrozenvalue(o, name);
    });
}

// ---- remembered tabs

void objectlist_savetabpreference(t_objectlist *list, symbol *category)
{
    if (!category)
        return;
    auto &st = tyx::inspector::state();
    // A list of mixed classes has no single key, so nothing is stored in the class table for it.
    if (symbol *cls = objectlist_classname(list)) {
        if (!st.tabs) {
            st.tabs = hashtab_new(0);
            // The values are symbols, not objects, so the table is told to treat them as plain
            // data and not free them along with itself.
            if (st.tabs)
                hashtab_flags(st.tabs, OBJ_FLAG_DATA);
        }
        if (st.tabs)
            hashtab_store(st.tabs, cls, category);
    }
    // A lone object also carries the choice itself, separately from its class, so a later choice
    // for the class does not overwrite it.
    if (objectlist_count(list) == 1)
        object_obex_store_symbol(first_of(list), S("inspector_tab"), category);
}

// Consults only the class table; a tab stored on a single object has to be read with
// object_obex_lookup_symbol.
symbol *objectlist_tabpreference(symbol *classname)
{
    void *v = nullptr;
    hashtab *t = tyx::inspector::state().tabs;
    if (!t || !classname || hashtab_lookup(t, classname, &v) != 0)
        return nullptr;
    return static_cast<symbol *>(v);
}

// ---- the names a list shows

t_atom_long objectlist_getcommonobjattributes(t_objectlist *list, t_atom_long *n, symbol ***names)
{
    if (!n || !names)
        return -1;
    *n = 0;
    *names = nullptr;
    // Needing one shared class lets the first object's names stand for the whole list. Mixed lists
    // and patchers return 0 with no names, which is not an error.
    symbol *cls = objectlist_classname(list);
    if (!cls || cls == S("jpatcher"))
        return 0;
    object *first = first_of(list);
    t_atom_long count = 0;
    symbol **all = nullptr;
    if (object_attr_getnames(first, &count, &all) != 0 || !all)
        return 0;
    t_atom_long kept = 0;
    // Filters in place: kept never passes i, so no name is overwritten before it is read. The
    // caller receives this array and must free it.
    for (t_atom_long i = 0; i < count; ++i)
        if (object_attr_inspectable(first, all[i]))
            all[kept++] = all[i];
    if (!kept) {
        sysmem_freeptr(all);
        return 0;
    }
    *n = kept;
    *names = all;
    return 0;
}

t_atom_long objectlist_getcommonboxattributes(t_objectlist *list, t_atom_long *n, symbol ***names)
{
    if (!n || !names)
        return -1;
    *n = 0;
    *names = nullptr;
    object *first = first_of(list);
    if (!first)
        return 0;
    t_atom_long count = 0;
    symbol **all = nullptr;
    if (object_attr_getnames(first, &count, &all) != 0 || !all)
        return 0;
    // A lone object is tested itself from index 0. With several, testing starts at 1, as the first
    // object supplied the names.
    bool several = list->count > 1;
    t_atom_long kept = 0;
    for (t_atom_long k = 0; k < count; ++k) {
        symbol *name = all[k];
        bool keep = true;
        for (t_atom_long i = several ? 1 : 0; keep && i < list->count; ++i) {
            object *o = list->objects[i];
            // A null entry rejects every name, unlike in each. Unique attributes are dropped for
            // several objects, because one value could not be given to them all.
            if (!o || !object_attr_get(o, name) || !object_attr_inspectable(o, name) ||
                (several && object_attr_unique(o, name)))
                keep = false;
        }
        // With 5 names of which 1 and 3 fail, names 0, 2 and 4 end up in slots 0 to 2 and kept is
        // 3.
        if (keep)
            all[kept++] = name;
    }
    if (!kept) {
        sysmem_freeptr(all);
        return 0;
    }
    *n = kept;
    *names = all;
    return 0;
}

} // extern "C"
