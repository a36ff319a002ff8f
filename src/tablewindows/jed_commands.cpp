// The text editor's commands with their enable rules, and the owner
// protocol's share of them: a command the owner answers with a nonzero
// result is the owner's; an enable query the owner handles is its answer.
#include <cstring>

#include "patcher/accessors_internal.h"
#include "tablewindows/jed_internal.h"
#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/attr.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

symbol *sym(const char *s) { return gensym(s); }

t_atom_long as_long(void *r) { return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(r)); }

// False without an editor as well as for an empty highlight, so the actions that test it do
// nothing in either case, even when run without an enable query first.
bool has_selection(t_jed *x) { return x->editor && !x->editor->getHighlightedRegion().isEmpty(); }

void to_clipboard(const juce::String &text)
{
    object *clip = static_cast<object *>(object_new(sym("nobox"), sym("clipboard")));
    if (!clip)
        return;
    std::string utf8 = text.toStdString();
    // The length is in UTF-8 bytes, not characters: a lone "é" is sent as 2. The pointer is into
    // the local string, which lives until this function returns.
    object_method(clip, sym("setdata"), static_cast<t_atom_long>(utf8.size()),
                  static_cast<t_atom_long>(1), utf8.c_str());
    object_free(clip);
}

void remove_selection(t_jed *x)
{
    // Inserting the empty string replaces the highlighted text with nothing. The editor is not
    // checked here, so callers test has_selection first.
    x->editor->insertTextAtCaret(juce::String());
    // Marked here because the toolkit's own change notification arrives later, on the message
    // loop.
    jed_setdirty(x, true);
}

void act_cut(t_jed *x)
{
    if (has_selection(x)) {
        // Copied before the removal, which empties the highlight this reads.
        to_clipboard(x->editor->getHighlightedText());
        remove_selection(x);
    }
}

void act_copy(t_jed *x)
{
    if (has_selection(x))
        to_clipboard(x->editor->getHighlightedText());
}

void act_paste(t_jed *x) { jed_paste(x); }

void act_clr(t_jed *x)
{
    if (has_selection(x))
        remove_selection(x);
}

void act_selectall(t_jed *x)
{
    x->editor->setHighlightedRegion({0, x->editor->getTotalNumChars()});
}

// The message name is a template argument, so each instance is a function of the editor alone,
// like the other actions in the table.
template <const char *Message> void act_wind(t_jed *x)
{
    if (x->wind)
        object_method(x->wind, sym(Message));
}
// Named arrays, because a string literal cannot be a template argument.
constexpr char k_save[] = "save", k_saveas[] = "saveas";

// Undoing or redoing something makes the text dirty.
void step(t_jed *x, bool redo)
{
    // Read before the key press: with a single step left, canUndo is true now and false once it
    // has been undone.
    const bool was = redo ? x->editor->canRedo() : x->editor->canUndo();
    juce::ModifierKeys mods = juce::ModifierKeys::commandModifier;
    if (redo)
        mods = mods.withFlags(juce::ModifierKeys::shiftModifier);
    // JedTextEditor::keyPressed keeps only its paste keys, so this one reaches the toolkit's undo
    // handling.
    x->editor->keyPressed(juce::KeyPress('z', mods, 0));
    if (was)
        jed_setdirty(x, true);
}
void act_undo(t_jed *x) { step(x, false); }
void act_redo(t_jed *x) { step(x, true); }

void act_find(t_jed *x) { x->frame->setFindVisible(true); }

void act_findnext(t_jed *x) { jed_findnext(x); }

void act_findprev(t_jed *x) { jed_findprev(x); }

t_atom_long en_selection(t_jed *x, symbol *) { return has_selection(x) ? 1 : 0; }
// Either bit is enough: a mask of 4 enables paste, a mask of 2 does not.
t_atom_long en_paste(t_jed *, symbol *) { return (jclipboard_datatypes() & (1 | 4)) ? 1 : 0; }
t_atom_long en_undo(t_jed *x, symbol *) { return x->editor && x->editor->canUndo() ? 1 : 0; }
t_atom_long en_redo(t_jed *x, symbol *) { return x->editor && x->editor->canRedo() ? 1 : 0; }

// Each row gives a name, an action and an enable rule. jed_addcommands registers them with
// jed_command as the shared entry point.
const window_command k_commands[] = {
    window_cmd("cut", window_action<t_jed, act_cut>, en_selection),
    window_cmd("copy", window_action<t_jed, act_copy>, en_selection),
    window_cmd("paste", window_action<t_jed, act_paste>, en_paste),
    window_cmd("clr", window_action<t_jed, act_clr>, en_selection),
    window_cmd("selectall", window_action<t_jed, act_selectall>, window_always),
    window_cmd("windsave", window_action<t_jed, act_wind<k_save>>, window_always),
    window_cmd("windsaveas", window_action<t_jed, act_wind<k_saveas>>, window_always),
    window_cmd("undo", window_action<t_jed, act_undo>, en_undo),
    window_cmd("redo", window_action<t_jed, act_redo>, en_redo),
    window_cmd("find", window_action<t_jed, act_find>, window_always),
    window_cmd("findnext", window_action<t_jed, act_findnext>, window_always),
    window_cmd("findprev", window_action<t_jed, act_findprev>, window_always),
};

// Every command comes here first: the owner may take it.
t_max_err jed_command(t_jed *x, symbol *s, t_atom_long argc, atom *argv, atom *rv)
{
    if (s && jed_ownerhas(x, s->s_name)) {
        atom result;
        // Starts as a long zero, so an owner that leaves the result alone has not taken the
        // command.
        atom_setlong(&result, 0);
        // A failed call, a result that is not a long, or a long 0 all fall through to the editor's
        // own handling.
        if (object_method_typed(x->owner, s, argc, argv, &result) == 0 && result.a_type == A_LONG &&
            result.a_w.w_long != 0) {
            if (rv)
                *rv = result;
            return 0;
        }
    }
    return object_handlecommand(x, s, argc, argv, rv);
}

t_atom_long jed_updatecommand(t_jed *x, symbol *cmd, t_atom_long *done)
{
    // Set before the owner is asked, so the query counts as answered whichever path returns.
    if (done)
        *done = 1;
    if (jed_ownerhas(x, "updatecommand")) {
        t_atom_long owner_handled = 0;
        auto answer = as_long(object_method(x->owner, sym("updatecommand"), cmd, &owner_handled));
        // The flag, not the answer, decides: 0 with the flag set means disabled, while 0 without
        // it leaves the choice to object_commandenabled.
        if (owner_handled)
            return answer;
    }
    return object_commandenabled(x, cmd);
}

} // namespace

void jed_addcommands(mclass *c)
{
    class_addmethod(c, TYX_METHOD(jed_updatecommand), "updatecommand", A_CANT, 0);
    window_addcommands(c, k_commands, TYX_METHOD(jed_command));
}

} // namespace tyx::tablewindows
