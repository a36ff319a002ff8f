// What the inspector answers the data view about its cells: texts, values,
// units, menus, file types, colours by category, the component of each
// cell, the name column's colour and style, and the hints of cells and
// column headers. Every answer reads the first object of the row's list.
#include <cstdio>
#include <cstring>
#include <string>

#include "dataview/inspector/inspector_internal.h"
#include "dataview/jdataview_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/filekind.h"
#include "tyx/fileformat.h"
#include "tyx/hashtab.h"
#include "tyx/jdataview.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// gensym returns one shared symbol per distinct string, so the column and style tests below
// compare plain pointers and need no strcmp.
symbol *S(const char *s) { return gensym(s); }

// Colour of odd rows whose attribute has no category while category colouring is on; even rows are
// then plain white.
constexpr t_jrgba k_stripe = {0.94, 0.94, 0.94, 1};
constexpr double k255 = 255.0;

// The light (even rows) and dark (odd rows and tabs) category colours.
const t_jrgba k_light[32] = {{226 / k255, 236 / k255, 252 / k255, 1},
                             {240 / k255, 250 / k255, 210 / k255, 1},
                             {239 / k255, 227 / k255, 241 / k255, 1},
                             {219 / k255, 247 / k255, 188 / k255, 1},
                             {255 / k255, 240 / k255, 190 / k255, 1},
                             {212 / k255, 244 / k255, 245 / k255, 1},
                             {253 / k255, 251 / k255, 198 / k255, 1},
                             {254 / k255, 217 / k255, 209 / k255, 1},
                             {238 / k255, 229 / k255, 227 / k255, 1},
                             {231 / k255, 228 / k255, 253 / k255, 1},
                             {246 / k255, 233 / k255, 210 / k255, 1},
                             {0.86, 0.98, 0.77, 1},
                             {0.95, 0.86, 0.7, 1},
                             {0.91, 0.93, 0.99, 1},
                             {1.0, 0.9, 0.87, 1},
                             {0.7, 0.94, 0.86, 1},
                             {0.84, 0.96, 0.84, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1},
                             {1, 1, 1, 1}};
// Both tables share one index, so entry i here is the odd-row partner of k_light[i] and the two
// must be edited together. Entries 17 to 31 are filler, white in k_light and one pale grey here.
// The length of 32 is tied to the clamp in jinspector_categorycolor.
const t_jrgba k_dark[32] = {{217 / k255, 232 / k255, 247 / k255, 1},
                            {230 / k255, 240 / k255, 200 / k255, 1},
                            {239 / k255, 218 / k255, 240 / k255, 1},
                            {205 / k255, 245 / k255, 170 / k255, 1},
                            {253 / k255, 230 / k255, 170 / k255, 1},
                            {199 / k255, 237 / k255, 238 / k255, 1},
                            {246 / k255, 243 / k255, 165 / k255, 1},
                            {255 / k255, 202 / k255, 191 / k255, 1},
                            {224 / k255, 212 / k255, 209 / k255, 1},
                            {226 / k255, 222 / k255, 254 / k255, 1},
                            {238 / k255, 220 / k255, 188 / k255, 1},
                            {0.78, 0.91, 0.61, 1},
                            {0.92, 0.8, 0.62, 1},
                            {0.83, 0.88, 0.9, 1},
                            {0.99, 0.85, 0.75, 1},
                            {0.55, 0.95, 0.83, 1},
                            {0.8, 1.0, 0.79, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1},
                            {0.92, 0.92, 0.95, 1}};

// Accepts a null row and then answers null, so the result of live() can be passed in unchecked.
object *first_of(t_attreditor *row) { return row ? objectlist_getfirst(row->list) : nullptr; }

// A row the data view may still name after its list lost its objects is
// answered with nothing.
t_attreditor *live(void *row)
{
    // Null covers both a pointer that row_of does not turn into a row and a row whose list is
    // empty. A handler therefore needs a single test before it uses row->list or the first object.
    t_attreditor *r = tyx::inspector::row_of(row);
    return r && first_of(r) ? r : nullptr;
}

