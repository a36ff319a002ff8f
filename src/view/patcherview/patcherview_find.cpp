// Finding boxes in a patcher: the view as its find bar's master (the bar's
// messages, the query run once on the main thread however often asked, the
// next, previous and all matches selected, a subpatcher's matches searched
// in its own view), the bar's text, flags and results read and written for
// other masters, and "findmaster", which a locked view hands the bar to.
// A locked view opens its bar only for a find master that asks for it.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "patcher/jpatcher_internal.h"
#include "patcher/queries/patcher_find.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/jpatcher.h"
#include "tyx/memory.h"
#include "tyx/qelem.h"
#include "tyx/symbols.h"
#include "view/canvas/patchercomponent.h"
#include "view/frame/findcomponent.h"
#include "view/frame/patcherframe.h"
#include "view/lookandfeel/lookandfeel_internal.h"
#include "view/patcherview/patcherview_parts.h"

namespace {

using tyx::view::FindComponent;

symbol *sym(const char *s) { return gensym(s); }
// An integer carried in a pointer's place, for message arguments and answers. It passes through
// intptr_t so that its size fits a pointer, and nothing may follow it as an address.
void *as_result(t_atom_long v) { return reinterpret_cast<void *>(static_cast<intptr_t>(v)); }

// Looked up afresh on each call and never kept. Null means the view has no frame or its frame has
// no bar, so callers test it before they touch the bar or the frame.
FindComponent *bar(t_patcherview *x)
{
    tyx::view::PatcherFrameComponent *f = tyx::view::patcherframe_get(x);
    return f ? f->getFindComponent() : nullptr;
}

void free_matches(t_patcherview *x)
{
    // The pointers and both counts are reset together, so a second call frees nothing twice and no
    // loop runs over released atoms. matchindex keeps its value; next and previous bring it back
    // into range against the new count.
    for (atom **a : {&x->matches, &x->submatches}) {
        if (*a)
            sysmem_freeptr(*a);
        *a = nullptr;
    }
    x->matchcount = x->submatchcount = 0;
}

// The match's box: the patcher's find answers box ids.
object *match_box(t_patcherview *x, const atom *a)
{
    // An atom that already holds an object is taken as it is; a symbol is looked up in the patcher
    // as a box id. Anything else gives null, which match_boxes skips.
    if (a->a_type == A_OBJ)
        return a->a_w.w_obj;
    if (a->a_type == A_SYM && x->patcher)
        return reinterpret_cast<object *>(
            jpatcher_getboxfromid(reinterpret_cast<t_jpatcher *>(x->patcher), a->a_w.w_sym));
    return nullptr;
}

std::vector<atom> match_boxes(t_patcherview *x, t_atom_long from, t_atom_long count)
{
    std::vector<atom> boxes;
    // The range is cut at matchcount and matches without a box are left out, so the result can be
    // shorter than asked, or empty. With 5 matches, from 4 and count 3 only match 4 is tried.
    for (t_atom_long i = from; i < from + count && i < x->matchcount; ++i)
        if (object *b = match_box(x, x->matches + i)) {
            atom a;
            atom_setobj(&a, b);
            boxes.push_back(a);
        }
    return boxes;
}

// The boxes selected, scrolled into view, and the keys given to the patcher.
void select_matches(t_patcherview *x, t_atom_long from, t_atom_long count)
{
    std::vector<atom> boxes = match_boxes(x, from, count);
    // The whole selection is set in one go. When no match gives a box, the attribute is set with a
    // count of 0.
    object_attr_setvalueof(x, sym("selectedboxes"), static_cast<t_atom_long>(boxes.size()),
                           boxes.data());
    // The view is first asked whether it has the method, and the 1 asks it to animate the
    // scrolling. This follows the selection, since it is the selected boxes that are scrolled to.
    if (zgetfn(x, sym("scrollselectedobjectsintoview")))
        object_method(x, sym("scrollselectedobjectsintoview"), as_result(1));
    // JUCE expects a component to be showing when it takes the keyboard focus, so a hidden view is
    // passed over.
    if (x->component && x->component->isShowing())
        x->component->grabKeyboardFocus();
}

// The format must take a long and then a string, in that order. "%ld match%s" gives "1 match" for
// 1, "0 matches" for 0 and "3 matches" for 3. Longer text is cut at 127 characters.
std::string plural(const char *format, t_atom_long n)
{
    char text[128];
    std::snprintf(text, sizeof text, format, static_cast<long>(n), n == 1 ? "" : "es");
    return text;
}

void view_executefind(t_patcherview *x, char *text);

} // namespace

