// Writing a patcher into its dictionary form: the patcher's keys in their
// order, "boxes" from the front-most box to the back-most (so that a reader,
// which links each new box at the back, restores the order), "lines" newest
// first; the partial forms for a selection; and the cords of one box bagged
// and restored.
#include <set>
#include <vector>

#include "kernel/dictionaries/dictionary_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patchcord_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/record/patcher_dict.h"
#include "patcher/patcher_hooks.h"
#include "patcher/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The outermost patcher of a nested write (a box that owns a subpatcher
// writes it from inside the outer write).
t_jpatcher *s_writing = nullptr;

// A dictionary the writer makes: built and read on one thread, so its lists
// take no lock.
dictionary *new_dictionary()
{
    dictionary *d = dictionary_new();
    if (d)
        dictionary_readonly(d, 1);
    return d;
}

// {"box": ...} or {"patchline": ...}, the inner dictionary written by the
// box or cord.
dictionary *entry_of(void *thing, bool isbox)
{
    dictionary *e = new_dictionary();
    dictionary *inner = new_dictionary();
    // Either allocation may fail on its own, so whichever dictionary was made is freed and the
    // caller gets null, which the callers treat as an entry to leave out.
    if (!e || !inner) {
        if (e)
            object_free(e);
        if (inner)
            object_free(inner);
        return nullptr;
    }
    if (dictionary_appenddictionary(e, sym(isbox ? "box" : "patchline"),
                                    reinterpret_cast<object *>(inner)) != 0) {
        // The append failed, so the inner dictionary has no owner yet and both are freed here;
        // after a successful append, freeing the entry is enough.
        object_free(inner);
        object_free(e);
        return nullptr;
    }
    // The inner dictionary is filled only after it hangs in the entry. A box writes itself through
    // its "appendtodictionary" message, so each class can add its own keys, while a cord is
    // written by a direct call.
    if (isbox)
        object_method(thing, sym("appendtodictionary"), inner);
    else
        jpatchline_appendtodictionary(static_cast<t_jpatchline *>(thing), inner);
    return e;
}

// The entries as one array under the key; the dictionary owns them.
void append_entries(dictionary *d, const char *key, std::vector<atom> &entries)
{
    // On failure the dictionary has taken none of the entries, so they are freed here; the vector
    // holds only atoms and would leak the dictionaries they point to.
    if (dictionary_appendatoms(d, sym(key), static_cast<t_atom_long>(entries.size()),
                               entries.data()) != 0)
        for (atom &a : entries)
            object_free(atom_getobj(&a));
}

bool symbol_is_empty(symbol *s) { return !s || !s->s_name[0]; }

// The one string serves as both dictionary key and attribute name, which is what lets
// jpatcher_fromdictionary read it back with apply.
void append_attr(dictionary *d, t_jpatcher *x, const char *key)
{
    dictionary_appendattribute(d, sym(key), sym(key), x);
}

bool same_colour(const t_jrgba &a, const t_jrgba &b)
{
    // The comparison is of what an attribute carries: single precision.
    auto f = [](double v) { return static_cast<float>(v); };
    // A channel that went through an attribute as 0.1f and one that stayed the double 0.1 differ
    // when compared as doubles, but are equal here after both are narrowed.
    return f(a.red) == f(b.red) && f(a.green) == f(b.green) && f(a.blue) == f(b.blue) &&
           f(a.alpha) == f(b.alpha);
}

void write_boxes(t_jpatcher *x, dictionary *pd, const std::set<void *> *only)
{
    // The loop runs over a copy of the list, from its last item to its first. A list a, b, c is
    // written c, b, a; a reader that links each new box before the others gets c, then b c, then a
    // b c again.
    std::vector<void *> boxes = linklist_items(x->boxes);
    std::vector<atom> entries;
    entries.reserve(boxes.size());
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        // A null set means no filter, while an empty set lets nothing through, so a selection that
        // names no box still ends in append_entries with zero entries.
        if (only && !only->count(*it))
            continue;
        if (dictionary *e = entry_of(*it, true)) {
            atom a;
            atom_setobj(&a, e);
            entries.push_back(a);
        }
    }
    append_entries(pd, "boxes", entries);
}