// Reads the "category" attribute of the row's attribute. Null means no object, no such attribute
// on it, no category, or a category whose first atom is not a symbol; jinspector_getcellcolor then
// falls back to its plain stripes.
symbol *category_of(t_attreditor *row)
{
    object *o = first_of(row);
    // The object must own the attribute before that attribute can be asked for an attribute of its
    // own.
    if (!o || !object_attr_get(o, row->name))
        return nullptr;
    // Count and pointer start at zero and null so that the call supplies the atom array itself,
    // which this function then has to free.
    t_atom_long n = 0;
    atom *av = nullptr;
    symbol *s = nullptr;
    if (object_attr_attr_getvalueof(o, row->name, S("category"), &n, &av) == 0 && n > 0 &&
        av[0].a_type == A_SYM)
        s = atom_getsym(av);
    // The array is freed whatever the call returned and whatever type the atom had. The symbol
    // found in it stays valid, because symbols belong to the symbol table and not to the array.
    if (av)
        sysmem_freeptr(av);
    return s;
}

// The name column's text: the label, and the frozen value in braces when
// some listed object has the attribute frozen.
std::string name_text(t_attreditor *row)
{
    // The text is built in a std::string so that jinspector_getcelltextlength and
    // jinspector_getcelltext work from the same characters. With label "Size" and frozen text "12"
    // the result is "Size {12}"; without frozen text it is just "Size".
    std::string label = objectlist_attr_getlabel(row->list, row->name)->s_name;
    if (!objectlist_attr_anyfrozen(row->list, row->name))
        return label;
    t_atom_long len = 0;
    char *text = nullptr;
    objectlist_attr_gettext_frozen(row->list, row->name, &len, &text);
    std::string out = label;
    if (text && len > 0)
        out += " {" + std::string(text) + "}";
    // The frozen text is released only after it has been copied into the result.
    object_attr_freetext(text);
    return out;
}

// True when the named attribute of the row's attribute reads as a non-zero number. A row without
// objects, or an object without the attribute, counts as false.
bool has_prop(t_attreditor *row, const char *meta)
{
    object *o = first_of(row);
    return o && object_attr_get(o, row->name) && object_attr_attr_getlong(o, row->name, S(meta));
}

// Cuts the text to fit and terminates it within len: with len 4, "value" becomes "val". Null text
// is written as an empty string, and without a usable buffer nothing is written.
void copy_text(char *buf, t_atom_long len, const char *text)
{
    if (!buf || len <= 0)
        return;
    std::snprintf(buf, static_cast<size_t>(len), "%s", text ? text : "");
}

// ---- the cell messages

void jinspector_getcelltextlength(t_jinspector *, symbol *column, void *r, t_atom_long *len)
{
    // The length starts at zero, so a row without objects or an unlisted column reports no text.
    // The columns tested here must stay in step with jinspector_getcelltext, which writes the
    // characters counted here. For the name and attrname columns the terminating zero is not
    // counted.
    if (!len)
        return;
    *len = 0;
    t_attreditor *row = live(r);
    if (!row)
        return;
    if (column == S("name")) {
        *len = static_cast<t_atom_long>(name_text(row).size());
    } else if (column == S("value")) {
        t_atom_long n = 0;
        char *text = nullptr;
        objectlist_attr_gettext(row->list, row->name, &n, &text);
        *len = n;
        object_attr_freetext(text);
    } else if (column == S("attrname")) {
        *len = static_cast<t_atom_long>(std::strlen(row->name->s_name));
    }
}

// Turns the data view's untyped row into a checked one before calling the exported
// jinspector_getcelltext. For a row without objects the buffer is emptied, so it cannot show what
// it held before.
void jinspector_getcelltext_method(t_jinspector *x, symbol *column, void *r, char *buf,
                                   t_atom_long len)
{
    if (t_attreditor *row = live(r))
        jinspector_getcelltext(x, column, row, buf, len);
    else
        copy_text(buf, len, "");
}

// Only the value column has units; other columns and rows without objects get an empty string.
void jinspector_getcellunits(t_jinspector *, symbol *column, void *r, char *buf, t_atom_long len)
{
    t_attreditor *row = live(r);
    if (row && column == S("value"))
        objectlist_attr_getunits(row->list, row->name, buf, len);
    else
        copy_text(buf, len, "");
}

