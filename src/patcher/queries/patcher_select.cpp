// Lists of boxes: filtering an array of boxes by what they can connect to,
// where they lie or what an attribute holds, all the boxes and names, the
// drawing order, finding boxes by class and text, and the boxes of a patcher
// dictionary that hold given keys.
#include <cstring>
#include <vector>

#include "kernel/objects/obex_internal.h"
#include "patcher/values/attrvalues.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/contents/patcher_boxmessages.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/hashtab.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using tyx::patcher::OwnedAtoms;

namespace {

// The filters check the arguments particular to them and hand a test to keep, which compacts the
// caller's array in place. Functions that return new arrays empty the outputs first and fill them
// only once there is a result, so count and pointer agree after an early return. Exclusion and
// sorting mark boxes on the patcher and pop that mark before returning. The finders walk the boxes
// in list order and stop at the first match. The dictionary query needs no live patcher: it reads
// the saved entries alone and builds new dictionaries from them.
symbol *sym(const char *s) { return gensym(s); }

// Keeps the boxes that pass, in order; -1 for a null pointer argument.
template <typename Pass> t_max_err keep(t_jpatcher *x, t_atom_long *count, atom *atoms, Pass pass)
{
    // On -1 neither the array nor the count has been touched.
    if (!x || !count || !atoms)
        return -1;
    // kept never runs ahead of i, so writing in place cannot overwrite an atom still to be read.
    // With boxes A, B, C and B failing, the array ends as A, C, C and the count as 2; atoms past
    // the new count are leftovers.
    t_atom_long kept = 0;
    for (t_atom_long i = 0; i < *count; ++i) {
        // An atom that does not hold a box is dropped without being tested.
        t_jbox *b = jpatcher_asbox(atom_getobj(atoms + i));
        if (b && pass(b))
            atoms[kept++] = atoms[i];
    }
    *count = kept;
    return 0;
}

// Types must agree before values are compared, so the integer 1 and the float 1.0 differ. Symbols
// and objects compare by pointer: two separate objects with equal contents are not the same.
bool same_atom(const atom &a, const atom &b)
{
    if (a.a_type != b.a_type)
        return false;
    switch (a.a_type) {
    case A_LONG:
        return a.a_w.w_long == b.a_w.w_long;
    case A_FLOAT:
        return a.a_w.w_float == b.a_w.w_float;
    case A_SYM:
        return a.a_w.w_sym == b.a_w.w_sym;
    default:
        return a.a_w.w_obj == b.a_w.w_obj;
    }
}

// The outcome of one box's test; false for the tests that report an error.
bool query_passes(t_jpatcher *x, t_jbox *b, symbol *attr, t_atom_long op, t_atom_long invert,
                  t_atom_long valuecount, const atom *values)
{
    OwnedAtoms v;
    // A box whose value can't be read, or has another number of atoms, is dropped here, before
    // invert is looked at. Inverting a query therefore does not bring such boxes in.
    if (object_attr_getvalueof(b, attr, &v.n, &v.av) != 0 || v.n != valuecount)
        return false;
    bool passes = false;
    // With valuecount 0 the loop does not run, and a box whose value is empty passes.
    if (op == 0) {
        passes = true;
        for (t_atom_long i = 0; i < valuecount; ++i)
            if (!same_atom(v.av[i], values[i]))
                passes = false;
    } else if (op == 1 || op == -1) {
        // The count already equals valuecount here, so this refuses ordering whole arrays.
        // Returning directly skips the inversion, as the other error exits below do.
        if (v.n != 1) {
            object_error(&x->ob, "%s", "jpatcher_queryattr: can't test array attr in this way");
            return false;
        }
        if (!tyx::patcher::is_number(v.av[0]) || !tyx::patcher::is_number(values[0])) {
            object_error(&x->ob, "%s", "jpatcher_queryattr: not meaningful on this data type");
            return false;
        }
        // Two integers are compared as integers, so large ones lose no precision. If either side
        // is a float both are read as floats: 3 against 3.5 is less.
        bool less = v.av[0].a_type == A_LONG && values[0].a_type == A_LONG
                        ? atom_getlong(v.av) < atom_getlong(values)
                        : atom_getfloat(v.av) < atom_getfloat(values);
        // Op 1 means "not below", so equality passes: 5 against 5 fails op -1 and passes op 1.
        passes = op == -1 ? less : !less;
    } else {
        object_error(&x->ob, "%s", "jpatcher_queryattr: unknown attr_op");
        return false;
    }
    return invert ? !passes : passes;
}

// The value of a key in the box dictionary, else in its instance attributes;
// false when neither has it.
bool copy_entry(dictionary *box, dictionary *instance, symbol *key, dictionary *to)
{
    // The box's own entry comes first and ends the search, so it wins over an instance attribute
    // with the same key.
    for (dictionary *from : {box, instance}) {
        if (!from || !dictionary_hasentry(from, key))
            continue;
        // A null target turns the call into a test for the key's presence.
        if (to) {
            // Copied as an entry: a nested dictionary or array is cloned.
            symbol *keys[2] = {key, nullptr};
            dictionary_copyentries(from, to, keys);
        }
        return true;
    }
    return false;
}

} // namespace

