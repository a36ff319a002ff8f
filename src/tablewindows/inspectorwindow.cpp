// What both inspector windows make: the locked patcher, the inspector box
// filling it below the tab strip, and the tab box of the inspector's
// categories. The dictionaries are built entry by entry, so a category or
// toolbar name holding a quote or an at sign stays one name.
#include <cstdio>
#include <cstring>
#include <vector>

#include "tablewindows/inspectorwindow_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/hashtab.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

symbol *sym(const char *s) { return gensym(s); }

constexpr size_t kMaxTabs = 32;

// Stores the numbers as one entry of float atoms, in the order given; whole numbers in the list
// become floats too.
void append_floats(dictionary *d, const char *key, std::initializer_list<double> values)
{
    std::vector<atom> a(values.size());
    size_t i = 0;
    for (double v : values)
        atom_setfloat(&a[i++], v);
    dictionary_appendatoms(d, sym(key), static_cast<t_atom_long>(a.size()), a.data());
}

// An empty preference counts as unset.
symbol *system_font()
{
    symbol *s = preferences_getsym("system_fontname");
    return s && s->s_name[0] ? s : sym("Arial");
}

// The patcher makes the box from the dictionary under "box"; the outer
// dictionary takes the box's with it. The objects of the entry of the
// key, when given, are only lent: the entry leaves the dictionary before
// it goes, and its array is freed without them.
object *new_box(object *patcher, dictionary *box, symbol *lent = nullptr)
{
    dictionary *outer = dictionary_new();
    if (!outer) {
        // box is taken over on every path, this failure included, so a caller must neither free
        // nor use it after the call.
        object_free(box);
        return nullptr;
    }
    dictionary_appenddictionary(outer, sym("box"), reinterpret_cast<object *>(box));
    // The lent entry must still be in box while the object is made, since it is part of what the
    // object is made from; it is taken out only afterwards.
    auto *made = static_cast<object *>(newobject_fromdictionary(patcher, outer));
    object *held = nullptr;
    if (lent && dictionary_getatomarray(box, lent, &held) == 0 && held) {
        dictionary_chuckentry(box, lent);
        object_free(held);
    }
    object_free(outer);
    return made;
}

// A property of an attribute of an object, when it is a symbol.
symbol *property_sym(object *o, symbol *name, const char *property)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    symbol *s = nullptr;
    // The attribute is looked up before its property is asked for. An empty symbol counts as no
    // property, so an unnamed category never becomes a tab.
    if (o && object_attr_get(o, name) &&
        object_attr_attr_getvalueof(o, name, sym(property), &n, &av) == 0 && n > 0 &&
        av[0].a_type == A_SYM && atom_getsym(av)->s_name[0])
        s = atom_getsym(av);
    // Only the atom array is freed; the symbol belongs to the symbol table and outlives it.
    if (av)
        sysmem_freeptr(av);
    return s;
}

// Asks only whether the property is there with at least one atom. Its value is not read, so a
// "category_first" of 0 still counts as set.
bool has_property(object *o, symbol *name, const char *property)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    bool has = o && object_attr_get(o, name) &&
               object_attr_attr_getvalueof(o, name, sym(property), &n, &av) == 0 && n > 0;
    if (av)
        sysmem_freeptr(av);
    return has;
}

// Comparing pointers is enough, as equal names share one symbol.
bool listed(const std::vector<symbol *> &names, symbol *s)
{
    for (symbol *n : names)
        if (n == s)
            return true;
    return false;
}

// Inserts before the first name from `from` on that the name sorts below,
// else appends.
void insert_sorted(std::vector<symbol *> &names, size_t from, symbol *s)
{
    // With All, Color, Value and from 1, "Font" does not sort below "Color" but does below
    // "Value", so it goes in at index 2. strcmp puts upper case before lower, so "Zoom" comes
    // before "audio".
    for (size_t i = from; i < names.size(); ++i)
        if (std::strcmp(s->s_name, names[i]->s_name) < 0) {
            names.insert(names.begin() + static_cast<std::ptrdiff_t>(i), s);
            return;
        }
    names.push_back(s);
}

// Copies the row pointers out so that callers can loop and stop early. The rows stay the table's
// own, and their order is the order the table is walked in, not a sorted one.
std::vector<t_attreditor *> rows_of(hashtab *t)
{
    std::vector<t_attreditor *> rows;
    if (!t)
        return rows;
    hashtab_funall(
        t,
        [](hashtab_entry *e, void *data) -> t_atom_long {
            if (e && e->value)
                static_cast<std::vector<t_attreditor *> *>(data)->push_back(
                    static_cast<t_attreditor *>(e->value));
            return 0;
        },
        &rows);
    return rows;
}