void jinspector_setcellunits(t_jinspector *, symbol *column, void *r, symbol *units)
{
    if (t_attreditor *row = live(r); row && column == S("value"))
        objectlist_attr_setunits(row->list, row->name, units);
}

void jinspector_getcellunitsyms(t_jinspector *, symbol *column, void *r, t_atom_long *argc,
                                atom **argv)
{
    t_attreditor *row = live(r);
    if (row && column == S("value")) {
        // Success means the call has filled both argc and argv. Every other path falls through to
        // the zero count below, so a caller has to look at the count before it touches argv.
        if (objectlist_attr_getunitsyms(row->list, row->name, argc, argv) == 0)
            return;
    }
    if (argc)
        *argc = 0;
}

// At most the caller's count of atoms is copied: it is the capacity of the
// buffer, and the count copied is given back.
void copy_atoms(t_atom_long n, const atom *from, t_atom_long *argc, atom *argv)
{
    // argc is both input and output, so the capacity is read before the count is written over it.
    // With room for 2 and 5 atoms to copy, 2 are copied and 2 is reported; an n of zero or less
    // reports 0.
    t_atom_long room = *argc;
    t_atom_long k = n < room ? n : room;
    for (t_atom_long i = 0; i < k; ++i)
        argv[i] = from[i];
    *argc = k > 0 ? k : 0;
}

// On entry *argc must hold the capacity of the caller's argv, and on return it holds the number of
// atoms written. Nothing allocated here passes to the caller.
void jinspector_getcellvalue(t_jinspector *, symbol *column, void *r, t_atom_long *argc, atom *argv)
{
    if (!argc)
        return;
    t_attreditor *row = live(r);
    // Zero capacity is answered with a zero count, just like a row without objects.
    if (!row || !argv || *argc <= 0) {
        *argc = 0;
        return;
    }
    if (column == S("name") || column == S("attrname")) {
        // Both name columns answer with a single symbol: the label for "name", the attribute's
        // real name for "attrname".
        atom a;
        atom_setsym(&a, column == S("name") ? objectlist_attr_getlabel(row->list, row->name)
                                            : row->name);
        copy_atoms(1, &a, argc, argv);
    } else if (column == S("value")) {
        t_atom_long n = 0;
        atom *av = nullptr;
        // The value comes in an array allocated for this call. Its atoms are copied into the
        // caller's buffer and the array is freed below, even when the call reports failure after
        // setting the pointer.
        if (objectlist_attr_getvalueof(row->list, row->name, &n, &av) == 0 && av)
            copy_atoms(n, av, argc, argv);
        else
            *argc = 0;
        if (av)
            sysmem_freeptr(av);
    } else {
        *argc = 0;
    }
}

// As in jinspector_getcellvalue, *argc is the capacity of argv on entry and the item count on
// return. Columns other than value and tool leave the arguments as they were.
void jinspector_getcellmenu(t_jinspector *x, symbol *column, void *r, t_atom_long *argc, atom *argv,
                            char **enabled)
{
    t_attreditor *row = live(r);
    if (!row || !argc)
        return;
    if (column == S("value")) {
        // The value menu supplies no enabled array, so the pointer is cleared and the caller
        // cannot read an old one.
        if (enabled)
            *enabled = nullptr;
        t_atom_long n = 0;
        atom *av = nullptr;
        // The items are the attribute's enum values. If argv is null or there are none to fetch,
        // the menu is reported as empty.
        if (argv && objectlist_attr_getenumvals(row->list, row->name, &n, &av) == 0 && av)
            copy_atoms(n, av, argc, argv);
        else
            *argc = 0;
        if (av)
            sysmem_freeptr(av);
    } else if (column == S("tool")) {
        // The tool column builds its menu elsewhere and fills the same output arguments itself.
        jinspector_tool_setmenu(x, row, argc, argv, enabled);
    }
}

// The row pointer serves as its own object and is handed back unchecked.
void *jinspector_getrowobject(t_jinspector *, void *row) { return row; }

