// The getters and setters of the patcher's attributes that do more than read
// or write their field.
#include <cmath>
#include <cstring>
#include <string>

#include "patcher/values/attrvalues.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/record/patcher_attrs.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

using namespace tyx::patcher;

namespace {

// Unchecked cast: the accessors receive the patcher as a plain pointer, so they may only be called
// on a t_jpatcher.
t_jpatcher *P(void *x) { return static_cast<t_jpatcher *>(x); }

// Asks the attribute object itself for its name, which is how one accessor can serve several
// attributes. The "getname" symbol is looked up once and kept for later calls.
symbol *attr_name(void *attr)
{
    static symbol *const s_getname = gensym("getname");
    return static_cast<symbol *>(object_method(attr, s_getname));
}

// The colour field an attribute of that name stores.
t_jrgba *rgba_field(t_jpatcher *x, symbol *name)
{
    // Pairs an attribute name with a pointer to member, so the three colour setters that call this
    // need no branch per colour. A colour given one of those setters in the class table must also
    // have a row here, or its setter finds no field and returns -1.
    struct entry {
        const char *name;
        t_jrgba t_jpatcher::*field;
    };
    static const entry k_fields[] = {{"bgcolor", &t_jpatcher::bgcolor},
                                     {"editing_bgcolor", &t_jpatcher::editing_bgcolor},
                                     {"edit_framecolor", &t_jpatcher::edit_framecolor},
                                     {"locked_iocolor", &t_jpatcher::locked_iocolor},
                                     {"unlocked_iocolor", &t_jpatcher::unlocked_iocolor},
                                     {"default_plcolor", &t_jpatcher::default_plcolor},
                                     {"default_sigplcolor", &t_jpatcher::default_sigplcolor},
                                     {"default_matrixplcolor", &t_jpatcher::default_matrixplcolor}};
    // Names are compared by text, and a null name matches no row, so it ends in the null return
    // below.
    for (const entry &e : k_fields)
        if (name && std::strcmp(name->s_name, e.name) == 0)
            return &(x->*e.field);
    return nullptr;
}

// Up to four numbers: missing red, green and blue count 0, a missing alpha 1.
t_jrgba rgba_from(t_atom_long argc, const atom *argv)
{
    // The defaults stand wherever the loop writes nothing: a single 0.5 gives {0.5, 0, 0, 1}, and
    // argc 0 gives opaque black without argv being read. Values are not clamped here, and numbers
    // after the fourth are ignored.
    double v[4] = {0, 0, 0, 1};
    for (t_atom_long i = 0; i < argc && i < 4; ++i)
        v[i] = atom_getfloat(argv + i);
    return {v[0], v[1], v[2], v[3]};
}

} // namespace

// Accepts a write and drops it, reporting success. The class uses it as the setter of "locked" and
// "dirty", so setting those through the attribute leaves the fields unchanged.
t_max_err patcher_attr_ignore(void *, void *, t_atom_long, atom *) { return 0; }

t_max_err patcher_attr_getpresentation(void *x, void *, t_atom_long *count, atom **atoms)
{
    return answer_long(count, atoms, jpatcher_getpresentation(P(x)));
}

// Goes through jpatcher_setpresentation instead of writing the field, just as the getter asks
// jpatcher_getpresentation.
t_max_err patcher_attr_setpresentation(void *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    jpatcher_setpresentation(P(x), atom_getlong(argv));
    return 0;
}

// One getter for five attributes: the attribute's own name chooses the count, so these strings
// must match the names registered in add_attributes. A name that matches none answers 0.
t_max_err patcher_attr_getcounts(void *x, void *attr, t_atom_long *count, atom **atoms)
{
    const char *n = attr_name(attr)->s_name;
    t_atom_long v = 0;
    if (!std::strcmp(n, "count"))
        v = jpatcher_getcount(P(x));
    else if (!std::strcmp(n, "fgcount"))
        v = jpatcher_getfgcount(P(x));
    else if (!std::strcmp(n, "bgcount"))
        v = jpatcher_getbgcount(P(x));
    else if (!std::strcmp(n, "numviews"))
        v = jpatcher_getnumviews(P(x));
    else if (!std::strcmp(n, "numwindowviews"))
        v = jpatcher_getnumwindowviews(P(x));
    return answer_long(count, atoms, v);
}

