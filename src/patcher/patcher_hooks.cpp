// The hooks of patcher_hooks.h: what the layers above register, and what the
// model does without them.
#include "patcher/patcher_hooks.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "kernel/objects/classes_internal.h"
#include "patcher/putback.h"
#include "platform/putback.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

namespace tyx::patcher {

namespace {

// What the layers above registered; the patcher model's shut-down puts it
// back.
struct patcher_hook_table {
    // Null in a slot means that nothing is registered. Adding and removing have separate slots, so
    // either can be set without the other.
    std::atomic<loadqueue_fn> loadqueue_add{nullptr};
    std::atomic<loadqueue_fn> loadqueue_remove{nullptr};
    std::atomic<initclass_fn> newobj_initclass{nullptr};
    std::atomic<initclass_fn> tester_initclass{nullptr};
    std::atomic<initclass_fn> textfield_initclass{nullptr};
    // Indexed by the class_setup value. The enumerator count gives the size, so a new slot must be
    // entered before it.
    std::atomic<initclass_fn> class_setups[static_cast<size_t>(class_setup::count)]{};
    // Plain structures rather than atomics: three members cannot be exchanged as one pointer can,
    // so their setter asserts the main thread instead.
    deferred_classes deferred[static_cast<size_t>(class_setup::count)]{};
    std::atomic<preference_font_fn> preference_font{nullptr};
    std::atomic<default_color_fn> default_color{nullptr};
    std::atomic<defaults_instance_fn> defaults_instance{nullptr};
    std::atomic<font_ratio_fn> font_ratio{nullptr};
    std::atomic<untitled_name_fn> untitled_name{nullptr};
    std::atomic<fixwidth_ratio_fn> fixwidth_ratio{nullptr};
    std::atomic<serialno_fn> serialno{nullptr};
    std::atomic<palette_color_fn> palette_color{nullptr};
    std::atomic<boxcolor_index_fn> boxcolor_index{nullptr};
    std::atomic<preference_flag_fn> preference_flag{nullptr};
    // The two legacy font functions are set together by set_legacy_fonts but stored apart, so each
    // has its own fallback when null.
    std::atomic<symbol *(*)(t_atom_long)> legacy_fontname{nullptr};
    std::atomic<double (*)(double)> legacy_fontsize{nullptr};
    std::atomic<clue_message_fn> clue_message{nullptr};
    std::atomic<clue_text_fn> clue_text{nullptr};
    std::atomic<box_editor_fn> box_editor{nullptr};
    std::atomic<refpage_open_fn> refpage_open{nullptr};
    std::atomic<view_jgraphics_fn> view_jgraphics{nullptr};
    // decltype takes the pointer type from the structure in the header, so a changed signature
    // there carries over to the slot.
    std::atomic<decltype(defaults_value_fns::compare)> defaults_compare{nullptr};
    std::atomic<decltype(defaults_value_fns::getvalueof)> defaults_getvalueof{nullptr};
    std::atomic<decltype(wiretap_fns::make)> wiretap_make{nullptr};
    std::atomic<decltype(wiretap_fns::stop)> wiretap_stop{nullptr};
    // Each drag function has its own slot, so a set is replaced one function after another. A
    // reader that runs during the change can meet old and new functions side by side.
    std::atomic<decltype(drag_fns::matchdragrole)> drag_matchdragrole{nullptr};
    std::atomic<decltype(drag_fns::add)> drag_add{nullptr};
    std::atomic<decltype(drag_fns::getitemstring)> drag_getitemstring{nullptr};
    std::atomic<decltype(drag_fns::getobject)> drag_getobject{nullptr};
    std::atomic<decltype(drag_fns::createobject)> drag_createobject{nullptr};
    std::atomic<decltype(drag_fns::process_drop)> drag_process_drop{nullptr};
};
// The one table shared by the setters and the calling functions; patcherhooks_putback resets it.
patcher_hook_table s_patcherhooks;

// Storing and fetching the old value is one atomic step, so two setters running at once cannot
// both be handed the same predecessor. The release half publishes what the caller wrote before
// registering.
template <class F> F swap_in(std::atomic<F> &slot, F fn)
{
    return slot.exchange(fn, std::memory_order_acq_rel);
}

// The acquire load pairs with the release in swap_in. Callers load once into a local, then test
// and call that local; a second load could return null after the test had passed.
template <class F> F registered(const std::atomic<F> &slot)
{
    return slot.load(std::memory_order_acquire);
}

} // namespace

// The toolkit's answer, in fontmetrics.cpp; the model's own box colours, in
// colours.cpp.
double toolkit_font_ratio(symbol *fontname, double size);
// Declared here because boxcolor_index falls back on it when no colour table is registered.
t_atom_long nearest_boxcolor(const t_rgbcolor *c);

// Passing the returned function to the setter again restores the earlier state, null included.
loadqueue_fn set_loadqueue_add(loadqueue_fn fn)
{
    return swap_in(s_patcherhooks.loadqueue_add, fn);
}
loadqueue_fn set_loadqueue_remove(loadqueue_fn fn)
{
    return swap_in(s_patcherhooks.loadqueue_remove, fn);
}

// The pointer is fetched on each call, so a change of registration takes effect from the next
// patcher on.
void loadqueue_add(object *patcher)
{
    if (auto fn = registered(s_patcherhooks.loadqueue_add))
        fn(patcher);
}

void loadqueue_remove(object *patcher)
{
    if (auto fn = registered(s_patcherhooks.loadqueue_remove))
        fn(patcher);
}

initclass_fn set_newobj_initclass(initclass_fn fn)
{
    return swap_in(s_patcherhooks.newobj_initclass, fn);
}

// Does nothing without a registered set-up, so the model's start-up can call it unconditionally.
void newobj_initclass()
{
    if (auto fn = registered(s_patcherhooks.newobj_initclass))
        fn();
}

initclass_fn set_textfield_initclass(initclass_fn fn)
{
    return swap_in(s_patcherhooks.textfield_initclass, fn);
}

void textfield_initclass()
{
    if (auto fn = registered(s_patcherhooks.textfield_initclass))
        fn();
}

initclass_fn set_tester_initclass(initclass_fn fn)
{
    return swap_in(s_patcherhooks.tester_initclass, fn);
}

void tester_initclass()
{
    if (auto fn = registered(s_patcherhooks.tester_initclass))
        fn();
}

initclass_fn set_class_setup(class_setup slot, initclass_fn fn)
{
    // The slot is used as an index without a range test, so it must be one of the real enumerators
    // and never count itself.
    return swap_in(s_patcherhooks.class_setups[static_cast<size_t>(slot)], fn);
}

void run_class_setup(class_setup slot)
{
    // The eager set-up runs before the deferred names below are entered, so the classes it makes
    // exist by then.
    if (auto fn = registered(s_patcherhooks.class_setups[static_cast<size_t>(slot)]))
        fn();
    const deferred_classes &d = s_patcherhooks.deferred[static_cast<size_t>(slot)];
    bool now = false;
    // A null setup stops the loop at once, whatever count says. The |= still evaluates the call
    // after a failure: if the second of three names finds no room, the third is entered all the
    // same and now stays true.
    for (size_t i = 0; d.setup && i < d.count; ++i)
        now |= tyx::classes::class_register_pending(gensym(d.names[i].name_space),
                                                    gensym(d.names[i].name),
                                                    d.setup) == TYX_ERR_GENERIC;
    // No room to wait: made now, filling what was entered.
    if (now)
        tyx::classes::class_setup_now(d.setup);
}

// Only the pointer to the names is stored, not the names, so the array must live as long as it is
// registered. The old entry is copied out before it is overwritten.
deferred_classes set_class_deferred(class_setup slot, deferred_classes classes)
{
    assert_main_thread("set_class_deferred");
    deferred_classes was = s_patcherhooks.deferred[static_cast<size_t>(slot)];
    s_patcherhooks.deferred[static_cast<size_t>(slot)] = classes;
    return was;
}

preference_font_fn set_preference_font(preference_font_fn fn)
{
    return swap_in(s_patcherhooks.preference_font, fn);
}

void preference_font(symbol **name, double *size)
{
    // The defaults are in place before the call, so a registered function that sets only one of
    // the two values leaves the other at its default.
    symbol *n = gensym("Arial");
    double s = 12;
    if (auto fn = registered(s_patcherhooks.preference_font))
        fn(&n, &s);
    // Either pointer may be null when the caller wants just one value. A null name from the
    // registered function turns back into "Arial", but the size is passed on as it came.
    if (name)
        *name = n ? n : gensym("Arial");
    if (size)
        *size = s;
}

default_color_fn set_default_color(default_color_fn fn)
{
    return swap_in(s_patcherhooks.default_color, fn);
}

// With nothing registered the result is false and *c is left alone, so the caller must test the
// result before using the colour.
bool default_color(void *x, symbol *attrname, t_jrgba *c)
{
    auto fn = registered(s_patcherhooks.default_color);
    return fn && fn(x, attrname, c);
}

defaults_instance_fn set_defaults_instance(defaults_instance_fn fn)
{
    return swap_in(s_patcherhooks.defaults_instance, fn);
}

// Null is an ordinary answer here, and callers must be ready for it.
void *defaults_instance()
{
    auto fn = registered(s_patcherhooks.defaults_instance);
    return fn ? fn() : nullptr;
}

defaults_value_fns set_defaults_values(defaults_value_fns fns)
{
    // A braced initialiser is evaluated left to right, so compare is exchanged before getvalueof.
    // The returned pair can be passed back whole to restore both.
    defaults_value_fns was = {swap_in(s_patcherhooks.defaults_compare, fns.compare),
                              swap_in(s_patcherhooks.defaults_getvalueof, fns.getvalueof)};
    return was;
}

// With nothing registered the answer is 0, meaning that the value is not the default.
t_atom_long defaults_comparevalue(void *x, symbol *attrname)
{
    auto fn = registered(s_patcherhooks.defaults_compare);
    return fn ? fn(x, attrname) : 0;
}

t_max_err defaults_getvalueof(void *x, symbol *attrname, t_atom_long *count, atom **atoms,
                              char *alloc)
{
    auto fn = registered(s_patcherhooks.defaults_getvalueof);
    // The -1 comes back with count and atoms unwritten, so callers must test the result before
    // reading either.
    return fn ? fn(x, attrname, count, atoms, alloc) : -1;
}

untitled_name_fn set_untitled_name(untitled_name_fn fn)
{
    return swap_in(s_patcherhooks.untitled_name, fn);
}

symbol *untitled_name()
{
    auto fn = registered(s_patcherhooks.untitled_name);
    symbol *s = fn ? fn() : nullptr;
    // The fallback covers both a missing function and one that returns null, so callers always get
    // a symbol.
    return s ? s : gensym("Untitled");
}

fixwidth_ratio_fn set_fixwidth_ratio(fixwidth_ratio_fn fn)
{
    return swap_in(s_patcherhooks.fixwidth_ratio, fn);
}

double fixwidth_ratio()
{
    auto fn = registered(s_patcherhooks.fixwidth_ratio);
    // 1.0 leaves a width as it is: 80 stays 80.
    return fn ? fn() : 1.0;
}

font_ratio_fn set_font_ratio(font_ratio_fn fn) { return swap_in(s_patcherhooks.font_ratio, fn); }

// A registered function's answer is final. If it returns 0, the toolkit is not asked as well.
double font_ratio(symbol *fontname, double size)
{
    if (auto fn = registered(s_patcherhooks.font_ratio))
        return fn(fontname, size);
    return toolkit_font_ratio(fontname, size);
}

serialno_fn set_serialno(serialno_fn fn) { return swap_in(s_patcherhooks.serialno, fn); }

// The constant 1 never advances, so code that compares it with the number of its last run sees no
// new tick.
t_atom_long serial_number()
{
    auto fn = registered(s_patcherhooks.serialno);
    return fn ? fn() : 1;
}

palette_color_fn set_palette_color(palette_color_fn fn)
{
    return swap_in(s_patcherhooks.palette_color, fn);
}

bool palette_color(t_atom_long index, t_rgbcolor *c)
{
    auto fn = registered(s_patcherhooks.palette_color);
    // c is tested before the call, so a registered function never gets a null colour. The index is
    // passed on unchecked, and judging it is left to that function.
    return fn && c && fn(index, c);
}

boxcolor_index_fn set_boxcolor_index(boxcolor_index_fn fn)
{
    return swap_in(s_patcherhooks.boxcolor_index, fn);
}

// The index comes from one table or the other, never from a mix of both.
t_atom_long boxcolor_index(const t_rgbcolor *c)
{
    if (auto fn = registered(s_patcherhooks.boxcolor_index))
        return fn(c);
    return nearest_boxcolor(c);
}

preference_flag_fn set_preference_flag(preference_flag_fn fn)
{
    return swap_in(s_patcherhooks.preference_flag, fn);
}

t_atom_long preference_flag(symbol *name)
{
    auto fn = registered(s_patcherhooks.preference_flag);
    // A null name reads as a flag that is off, and the registered function is not called for it.
    return fn && name ? fn(name) : 0;
}

legacy_fonts set_legacy_fonts(legacy_fonts fns)
{
    // The fields are given by position: the name function first, then the size function. A null in
    // fns clears just that slot.
    return {swap_in(s_patcherhooks.legacy_fontname, fns.name),
            swap_in(s_patcherhooks.legacy_fontsize, fns.size)};
}

symbol *legacy_fontname(t_atom_long number)
{
    auto fn = registered(s_patcherhooks.legacy_fontname);
    symbol *s = fn ? fn(number) : nullptr;
    // Null from the table becomes the empty symbol, so callers compare with that and need no null
    // test.
    return s ? s : gensym("");
}

double legacy_fontsize(double index)
{
    auto fn = registered(s_patcherhooks.legacy_fontsize);
    // With nothing registered the index itself is the size: 12 comes back as 12.
    return fn ? fn(index) : index;
}

box_editor_fn set_box_editor(box_editor_fn fn) { return swap_in(s_patcherhooks.box_editor, fn); }

t_atom_long box_editor(object *box, object *view, const char *label, const char *text,
                       t_atom_long flags, char **out)
{
    auto fn = registered(s_patcherhooks.box_editor);
    // Without a registered editor *out is not written, so it may be read only when the result is
    // 0.
    return fn ? fn(box, view, label, text, flags, out) : -1;
}

clue_message_fn set_clue_message(clue_message_fn fn)
{
    return swap_in(s_patcherhooks.clue_message, fn);
}

const char *clue_message(symbol *cls, symbol *key)
{
    auto fn = registered(s_patcherhooks.clue_message);
    // Null stands for no text, so it must be tested before the result is used as a string.
    return fn ? fn(cls, key) : nullptr;
}

clue_text_fn set_clue_text(clue_text_fn fn) { return swap_in(s_patcherhooks.clue_text, fn); }

void clue_text(t_atom_long usertext, const char *headline, const char *text)
{
    if (auto fn = registered(s_patcherhooks.clue_text))
        fn(usertext, headline, text);
}

refpage_open_fn set_refpage_open(refpage_open_fn fn)
{
    return swap_in(s_patcherhooks.refpage_open, fn);
}

void refpage_open(const char *classname)
{
    if (auto fn = registered(s_patcherhooks.refpage_open))
        fn(classname);
}

void assert_main_thread(const char *where)
{
#ifndef NDEBUG
    // The check exists only in builds without NDEBUG, where it prints the caller's name and
    // aborts. Elsewhere the function is empty, and the cast to void merely marks the parameter as
    // used.
    if (!systhread_ismainthread()) {
        std::fprintf(stderr, "patcher model: %s called outside the main thread\n", where);
        std::abort();
    }
#else
    (void)where;
#endif
}

} // namespace tyx::patcher