t_max_err jpatcher_outletcanconnect(t_jpatcher *x, t_jbox *box, t_atom_long outlet,
                                    t_atom_long *count, atom *atoms)
{
    // keep sees only the patcher, the count and the array, so the other end of the connection has
    // to be checked before the test uses it.
    if (!box)
        return -1;
    return keep(x, count, atoms,
                [&](t_jbox *b) { return jbox_outletcanconnect(b, box, outlet) != 0; });
}

t_max_err jpatcher_inletcanconnect(t_jpatcher *x, t_jbox *box, t_atom_long inlet,
                                   t_atom_long *count, atom *atoms)
{
    if (!box)
        return -1;
    return keep(x, count, atoms,
                [&](t_jbox *b) { return jbox_inletcanconnect(b, box, inlet) != 0; });
}

t_max_err jpatcher_rectintersectsboxrect(t_jpatcher *x, const t_rect *r, symbol *which,
                                         t_atom_long *count, atom *atoms)
{
    if (!r || !which)
        return -1;
    return keep(x, count, atoms, [&](t_jbox *b) { return jbox_intersectsrect(b, which, r) != 0; });
}

t_max_err jpatcher_ptintersectsboxrect(t_jpatcher *x, const t_pt *p, symbol *which,
                                       t_atom_long *count, atom *atoms)
{
    if (!p || !which)
        return -1;
    return keep(x, count, atoms, [&](t_jbox *b) { return jbox_intersectspt(b, which, p) != 0; });
}

t_max_err jpatcher_queryattr(t_jpatcher *x, symbol *attr, t_atom_long op, t_atom_long invert,
                             t_atom_long valuecount, atom *values, t_atom_long *count, atom *atoms)
{
    // No values at all is a valid request: with op 0 it keeps the boxes whose attribute is empty.
    if (!attr || valuecount < 0 || (valuecount > 0 && !values))
        return -1;
    // The ordering tests read values[0], so they need at least one value.
    if ((op == 1 || op == -1) && valuecount < 1)
        return -1;
    return keep(x, count, atoms, [&](t_jbox *b) {
        return query_passes(x, b, attr, op, invert, valuecount, values);
    });
}

t_max_err jpatcher_excludeboxes(t_jpatcher *x, t_atom_long refcount, atom *refs, t_atom_long *count,
                                atom *atoms)
{
    if (!x || !count || !atoms)
        return -1;
    // Leaves before any marking when there is nothing to filter.
    if (*count <= 0)
        return 0;
    // Marks the boxes to leave out; the filter then keeps those without the mark. The marks must
    // last until keep has finished, so its result is held while they are popped.
    jpatcher_box_markrefs(x, refcount, refs);
    t_max_err err =
        keep(x, count, atoms, [&](t_jbox *b) { return jpatcher_box_checktemp(x, b) == 0; });
    jpatcher_box_poptemp(x);
    return err;
}