void write_lines(t_jpatcher *x, dictionary *pd, const std::set<void *> *only)
{
    // Unlike the boxes, the cords are written in the order their list holds them.
    std::vector<void *> lines = linklist_items(x->lines);
    std::vector<atom> entries;
    entries.reserve(lines.size());
    for (void *l : lines) {
        if (only && !only->count(l))
            continue;
        if (dictionary *e = entry_of(l, false)) {
            atom a;
            atom_setobj(&a, e);
            entries.push_back(a);
        }
    }
    append_entries(pd, "lines", entries);
}

// What a reference names: a box id, a box or cord moniker, or the box or
// cord itself.
void *referenced(t_jpatcher *x, const atom &a)
{
    // A bare symbol is looked up as a box id only; a cord has to be named by its moniker or by
    // itself.
    if (a.a_type == A_SYM)
        return jpatcher_getboxfromid(x, a.a_w.w_sym);
    if (a.a_type != A_OBJ || !a.a_w.w_obj)
        return nullptr;
    void *o = a.a_w.w_obj;
    // A box or cord given directly counts only when it belongs to this patcher; one from another
    // patcher, even a subpatcher, gives null.
    if (t_jbox *b = jpatcher_asbox(o))
        return jbox_patcher(b) == x ? b : nullptr;
    if (jpatchline_is_patchline(o))
        return static_cast<t_jpatchline *>(o)->patcher == x ? o : nullptr;
    if (!atomisdictionary(const_cast<atom *>(&a)))
        return nullptr;
    auto *m = static_cast<dictionary *>(o);
    symbol *type = nullptr;
    dictionary_getsym(m, sym("type"), &type);
    if (type == sym("jbox")) {
        symbol *id = nullptr;
        dictionary_getsym(m, sym("id"), &id);
        return jpatcher_getboxfromid(x, id);
    }
    if (type == sym("jpatchline")) {
        symbol *box1 = nullptr, *box2 = nullptr;
        // A number missing from the moniker stays -1 and goes into the lookup as such. Both end
        // boxes must be found by id before the cord between them is looked for.
        t_atom_long outletnum = -1, inletnum = -1;
        dictionary_getsym(m, sym("box1"), &box1);
        dictionary_getsym(m, sym("box2"), &box2);
        dictionary_getlong(m, sym("outletnum"), &outletnum);
        dictionary_getlong(m, sym("inletnum"), &inletnum);
        t_jbox *src = jpatcher_getboxfromid(x, box1);
        t_jbox *dst = jpatcher_getboxfromid(x, box2);
        return src && dst ? jpatcher_getpatchline(x, src, outletnum, dst, inletnum) : nullptr;
    }
    return nullptr;
}

// Resolves each reference and keeps those of the wanted kind; unknown ones and the other kind are
// dropped silently. The set serves only as a membership test, so a reference given twice is
// written once, and the output follows the patcher's own list order rather than the order of the
// references.
std::set<void *> referenced_set(t_jpatcher *x, t_atom_long count, atom *refs, bool boxes)
{
    std::set<void *> out;
    for (t_atom_long i = 0; i < count && refs; ++i) {
        void *o = referenced(x, refs[i]);
        if (o && (boxes ? jpatcher_asbox(o) != nullptr : jpatchline_is_patchline(o) != 0))
            out.insert(o);
    }
    return out;
}

} // namespace