// Raised by inspector_tabnames when inner rows gave names and not lowered there. The accessor
// returns a reference, so a caller can reset it.
bool g_tabsfrominner = false;

} // namespace

bool &inspector_tabsfrominner() { return g_tabsfrominner; }

t_attreditor *inspector_selectedrow(t_jinspector *inspector)
{
    t_attreditor *row = nullptr;
    // The inspector writes its answer through the pointer; row starts as null, so no answer reads
    // as no selection.
    if (inspector)
        object_method(inspector, sym("getselected"), &row);
    return row;
}

t_atom_long inspector_updatecommand(object *x, symbol *cmd, t_atom_long *done)
{
    // done is set whether or not the command is enabled: it says that this object answers for the
    // command, while the return value says if it can run now.
    if (done)
        *done = 1;
    return object_commandenabled(x, cmd);
}

symbol *inspector_attrname(void *data)
{
    return data && zgetfn(static_cast<object *>(data), sym("getname"))
               ? static_cast<symbol *>(object_method(data, sym("getname")))
               : nullptr;
}

std::vector<object *> inspector_objects(t_atom_long count, const atom *atoms)
{
    std::vector<object *> out;
    // Atoms that are no object, or hold a null one, are left out, so the result can be shorter
    // than count. A null array gives an empty list.
    for (t_atom_long i = 0; atoms && i < count; ++i)
        if (atoms[i].a_type == A_OBJ && atom_getobj(atoms + i))
            out.push_back(static_cast<object *>(atom_getobj(atoms + i)));
    return out;
}

object *inspector_makepatcher(object *owner, const double rect[4], symbol *toolbarid)
{
    dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    append_floats(d, "defrect", {rect[0], rect[1], rect[2], rect[3]});
    dictionary_appendsym(d, sym("title"), sym("inspector"));
    append_floats(d, "bgcolor", {0.91328, 0.91328, 0.91328, 1.0});
    dictionary_appendlong(d, sym("presentation"), 0);
    dictionary_appendsym(d, sym("toolbarid"), toolbarid ? toolbarid : sym(""));
    dictionary_appendsym(d, sym("defaultfocusbox"), sym("insp"));
    atom a;
    // The patcher takes its settings as one object atom holding the dictionary. The dictionary
    // remains this function's to free, whether or not the patcher was made.
    atom_setobj(&a, d);
    auto *p = static_cast<object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &a));
    object_free(d);
    if (!p)
        return nullptr;
    object_attr_setlong(p, sym("locked"), 1);
    object_attr_setlong(p, sym("enablehscroll"), 0);
    object_attr_setlong(p, sym("enablevscroll"), 0);
    if (owner && object_attach_byptr(owner, p) != TYX_ERR_NONE)
        object_attach_byptr_register(owner, p, sym("nobox"));
    return p;
}

t_jinspector *inspector_makeinspector(object *owner, object *patcher, t_atom_long count,
                                      atom *objects, const double colour[4], double tabheight,
                                      char boxtarget, bool tabbed)
{
    t_rect r = {0, 0, 0, 0};
    if (patcher)
        jpatcher_get_rect(patcher, &r);
    // With a patcher 400 high and a tab strip of 24, the box starts at 24 and is 376 high;
    // untabbed it starts at 0 and is 400 high.
    double top = tabbed ? tabheight : 0;
    double height = tabbed ? r.height - tabheight : r.height;
    // Without a patcher there is no dictionary either, and the call falls through to the one error
    // exit below.
    dictionary *d = patcher ? dictionary_new() : nullptr;
    t_jinspector *made = nullptr;
    if (d) {
        dictionary_appendsym(d, sym("tyxclass"), sym("inspector"));
        append_floats(d, "patching_rect", {0, top, r.width, height});
        dictionary_appendlong(d, sym("autosize"), 1);
        dictionary_appendsym(d, sym("fontname"), system_font());
        dictionary_appendfloat(d, sym("fontsize"), 14);
        dictionary_appendfloat(d, sym("rowheight"), 21);
        append_floats(d, "frgba", {colour[0], colour[1], colour[2], colour[3]});
        append_floats(d, "brgba", {1, 1, 1, 1});
        dictionary_appendlong(d, sym("boxtarget"), boxtarget);
        dictionary_appendlong(d, sym("attrvisible"), 0);
        // The objects travel as object atoms: an address in a number is
        // refused by the box.
        std::vector<object *> objs = inspector_objects(count, objects);
        std::vector<atom> av(objs.size());
        for (size_t i = 0; i < objs.size(); ++i)
            atom_setobj(&av[i], objs[i]);
        dictionary_appendatoms(d, sym("inspectees"), static_cast<t_atom_long>(av.size()),
                               av.data());
        // Naming "inspectees" as lent keeps the inspected objects alive when the dictionary goes.
        // new_box frees d on all its paths, so nothing is freed here.
        made = tyx::inspector::inspector_of(new_box(patcher, d, sym("inspectees")));
    }
    if (!made) {
        error("could not make inspector");
        return nullptr;
    }
    object_attach_byptr_register(owner, made, sym("box"));
    object_attr_setobj(made, sym("controller"), owner);
    object_attr_setsym(made, sym("varname"), sym("insp"));
    return made;
}