namespace tyx::view {

// Opens the bar and names who answers it. An unlocked view is its own master; a locked one needs a
// findmaster that agrees, and without one the bar stays as it was.
void patcherview_find(t_patcherview *x)
{
    FindComponent *fc = bar(x);
    if (!fc)
        return;
    object *master = &x->ob;
    if (x->locked) {
        // Starts at 0, so a master that writes nothing here counts as a refusal.
        t_atom_long show = 0;
        if (!x->findmaster)
            return;
        object_method(x->findmaster, sym("showfind"), &show);
        if (!show)
            return;
        master = x->findmaster;
    }
    // The master's answer decides whether selecting all matches is offered. The view's own handler
    // answers 1.
    auto answer = reinterpret_cast<intptr_t>(object_method(master, sym("find_enableselectall")));
    patcherframe_get(x)->setFindVisible(true, answer != 0);
    // findshownlocked is set only when the bar opens on a locked view; view_finddoneclicked clears
    // the two flags by the same test.
    x->findshown = 1;
    if (x->locked)
        x->findshownlocked = 1;
    fc->setFindMaster(master);
}

// The query itself: text and flags are read from the bar at this moment, not when the query was
// queued, so the latest typing counts. The stored matches are replaced and the bar's results
// rewritten from them.
void patcherview_findqfn(t_patcherview *x)
{
    FindComponent *fc = bar(x);
    if (!fc || x->locked || !x->patcher)
        return;
    // Held in a local string so that the pointer given to the patcher stays valid for the whole
    // call.
    std::string text = fc->getFindText().toStdString();
    auto flags = static_cast<t_atom_long>(fc->getFindFlags());
    // Must come before the find, which writes new arrays into the same fields; the old ones could
    // not be released afterwards.
    free_matches(x);
    object_method(x->patcher, sym("find"), const_cast<char *>(text.c_str()), as_result(flags),
                  &x->matchcount, &x->matches, &x->submatchcount, &x->submatches);
    fc->setFindEnablement(x->matchcount > 0);
    fc->setFindResult1Text(juce::String::fromUTF8(plural("%ld match%s", x->matchcount).c_str()));
    char second[64] = "";
    // submatches holds pairs of a patcher id and its number of matches, so atom 1 is the count of
    // the first pair. One pair with 3 matches reads "(3 in a subpatcher)"; two pairs read "(2
    // subpatchers have matches)". With no pairs the text stays empty and clears the line.
    if (x->submatchcount == 1)
        std::snprintf(second, sizeof second, "(%ld in a subpatcher)",
                      static_cast<long>(atom_getlong(x->submatches + 1)));
    else if (x->submatchcount > 1)
        std::snprintf(second, sizeof second, "(%ld subpatchers have matches)",
                      static_cast<long>(x->submatchcount));
    fc->setFindResult2Text(juce::String::fromUTF8(second));
}

} // namespace tyx::view