// Reads the window state from the view, hangs a new "patcher" dictionary in d, then fills it with
// attributes, boxes and cords. A box holding a subpatcher may call back into this function while
// write_boxes runs, and s_writing tells the two levels apart.
t_max_err jpatcher_appendtodictionary(t_jpatcher *x, dictionary *d)
{
    if (!d || !x)
        return -1;
    // Only the call that found s_writing null sets it, and only that call may clear it; each
    // return below this point has to do so, or the next whole write would take itself for a nested
    // one.
    bool outermost = !s_writing;
    if (outermost)
        s_writing = x;

    // A view left in saveview wins over the first view, and it counts for one write only, since
    // the field is cleared at once.
    object *view = x->saveview ? x->saveview : jpatcher_getfirstview(x);
    x->saveview = nullptr;
    bool visible = false;
    if (view) {
        static symbol *const s_visible = sym("visible");
        static symbol *const s_rect = sym("rect");
        visible = object_attr_get(view, s_visible) && object_attr_getlong(view, s_visible);
        double r[4];
        // This must come before "defrect" is written below, so that the dictionary carries the
        // window's present place and size. The old value stays when the view does not give all
        // four numbers.
        if (object_attr_get(view, s_rect) && object_attr_getdouble_array(view, s_rect, 4, r) == 4)
            x->defrect = {r[0], r[1], r[2], r[3]};
    }

    dictionary *pd = new_dictionary();
    if (!pd ||
        dictionary_appenddictionary(d, sym("patcher"), reinterpret_cast<object *>(pd)) != 0) {
        if (pd)
            object_free(pd);
        if (outermost)
            s_writing = nullptr;
        return -1;
    }
    append_attr(pd, x, "fileversion");
    append_attr(pd, x, "rect");
    t_jrgba bgdefault = {1, 1, 1, 1};
    tyx::patcher::default_color(x, sym("bgcolor"), &bgdefault);
    // A background equal to the default is left out, so the patcher takes up whatever default
    // holds when it is read, as jpatcher_initdefaults sets it before the keys are applied. With
    // imprint set the colour is written in any case.
    if (x->imprint || !same_colour(x->bgcolor, bgdefault))
        append_attr(pd, x, "bgcolor");
    for (const char *key :
         {"bglocked", "defrect", "openrect", "openinpresentation", "default_fontsize",
          "default_fontface", "default_fontname", "gridonopen", "gridsize", "gridsnaponopen",
          "toolbarvisible", "boxanimatetime", "imprint", "enablehscroll", "enablevscroll"})
        append_attr(pd, x, key);
    if (!symbol_is_empty(x->globalpatchername))
        append_attr(pd, x, "globalpatchername");
    if (!symbol_is_empty(x->defaultfocusbox))
        append_attr(pd, x, "defaultfocusbox");
    if (!symbol_is_empty(x->title))
        append_attr(pd, x, "title");
    // An open subpatcher window reopens on load, unless it belongs to an
    // embedded patcher box, which shows its patcher itself.
    if (visible && x->box && !outermost && object_classname(x->box) != sym("bpatcher"))
        dictionary_appendlong(pd, sym("visible"), 1);
    // When the patcher is saved as a default, only its settings are written; the "boxes" and
    // "lines" keys are then absent altogether.
    if (!x->savingdefault) {
        write_boxes(x, pd, nullptr);
        write_lines(x, pd, nullptr);
    }
    void *definer = nullptr;
    object_obex_lookup(x, sym("##attributedefiner##"), &definer);
    // The counterpart of "defineattributes" in jpatcher_new: the definer, if the patcher has one,
    // adds its attributes to the finished dictionary.
    if (definer)
        object_method(definer, sym("saveattributes"), x, pd);
    if (outermost)
        s_writing = nullptr;
    return 0;
}

t_max_err jpatcher_appendboxestodictionary(t_jpatcher *x, dictionary *d, t_atom_long count,
                                           atom *refs)
{
    if (!x || !d)
        return -1;
    // The entries go straight into d, with no "patcher" level around them. This function does not
    // set s_writing, so a subpatcher written from one of these boxes counts as outermost unless a
    // whole write is already under way, and then gets no "visible" key.
    std::set<void *> only = referenced_set(x, count, refs, true);
    write_boxes(x, d, &only);
    return 0;
}

