// Waiting for the patcher view (issue 71): until its class exists a table
// window's patcher makes no view, so the pattern shows the patcher's client
// box in a window of its own. This stand-in view is what the patcher view
// will be to the client box: the box gets "newpatcherview" with it, its data
// view hands its table over ("setcontainedcomponent"), and the table fills
// the window's content; the window's owner protocol, its commands, saving
// and dropped files reach the table window's owner; closing hides the
// window and tells the owner "patcherview_invis". Only with a display. The
// patcher view's first "vis" takes over from it, and this file goes.
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <vector>

#include "kernel/objects/classes_internal.h"
#include "patcher/accessors_internal.h"
#include "shell/windows/jwind_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/jbox.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The window's content: the client's table in its place, at the top left.
class Holder : public juce::Component {
public:
    void paint(juce::Graphics &g) override { g.fillAll(juce::Colours::white); }
};

// The memory comes from object_alloc, so no C++ constructor runs on it. That is why the holder and
// the list are pointers: interim_show makes them with new, and teardown deletes them and clears
// the pointers.
struct t_interim {
    object ob;
    object *patcher;
    object *owner;
    object *wind;
    Holder *holder;
    std::vector<std::pair<object *, juce::Component *>> *contained;
};

// Holds at most one view per patcher, because interim_show searches here before it makes one.
// teardown takes the view out again.
std::vector<t_interim *> &interims()
{
    static std::vector<t_interim *> list;
    return list;
}

mclass *interim_class() { return class_getifloaded(sym("nobox"), sym("tablewindowview")); }

// Each box of the patcher, in order.
std::vector<object *> boxes_of(object *patcher)
{
    std::vector<object *> out;
    for (object *b = jpatcher_get_firstobject(patcher); b;
         b = jbox_get_nextobject(reinterpret_cast<t_jbox *>(b)))
        out.push_back(b);
    return out;
}

// From this call on the view owns the component, filed under its box. A second call for the same
// box deletes the old component first, and a null component just clears the box's place while its
// entry stays in the list.
void *interim_setcontained(t_interim *x, object *box, juce::Component *c)
{
    for (auto &e : *x->contained)
        if (e.first == box) {
            delete e.second;
            e.second = c;
            if (c)
                x->holder->addAndMakeVisible(c);
            return nullptr;
        }
    x->contained->push_back({box, c});
    if (c) {
        x->holder->addAndMakeVisible(c);
        // The holder got its size in interim_show before any box was told of the view, so its
        // bounds are already real here.
        c->setBounds(x->holder->getLocalBounds());
    }
    return nullptr;
}

// Answers nonzero as well as filling in the pointer, unlike interim_getcomponent, which has no
// result. The holder stays the view's own in both.
void *interim_patchercomponent(t_interim *x, juce::Component **out)
{
    if (out)
        *out = x->holder;
    return reinterpret_cast<void *>(1);
}

void interim_getcomponent(t_interim *x, juce::Component **out)
{
    if (out)
        *out = x->holder;
}

// Every table goes with the views of its boxes let go first.
void teardown(t_interim *x)
{
    // The view leaves the list before anything is torn down, so interim_find and interim_show
    // cannot hand out a half-freed one.
    auto &list = interims();
    list.erase(std::remove(list.begin(), list.end(), x), list.end());
    if (x->patcher) {
        // The boxes are told while the holder and the contained list still exist, since a box may
        // answer by calling setcontainedcomponent with null.
        for (object *box : boxes_of(x->patcher))
            if (zgetfn(box, sym("freepatcherview")))
                object_method(box, sym("freepatcherview"), x);
        object_detach_byptr(x, x->patcher);
        x->patcher = nullptr;
    }
    // The window was made with this view as its argument, so it goes while the view's content is
    // still there.
    if (x->wind)
        object_free(x->wind);
    x->wind = nullptr;
    if (x->contained) {
        // A JUCE parent does not delete its children, so the components are deleted one by one.
        // Each takes itself out of the holder as it goes, which is why the holder must be deleted
        // after them.
        for (auto &e : *x->contained)
            delete e.second;
        delete x->contained;
    }
    x->contained = nullptr;
    delete x->holder;
    x->holder = nullptr;
}

void interim_free(t_interim *x) { teardown(x); }

// Runs because interim_show attached the view to its patcher. When that patcher is freed the view
// frees itself, and x must not be used after that. The sender is compared so that another object's
// "free" changes nothing.
t_max_err interim_notify(t_interim *x, symbol *, symbol *msg, void *sender, void *)
{
    if (msg == sym("free") && sender == x->patcher)
        object_free(x);
    return TYX_ERR_NONE;
}