t_max_err jpatcher_getboxes(t_jpatcher *x, t_atom_long *count, atom **atoms)
{
    if (!count || !atoms)
        return -1;
    *count = 0;
    *atoms = nullptr;
    std::vector<void *> boxes = linklist_items(x ? x->boxes : nullptr);
    // An empty patcher is a success with count 0 and a null array, so a caller can't take a zero
    // return to mean there are atoms to read.
    if (boxes.empty())
        return 0;
    auto n = static_cast<t_atom_long>(boxes.size());
    auto *av = static_cast<atom *>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(atom))));
    if (!av)
        return TYX_ERR_OUT_OF_MEMORY;
    for (t_atom_long i = 0; i < n; ++i)
        atom_setobj(av + i, boxes[static_cast<size_t>(i)]);
    *count = n;
    *atoms = av;
    return 0;
}

t_max_err jpatcher_getboxnames(t_jpatcher *x, t_atom_long *count, symbol ***names)
{
    if (!count || !names)
        return -1;
    *count = 0;
    *names = nullptr;
    // A patcher without a name table answers success with no names.
    if (!x || !x->boxnames)
        return 0;
    return hashtab_getkeys(x->boxnames, count, names);
}

void jpatcher_sortboxes_byzorder(t_jpatcher *x, t_atom_long fromfront, t_atom_long count,
                                 atom *atoms)
{
    if (!x || !atoms || count < 2)
        return;
    // The new mark level is cleared before use, so only boxes named in the array carry the mark
    // when the list is walked.
    jpatcher_box_pushtemp(x);
    jpatcher_box_cleartemp(x);
    for (t_atom_long i = 0; i < count; ++i)
        jpatcher_box_settemp(x, jpatcher_asbox(atom_getobj(atoms + i)), 1);
    // The box list runs from back to front, so picking the marked boxes out of it gives the
    // drawing order without comparing any two.
    std::vector<void *> boxes = linklist_items(x->boxes);
    std::vector<atom> sorted;
    for (void *b : boxes)
        if (jpatcher_box_checktemp(x, static_cast<t_jbox *>(b))) {
            atom a;
            atom_setobj(&a, b);
            sorted.push_back(a);
        }
    // Popped before the size check, so both ways out leave the marks as they were found.
    jpatcher_box_poptemp(x);
    // Only what the array held and the patcher has can be sorted; anything
    // else keeps the array as it was.
    if (static_cast<t_atom_long>(sorted.size()) != count)
        return;
    // Equal sizes also mean no box was listed twice: four atoms naming three different boxes give
    // three sorted ones, and the array stays unchanged. With fromfront and a count of 3, slot 0
    // takes sorted[2], the front-most.
    for (t_atom_long i = 0; i < count; ++i)
        atoms[i] = sorted[static_cast<size_t>(fromfront ? count - 1 - i : i)];
}

t_jbox *jpatcher_nthintobox(t_jpatcher *x, t_atom_long argc, atom *argv)
{
    // The number must be an integer atom; a float is refused, not rounded.
    if (!x || argc < 2 || !argv || argv[0].a_type != A_SYM || argv[1].a_type != A_LONG)
        return nullptr;
    symbol *cls = atom_getsym(argv);
    t_atom_long n = atom_getlong(argv + 1);
    for (void *item : linklist_items(x->boxes)) {
        auto *b = static_cast<t_jbox *>(item);
        // n drops only for boxes of the class, because the class is tested first. For n = 2 the
        // first match leaves 1 and the second reaches 0 and is returned. A start of 0 or less
        // finds nothing.
        if (b->b_object && object_classname(b->b_object) == cls && --n == 0)
            return b;
    }
    return nullptr;
}