t_max_err jpatcher_appendlinestodictionary(t_jpatcher *x, dictionary *d, t_atom_long count,
                                           atom *refs)
{
    if (!x || !d)
        return -1;
    std::set<void *> only = referenced_set(x, count, refs, false);
    write_lines(x, d, &only);
    return 0;
}

t_max_err jpatcher_linestodictionaries(t_jpatcher *x, t_atom_long count, atom *refs, atom **out)
{
    if (!x || !out)
        return -1;
    *out = nullptr;
    if (count <= 0)
        return 0;
    // Slot i answers reference i, so the array is cleared and a reference that names no cord
    // leaves its slot empty. With references box, cord, cord, slot 0 stays empty and slots 1 and 2
    // hold entries.
    auto *av =
        static_cast<atom *>(sysmem_newptrclear(static_cast<t_ptr_size>(count) * sizeof(atom)));
    if (!av)
        return -1;
    for (t_atom_long i = 0; i < count && refs; ++i) {
        void *o = referenced(x, refs[i]);
        if (o && jpatchline_is_patchline(o))
            if (dictionary *e = entry_of(o, false))
                atom_setobj(av + i, e);
    }
    *out = av;
    return 0;
}

t_max_err jpatcher_baglines(t_jpatcher *x, t_jbox *b, t_atom_long *count, atom **entries)
{
    // The count is zeroed before the arguments are checked, so a caller that reads it after a
    // failure sees no entries.
    if (count)
        *count = 0;
    if (!x || !count || !entries)
        return -1;
    *entries = nullptr;
    std::vector<atom> bag;
    for (void *l : linklist_items(x->lines)) {
        auto *line = static_cast<t_jpatchline *>(l);
        // One test covers both ends, so a cord running from the box back to itself is bagged once.
        if (line->box1 != b && line->box2 != b)
            continue;
        if (dictionary *e = entry_of(line, false)) {
            atom a;
            atom_setobj(&a, e);
            bag.push_back(a);
        }
    }
    // A box without cords is a success with count 0 and a null array, so there is nothing to free.
    if (bag.empty())
        return 0;
    auto *av =
        static_cast<atom *>(sysmem_newptr(static_cast<t_ptr_size>(bag.size() * sizeof(atom))));
    if (!av) {
        for (atom &a : bag)
            object_free(atom_getobj(&a));
        return -1;
    }
    std::copy(bag.begin(), bag.end(), av);
    *count = static_cast<t_atom_long>(bag.size());
    *entries = av;
    return 0;
}

t_max_err jpatcher_restorelines(t_jpatcher *x, t_atom_long count, atom *entries)
{
    // An empty bag, as jpatcher_baglines returns it for a box without cords, is answered with -1,
    // as is a missing argument.
    if (!x || count <= 0 || !entries)
        return -1;
    for (t_atom_long i = 0; i < count; ++i) {
        // Each entry goes in as a single argument, the {"patchline": ...} form that entry_of
        // makes. The result is not looked at, so one cord that cannot be made does not stop the
        // rest, and the return is still 0.
        atom made;
        jpatcher_newpatchline(x, sym("newpatchline"), 1, entries + i, &made);
    }
    return 0;
}

t_atom_long jpatcher_get_currentfileversion(void) { return 1; }

char jpatcher_get_fileversion(void *patcher)
{
    // Anything that is not a patcher reads as version 0, the value jpatcher_fromdictionary also
    // uses for a dictionary without the key.
    if (!jpatcher_is_patcher(patcher))
        return 0;
    return static_cast<char>(object_attr_getlong(patcher, sym("fileversion")));
}

void patcherdict_putback() { tyx::putback(s_writing); }