// The live window's rectangle comes first. The patcher's own stands in when there is no window or
// the window answers null.
t_rect window_rect(t_interim *x)
{
    t_rect r = {0, 0, 0, 0};
    if (!x->wind || !object_method(x->wind, sym("getrect"), &r))
        jpatcher_get_rect(x->patcher, &r);
    return r;
}

t_max_err rect_get(t_interim *x, void *, t_atom_long *count, atom **atoms)
{
    t_rect r = window_rect(x);
    char alloc = 0;
    if (!count || !atoms || atom_alloc_array(4, count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    atom_setfloat(*atoms, r.x);
    atom_setfloat(*atoms + 1, r.y);
    atom_setfloat(*atoms + 2, r.width);
    atom_setfloat(*atoms + 3, r.height);
    *count = 4;
    return TYX_ERR_NONE;
}

// Unlike "rect", this answers the patcher's default rectangle, even while the window is open
// somewhere else.
t_max_err windowrect_get(t_interim *x, void *, t_atom_long *count, atom **atoms)
{
    t_rect r = {0, 0, 0, 0};
    jpatcher_get_defrect(x->patcher, &r);
    char alloc = 0;
    if (!count || !atoms || atom_alloc_array(4, count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    atom_setfloat(*atoms, r.x);
    atom_setfloat(*atoms + 1, r.y);
    atom_setfloat(*atoms + 2, r.width);
    atom_setfloat(*atoms + 3, r.height);
    *count = 4;
    return TYX_ERR_NONE;
}

t_max_err title_get(t_interim *x, void *, t_atom_long *count, atom **atoms)
{
    char alloc = 0;
    if (!count || !atoms || atom_alloc(count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    symbol *t = object_attr_getsym(x->patcher, sym("title"));
    // A patcher without a title gives the empty symbol, so the atom never holds a null one.
    atom_setsym(*atoms, t ? t : sym(""));
    *count = 1;
    return TYX_ERR_NONE;
}

// The patcher's atoms are passed on without a copy, so the caller takes over that memory. With
// fewer than four values they are freed here, and the caller's count and pointer stay as they
// were.
t_max_err bgcolor_get(t_interim *x, void *, t_atom_long *count, atom **atoms)
{
    t_atom_long n = 0;
    atom *got = nullptr;
    object_attr_getvalueof(x->patcher, sym("bgcolor"), &n, &got);
    if (n < 4 || !got) {
        if (got)
            sysmem_freeptr(got);
        return TYX_ERR_GENERIC;
    }
    *count = n;
    *atoms = got;
    return TYX_ERR_NONE;
}

// Closing only hides; the owner keeps the rectangle.
void interim_close(t_interim *x)
{
    if (x->wind)
        object_method(x->wind, sym("invis"));
    // The owner is told even when there is no window, provided it has the method.
    if (x->owner && zgetfn(x->owner, sym("patcherview_invis")))
        object_method(x->owner, sym("patcherview_invis"), x);
}

// Serves both "refcountoverride" and "forbidclose", answering zero to each.
void *interim_zero(t_interim *) { return nullptr; }

void *interim_getwind(t_interim *x) { return x->wind; }

// The result is -1 when no owner can answer. In that case handled is left unwritten.
t_atom_long interim_updatecommand(t_interim *x, symbol *cmd, t_atom_long *handled)
{
    if (!x->owner || !zgetfn(x->owner, sym("updatecommand")))
        return -1;
    return reinterpret_cast<intptr_t>(object_method(x->owner, sym("updatecommand"), cmd, handled));
}

// The owner's own messages with their A_CANT arguments.
void *interim_saveto(t_interim *x, const char *name, t_atom_long folder, t_atom_long flag)
{
    // Without an owner the answer is null, and for the three messages below the caller's output
    // arguments stay untouched.
    return x->owner ? object_method(x->owner, sym("saveto"), name, folder, flag) : nullptr;
}
void *interim_gettypelist(t_interim *x, t_atom_long *n, t_fourcc **types)
{
    return x->owner ? object_method(x->owner, sym("gettypelist"), n, types) : nullptr;
}
void *interim_getdefext(t_interim *x, char *ext)
{
    return x->owner ? object_method(x->owner, sym("getdefext"), ext) : nullptr;
}
void *interim_getdeftype(t_interim *x, t_fourcc *type)
{
    return x->owner ? object_method(x->owner, sym("getdeftype"), type) : nullptr;
}

// The menu commands, typed, go to the owner.
void interim_anything(t_interim *x, symbol *s, t_atom_long argc, atom *argv)
{
    // The owner's result is dropped, so the sender cannot tell whether the command was known.
    if (x->owner && s)
        object_method_typed(x->owner, s, argc, argv, nullptr);
}

// Can be called before every show: once the class is registered it returns at once.
void interim_initclass()
{
    if (interim_class())
        return;
    // There is no constructor to call by name. Views are made in interim_show with object_alloc,
    // which also fills in the fields.
    mclass *c = class_new("tablewindowview", nullptr, TYX_METHOD(interim_free),
                          static_cast<t_atom_long>(sizeof(t_interim)), nullptr, 0);
    if (!c)
        return;
    const struct {
        method m;
        const char *name;
    } cant[] = {
        {TYX_METHOD(interim_setcontained), "setcontainedcomponent"},
        {TYX_METHOD(interim_patchercomponent), "patchercomponent"},
        {TYX_METHOD(interim_getcomponent), "getcomponent"},
        {TYX_METHOD(interim_notify), "notify"},
        {TYX_METHOD(interim_close), "close"},
        {TYX_METHOD(interim_zero), "refcountoverride"},
        {TYX_METHOD(interim_zero), "forbidclose"},
        {TYX_METHOD(interim_getwind), "getwind"},
        {TYX_METHOD(interim_updatecommand), "updatecommand"},
        {TYX_METHOD(interim_saveto), "saveto"},
        {TYX_METHOD(interim_gettypelist), "gettypelist"},
        {TYX_METHOD(interim_getdefext), "getdefext"},
        {TYX_METHOD(interim_getdeftype), "getdeftype"},
    };
    for (const auto &m : cant)
        class_addmethod(c, m.m, m.name, A_CANT, 0);
    class_addmethod(c, TYX_METHOD(interim_anything), "anything", A_GIMME, 0);
    // The four attributes have a getter, no setter and offset 0: their values are worked out on
    // request and no field of t_interim backs them.
    class_addattr(c, attr_offset_array_new("rect", sym("float64"), 4, 0x100, TYX_METHOD(rect_get),
                                           nullptr, 0, 0));
    class_addattr(c, attr_offset_array_new("windowrect", sym("float64"), 4, 0x100,
                                           TYX_METHOD(windowrect_get), nullptr, 0, 0));
    class_addattr(
        c, attr_offset_new("title", sym("symbol"), 0x100, TYX_METHOD(title_get), nullptr, 0));
    class_addattr(c, attr_offset_array_new("bgcolor", sym("float64"), 4, 0x100,
                                           TYX_METHOD(bgcolor_get), nullptr, 0, 0));
    // After a failed registration interim_class still finds nothing, so interim_show gives up with
    // null.
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}

} // namespace

namespace tyx::tablewindows {

// Shows the patcher's view, making it on the first call. A later call for the same patcher finds
// the existing one, changes its owner and shows its window again. The result is null without a
// patcher, without a display, or once a "patcherview" class exists.
object *interim_show(object *owner, object *patcher)
{
    if (!patcher || !tyx::shell::jwind_hasdisplay() ||
        class_findbyname(sym("nobox"), sym("patcherview")))
        return nullptr;
    t_interim *x = nullptr;
    for (t_interim *i : interims())
        if (i->patcher == patcher)
            x = i;
    if (!x) {
        interim_initclass();
        mclass *c = interim_class();
        if (!c || !(x = static_cast<t_interim *>(object_alloc(c))))
            return nullptr;
        x->patcher = patcher;
        x->owner = owner;
        x->wind = nullptr;
        x->holder = new Holder;
        x->contained = new std::vector<std::pair<object *, juce::Component *>>;
        t_rect r = {0, 0, 200, 200};
        jpatcher_get_defrect(patcher, &r);
        // The tables are fitted to this size. With a default rectangle 400 wide and 300 high, the
        // holder and the first component of each box both become 400 by 300.
        x->holder->setSize(static_cast<int>(r.width), static_cast<int>(r.height));
        interims().push_back(x);
        // Without this attachment interim_notify would not hear that the patcher is being freed,
        // and x->patcher would dangle.
        object_attach_byptr_register(x, patcher, sym("nobox"));
        // The holder and the list must be ready by now, because a box can call
        // setcontainedcomponent while it handles this message.
        for (object *box : boxes_of(patcher))
            if (zgetfn(box, sym("newpatcherview")))
                object_method(box, sym("newpatcherview"), x);
        atom a;
        atom_setobj(&a, x);
        // The window comes last, when the content is filled and the owner is set, since it can put
        // its questions to the view from the start.
        x->wind = static_cast<object *>(object_new_typed(sym("nobox"), sym("jwind"), 1, &a));
    }
    x->owner = owner;
    if (x->wind)
        object_method(x->wind, sym("vis"));
    return &x->ob;
}

object *interim_find(object *patcher)
{
    for (t_interim *i : interims())
        if (i->patcher == patcher)
            return &i->ob;
    return nullptr;
}

void interim_putback()
{
    // Freeing a view removes it from the list through teardown, so the loop takes the last one
    // afresh each time rather than keep an iterator that the removal would invalidate.
    while (!interims().empty())
        object_free(interims().back());
}

} // namespace tyx::tablewindows