namespace {

void queue_find(t_patcherview *x)
{
    // Setting a qelem that is already set adds no second run, so quick typing ends in one query.
    // The matches are not yet renewed when this returns.
    if (x->findqelem)
        qelem_set(x->findqelem);
}

void view_executefind(t_patcherview *x, char *text)
{
    FindComponent *fc = bar(x);
    if (!fc || x->locked)
        return;
    // The bar is opened and given its master before the text goes in, and the query is queued
    // last, to find the new text in the bar. A null text searches for the empty one.
    tyx::view::patcherview_find(x);
    fc->setFindText(juce::String::fromUTF8(text ? text : ""));
    queue_find(x);
}

// The find command's own message, typed (its arguments open nothing more).
void view_rawfind(t_patcherview *x, symbol *, t_atom_long, atom *)
{
    tyx::view::patcherview_find(x);
}

void view_findtextchanged(t_patcherview *x)
{
    if (bar(x))
        queue_find(x);
}

void view_findreturnkeypressed(t_patcherview *x)
{
    if (!bar(x))
        return;
    queue_find(x);
    // The query queued above has not run yet, so these are the boxes of the last finished one.
    std::vector<atom> boxes = match_boxes(x, 0, x->matchcount);
    if (!boxes.empty())
        object_method(x, sym("tinge"), as_result(static_cast<t_atom_long>(boxes.size())),
                      boxes.data(), as_result(1), as_result(1), as_result(0));
}

void view_findnextclicked(t_patcherview *x)
{
    if (!bar(x) || x->matchcount <= 0)
        return;
    // Steps on and wraps to the first match. With 3 matches, index 2 becomes 3 and then 0; an
    // index of 7 left from a longer result also ends at 0.
    t_atom_long i = x->matchindex + 1;
    if (i >= x->matchcount || i < 0)
        i = 0;
    x->matchindex = i;
    select_matches(x, i, 1);
}

void view_findprevclicked(t_patcherview *x)
{
    if (!bar(x) || x->matchcount <= 0)
        return;
    // Steps back and wraps to the last match. With 3 matches, index 0 becomes -1 and then 2, and a
    // left-over 7 becomes 6 and then 2.
    t_atom_long i = x->matchindex - 1;
    if (i < 0 || i >= x->matchcount)
        i = x->matchcount - 1;
    x->matchindex = i;
    select_matches(x, i, 1);
}

void view_findselectallclicked(t_patcherview *x)
{
    // matchindex is not moved, so next and previous go on from the match they last reached.
    if (bar(x) && x->matchcount > 0)
        select_matches(x, 0, x->matchcount);
}

void view_findresults1clicked(t_patcherview *, double, double) {}

// The chosen subpatcher's window opened and its own view searched.
void search_subpatcher(symbol *id, const std::string &text)
{
    // The id is resolved only now, because the menu may have stayed open for a while; a patcher no
    // longer found ends the search quietly.
    t_jpatcher *p = jpatcher_frompatcherid(id);
    if (!p)
        return;
    // The window is opened before the first view is asked for, since the search needs a view to
    // run in.
    object_method(p, sym("vis"));
    object *view = jpatcher_get_firstview(&p->ob);
    if (!view)
        return;
    // Unlocked first, as view_executefind returns at once on a locked view.
    object_attr_setchar(view, sym("locked"), 0);
    object_method(view, sym("executefind"), const_cast<char *>(text.c_str()));
}

juce::Colour find_colour(double r, double g, double b)
{
    return juce::Colour::fromFloatRGBA(static_cast<float>(r), static_cast<float>(g),
                                       static_cast<float>(b), 1.0f);
}

void view_findresults2clicked(t_patcherview *x, double px, double py)
{
    FindComponent *fc = bar(x);
    if (!fc || x->submatchcount <= 0 || !x->submatches)
        return;
    // Text and pairs are copied out of the bar and the view, because the menu answers after this
    // method has returned and a new query may have freed submatches by then.
    const std::string text = fc->getFindText().toStdString();
    std::vector<std::pair<symbol *, t_atom_long>> pairs;
    // Pair i lies in atoms 2i and 2i + 1, so the third pair is atoms 4 and 5.
    for (t_atom_long i = 0; i < x->submatchcount; ++i)
        pairs.emplace_back(atom_getsym(x->submatches + 2 * i),
                           atom_getlong(x->submatches + 2 * i + 1));
    // With a single subpatcher there is nothing to choose, so it is searched without a menu.
    if (pairs.size() == 1) {
        search_subpatcher(pairs[0].first, text);
        return;
    }
    // The application's menu look, with the items in the find text colour.
    juce::PopupMenu menu;
    menu.setLookAndFeel(tyx::view::lookandfeel_get());
    const juce::Colour ink = find_colour(0.2392, 0.2078, 0.2078);
    for (size_t i = 0; i < pairs.size(); ++i) {
        t_jpatcher *p = jpatcher_frompatcherid(pairs[i].first);
        if (!p)
            continue;
        // One byte more than the size passed on, and zeroed, so the text is terminated even when
        // all 512 are filled.
        char description[513] = {};
        jpatcher_getdescription(p, description, 512);
        std::string item = description + plural(" (%ld match%s)", pairs[i].second);
        juce::PopupMenu::Item entry(juce::String::fromUTF8(item.c_str()));
        // Ids start at 1, as JUCE reports 0 for a menu closed without a choice. They follow the
        // index in pairs, not the place in the menu, so a skipped subpatcher leaves a gap and the
        // others still match.
        entry.setID(static_cast<int>(i) + 1);
        entry.setColour(ink);
        menu.addItem(entry);
    }
    // A target of one pixel at the given point makes the menu open there.
    juce::PopupMenu::Options where = juce::PopupMenu::Options().withTargetScreenArea(
        juce::Rectangle<int>(static_cast<int>(px), static_cast<int>(py), 1, 1));
    // The captures are copies and the view is not among them, so the choice can arrive after the
    // view has gone.
    menu.showMenuAsync(where, [pairs, text](int chosen) {
        if (chosen >= 1 && chosen <= static_cast<int>(pairs.size()))
            search_subpatcher(pairs[static_cast<size_t>(chosen - 1)].first, text);
    });
}

void view_finddoneclicked(t_patcherview *x)
{
    tyx::view::PatcherFrameComponent *f = tyx::view::patcherframe_get(x);
    if (!f)
        return;
    // Only the flags and the frame change here; the stored matches stay until the next query.
    x->findshown = 0;
    if (x->locked)
        x->findshownlocked = 0;
    f->setFindVisible(false, false);
}

void *view_find_enableselectall(t_patcherview *) { return as_result(1); }

void view_getfindtext(t_patcherview *x, char **out)
{
    FindComponent *fc = bar(x);
    if (!fc || !out)
        return;
    // The string must be kept in a local, as toRawUTF8 points into its storage.
    juce::String t = fc->getFindText();
    const char *utf8 = t.toRawUTF8();
    // One byte is added for the terminator, which is copied along. The buffer comes from
    // sysmem_newptr and passes to the caller, who has to free it.
    size_t n = std::strlen(utf8);
    *out = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(n + 1)));
    if (*out)
        std::memcpy(*out, utf8, n + 1);
}

