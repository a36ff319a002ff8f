// The quick-reference menu of a box's inlet: the attributes and messages
// the box and its object understand (frozen values shown, messages the
// inlet refuses disabled), the help, reference, file browser and message
// actions, and the look both popups share.
#include <string>
#include <vector>

#include "graphics/menus/popupmenu_internal.h"
#include "kernel/attributes/attr_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/inout.h"
#include "tyx/jbox.h"
#include "tyx/jfont.h"
#include "tyx/memory.h"
#include "tyx/preferences.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"
#include "view/clue_internal.h"
#include "view/popups/popups.h"

namespace {

// Gathers the lines a box and its object offer into one list of strings, shows them as a popup
// menu and acts on the id that comes back. add_part fills the list and notes in a part which
// stretch belongs to which object, so the menu loop can later tell an attribute from a message. A
// line's id is its index plus one and the actions take the ids just past the list, so the list
// must stay unchanged until the choice is read. A chosen line goes on to jbox_quickref_makeobject.
symbol *sym(const char *s) { return gensym(s); }

constexpr t_atom_long kNone = 99999;

t_jrgba rgb(int r, int g, int b) { return {r / 255.0, g / 255.0, b / 255.0, 1.0}; }

// One part of the list (the box's or its object's) and where its headers
// stand.
struct part {
    object *target;
    t_atom_long from = 0, to = 0;
    t_atom_long attributes = kNone, messages = kNone;
    bool attribute_at(t_atom_long i) const
    {
        return i >= from && i < to && attributes != kNone && i > attributes &&
               (messages == kNone || messages < attributes || i < messages);
    }
};

// The name an entry stands for: its first word after the indent.
std::string first_word(const std::string &s)
{
    size_t from = s.find_first_not_of(' ');
    if (from == std::string::npos)
        return "";
    // For "  size 12" from is 2 and the next space is at 6, giving "size". Without a later space
    // the count is huge and substr stops at the end of the string.
    return s.substr(from, s.find(' ', from) - from);
}

void add_part(std::vector<std::string> &names, part &p, t_atom_long flags, bool renamed)
{
    std::vector<symbol *> lines(256, nullptr);
    t_atom_long n = 0;
    object_obex_quickref_extended(p.target, flags, &n, lines.data());
    p.from = static_cast<t_atom_long>(names.size());
    // Stops at the count or at the first null line, whichever comes first.
    for (t_atom_long i = 0; i < n && lines[size_t(i)]; ++i) {
        std::string s = lines[size_t(i)]->s_name;
        auto at = static_cast<t_atom_long>(names.size());
        if (s == "Attributes:")
            p.attributes = at;
        else if (s == "Messages:")
            p.messages = at;
        // Renamed only after the header's position is noted, since the tests above need the exact
        // text. The colon stays last, so the menu loop still takes the line for a header.
        if (renamed && (s == "Attributes:" || s == "Messages:"))
            s = "Box " + s;
        names.push_back(s);
    }
    p.to = static_cast<t_atom_long>(names.size());
}

// A frozen value: the entry's label with the value, at most 4 atoms.
bool frozen_label(const part &p, t_atom_long i, const std::string &name, std::string *label)
{
    if (!p.attribute_at(i))
        return false;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (object_attr_getvalueof_frozen(p.target, sym(first_word(name).c_str()), 1, &n, &av) != 0 ||
        !av || n <= 0) {
        // The atoms may have been handed over even though the call failed or gave none, so they
        // are freed on this path too.
        if (av)
            sysmem_freeptr(av);
        return false;
    }
    t_atom_long size = 0;
    char *text = nullptr;
    bool ok = atom_gettext(n < 4 ? n : 4, av, &size, &text, 65) == 0 && text;
    // The whole name is kept, indent included, so "  size" with the text 12 reads "  size {12}".
    // On failure the label is left untouched.
    if (ok)
        *label = name + " {" + text + "}";
    if (text)
        sysmem_freeptr(text);
    sysmem_freeptr(av);
    return ok;
}

// The inlet's "inlet" bit mask of the method, 0 when it names none.
t_atom_long inlet_mask(hashtab *methods, symbol *name)
{
    void *m = nullptr;
    if (!methods || hashtab_lookup(methods, name, &m) != 0 || !m)
        return 0;
    return object_attr_getlong(m, sym("inlet"));
}

bool refused(object *inletobject, t_atom_long inlet, hashtab *methods, symbol *name)
{
    // For the other inlets the object itself is asked, and an answer that is not null means
    // refused. Without an inlet object nothing is refused.
    if (inlet != 0)
        return inletobject && object_method(inletobject, sym("checkin"), name) != nullptr;
    t_atom_long mask = inlet_mask(methods, name);
    // A mask of 0 sets no limit. For inlet 0 the bit tested is 1, so a mask of 2 refuses the
    // message and a mask of 3 lets it through.
    return mask != 0 && !(mask & (t_atom_long(1) << (inlet % 32)));
}

// The reference lookups of the view give nothing: the hint window empties.
void quickref_itemtrack(void *, const char *, t_atom_long, t_atom_long, t_atom_long, t_atom_long)
{
    tyx::view::clue_clear();
}

} // namespace