std::vector<symbol *> inspector_tabnames(t_jinspector *x, bool *frominner)
{
    // "All" is at index 0 from the start and the later insertions begin at 1 or beyond, so it
    // stays first. inspector_maketab relies on this when it starts colouring at tab 1.
    std::vector<symbol *> names = {sym("All")};
    if (frominner)
        *frominner = false;
    if (!x)
        return names;
    for (t_attreditor *row : rows_of(x->innerattrs)) {
        if (names.size() >= kMaxTabs)
            break;
        // A row on the very objects being inspected belongs to no inner object, so it gives no
        // name in this pass.
        if (!row->list || objectlist_same(row->list, x->inspectees))
            continue;
        object *first = objectlist_getfirst(row->list);
        if (!first)
            continue;
        symbol *cls = object_classname(first);
        if (cls && !listed(names, cls))
            names.push_back(cls);
        symbol *cat = property_sym(first, row->name, "category");
        // The size is tested again because the class name just added may have been the 32nd. The
        // category is sorted against class names too: "Color" goes before an earlier "slider".
        if (cat && !listed(names, cat) && names.size() < kMaxTabs)
            insert_sorted(names, 1, cat);
    }
    if (names.size() > 1) {
        g_tabsfrominner = true;
        if (frominner)
            *frominner = true;
    }
    // The own categories go after the inner names: those marked to come
    // first directly, the others in byte order.
    size_t firstend = names.size();
    for (t_attreditor *row : rows_of(x->ownattrs)) {
        if (names.size() >= kMaxTabs)
            break;
        object *first = objectlist_getfirst(row->list);
        symbol *cat = property_sym(first, row->name, "category");
        // A name the inner rows already gave is not added again, even when marked to come first. A
        // row without a first object also ends here, as property_sym returns null for it.
        if (!cat || listed(names, cat))
            continue;
        if (has_property(first, row->name, "category_first")) {
            names.insert(names.begin() + static_cast<std::ptrdiff_t>(firstend), cat);
            ++firstend;
        } else {
            insert_sorted(names, firstend, cat);
        }
    }
    return names;
}

