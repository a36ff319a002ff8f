// The patcher's "replace": boxes made from one box dictionary in the place
// of others, each new box taking the old one's id, position, place in the
// drawing order and the cords whose ports it still has.
#include <vector>

#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/record/patcher_dict.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Replaces the named boxes one at a time by writing what the old box leaves behind into one shared
// box dictionary, removing the old box and pasting the dictionary. Cords are gathered before the
// removal and travel in the "lines" entry. Since the same dictionary serves each turn, the id,
// size, position and order entries are rewritten every time, and the put helpers delete a key
// before appending it.
symbol *sym(const char *s) { return gensym(s); }

// The width and height of a rectangle entry, 0 when missing.
void size_of(dictionary *d, const char *key, double *w, double *h)
{
    *w = *h = 0;
    // A rectangle is x, y, width, height, so 10 20 80 22 gives 80 and 22. An entry with fewer than
    // four atoms counts as missing.
    t_atom_long n = 0;
    atom *av = nullptr;
    if (dictionary_getatoms(d, sym(key), &n, &av) == 0 && n >= 4) {
        *w = atom_getfloat(av + 2);
        *h = atom_getfloat(av + 3);
    }
}

void put_rect(dictionary *d, const char *key, double x, double y, double w, double h)
{
    atom r[4];
    atom_setfloat(r, x);
    atom_setfloat(r + 1, y);
    atom_setfloat(r + 2, w);
    atom_setfloat(r + 3, h);
    dictionary_deleteentry(d, sym(key));
    dictionary_appendatoms(d, sym(key), 4, r);
}

void put_point(dictionary *d, const char *key, double x, double y)
{
    atom r[2];
    atom_setfloat(r, x);
    atom_setfloat(r + 1, y);
    dictionary_deleteentry(d, sym(key));
    dictionary_appendatoms(d, sym(key), 2, r);
}

void put_sym(dictionary *d, const char *key, symbol *s)
{
    dictionary_deleteentry(d, sym(key));
    dictionary_appendsym(d, sym(key), s);
}

void put_long(dictionary *d, const char *key, t_atom_long v)
{
    dictionary_deleteentry(d, sym(key));
    dictionary_appendlong(d, sym(key), v);
}

// The box dictionary of the first entry of "boxes", or null with the error.
dictionary *replacement_of(dictionary *d, t_max_err *err)
{
    object *boxes = nullptr;
    *err = dictionary_getatomarray(d, sym("boxes"), &boxes);
    if (*err != 0 || !boxes)
        return nullptr;
    t_atom_long n = 0;
    atom *av = nullptr;
    atomarray_getatoms(reinterpret_cast<atomarray *>(boxes), &n, &av);
    // Only the first entry is used as the pattern, and it must be a dictionary.
    if (n < 1 || !av || !atomisdictionary(av)) {
        *err = -1;
        return nullptr;
    }
    object *inner = nullptr;
    *err = dictionary_getdictionary(reinterpret_cast<dictionary *>(atom_getobj(av)), sym("box"),
                                    &inner);
    return *err == 0 ? reinterpret_cast<dictionary *>(inner) : nullptr;
}

} // namespace