// Depends on row->filestyle, which jinspector_value_rowcomponent stores when it meets a file or
// patcher style, so that method has to run for the row first. A row with no style stored gets a
// count of zero. alloc tells the caller whether the type array was allocated for it.
void jinspector_getcellfiletypes(t_jinspector *, symbol *, void *r, t_atom_long *count,
                                 t_fourcc **types, char *alloc)
{
    if (alloc)
        *alloc = 0;
    if (!count || !types)
        return;
    *count = 0;
    t_attreditor *row = live(r);
    symbol *style = row ? row->filestyle : nullptr;
    if (!style || !style->s_name[0])
        return;
    object *o = first_of(row);
    if (style == S("file")) {
        // For style "file" the attribute names, in "filetypemessage", a message that the inspected
        // object answers. The object then fills count, types and alloc itself; without such a
        // message the count stays zero.
        t_atom_long n = 0;
        atom *av = nullptr;
        symbol *msg = nullptr;
        if (object_attr_attr_getvalueof(o, row->name, S("filetypemessage"), &n, &av) == 0 &&
            n > 0 && av[0].a_type == A_SYM)
            msg = atom_getsym(av);
        if (av)
            sysmem_freeptr(av);
        if (msg && msg->s_name[0])
            object_method(o, msg, count, types, alloc);
    } else if (style == S("filefolder")) {
        // A folder chooser needs one type only. It is placed on the heap because the array
        // outlives this call, and alloc is set to say so.
        auto *t = static_cast<t_fourcc *>(sysmem_newptr(sizeof(t_fourcc)));
        if (!t)
            return;
        *t = TYX_FOURCC('f', 'o', 'l', 'd');
        *types = t;
        *count = 1;
        if (alloc)
            *alloc = 1;
    } else if (filekind_getfiletypes(style, count, types, alloc) == 0) {
        // Any other style is looked up as the name of a file kind. When that lookup fails, the
        // count is put back to zero in case the call changed it.
        if (alloc)
            *alloc = 1;
    } else {
        *count = 0;
    }
}

// The same label is given whichever column is asked. The caller's buffer must hold at least 256
// bytes, and a longer label is cut to 255 characters.
void jinspector_getcelldescription(t_jinspector *, symbol *, void *r, char *buf)
{
    // The data view's description buffer holds a line of text.
    if (t_attreditor *row = live(r); row && buf)
        std::snprintf(buf, 256, "%s", objectlist_attr_getlabel(row->list, row->name)->s_name);
}

// Checks the row before jinspector_getcellcolor uses it; for a row without objects the caller's
// colour is left unchanged.
void jinspector_getcellcolor_method(t_jinspector *x, symbol *column, void *r, t_atom_long odd,
                                    t_jrgba *color)
{
    if (t_attreditor *row = live(r); row && color)
        jinspector_getcellcolor(x, column, row, odd, color);
}

symbol *jinspector_getcellfilterval(t_jinspector *, symbol *, void *r)
{
    t_attreditor *row = live(r);
    // first_of turns a null row into a null object, and the test below stops at that null before
    // it reads row->name.
    object *o = first_of(row);
    if (!o || !object_attr_get(o, row->name))
        return nullptr;
    t_atom_long n = 0;
    atom *av = nullptr;
    symbol *s = nullptr;
    if (object_attr_attr_getvalueof(o, row->name, S("filterval"), &n, &av) == 0 && n > 0 &&
        av[0].a_type == A_SYM)
        s = atom_getsym(av);
    // Same ownership as in category_of: the atoms are freed here, while the symbol taken from them
    // lives on.
    if (av)
        sysmem_freeptr(av);
    return s;
}

// Every tool cell gets the same component, so the row is not examined. Kind 5 is also what the
// value column uses for its enum and font styles.
void jinspector_tool_rowcomponent(t_jinspector *, symbol *, void *, t_atom_long *kind,
                                  t_atom_long *options)
{
    if (kind)
        *kind = 5;
    if (options)
        *options = 13;
}