t_jbox *jpatcher_classintobox(t_jpatcher *x, t_atom_long argc, atom *argv)
{
    if (!x || argc < 1 || !argv || argv[0].a_type != A_SYM)
        return nullptr;
    symbol *cls = atom_getsym(argv);
    for (void *item : linklist_items(x->boxes)) {
        auto *b = static_cast<t_jbox *>(item);
        // The match gets the whole of argv, class name included, since the box's text begins with
        // it.
        if (b->b_object && object_classname(b->b_object) == cls &&
            jpatcher_atombuf_match(b->b_textbuf, argc, argv))
            return b;
    }
    return nullptr;
}

t_max_err jpatcher_dictionary_query(dictionary *patcherdict, void *, symbol **required,
                                    symbol **extra, t_atom_long *count, atom **atoms)
{
    if (!count || !atoms)
        return -1;
    *count = 0;
    *atoms = nullptr;
    object *inner = nullptr, *boxes = nullptr;
    // Each step relies on the one before, so the order of the conditions matters. The outputs are
    // already empty when this fails.
    if (!patcherdict || dictionary_getdictionary(patcherdict, sym("patcher"), &inner) != 0 ||
        !inner ||
        dictionary_getatomarray(reinterpret_cast<dictionary *>(inner), sym("boxes"), &boxes) != 0 ||
        !boxes)
        return -1;
    t_atom_long n = 0;
    atom *av = nullptr;
    atomarray_getatoms(reinterpret_cast<atomarray *>(boxes), &n, &av);
    std::vector<atom> found;
    for (t_atom_long i = 0; i < n; ++i) {
        if (!atomisdictionary(av + i))
            continue;
        object *box = nullptr, *instance = nullptr;
        auto *element = static_cast<dictionary *>(atom_getobj(av + i));
        if (dictionary_getdictionary(element, sym("box"), &box) != 0 || !box)
            continue;
        auto *bd = reinterpret_cast<dictionary *>(box);
        // The result is not checked: instance starts as null and copy_entry passes over a null
        // dictionary, so a box without instance attributes is judged by its own keys.
        dictionary_getdictionary(bd, sym("instance_attributes"), &instance);
        auto *id = reinterpret_cast<dictionary *>(instance);
        // A first pass without copying, so no dictionary is made for a box that lacks a required
        // key. A null or empty required list accepts each box.
        bool all = true;
        for (symbol **k = required; k && *k && all; ++k)
            all = copy_entry(bd, id, *k, nullptr);
        if (!all)
            continue;
        dictionary *match = dictionary_new();
        if (!match)
            break;
        for (symbol **k = required; k && *k; ++k)
            copy_entry(bd, id, *k, match);
        // A missing extra key is simply left out of the new dictionary; it does not disqualify the
        // box.
        for (symbol **k = extra; k && *k; ++k)
            copy_entry(bd, id, *k, match);
        atom a;
        atom_setobj(&a, match);
        found.push_back(a);
    }
    // No match is a success with count 0, unlike the -1 for a dictionary of the wrong shape.
    if (found.empty())
        return 0;
    auto total = static_cast<t_atom_long>(found.size());
    auto *out = static_cast<atom *>(sysmem_newptr(total * static_cast<t_atom_long>(sizeof(atom))));
    // Nothing else holds the new dictionaries yet, so they must be freed here or they would leak.
    if (!out) {
        for (atom &a : found)
            object_free(atom_getobj(&a));
        return TYX_ERR_OUT_OF_MEMORY;
    }
    // From here the caller holds both the array and the dictionaries in it; freeing the array
    // alone does not free them.
    for (t_atom_long i = 0; i < total; ++i)
        out[i] = found[static_cast<size_t>(i)];
    *count = total;
    *atoms = out;
    return 0;
}

void jpatcher_addselectmessages(mclass *c)
{
    undocumented_messages u(c);
    // A_CANT because the arguments are raw pointers to the caller's count and array, which a typed
    // message could not supply.
    class_addmethod(c, TYX_METHOD(jpatcher_getboxnames), "getboxnames", A_CANT, 0);
}