// Works like the count getter but answers an object. The result stays null when the name matches
// no branch.
t_max_err patcher_attr_getrelations(void *x, void *attr, t_atom_long *count, atom **atoms)
{
    const char *n = attr_name(attr)->s_name;
    void *v = nullptr;
    if (!std::strcmp(n, "firstobject"))
        v = jpatcher_getfirstobject(P(x));
    else if (!std::strcmp(n, "lastobject"))
        v = jpatcher_getlastobject(P(x));
    else if (!std::strcmp(n, "firstline"))
        v = jpatcher_getfirstline(P(x));
    else if (!std::strcmp(n, "firstview"))
        v = jpatcher_getfirstview(P(x));
    else if (!std::strcmp(n, "parentpatcher"))
        v = jpatcher_getparentpatcher(P(x));
    else if (!std::strcmp(n, "toppatcher"))
        v = jpatcher_gettoppatcher(P(x));
    return answer_obj(count, atoms, v);
}

// Serves both file names and class names. "tyxclass" asks about this patcher, while "parentclass"
// asks about the patcher that holds it.
t_max_err patcher_attr_getnames(void *x, void *attr, t_atom_long *count, atom **atoms)
{
    const char *n = attr_name(attr)->s_name;
    symbol *v = gensym("");
    if (!std::strcmp(n, "fulltitle"))
        v = jpatcher_getfulltitle(P(x));
    else if (!std::strcmp(n, "filename"))
        v = jpatcher_getfilename(P(x));
    else if (!std::strcmp(n, "filepath"))
        v = jpatcher_getfilepath(P(x));
    else if (!std::strcmp(n, "savefilepath"))
        v = jpatcher_getsavefilepath(P(x));
    else if (!std::strcmp(n, "pathname"))
        v = jpatcher_getpathname(P(x));
    else if (!std::strcmp(n, "tyxclass"))
        v = object_classname(x);
    else if (!std::strcmp(n, "parentclass")) {
        // A patcher at the top has no parent to ask for a class name, so the null case is caught
        // before object_classname is called.
        t_jpatcher *parent = jpatcher_getparentpatcher(P(x));
        v = parent ? object_classname(parent) : gensym("");
    }
    return answer_sym(count, atoms, v);
}

t_max_err patcher_attr_settitle(void *x, void *, t_atom_long argc, atom *argv)
{
    // The atoms joined as one text, at most 511 characters.
    std::string text;
    // A null argv ends the loop at once, whatever argc says, and the title is then made from a
    // text with no characters. The atoms "drum", 2 and 0.5 become "drum 2 0.5".
    for (t_atom_long i = 0; i < argc && argv; ++i) {
        // The space goes before each atom but the first, so an atom of another type still adds its
        // space though it adds no text.
        if (i)
            text += ' ';
        if (argv[i].a_type == A_SYM)
            text += atom_getsym(argv + i)->s_name;
        else if (argv[i].a_type == A_LONG)
            text += std::to_string(atom_getlong(argv + i));
        else if (argv[i].a_type == A_FLOAT) {
            char buf[64];
            // "%g" drops trailing zeros, so 2.50 is written as 2.5, and it keeps six significant
            // digits at most.
            std::snprintf(buf, sizeof buf, "%g", static_cast<double>(atom_getfloat(argv + i)));
            text += buf;
        }
    }
    if (text.size() > 511)
        text.resize(511);
    // The title is stored before the notice goes out, so whoever reads it in answer to the notice
    // gets the new one.
    P(x)->title = gensym(text.c_str());
    jpatcher_patchernotify(P(x), gensym("title"));
    return 0;
}

// Changes only the name and sends no notice. The "filename" message is the other way in, and hands
// jpatcher_filename the folder as well.
t_max_err patcher_attr_setfilename(void *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    P(x)->filename = atom_getsym(argv);
    return 0;
}

