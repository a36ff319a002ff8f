// The search field "searchentry": a box holding a one-line text editor in
// each view, which shows a grey text while it is empty and tells the box's
// clients "searchtext", with the entered text as a symbol, when the user
// presses Return (or, with "output_on_keypress", at each change). Without
// "repetitious" the same text is not told twice in a row.
#include "docs/searchentry_internal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "patcher/jbox_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/obex.h"
#include "tyx/patcherview.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

// Shows one text editor per view of the box and turns what is entered there into "searchtext"
// notifications. A view's arrival makes a field, hands it to the view and records it in the box's
// components list; a view's departure takes it off the list. The view owns the field while the
// list merely refers to it, so a field is cut loose from the box before either can go away. Editor
// callbacks lead to searchentry_entered, which drops repeats when asked to and notifies the
// clients. Attribute changes come back through the notify method and restyle the listed fields.
// The class must be registered before a box can be made.
symbol *sym(const char *s) { return gensym(s); }

constexpr t_atom_long k_boxflags =
    boxflag_nooutline | boxflag_growboth | boxflag_canhilite | boxflag_fontattr;

struct searchentry_state {
    mclass *cls = nullptr;
};
searchentry_state s_entry;

} // namespace

namespace tyx::docs {

// The field in one view: the view holds it over the box.
class SearchEntryComponent : public juce::TextEditor, private juce::TextEditor::Listener {
public:
    SearchEntryComponent(t_searchentry *box, object *view) : box_(box), view_(view)
    {
        setMultiLine(false);
        setReturnKeyStartsNewLine(false);
        restyle();
        addListener(this);
    }

    // The box's empty text and font, again.
    void restyle()
    {
        symbol *empty = box_->emptytext;
        setTextToShowWhenEmpty(juce::String::fromUTF8(empty ? empty->s_name : ""),
                               juce::Colours::grey);
        symbol *font = jbox_get_fontname(&box_->j_box);
        // A size of zero or less falls back to 11.6, so the font always gets a positive height.
        double size = jbox_get_fontsize(&box_->j_box);
        applyFontToAllText(juce::Font(juce::String::fromUTF8(font ? font->s_name : ""),
                                      static_cast<float>(size > 0 ? size : 11.6),
                                      juce::Font::plain));
    }

    object *view() const { return view_; }
    // Once box_ is null the editor callbacks do nothing. restyle() has no such test, so it may be
    // called only while the field still has its box, which holds for the fields in the components
    // list.
    void forget() { box_ = nullptr; }

private:
    void textEditorReturnKeyPressed(juce::TextEditor &) override
    {
        if (box_)
            searchentry_entered(box_, getText().toStdString().c_str());
    }
    void textEditorTextChanged(juce::TextEditor &) override
    {
        // With this on, typing "ab" tells "a" and then "ab". Return afterwards tells "ab" once
        // more only if repetitious is set, since searchentry_entered compares with the last text.
        if (box_ && box_->output_on_keypress)
            searchentry_entered(box_, getText().toStdString().c_str());
    }

    t_searchentry *box_;
    object *view_;
};

} // namespace tyx::docs

using tyx::docs::SearchEntryComponent;

namespace {

SearchEntryComponent *component_in(t_searchentry *x, object *view)
{
    // The view hands back an untyped pointer, so it is accepted only when this box's own list
    // holds it too. The list contains nothing but SearchEntryComponent pointers, which is what
    // makes the cast below valid.
    void *c = view ? object_method(view, sym("getcontainedcomponent"), x) : nullptr;
    if (!c || linklist_objptr2index(x->components, c) < 0)
        return nullptr;
    return static_cast<SearchEntryComponent *>(c);
}

void place(t_searchentry *x, SearchEntryComponent *c, object *view)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_rect_for_view(&x->j_box, view, &r);
    // The casts cut fractions off, so a left edge of 10.7 lands on pixel 10.
    c->setBounds(static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.width),
                 static_cast<int>(r.height));
    // The field shows only in a locked view; unlocking hides it and leaves the box itself to be
    // edited. This is why the lock notification leads back here.
    c->setVisible(patcherview_get_locked(view) != 0);
}

// The view calls this for each view it makes of the box's patcher, and
// holds the field from then on, deleting it after "freepatcherview".
void searchentry_newpatcherview(t_searchentry *x, object *view)
{
    if (!view)
        return;
    auto *c = new SearchEntryComponent(x, view);
    object_method(view, sym("setcontainedcomponent"), x, static_cast<void *>(c));
    // Reading the field back tells whether the view took it. If it did not, nobody else owns the
    // field, so it is deleted here, before the list could hold a dangling pointer.
    if (object_method(view, sym("getcontainedcomponent"), x) != static_cast<void *>(c)) {
        delete c;
        return;
    }
    linklist_append(x->components, c);
    place(x, c, view);
}

void searchentry_freepatcherview(t_searchentry *x, object *view)
{
    if (SearchEntryComponent *c = component_in(x, view)) {
        // The field is still alive at this point, as the view deletes it later. Forgetting the box
        // and leaving the list belong together: a field left on the list would be restyled through
        // a null box.
        c->forget();
        linklist_chuckobject(x->components, c);
    }
}