void jinspector_name_rowcomponent(t_jinspector *x, symbol *, void *r, t_atom_long *kind,
                                  t_atom_long *options)
{
    t_attreditor *row = live(r);
    if (!kind)
        return;
    // The test goes to the first of all the inspected objects, not to the row's own list. Only an
    // instance attribute gets kind 2 with option 1; otherwise the kind is 0 and options stays as
    // passed in.
    if (row && object_attr_instanceattr(objectlist_getfirst(x->inspectees), row->name)) {
        *kind = 2;
        if (options)
            *options = 1;
    } else {
        *kind = 0;
    }
}

// Picks the component from the attribute's editor type, with options as a set of bits. Branches
// that do not assign options keep the caller's value, and the disabled bit is ORed on at the end,
// so the caller must initialise it. A settable font attribute with both font properties that is
// also disabled gives 2 | 0x10 | 0x20 | 0x1000, which is 0x1032.
void jinspector_value_rowcomponent(t_jinspector *, symbol *, void *r, t_atom_long *kind,
                                   t_atom_long *options)
{
    t_attreditor *row = live(r);
    if (!kind || !options)
        return;
    if (!row) {
        *kind = 0;
        return;
    }
    t_objectlist *list = row->list;
    symbol *name = row->name;
    symbol *style = objectlist_attr_geteditortype(list, name);
    // A missing editor type becomes an empty string, so the strstr tests can run; it matches no
    // style and ends in the general text branch.
    const char *st = style ? style->s_name : "";
    if (objectlist_attr_usercanset(list, name)) {
        if (style == S("rgba")) {
            *kind = 4;
        } else if (style == S("onoff")) {
            *kind = 1;
        } else if (style == S("enum")) {
            *kind = 5;
        } else if (style == S("enumindex")) {
            *kind = 5;
            *options = 1;
        } else if (style == S("font")) {
            *kind = 5;
            *options = 2;
            // The two font properties add their bits to the base option 2, so they must come after
            // that assignment.
            if (has_prop(row, "nofontpanel"))
                *options |= 0x10;
            if (has_prop(row, "clearitem"))
                *options |= 0x20;
        } else if (style == S("fontsize")) {
            *kind = 2;
            *options = 2048;
        } else if (style == S("text_onesymbol")) {
            *kind = 2;
            *options = 1;
        } else if (std::strstr(st, "file") || std::strstr(st, "patcher")) {
            *kind = 2;
            *options = 25;
            // Keeps the style for jinspector_getcellfiletypes, which has no other source for it.
            // The substring test above also catches longer styles such as "filefolder", but not
            // "filtertext", which has its own branch further down.
            row->filestyle = style;
        } else if (style == S("text_large")) {
            *kind = 2;
            *options = 72;
        } else if (style == S("time")) {
            *kind = 2;
            *options = 128;
        } else if (style == S("filtertext")) {
            *kind = 2;
            *options = 8192;
        } else {
            *kind = 2;
            // General text is refined by the numeric answer: 2 selects option 256 and 1 selects
            // 512. Any other answer leaves options alone.
            t_atom_long numeric = objectlist_attr_numeric(list, name);
            if (numeric == 2)
                *options = 256;
            else if (numeric == 1)
                *options = 512;
        }
    } else {
        *kind = objectlist_attr_instanceattr(list, name) ? 2 : 0;
    }
    // Applied after the component is chosen, to settable and unsettable attributes alike, because
    // the branches above assign options outright and would wipe out a bit set earlier.
    if (objectlist_attr_disabled(list, name))
        *options |= 0x1000;
}

// 1 (as a pointer-sized word) when a colour was given.
void *jinspector_name_textcolor(t_jinspector *, symbol *, void *r, t_jrgba *color)
{
    t_attreditor *row = live(r);
    void *const given = reinterpret_cast<void *>(intptr_t(1));
    if (!row || !color)
        return nullptr;
    // Disabled is tested before frozen, so an attribute that is both is drawn grey and not blue.
    if (objectlist_attr_disabled(row->list, row->name)) {
        *color = {0.6, 0.6, 0.6, 1};
        return given;
    }
    if (objectlist_attr_anyfrozen(row->list, row->name)) {
        *color = {57 / k255, 93 / k255, 157 / k255, 1};
        return given;
    }
    // With neither state the colour is left unwritten and null says that none was given.
    return nullptr;
}