t_max_err jpatcher_replace(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    if (!x || argc < 2 || !argv)
        return -1;
    auto *d = static_cast<dictionary *>(object_dictionaryarg(1, argv));
    if (!d)
        return -1;
    t_max_err err = 0;
    dictionary *b = replacement_of(d, &err);
    // A null result can come with err still 0; it becomes -1 so that the failure is not taken for
    // success. Below, b is edited but d is pasted, which relies on b being part of d.
    if (!b)
        return err != 0 ? err : -1;
    t_atom_long keep = 0;
    t_atom_long first = 1;
    // The number is optional: with "1 obj-3" after the dictionary, keep is 1 and the boxes start
    // at argument 2; with "obj-3" alone, keep is 0 and they start at 1.
    if (argv[1].a_type == A_LONG) {
        keep = atom_getlong(argv + 1);
        first = 2;
    }
    double pw = 0, ph = 0, qw = 0, qh = 0;
    // The sizes are read before the loop because the loop rewrites or deletes these same entries.
    size_of(b, "patching_rect", &pw, &ph);
    size_of(b, "presentation_rect", &qw, &qh);
    // All references are resolved before anything changes: a new box takes over the old id, so a
    // later lookup by id could find the replacement.
    std::vector<t_jbox *> olds;
    for (t_atom_long i = first; i < argc; ++i) {
        t_jbox *o = jpatcher_asbox(jpatcher_boxfromatom(x, argv + i));
        if (o && jbox_patcher(o) == x)
            olds.push_back(o);
    }
    for (t_jbox *o : olds) {
        // A box named twice is already gone on its second turn; this check comes before its
        // pointer is used.
        if (!jpatcher_holdsbox(x, o))
            continue;
        t_atom_long nlines = 0;
        atom *lines = nullptr;
        jpatcher_baglines(x, o, &nlines, &lines);
        // What is needed of the old box is copied now, since o must not be read after
        // jpatcher_remove.
        t_rect pr = o->b_patching_rect, qr = o->b_presentation_rect;
        bool shown = o->b_presentation != 0;
        void *next = nullptr;
        symbol *front = nullptr;
        // For a list A, o, C the new box goes before C. If o is last there is no next box, and the
        // new one goes to the front.
        if (linklist_next(x->boxes, o, &next) == 0 && next)
            front = static_cast<t_jbox *>(next)->b_id;
        put_sym(b, "id", o->b_id);
        if (keep) {
            if (o->b_varname && o->b_varname->s_name[0])
                put_sym(b, "varname", o->b_varname);
            for (const char *k : {"annotation", "hint"}) {
                const char *t = k[0] == 'a' ? o->b_annotation : o->b_hint;
                if (t && t[0]) {
                    dictionary_deleteentry(b, sym(k));
                    dictionary_appendstring(b, sym(k), t);
                }
            }
            put_long(b, "background", o->b_background);
            put_long(b, "hidden", o->b_hidden);
            put_long(b, "ignoreclick", o->b_ignoreclick);
        }
        // An old box at 100, 50 and a pattern of 80 by 22 give the rectangle 100 50 80 22. Without
        // a usable size only the position is written.
        if (pw != 0 && ph != 0) {
            put_rect(b, "patching_rect", pr.x, pr.y, pw, ph);
        } else {
            dictionary_deleteentry(b, sym("patching_rect"));
            put_point(b, "patching_position", pr.x, pr.y);
        }
        if (shown) {
            // The presentation size falls back to the patching size only when both its numbers are
            // 0. A width of 60 with height 0 is kept, and then only a position is written.
            double w = qw != 0 || qh != 0 ? qw : pw, h = qw != 0 || qh != 0 ? qh : ph;
            if (w != 0 && h != 0) {
                put_rect(b, "presentation_rect", qr.x, qr.y, w, h);
            } else {
                dictionary_deleteentry(b, sym("presentation_rect"));
                put_point(b, "presentation_position", qr.x, qr.y);
            }
            put_long(b, "presentation", 1);
        } else {
            dictionary_deleteentry(b, sym("presentation"));
            dictionary_deleteentry(b, sym("presentation_rect"));
        }
        // Both keys go, because the turn before may have set the other one.
        dictionary_deleteentry(b, sym("orderbefore"));
        dictionary_deleteentry(b, sym("orderfront"));
        if (front)
            put_sym(b, "orderbefore", front);
        else
            put_long(b, "orderfront", 1);
        atom ref;
        atom_setobj(&ref, o);
        // The old box leaves before the paste, so its id is no longer in use when the new box asks
        // for it.
        jpatcher_remove(x, sym("remove"), 1, &ref);
        dictionary_deleteentry(d, sym("lines"));
        if (lines && nlines > 0) {
            // Once appended, the cord objects belong to the dictionary; if appending fails they
            // are freed here one by one. The array itself is freed separately in both cases.
            if (dictionary_appendatoms(d, sym("lines"), nlines, lines) != 0)
                for (t_atom_long i = 0; i < nlines; ++i)
                    object_free(atom_getobj(lines + i));
        }
        if (lines)
            sysmem_freeptr(lines);
        jpatcher_pastefromdictionary(x, d);
        // Keeps this box's cords from staying in the caller's dictionary after the last turn.
        dictionary_deleteentry(d, sym("lines"));
    }
    // The result is also 0 when no reference named a box of this patcher and nothing was replaced.
    return 0;
}

void jpatcher_addreplacemessages(mclass *c)
{
    undocumented_messages u(c);
    class_addmethod(c, TYX_METHOD(jpatcher_replace), "replace", A_GIMME, 0);
}