void searchentry_placeagain(t_searchentry *x, object *view)
{
    if (SearchEntryComponent *c = component_in(x, view))
        place(x, c, view);
}

t_max_err searchentry_notify(t_searchentry *x, symbol *s, symbol *msg, void *sender, void *data)
{
    // The attribute's name is not looked at: a change to any of the box's own attributes restyles
    // each field. The message goes on to jbox_notify in either case.
    if (msg == sym("attr_modified") && sender == x)
        for (t_atom_long i = 0, n = linklist_getsize(x->components); i < n; ++i)
            static_cast<SearchEntryComponent *>(linklist_getindex(x->components, i))->restyle();
    return jbox_notify(&x->j_box, s, msg, sender, data);
}

void *searchentry_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!d || !s_entry.cls)
        return nullptr;
    auto *x = static_cast<t_searchentry *>(object_alloc(s_entry.cls));
    if (!x)
        return nullptr;
    // Defaults go in before attr_dictionary_process, so that values saved in the dictionary
    // override them.
    x->emptytext = sym("");
    x->repetitious = 1;
    x->components = linklist_new();
    // The items are marked as plain data because the views own the fields; freeing the list must
    // not free them as objects.
    if (x->components)
        linklist_flags(x->components, OBJ_FLAG_DATA);
    // On failure object_free runs searchentry_free, which reads the components list, so the list
    // has to be set up before this call.
    if (jbox_new(&x->j_box, k_boxflags, argc, argv) != 0) {
        object_free(x);
        return nullptr;
    }
    x->j_box.b_object = &x->j_box.b_ob;
    attr_dictionary_process(x, d);
    jbox_ready(&x->j_box);
    return x;
}

void searchentry_free(t_searchentry *x)
{
    // The views delete their fields; none may reach this box again.
    for (t_atom_long i = 0, n = x->components ? linklist_getsize(x->components) : 0; i < n; ++i)
        static_cast<SearchEntryComponent *>(linklist_getindex(x->components, i))->forget();
    // Only the list goes here. The fields may outlive the box, which is why each was told to
    // forget it first.
    if (x->components)
        object_free(x->components);
    jbox_free(&x->j_box);
}

} // namespace

extern "C" {

void searchentry_entered(t_searchentry *x, const char *text)
{
    if (!x || !text)
        return;
    // gensym gives equal texts the same symbol, so comparing pointers compares the texts. With
    // repetitious off, entering "a", "a", "b", "a" tells "a", "b", "a": only direct repeats are
    // dropped.
    symbol *s = sym(text);
    if (!x->repetitious && s == x->lasttext)
        return;
    // Recorded even while repetitious is on, so switching it off takes effect at the very next
    // entry. It is set before the clients are told, so a client that enters the same text again
    // from its handler is already compared with it.
    x->lasttext = s;
    object_notify(x, sym("searchtext"), s);
}

void searchentry_initclass(void)
{
    if (s_entry.cls)
        return;
    mclass *c = class_new("searchentry", reinterpret_cast<method>(searchentry_new),
                          reinterpret_cast<method>(searchentry_free), sizeof(t_searchentry),
                          nullptr, A_GIMME, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, k_boxflags);
    auto add = [c](auto fn, const char *name) {
        class_addmethod(c, reinterpret_cast<method>(fn), name, A_CANT, 0);
    };
    add(searchentry_newpatcherview, "newpatcherview");
    add(searchentry_freepatcherview, "freepatcherview");
    add(searchentry_placeagain, "patcherview_notify_locked");
    add(searchentry_placeagain, "boxscreenrectchanged");
    add(searchentry_notify, "notify");
    // The attributes have no accessors of their own and are written straight into the struct at
    // these offsets. The fields on screen learn of a change through the notify method.
    class_addattr(c, attr_offset_new("emptytext", sym("symbol"), 0, nullptr, nullptr,
                                     offsetof(t_searchentry, emptytext)));
    class_addattr(c, attr_offset_new("output_on_keypress", sym("char"), 0, nullptr, nullptr,
                                     offsetof(t_searchentry, output_on_keypress)));
    class_addattr(c, attr_offset_new("repetitious", sym("char"), 0, nullptr, nullptr,
                                     offsetof(t_searchentry, repetitious)));
    class_attr_addattr_parse(c, "emptytext", "label", sym("symbol"), 0, "\"Text When Empty\"");
    class_attr_addattr_parse(c, "output_on_keypress", "style", sym("symbol"), 0, "onoff");
    class_attr_addattr_parse(c, "repetitious", "style", sym("symbol"), 0, "onoff");
    // This default has to agree with the value searchentry_new assigns.
    class_attr_addattr_parse(c, "repetitious", "default", sym("char"), 0, "1");
    class_attr_addattr_parse(c, "patching_rect", "default", sym("float64"), 0, "0. 0. 200. 22.");
    if (class_register(sym("box"), c) != 0) {
        class_free(c);
        return;
    }
    // Set only after registration succeeded. Until then searchentry_new returns null, and a later
    // call of this function tries again.
    s_entry.cls = c;
}

} // extern "C"

namespace tyx::docs {

void searchentry_putback() { tyx::putback(s_entry); }

} // namespace tyx::docs