// Style 2 marks attributes that are not saveable throughout the list, and only while showsaveable
// is on. A frozen value suppresses the mark, and in all other cases the caller's style is left as
// it was.
void jinspector_name_textstyle(t_jinspector *x, symbol *, void *r, t_atom_long *style)
{
    t_attreditor *row = live(r);
    if (row && style && x->showsaveable && !objectlist_attr_allsaveable(row->list, row->name) &&
        !objectlist_attr_anyfrozen(row->list, row->name))
        *style = 2;
}

// Answers with a class and a key to be looked up, not with finished text: the "value" column gives
// "inspector" and "valueheader". A column not in the table leaves key unchanged.
void jinspector_columnheaderclue(t_jinspector *, object *column, t_atom_long, const char **cls,
                                 const char **key, char *lookup)
{
    if (cls)
        *cls = "inspector";
    if (lookup)
        *lookup = 1;
    symbol *name = column ? jcolumn_getname(column) : nullptr;
    if (!key || !name)
        return;
    // The table is static and holds string literals, so the key handed out stays valid after the
    // call.
    static const char *const keys[][2] = {{"tool", "toolheader"},
                                          {"attrname", "attrnameheader"},
                                          {"name", "nameheader"},
                                          {"value", "valueheader"}};
    for (const auto &k : keys)
        if (name == S(k[0]))
            *key = k[1];
}

// The tool column has a fixed hint. For other columns the object's own reference is tried first,
// and the attribute name is the fallback. lookup is set to 1 when title and text are a class and a
// key still to be looked up.
void jinspector_cell_clue(t_jinspector *x, symbol *column, void *r, const char **title,
                          const char **text, char *lookup, char *flag2)
{
    if (flag2)
        *flag2 = 0;
    // Handled before the row is checked, so tool cells get their hint even when the row has no
    // objects.
    if (column == S("tool")) {
        // The caller receives a pointer to this buffer, so it must outlive the call. Sharing it
        // does no harm to earlier callers, since each call writes the same text, "toolcell".
        static char s_toolcell[64];
        std::snprintf(s_toolcell, sizeof s_toolcell, "%scell", "tool");
        if (title)
            *title = x->clueclass ? x->clueclass->s_name : "inspector";
        if (text)
            *text = s_toolcell;
        if (lookup)
            *lookup = 1;
        return;
    }
    if (lookup)
        *lookup = 0;
    t_attreditor *row = live(r);
    if (!row)
        return;
    // A non-zero result means the reference gave no hint. Only then, and only with cluelookupattr
    // on, is the pair of class name and attribute name offered.
    if (attreditor_cluefromobjref(row, title, text) != 0 && x->cluelookupattr) {
        if (title)
            *title = x->clueclass ? x->clueclass->s_name : "inspector";
        if (text)
            *text = row->name->s_name;
        if (lookup)
            *lookup = 1;
    }
}

// Called by the data view's sort with two rows and no object.
t_atom_long jinspector_tool_sort(void *a, void *b)
{
    // Uses row_of and not live, so a row whose list is empty still takes part in the sort. If
    // either pointer is not a row, the two compare as equal.
    t_attreditor *ra = tyx::inspector::row_of(a), *rb = tyx::inspector::row_of(b);
    return ra && rb ? attreditor_sort(ra, rb) : 0;
}

} // namespace

