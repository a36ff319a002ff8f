// The kinds of the box and cord notifications by name, looked up once per
// notice.
#include "view/patcherview/patcherview_notices.h"

#include <string>
#include <unordered_map>

#include "tyx/atoms.h"

namespace tyx::view {

namespace {

// Turns the atoms of a model notification into an enum kind and the object it concerns, and a kind
// back into its name. The name tables stand in the order of their enums, so a name's index is its
// kind's value. The decoders check the atoms before reading them, then look the name up in a hash
// map built once for each enum.
const char *const k_boxnames[] = {
    "",
    "patching_rect",
    "hidden",
    "varname_set",
    "varname_unset",
    "canhilite",
    "background",
    "ignoreclick",
    "newobject",
    "free",
    "redraw",
    "redrawcontents",
    "color",
    "textmargins",
    "grabfocus",
    "zorder",
    "outline",
    "fontchanged",
    "inletoutlet",
    "presentation_rect",
    "presentation",
    "opaque",
    "useimagebuffer",
    "annotation",
    "textchanged",
    "textcolor",
    "readonly",
    "wordwrap",
    "useellipsis",
    "autoscroll",
    "wantsreturn",
    "wantstab",
    "showcaption",
    "hidecaption",
};
constexpr int k_boxcount = static_cast<int>(box_notice::hidecaption) + 1;
// This checks the length only: two names swapped would still build and decode to each other's
// kind.
static_assert(sizeof(k_boxnames) / sizeof(k_boxnames[0]) == k_boxcount, "one name a kind");

const char *const k_linenames[] = {
    "",     "linechanged", "color",         "hidden",  "newobject",
    "free", "addwiretap",  "removewiretap", "pulsate",
};
constexpr int k_linecount = static_cast<int>(line_notice::pulsate) + 1;
static_assert(sizeof(k_linenames) / sizeof(k_linenames[0]) == k_linecount, "one name a kind");

// The map is static for each K and filled from the first call's names, so one enum must keep to
// one name table.
template <typename K> K lookup(symbol *s, const char *const *names, int count)
{
    // By name: the symbol table is made anew with every start of the system.
    static const std::unordered_map<std::string, K> table = [&] {
        std::unordered_map<std::string, K> t;
        // Counting from 1 keeps the empty name out of the map. "hidden" becomes 2 for a box and 3
        // for a cord.
        for (int i = 1; i < count; ++i)
            t[names[i]] = static_cast<K>(i);
        return t;
    }();
    auto it = table.find(s->s_name);
    return it == table.end() ? K::none : it->second;
}

} // namespace

box_notice box_notice_decode(t_atom_long argc, const atom *argv, object **box)
{
    if (argc < 2 || !argv || argv[0].a_type != A_SYM || !argv[0].a_w.w_sym ||
        argv[1].a_type != A_OBJ || !argv[1].a_w.w_obj)
        return box_notice::none;
    // Written before the lookup, so an unknown name gives none with *box set, while malformed
    // atoms leave *box untouched.
    if (box)
        *box = static_cast<object *>(argv[1].a_w.w_obj);
    return lookup<box_notice>(argv[0].a_w.w_sym, k_boxnames, k_boxcount);
}

line_notice line_notice_decode(t_atom_long argc, const atom *argv, object **cord)
{
    if (argc < 2 || !argv || argv[0].a_type != A_SYM || !argv[0].a_w.w_sym)
        return line_notice::none;
    if (cord)
        *cord = argv[1].a_type == A_OBJ ? static_cast<object *>(argv[1].a_w.w_obj) : nullptr;
    return lookup<line_notice>(argv[0].a_w.w_sym, k_linenames, k_linecount);
}

const char *box_notice_name(box_notice k)
{
    int i = static_cast<int>(k);
    // A value outside the table gives the empty name, the same as none.
    return i >= 0 && i < k_boxcount ? k_boxnames[i] : "";
}

const char *line_notice_name(line_notice k)
{
    int i = static_cast<int>(k);
    return i >= 0 && i < k_linecount ? k_linenames[i] : "";
}

} // namespace tyx::view