void view_setfindtext(t_patcherview *x, char *text)
{
    // Unlike view_executefind, this neither opens the bar nor queues a query itself.
    if (FindComponent *fc = bar(x); fc && text)
        fc->setFindText(juce::String::fromUTF8(text));
}

void view_getfindflags(t_patcherview *x, unsigned long *out)
{
    // Without a bar the caller's value is left untouched, so it should be set beforehand.
    if (FindComponent *fc = bar(x); fc && out)
        *out = fc->getFindFlags();
}

void view_setfindflags(t_patcherview *x, unsigned long flags)
{
    if (FindComponent *fc = bar(x))
        fc->setFindFlags(flags);
}

void view_setfindresult1text(t_patcherview *x, char *text)
{
    if (FindComponent *fc = bar(x); fc && text)
        fc->setFindResult1Text(juce::String::fromUTF8(text));
}

void view_setfindresult2text(t_patcherview *x, char *text)
{
    if (FindComponent *fc = bar(x); fc && text)
        fc->setFindResult2Text(juce::String::fromUTF8(text));
}

void view_setfindenablement(t_patcherview *x, t_atom_long on)
{
    if (FindComponent *fc = bar(x))
        fc->setFindEnablement(on != 0);
}

} // namespace

namespace tyx::view {

void patcherview_addfindmethods(mclass *c)
{
    // Kept directly at the field's offset with no getter or setter of its own; patcherview_find
    // reads it when the view is locked.
    class_addattr(c,
                  attr_offset_new("findmaster", sym("object"), 0, nullptr, nullptr,
                                  static_cast<t_atom_long>(offsetof(t_patcherview, findmaster))));
    const struct {
        const char *name;
        method fn;
    } find[] = {
        {"executefind", TYX_METHOD(view_executefind)},
        {"findnextclicked", TYX_METHOD(view_findnextclicked)},
        {"findprevclicked", TYX_METHOD(view_findprevclicked)},
        {"findselectallclicked", TYX_METHOD(view_findselectallclicked)},
        {"findtextchanged", TYX_METHOD(view_findtextchanged)},
        {"findreturnkeypressed", TYX_METHOD(view_findreturnkeypressed)},
        {"findresults1clicked", TYX_METHOD(view_findresults1clicked)},
        {"findresults2clicked", TYX_METHOD(view_findresults2clicked)},
        {"finddoneclicked", TYX_METHOD(view_finddoneclicked)},
        {"find_enableselectall", TYX_METHOD(view_find_enableselectall)},
        {"getfindtext", TYX_METHOD(view_getfindtext)},
        {"setfindtext", TYX_METHOD(view_setfindtext)},
        {"getfindflags", TYX_METHOD(view_getfindflags)},
        {"setfindflags", TYX_METHOD(view_setfindflags)},
        {"setfindresult1text", TYX_METHOD(view_setfindresult1text)},
        {"setfindresult2text", TYX_METHOD(view_setfindresult2text)},
        {"setfindenablement", TYX_METHOD(view_setfindenablement)},
    };
    // A_CANT methods receive their C arguments unchecked, so each sender has to match the
    // function's exact signature.
    for (const auto &m : find)
        class_addmethod(c, m.fn, m.name, A_CANT, 0);
    class_addmethod(c, TYX_METHOD(view_rawfind), "rawfind", A_GIMME, 0);
}

} // namespace tyx::view