object *inspector_maketab(object *owner, object *patcher, t_jinspector *inspector, double tabheight,
                          const char *extras)
{
    if (!patcher || !inspector)
        return nullptr;
    // Passing null for frominner drops only the local answer; the class-wide flag is still raised
    // when inner rows gave names.
    std::vector<symbol *> names = inspector_tabnames(inspector, nullptr);
    t_rect r = {0, 0, 0, 0};
    jpatcher_get_rect(patcher, &r);
    dictionary *d = dictionary_new();
    if (!d)
        return nullptr;
    dictionary_appendsym(d, sym("tyxclass"), sym("tab"));
    append_floats(d, "patching_rect", {0, 0, r.width, tabheight});
    dictionary_appendfloat(d, sym("fontsize"), 11.6);
    dictionary_appendsym(d, sym("fontname"), system_font());
    dictionary_appendsym(d, sym("fontface"), sym("bold"));
    std::vector<atom> tabs(names.size());
    for (size_t i = 0; i < names.size(); ++i)
        atom_setsym(&tabs[i], names[i]);
    dictionary_appendatoms(d, sym("tabs"), static_cast<t_atom_long>(tabs.size()), tabs.data());
    dictionary_appendlong(d, sym("mode"), 1);
    dictionary_appendfloat(d, sym("round"), 18);
    append_floats(d, "textcolor", {.45, .45, .45, 1});
    append_floats(d, "tabcolor", {.8, .8, .8, 1});
    append_floats(d, "htextcolor", {0, 0, 0, 1});
    append_floats(d, "htabcolor", {.6, .6, .6, 1});
    append_floats(d, "clicktabcolor", {.65, .67, .75, 1});
    append_floats(d, "hovertextcolor", {.22, .22, .22, 1});
    append_floats(d, "hovertabcolor", {.65, .67, .75, 1});
    dictionary_appendlong(d, sym("valign"), 2);
    dictionary_appendlong(d, sym("inspectormode"), 1);
    dictionary_appendsym(d, sym("annotation_name"), sym("Category Selector"));
    dictionary_appendsym(d, sym("annotation"),
                         sym("Click the All tab to view all settings or click another category "
                             "tab to view only settings in a specific category"));
    // The class's own additions are attributes of its own text; a later
    // value stands.
    if (extras && extras[0])
        if (dictionary *more = dictionary_sprintf("%s", extras)) {
            t_atom_long n = 0;
            symbol **keys = nullptr;
            if (dictionary_getkeys(more, &n, &keys) == 0 && keys) {
                std::vector<symbol *> list(keys, keys + n);
                // The list of keys to copy ends at a null entry, which the key array from the
                // dictionary is not relied on to have. Copying into d after its own entries were
                // set is what lets the extras replace them.
                list.push_back(nullptr);
                dictionary_copyentries(more, d, list.data());
                // The keys are given back through the dictionary they came from, so this must
                // happen before more is freed.
                dictionary_freekeys(more, n, keys);
            }
            object_free(more);
        }
    // No lent entry is named, because the tabs are symbols and the dictionary holds no objects of
    // others. d must not be used after this.
    object *tab = new_box(patcher, d);
    if (tab && owner && object_attach_byptr(owner, tab) != TYX_ERR_NONE)
        object_attach_byptr_register(owner, tab, sym("box"));
    // With "All" alone there is no category to colour. The inspector gets the same names in the
    // same order before its colour table is read.
    if (tab && inspector->catcolors && names.size() > 1) {
        jinspector_setcategories(inspector, static_cast<t_atom_long>(tabs.size()), tabs.data());
        t_atom_long numtabs = object_attr_getlong(tab, sym("numtabs"));
        // Starts past "All". Both limits are needed, since the extras can replace the "tabs" entry
        // and leave the box with another number of tabs than there are names.
        for (t_atom_long i = 1; i < numtabs && i < static_cast<t_atom_long>(names.size()); ++i) {
            void *v = nullptr;
            // A category missing from the table gets index 31. The table keeps the index itself in
            // the pointer-sized value, so it is cast back and not followed.
            t_atom_long index = 31;
            if (inspector->catcolortable &&
                hashtab_lookup(inspector->catcolortable, names[static_cast<size_t>(i)], &v) == 0)
                index = static_cast<t_atom_long>(reinterpret_cast<intptr_t>(v));
            t_jrgba c = jinspector_categorycolor(index, 1);
            atom a[5];
            // The message takes the tab's index first, then red, green, blue and alpha.
            atom_setlong(a, i);
            atom_setfloat(a + 1, c.red);
            atom_setfloat(a + 2, c.green);
            atom_setfloat(a + 3, c.blue);
            atom_setfloat(a + 4, c.alpha);
            object_method_typed(tab, sym("tab_bgcolor"), 5, a, nullptr);
        }
    }
    return tab;
}

void inspector_updatetabsize(object *patcher, object *tab, double tabheight)
{
    // A patcher without a view has no width to follow, so the tab box keeps its size.
    object *view = window_view(patcher);
    if (!view || !tab)
        return;
    double r[4] = {0, 0, 0, 0};
    // Fewer than four numbers leave the box as it is. The third one is the width: a view rect of
    // 10, 20, 300, 400 with a tab height of 24 makes the strip 0, 0, 300, 24, so the view's own
    // position plays no part.
    if (object_attr_getdouble_array(view, sym("rect"), 4, r) < 4)
        return;
    t_rect rect = {0, 0, r[2], tabheight};
    jbox_set_patching_rect(reinterpret_cast<t_jbox *>(tab), &rect);
}

} // namespace tyx::tablewindows