t_max_err patcher_attr_getrect(void *x, void *, t_atom_long *count, atom **atoms)
{
    t_rect r;
    jpatcher_getrect(P(x), &r);
    return answer_rect(count, atoms, r);
}

// Needs four readable numbers; with fewer the rectangle is left alone and -1 returned. Otherwise
// the result is whatever jpatcher_setrect reports.
t_max_err patcher_attr_setrect(void *x, void *, t_atom_long argc, atom *argv)
{
    double v[4];
    if (!read_numbers(argc, argv, 4, v))
        return -1;
    t_rect r = {v[0], v[1], v[2], v[3]};
    return jpatcher_setrect(P(x), &r);
}

// Serves "bgcolor" and "editing_bgcolor", and both send their notice under the name "bgcolor".
t_max_err patcher_attr_setbgcolor(void *x, void *attr, t_atom_long argc, atom *argv)
{
    symbol *name = attr_name(attr);
    t_jrgba *field = rgba_field(P(x), name);
    if (!field)
        return -1;
    // The editing colour must come with all four numbers. The plain background takes what it is
    // given, so no atoms at all make it opaque black. Symbols are unique per text, so comparing
    // pointers is enough.
    if (name == gensym("editing_bgcolor")) {
        if (argc < 4 || !argv)
            return -1;
        *field = rgba_from(4, argv);
    } else {
        *field = rgba_from(argc > 0 && argv ? argc : 0, argv);
    }
    jpatcher_patchernotify(P(x), gensym("bgcolor"));
    return 0;
}

// For colours that only need repainting: the frame colour and the two inlet and outlet colours.
// Unlike "bgcolor", an empty list is refused with -1 and the old colour stays.
t_max_err patcher_attr_setredrawcolor(void *x, void *attr, t_atom_long argc, atom *argv)
{
    t_jrgba *field = rgba_field(P(x), attr_name(attr));
    if (!field || argc < 1 || !argv)
        return -1;
    *field = rgba_from(argc, argv);
    jpatcher_patchernotify(P(x), gensym("redraw"));
    return 0;
}

// For the three default cord colours. The field must be written before jpatcher_updatelines runs,
// since the cords are to show the new value.
t_max_err patcher_attr_setlinecolor(void *x, void *attr, t_atom_long argc, atom *argv)
{
    t_jrgba *field = rgba_field(P(x), attr_name(attr));
    if (!field || argc < 1 || !argv)
        return -1;
    *field = rgba_from(argc, argv);
    // Every cord shows the new default at once.
    jpatcher_updatelines(P(x));
    return 0;
}

// The colour is fetched without naming a patcher, so x is unused and the class gives this
// attribute no field.
t_max_err patcher_attr_getboguscolor(void *, void *, t_atom_long *count, atom **atoms)
{
    t_jrgba c;
    jpatcher_get_boguscolor(&c);
    return answer_rgba(count, atoms, c);
}

// The new colour is set without naming a patcher either; x serves only to send the redraw notice.
t_max_err patcher_attr_setboguscolor(void *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    t_jrgba c = rgba_from(argc, argv);
    jpatcher_set_boguscolor(&c);
    jpatcher_patchernotify(P(x), gensym("redraw"));
    return 0;
}

t_max_err patcher_attr_setgridsize(void *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    // Whole numbers; one number sets both; a value not above 1 keeps its
    // component.
    double want[2];
    // The fraction is cut before the comparison with 1, so 1.9 counts as 1 and is refused. From a
    // grid of 15 15, "20.7" gives 20 20, and "20 0" gives 20 15.
    want[0] = std::trunc(atom_getfloat(argv));
    want[1] = argc > 1 ? std::trunc(atom_getfloat(argv + 1)) : want[0];
    t_jpatcher *p = P(x);
    bool changed = false;
    for (int i = 0; i < 2; ++i)
        if (want[i] > 1 && want[i] != p->gridsize[i]) {
            p->gridsize[i] = want[i];
            changed = true;
        }
    // Setting the size it already has, or only values that are refused, sends no notice.
    if (changed)
        jpatcher_patchernotify(p, gensym("snaptogrid"));
    return 0;
}