namespace tyx::view {

void popups_setlook(t_jpopupmenu *menu)
{
    symbol *family = preferences_getsym("system_fontname");
    t_jfont *font = jfont_create(family && family->s_name[0] ? family->s_name : "Arial",
                                 JGRAPHICS_FONT_SLANT_NORMAL, JGRAPHICS_FONT_WEIGHT_BOLD, 11.5);
    // If no font can be made, the menu still gets its colours.
    if (font) {
        jpopupmenu_setfont(menu, font);
        jfont_destroy(font);
    }
    jpopupmenu_setcolors(menu, rgb(61, 53, 53), rgb(244, 251, 215), rgb(61, 53, 53),
                         rgb(216, 221, 192));
    t_jrgba grey = {0.5, 0.5, 0.5, 1.0};
    jpopupmenu_setheadercolor(menu, &grey);
}

} // namespace tyx::view

void jbox_quickref_show(object *box, object *view, t_atom_long mode, t_atom_long inlet)
{
    auto *b = reinterpret_cast<t_jbox *>(box);
    // A box that holds no other object is its own.
    object *obj = b ? jbox_get_object(b) : nullptr;
    if (b && !obj)
        obj = box;
    if (!b || !view)
        return;
    t_jpopupmenu *menu = jpopupmenu_create();
    if (!menu)
        return;
    tyx::view::popups_setlook(menu);
    std::vector<std::string> names;
    bool own = obj == box;
    part boxpart{box}, objpart{obj};
    // Mode 3 gives the flags 13 for the box and 5 for its object. The box's headers are renamed
    // only when the object's list follows, to keep the two apart.
    if (own || (mode & 1))
        add_part(names, boxpart, 4 | ((mode & 2) ? 1 : 0) | ((mode & 1) ? 8 : 0), !own);
    if (!own)
        add_part(names, objpart, 4 | ((mode & 2) ? 1 : 0), false);
    // Both lookups may give null; refused then disables nothing on their account.
    object *inletobject = inlet == 0 ? obj : static_cast<object *>(inlet_nth(obj, inlet));
    auto *methods = static_cast<hashtab *>(class_extra_lookup(object_class(obj), sym("methods")));
    t_jrgba frozen = rgb(57, 93, 157);
    auto total = static_cast<t_atom_long>(names.size());
    for (t_atom_long i = 0; i < total; ++i) {
        const std::string &name = names[size_t(i)];
        int id = static_cast<int>(i + 1);
        // Tested before the last character is read, as an empty string has none. Separators and
        // headers still use up an index, so the ids of the entries have gaps but map straight back
        // to names.
        if (name.empty()) {
            jpopupmenu_addseperator(menu);
            continue;
        }
        if (name.back() == ':') {
            jpopupmenu_addheader(menu, name.c_str());
            continue;
        }
        // The box's lines come first: with 12 of them, index 11 is the box's and index 12 the
        // object's. A box part that was never filled is empty, and every line is the object's.
        const part &p = i < boxpart.to && boxpart.to > boxpart.from ? boxpart : objpart;
        std::string label;
        bool isfrozen = frozen_label(p, i, name, &label);
        bool message = !p.attribute_at(i);
        // Attributes are never disabled; only messages are checked against the inlet.
        bool disabled =
            message && refused(inletobject, inlet, methods, sym(first_word(name).c_str()));
        jpopupmenu_additem(menu, id, isfrozen ? label.c_str() : name.c_str(),
                           isfrozen ? &frozen : nullptr, 0, disabled ? 1 : 0, nullptr);
    }
    jpopupmenu_addheader(menu, "Actions:");
    symbol *description = object_attr_get(box, sym("description"))
                              ? object_attr_getsym(box, sym("description"))
                              : nullptr;
    // Without a description the header stands alone and no action can be chosen.
    if (description && description->s_name[0]) {
        const char *d = description->s_name;
        const std::string actions[4] = {std::string("Open \"") + d + "\" Help File",
                                        std::string("Open \"") + d + "\" Reference",
                                        std::string("Search for \"") + d + "\" in FileBrowser",
                                        "Send Message..."};
        for (int k = 0; k < 4; ++k)
            jpopupmenu_additem(menu, static_cast<int>(total + 1 + k), actions[k].c_str(), nullptr,
                               0, 0, nullptr);
    }
    // The callback is not tied to a menu, so it is set just before this one opens and taken away
    // as soon as it closes.
    jpopupmenu_setitemcallback(quickref_itemtrack, nullptr);
    t_atom_long id = jpopupmenu_popup_abovebox(menu, box, view, 0, 0);
    jpopupmenu_setitemcallback(nullptr, nullptr);
    tyx::view::clue_clear();
    jpopupmenu_destroy(menu);
    if (id <= 0)
        return;
    // With 10 lines, ids 1 to 10 are lines and 11 to 14 the actions.
    if (id <= total) {
        std::string word = first_word(names[size_t(id - 1)]);
        if (!word.empty())
            jbox_quickref_makeobject(box, view, inlet, sym(word.c_str()));
    } else if (id == total + 1) {
        object_method_typed(box, sym("help"), 0, nullptr, nullptr);
    } else if (id == total + 2) {
        object_method_typed(box, sym("reference"), 0, nullptr, nullptr);
    } else if (id == total + 3) {
        if (object *app = sym("tyx")->s_thing) {
            // The search uses the class name of the object held, not the description shown in the
            // menu's text.
            std::string query =
                std::string("ezquery name contains ") + object_classname(obj)->s_name;
            atom a[2];
            atom_setsym(a, sym("@default_query"));
            atom_setsym(a + 1, sym(query.c_str()));
            object_method_typed(app, sym("newfilebrowser"), 2, a, nullptr);
        }
    } else if (id == total + 4) {
        atom a;
        atom_setobj(&a, box);
        object_method_typed(view, sym("sendboxmsg"), 1, &a, nullptr);
    }
}