extern "C" {

// Returns -1 only when there is no usable buffer. A missing row, a row without objects and an
// unknown column all succeed with an empty string.
t_max_err jinspector_getcelltext(t_jinspector *, symbol *column, t_attreditor *row, char *buf,
                                 t_atom_long len)
{
    if (!buf || len <= 0)
        return -1;
    if (!row || !first_of(row)) {
        buf[0] = 0;
        return 0;
    }
    if (column == S("name")) {
        copy_text(buf, len, name_text(row).c_str());
    } else if (column == S("value")) {
        t_atom_long n = 0;
        char *text = nullptr;
        objectlist_attr_gettext(row->list, row->name, &n, &text);
        // No text leaves the buffer as it was.
        if (text && n > 0)
            copy_text(buf, len, text);
        // Freed whether or not the text was copied, as the call may have set the pointer without
        // giving a length.
        object_attr_freetext(text);
    } else if (column == S("attrname")) {
        copy_text(buf, len, row->name->s_name);
    } else {
        buf[0] = 0;
    }
    return 0;
}

// Out-of-range indices are clamped and not rejected: -3 reads entry 0 and 40 reads entry 31. Any
// index a caller passes therefore stays inside the tables.
t_jrgba jinspector_categorycolor(t_atom_long index, char dark)
{
    if (index < 0)
        index = 0;
    if (index > 31)
        index = 31;
    return dark ? k_dark[index] : k_light[index];
}

// Chooses in three steps: the inspector's own two row colours when category colouring is off,
// white or grey stripes when the attribute has no category, and otherwise the category's entry in
// the light or dark table. x must not be null.
void jinspector_getcellcolor(t_jinspector *x, symbol *, t_attreditor *row, t_atom_long odd,
                             t_jrgba *color)
{
    if (!color)
        return;
    if (!x->catcolors) {
        *color = odd ? x->frgba : x->brgba;
        return;
    }
    symbol *category = category_of(row);
    if (!category) {
        *color = odd ? k_stripe : t_jrgba{1, 1, 1, 1};
        return;
    }
    // A category missing from the table, or an inspector without one, uses the last entry: white
    // on even rows and pale grey on odd ones.
    t_atom_long index = 31;
    void *v = nullptr;
    // The table stores small integers in its pointer slots, so the value is cast back through
    // intptr_t and never dereferenced.
    if (x->catcolortable && hashtab_lookup(x->catcolortable, category, &v) == 0)
        index = static_cast<t_atom_long>(reinterpret_cast<intptr_t>(v));
    *color = jinspector_categorycolor(index, odd ? 1 : 0);
}

// Registers the handlers under the message names they answer to. Text and colour go through their
// _method wrappers, because the exported functions of the same base name expect a typed row.
void jinspector_addcellmethods(mclass *c)
{
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {TYX_METHOD(jinspector_getcelltextlength), "getcelltextlength"},
        {TYX_METHOD(jinspector_getcelltext_method), "getcelltext"},
        {TYX_METHOD(jinspector_getcellunits), "getcellunits"},
        {TYX_METHOD(jinspector_setcellunits), "setcellunits"},
        {TYX_METHOD(jinspector_getcellunitsyms), "getcellunitsyms"},
        {TYX_METHOD(jinspector_getcellvalue), "getcellvalue"},
        {TYX_METHOD(jinspector_getcellmenu), "getcellmenu"},
        {TYX_METHOD(jinspector_getrowobject), "getrowobject"},
        {TYX_METHOD(jinspector_getcellfiletypes), "getcellfiletypes"},
        {TYX_METHOD(jinspector_getcelldescription), "getcelldescription"},
        {TYX_METHOD(jinspector_getcellcolor_method), "getcellcolor"},
        {TYX_METHOD(jinspector_getcellfilterval), "getcellfilterval"},
        {TYX_METHOD(jinspector_name_rowcomponent), "name_rowcomponent"},
        {TYX_METHOD(jinspector_value_rowcomponent), "value_rowcomponent"},
        {TYX_METHOD(jinspector_tool_rowcomponent), "tool_rowcomponent"},
        {TYX_METHOD(jinspector_name_textcolor), "name_textcolor"},
        {TYX_METHOD(jinspector_name_textstyle), "name_textstyle"},
        {TYX_METHOD(jinspector_columnheaderclue), "columnheaderclue"},
        {TYX_METHOD(jinspector_cell_clue), "cell_clue"},
        {TYX_METHOD(jinspector_tool_sort), "tool_sort"},
    };
    // A_CANT means that arguments are passed without type checking. The compiler cannot catch a
    // mismatch here, so each handler's signature has to agree exactly with what the sender of the
    // message passes.
    for (const auto &m : cant)
        class_addmethod(c, m.m, m.name, A_CANT, 0);
}

} // extern "C"
