// The plain-text editor window "jed" ("nobox"): a kernel object owning one
// window object, whose window shows a frame holding a find bar above a
// multi-line text editor. It opens and saves text files, shows old binary
// patchers and message buffers as text, and serves an optional owner that
// edits its contents as text. Everything runs on the main thread.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>

#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/types.h"
#include "view/toolkit/texteditor_internal.h"

namespace tyx::tablewindows {

class JedTextEditor;
class JedFrameComponent;

struct t_jed {
    object ob;
    void *obex;
    object *owner;            // null when there is none
    object *wind;             // the window object; owned
    JedFrameComponent *frame; // owned
    JedTextEditor *editor;    // owned by the frame
    symbol *filename;         // the empty symbol without a file
    symbol *title;
    int16_t path;
    double rect[4];
    char dirty;
    char visible;
    char scratch;
    symbol *fontname;
    double fontsize;
    char fontface; // 0 plain, 1 bold, 2 italic, 3 bold italic
};

// The find bar's part in the frame: the patcher window's find bar
// (FindComponent), registered at start-up. Without it the frame has no bar,
// "find" shows nothing and the find commands search for the empty text,
// which finds nothing.
struct jed_findbar_hooks {
    // A new hidden bar without its select-all button, messages to master.
    juce::Component *(*make)(object *master);
    // Shows or hides it; showing selects the find text and focuses it.
    void (*activate)(juce::Component *bar, bool show);
    juce::String (*findtext)(juce::Component *bar);
};
void jed_setfindbar(const jed_findbar_hooks &hooks);

class JedTextEditor : public tyx::view::TyxTextEditor, public tyx::view::TyxTextEditorListener {
public:
    explicit JedTextEditor(t_jed *owner);
    ~JedTextEditor() override;

    bool keyPressed(const juce::KeyPress &key) override;
    void textEditorTextChanged(juce::TextEditor &) override;
    void textEditorReturnKeyPressed(juce::TextEditor &) override {}
    void textEditorEscapeKeyPressed(juce::TextEditor &) override;
    void textEditorFocusLost(juce::TextEditor &) override {}

    // Whether a change notification comes from the text being set whole.
    bool quiet = false;

    // The toolkit wraps a word longer than a line by laying out the rest of
    // the word again for every line it fills, so a long unbroken run (a
    // minified file, a line of data) costs the square of its length on every
    // layout. Words are wrapped unless the text (the editor's and what comes
    // in) holds so much of that; then long lines scroll sideways instead.
    void fitWrapFor(const juce::String &incoming, bool replacing);
    static bool wrapsCheaply(const juce::String &text);
    bool wraps() const { return wraps_; }

private:
    t_jed *jed_;
    bool wraps_ = true;
};

class JedFrameComponent : public juce::Component {
public:
    explicit JedFrameComponent(t_jed *owner);
    ~JedFrameComponent() override;

    void resized() override;
    void setFindVisible(bool show);
    bool isFindVisible() const { return findShown_; }
    juce::Component *getFindComponent() { return find_.get(); }
    JedTextEditor *getJedTextEditor() { return editor_.get(); }
    // The find bar's text; empty without a bar.
    juce::String getFindText() const;

private:
    std::unique_ptr<JedTextEditor> editor_;
    std::unique_ptr<juce::Component> find_;
    jed_findbar_hooks findbar_{}; // those the bar was made with
    bool findShown_ = false;
};

// ---- the class (jed.cpp)

// The class, made the first time an editor is opened or anything asks for it.
void jed_initclass();
// The editor's default font and its two preferences, defined at start-up
// before the preferences file is read.
void jed_startup();
t_jed *jed_new(object *owner, t_atom_long flags);
// A file in a new shown editor; the editor, or null when nothing opened.
t_jed *jed_openfile(const char *name, int16_t path);
// "newtext": an empty shown editor titled with the next untitled name.
t_jed *jed_newtext();
// The editor made last that is still open, or null.
t_jed *jed_latest();
// Frees the editors still open (at shut-down).
void jed_putback();
// The open dialog for text, then jed_openfile.
void jed_open();
// A new shown editor showing the buffer's text; null when it cannot be made.
t_jed *jed_binbuf(t_binbuf *b);
// The default font of new editors (the preferences read and write it).
symbol *&jed_defaultfontname();
double &jed_defaultfontsize();

// ---- text in and out, saving, paste and find (jed_text.cpp)

t_max_err jed_settext(t_jed *x, const char *text, symbol *charset);
t_max_err jed_inserttext(t_jed *x, const char *text, symbol *charset);
t_atom_long jed_saveto(t_jed *x, const char *name, int16_t path);
void jed_filename(t_jed *x, const char *name, int16_t path);
void jed_paste(t_jed *x);
void jed_findnext(t_jed *x);
void jed_findprev(t_jed *x);
// The searches alone, without regard to case: the position of the match, or
// -1. Next searches from the caret on, then from 0; previous searches the
// text before caret - 1 for its last match, then the whole text.
int jed_search_next(const juce::String &text, const juce::String &find, int caret);
int jed_search_prev(const juce::String &text, const juce::String &find, int caret);

// ---- commands and the owner protocol (jed_commands.cpp)

void jed_addcommands(mclass *c);

// ---- shared by the files above (inline, so that none needs another back)

// Sets the editor's dirty flag through its attribute (the window hears it).
inline void jed_setdirty(t_jed *x, bool dirty)
{
    if (x)
        object_attr_setchar(x, gensym("dirty"), dirty ? 1 : 0);
}
// The text as UTF-8.
inline std::string jed_text(t_jed *x)
{
    return x && x->editor ? x->editor->getText().toStdString() : std::string();
}
// Whether the owner has a method of that name.
inline bool jed_ownerhas(t_jed *x, const char *name)
{
    return x && x->owner && zgetfn(x->owner, gensym(name)) != nullptr;
}

} // namespace tyx::tablewindows