namespace tyx::patcher {

view_jgraphics_fn set_view_jgraphics(view_jgraphics_fn fn)
{
    return swap_in(s_patcherhooks.view_jgraphics, fn);
}

struct _jgraphics *view_jgraphics(object *view)
{
    auto fn = registered(s_patcherhooks.view_jgraphics);
    // A null view gives null without reaching the registered function, so painting code has one
    // case to test.
    return fn && view ? fn(view) : nullptr;
}

wiretap_fns set_wiretap(wiretap_fns fns)
{
    // The two slots are exchanged one after the other, make first. An empty wiretap_fns clears
    // both.
    wiretap_fns was = {swap_in(s_patcherhooks.wiretap_make, fns.make),
                       swap_in(s_patcherhooks.wiretap_stop, fns.stop)};
    return was;
}

object *wiretap_make(void *outlet, object *src, object *dst, void *inlet, object *patcher,
                     object *cord, t_atom_long id, t_atom_long flags)
{
    auto fn = registered(s_patcherhooks.wiretap_make);
    // Null means that no watchpoint was made; wiretap_stop accepts that null.
    return fn ? fn(outlet, src, dst, inlet, patcher, cord, id, flags) : nullptr;
}

void wiretap_stop(object *wiretap)
{
    // The function is loaded once, then tested together with the watchpoint, so a cord without one
    // can call this freely.
    if (auto fn = registered(s_patcherhooks.wiretap_stop); fn && wiretap)
        fn(wiretap);
}

drag_fns set_drag(drag_fns fns)
{
    auto &t = s_patcherhooks;
    // The values are matched to the members of drag_fns by position, so a change of their order in
    // the header must be repeated here.
    drag_fns was = {swap_in(t.drag_matchdragrole, fns.matchdragrole),
                    swap_in(t.drag_add, fns.add),
                    swap_in(t.drag_getitemstring, fns.getitemstring),
                    swap_in(t.drag_getobject, fns.getobject),
                    swap_in(t.drag_createobject, fns.createobject),
                    swap_in(t.drag_process_drop, fns.process_drop)};
    return was;
}

t_atom_long drag_matchdragrole(object *drag, symbol *role, t_atom_long flags)
{
    auto fn = registered(s_patcherhooks.drag_matchdragrole);
    // A null drag counts as no match, the same as having nothing registered.
    return fn && drag ? fn(drag, role, flags) : 0;
}

t_atom_long drag_add(object *drag, object *receiver, symbol *selector, const char *description,
                     void *datum)
{
    auto fn = registered(s_patcherhooks.drag_add);
    // 0 comes back when no action could be added because the drag or the function is missing.
    return fn && drag ? fn(drag, receiver, selector, description, datum) : 0;
}

const char *drag_getitemstring(object *drag, t_atom_long index)
{
    auto fn = registered(s_patcherhooks.drag_getitemstring);
    // The two zeros turn quoting and escaping off, so the name comes back plain. Null is then
    // replaced by the empty text, and callers can use the result as a string without a test.
    const char *s = fn && drag ? fn(drag, index, 0, 0) : nullptr;
    return s ? s : "";
}

object *drag_getobject(object *drag, t_atom_long index)
{
    auto fn = registered(s_patcherhooks.drag_getobject);
    return fn && drag ? fn(drag, index) : nullptr;
}

object *drag_createobject(object *drag, object *view, ::dictionary *d)
{
    auto fn = registered(s_patcherhooks.drag_createobject);
    // The drag and the dictionary must both be present; the view is passed on as given, even when
    // null.
    return fn && drag && d ? fn(drag, view, d) : nullptr;
}

void drag_process_drop(object *drag, object *receiver, object *view, symbol *kind, double x,
                       double y)
{
    // A null drag is ignored, while the receiver and the view go through untested.
    if (auto fn = registered(s_patcherhooks.drag_process_drop); fn && drag)
        fn(drag, receiver, view, kind, x, y);
}

} // namespace tyx::patcher

// The table is handed over as a whole, deferred classes included, so a hook added to it needs no
// line of its own here.
void patcherhooks_putback() { tyx::putback(tyx::patcher::s_patcherhooks); }