t_max_err patcher_attr_setbglocked(void *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    P(x)->bglocked = static_cast<char>(atom_getlong(argv));
    jpatcher_patchernotify(P(x), gensym("bglocked"));
    return 0;
}

// Shared by both scrollbar attributes: "enablehscroll" is recognised by name and any other name
// writes the vertical flag, so it should be given to no third attribute. The notice carries the
// attribute's own name.
t_max_err patcher_attr_setscroll(void *x, void *attr, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    symbol *name = attr_name(attr);
    char v = static_cast<char>(atom_getlong(argv));
    if (name == gensym("enablehscroll"))
        P(x)->enablehscroll = v;
    else
        P(x)->enablevscroll = v;
    jpatcher_patchernotify(P(x), name);
    return 0;
}

// Stores the flag without a notice, unlike the background lock and scrollbar setters.
t_max_err patcher_attr_settoolbarvisible(void *x, void *, t_atom_long argc, atom *argv)
{
    if (argc < 1 || !argv)
        return -1;
    P(x)->toolbarvisible = static_cast<char>(atom_getlong(argv));
    return 0;
}

// Only finds a name and stores nothing in the table; the caller has to register the result.
symbol *jpatcher_uniqueglobalpatchername(t_jpatcher *x, symbol *name)
{
    hashtab *t = jpatcher_globalnametable();
    // A lookup result other than 0 means the name is not in the table. A name held by x itself
    // counts as free, and without a table every name does, so the search below ends at its first
    // try.
    auto free_for = [&](symbol *s) {
        void *v = nullptr;
        return !t || hashtab_lookup(t, s, &v) != 0 || v == x;
    };
    if (free_for(name))
        return name;
    // If "synth" and "synth[1]" belong to other patchers, the result is "synth[2]".
    for (int k = 1;; ++k) {
        std::string form = std::string(name->s_name) + "[" + std::to_string(k) + "]";
        symbol *s = gensym(form.c_str());
        if (free_for(s))
            return s;
    }
}

// Gives up the old name before looking for the new one, so the table never holds this patcher
// under both. Without a table it returns -1 and the current name stays.
t_max_err patcher_attr_setglobalpatchername(void *x, void *, t_atom_long argc, atom *argv)
{
    hashtab *t = jpatcher_globalnametable();
    if (!t)
        return -1;
    t_jpatcher *p = P(x);
    void *v = nullptr;
    symbol *current = p->globalpatchername;
    // The entry is removed only if it points to this patcher, so a name that another patcher holds
    // in the table is not taken from it.
    if (current && current->s_name[0] && hashtab_lookup(t, current, &v) == 0 && v == p)
        hashtab_chuckkey(t, current);
    p->globalpatchername = gensym("");
    symbol *want = (argc > 0 && argv) ? atom_getsym(argv) : nullptr;
    // With no atom, or a name without characters, the patcher ends up unnamed and unregistered.
    // Otherwise the field keeps the name that was actually stored, which may be "name[1]" where
    // "name" was asked for; the removal step relies on the two being equal.
    if (want && want->s_name[0]) {
        symbol *unique = jpatcher_uniqueglobalpatchername(p, want);
        hashtab_store(t, unique, p);
        p->globalpatchername = unique;
    }
    return 0;
}

void jpatcher_brgba(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    if (!x)
        return;
    x->bgcolor = rgba_from(argc > 0 && argv ? argc : 0, argv);
    jpatcher_redraw(x);
}

void jpatcher_brgb(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    if (!x)
        return;
    double v[3] = {0, 0, 0};
    for (t_atom_long i = 0; i < argc && i < 3 && argv; ++i)
        v[i] = static_cast<double>(atom_getlong(argv + i)) / 255.0;
    x->bgcolor = {v[0], v[1], v[2], 1};
    jpatcher_redraw(x);
}

// Both are registered as A_GIMME, so the handlers get the raw atom list and must cope with any
// length and type themselves.
void jpatcher_addcolourmessages(mclass *c)
{
    class_addmethod(c, TYX_METHOD(jpatcher_brgb), "brgb", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_brgba), "brgba", A_GIMME, 0);
}
