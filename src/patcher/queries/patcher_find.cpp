// Finding boxes by class name, text or scripting name through a patcher and
// its subpatchers, the name help is looked up under, the one-line
// description of a patcher, and switching its boxes on and off together.
#include "patcher/queries/patcher_find.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "patcher/jpatcher_internal.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/jbox.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

constexpr size_t kCandidate = 2047;

// Lowers byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values other than EOF, which a plain char above 127 may be.
std::string lowered(std::string s)
{
    for (char &c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Compares one candidate with the search text. "Slider" is found in "myslider" by default, but not
// with JPATCHER_FIND_CASE, and not with JPATCHER_FIND_WHOLE, which wants equality. Only the
// candidate is shortened, so with the whole flag a text above the limit cannot match.
bool matches(std::string candidate, const std::string &text, t_atom_long flags)
{
    if (candidate.size() > kCandidate)
        candidate.resize(kCandidate);
    std::string t = text;
    if (!(flags & JPATCHER_FIND_CASE)) {
        candidate = lowered(candidate);
        t = lowered(t);
    }
    return (flags & JPATCHER_FIND_WHOLE) ? candidate == t : candidate.find(t) != std::string::npos;
}

// Turns the box's atom buffer into a string, or gives the empty string when there is no buffer or
// the conversion fails.
std::string box_text(t_jbox *b)
{
    if (!b->b_textbuf)
        return "";
    // The handle starts empty and is filled by atombuf_totext. It belongs to this function and is
    // freed below whether or not the conversion worked.
    t_handle h = sysmem_newhandle(0);
    t_atom_long size = 0;
    std::string s;
    // The length is bounded by the reported size and also stops at the first zero byte, so a
    // terminator counted in that size does not end up in the string.
    if (h && atombuf_totext(b->b_textbuf, h, &size) == 0 && *h)
        s.assign(*h, strnlen(*h, static_cast<size_t>(size)));
    if (h)
        sysmem_freehandle(h);
    return s;
}

// A box counts once however many of its fields match, since the first hit returns. With none of
// the three field flags set nothing matches. An empty scripting name is not offered as a
// candidate.
bool box_matches(t_jbox *b, const std::string &text, t_atom_long flags)
{
    if ((flags & JPATCHER_FIND_CLASS) && b->b_object &&
        matches(object_classname(b->b_object)->s_name, text, flags))
        return true;
    if ((flags & JPATCHER_FIND_TEXT) && matches(box_text(b), text, flags))
        return true;
    return (flags & JPATCHER_FIND_VARNAME) && b->b_varname && b->b_varname->s_name[0] &&
           matches(b->b_varname->s_name, text, flags);
}

struct Found {
    std::vector<symbol *> ids;                           // boxes directly in the patcher
    std::vector<std::pair<t_jpatcher *, long>> patchers; // others, first met first
};

// Walks x and then the patchers inside its boxes. Matches directly in top are kept as ids, while
// matches deeper down only raise the count of the patcher that holds them.
void search(t_jpatcher *top, t_jpatcher *x, const std::string &text, t_atom_long flags, Found &f)
{
    if (!x->boxes)
        return;
    // An index and not a reference, because the recursive calls push more entries and may
    // reallocate the vector while this level is still counting.
    size_t slot = f.patchers.size();
    // The entry is made before the walk, so an outer patcher stands ahead of the ones nested in
    // it. It may end with a count of 0; jpatcher_find drops those.
    if (x != top)
        f.patchers.push_back({x, 0});
    for (void *item : linklist_items(x->boxes)) {
        auto *b = static_cast<t_jbox *>(item);
        if (box_matches(b, text, flags)) {
            if (x == top)
                f.ids.push_back(b->b_id);
            else
                ++f.patchers[slot].second;
        }
        // Descends whether or not the box itself matched, so a subpatcher can count as a match in
        // its parent and hold matches of its own.
        if (b->b_object && jpatcher_is_patcher(b->b_object))
            search(top, reinterpret_cast<t_jpatcher *>(b->b_object), text, flags, f);
    }
}

// The name without a patcher-type suffix.
std::string without_suffix(std::string s)
{
    for (const char *suffix : {".tyxpat", ".tyxhelp", ".json", ".pat", ".txt"}) {
        size_t n = std::strlen(suffix);
        // A name that is nothing but a suffix is kept, since the result would be empty. Only one
        // suffix is taken off: "a.pat.txt" gives "a.pat".
        if (s.size() > n && s.compare(s.size() - n, n, suffix) == 0)
            return s.substr(0, s.size() - n);
    }
    return s;
}

// Tries both help suffixes in turn and succeeds on the first file located. The name must come
// without a suffix of its own, as one is appended here.
bool help_file_found(const std::string &name)
{
    for (const char *form : {"%s.tyxhelp", "%s.help"}) {
        char file[TYX_PATH_CHARS];
        std::snprintf(file, sizeof file, form, name.c_str());
        int16_t path = 0;
        t_fourcc type = 0;
        if (locatefile_extended(file, &path, &type, nullptr, 0) == 0)
            return true;
    }
    return false;
}

// Sends "enable" to the objects of one patcher's boxes, and with recurse to those in nested
// patchers too.
void box_rock(t_jpatcher *x, t_atom_long state, bool recurse)
{
    if (!x->boxes)
        return;
    for (void *item : linklist_items(x->boxes)) {
        auto *b = static_cast<t_jbox *>(item);
        if (!b->b_object)
            continue;
        // The contents of a nested patcher are switched before the patcher object itself gets the
        // message. Without recurse that object still gets it, but its boxes are not visited from
        // here.
        if (recurse && jpatcher_is_patcher(b->b_object))
            box_rock(reinterpret_cast<t_jpatcher *>(b->b_object), state, true);
        object_method(b->b_object, sym("enable"), reinterpret_cast<void *>(state));
    }
}

} // namespace

t_max_err jpatcher_find(t_jpatcher *x, const char *text, t_atom_long flags, t_atom_long *boxcount,
                        atom **boxids, t_atom_long *patchercount, atom **patchercounts)
{
    if (!x || !text || !boxcount || !boxids || !patchercount || !patchercounts)
        return -1;
    *boxcount = *patchercount = 0;
    *boxids = *patchercounts = nullptr;
    if (!text[0])
        return 0;
    Found f;
    search(x, x, text, flags, f);
    // search enters each nested patcher it visits, matching or not, so the empty ones are weeded
    // out here. The rest keep their order.
    f.patchers.erase(std::remove_if(f.patchers.begin(), f.patchers.end(),
                                    [](const auto &p) { return p.second == 0; }),
                     f.patchers.end());
    if (!f.ids.empty()) {
        auto n = static_cast<t_atom_long>(f.ids.size());
        *boxids = static_cast<atom *>(sysmem_newptr(n * static_cast<t_atom_long>(sizeof(atom))));
        if (!*boxids)
            return -1;
        for (t_atom_long i = 0; i < n; ++i)
            atom_setsym(*boxids + i, f.ids[static_cast<size_t>(i)]);
        *boxcount = n;
    }
    if (!f.patchers.empty()) {
        auto n = static_cast<t_atom_long>(f.patchers.size());
        *patchercounts =
            static_cast<atom *>(sysmem_newptr(2 * n * static_cast<t_atom_long>(sizeof(atom))));
        if (!*patchercounts)
            return -1;
        // The atoms come in pairs while *patchercount counts patchers: two patchers with 3 and 1
        // matches give id, 3, id, 1 and a count of 2. A patcher without an id gets the empty
        // symbol so the pairs stay aligned.
        for (t_atom_long i = 0; i < n; ++i) {
            const auto &p = f.patchers[static_cast<size_t>(i)];
            atom_setsym(*patchercounts + 2 * i, p.first->patcherid ? p.first->patcherid : sym(""));
            atom_setlong(*patchercounts + 2 * i + 1, p.second);
        }
        *patchercount = n;
    }
    return 0;
}

void jpatcher_helpname(t_jpatcher *x, char *out)
{
    if (!out)
        return;
    std::string name = "patcher";
    if (x && x->name && x->name->s_name[0])
        name = without_suffix(x->name->s_name);
    else if (x && x->title && x->title->s_name[0])
        name = x->title->s_name;
    // Only a patcher in a box has a class to fall back on, so a top-level patcher keeps its name
    // without the file lookup.
    if (x && x->box && !help_file_found(without_suffix(name))) {
        symbol *cls = object_classname(x->box);
        name = cls == sym("newobj") ? "patcher" : cls->s_name;
    }
    // The limit includes the terminating zero, so at most 511 characters are written.
    std::snprintf(out, 512, "%s", name.c_str());
}

void jpatcher_getdescription(t_jpatcher *x, char *out, t_atom_long size)
{
    if (!out || size <= 0)
        return;
    std::string d;
    if (x && x->box) {
        symbol *cls = object_classname(x->box);
        bool named = x->filename && x->filename->s_name[0];
        if (cls == sym("newobj")) {
            if (named) {
                d = std::string("abstraction ") + x->filename->s_name;
            } else {
                std::string text = box_text(reinterpret_cast<t_jbox *>(x->box));
                // What follows the first space of the box text is the description: "p synth" gives
                // "subpatcher synth". A text without a space leaves nothing after the word.
                size_t space = text.find(' ');
                d = "subpatcher " + (space == std::string::npos ? "" : text.substr(space + 1));
            }
        } else {
            d = std::string(cls->s_name) + " " + (named ? x->filename->s_name : "");
        }
    }
    // Size counts the terminating zero, so a size of 1 yields the empty text.
    std::snprintf(out, static_cast<size_t>(size), "%s", d.c_str());
}

void jpatcher_setrock(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    if (!x || argc < 1 || !argv)
        return;
    // The second atom is optional: when it is missing or zero, nested patchers are not entered.
    box_rock(x, atom_getlong(argv), argc > 1 && atom_getlong(argv + 1) != 0);
}

void jpatcher_addfindmessages(mclass *c)
{
    class_addmethod(c, TYX_METHOD(jpatcher_find), "find", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_setrock), "setrock", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(jpatcher_helpname), "helpname", A_CANT, 0);
    // "setclass" does what "noedit" does.
    class_addmethod(c, TYX_METHOD(jpatcher_noedit), "setclass", A_CANT, 0);
}
