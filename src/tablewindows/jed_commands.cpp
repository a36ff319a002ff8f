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

bool has_selection(t_jed *x) { return x->editor && !x->editor->getHighlightedRegion().isEmpty(); }

void to_clipboard(const juce::String &text)
{
    object *clip = static_cast<object *>(object_new(sym("nobox"), sym("clipboard")));
    if (!clip)
        return;
    std::string utf8 = text.toStdString();
    object_method(clip, sym("setdata"), static_cast<t_atom_long>(utf8.size()),
                  static_cast<t_atom_long>(1), utf8.c_str());
    object_free(clip);
}

void remove_selection(t_jed *x)
{
    x->editor->insertTextAtCaret(juce::String());
    jed_setdirty(x, true);
}

t_max_err cmd_cut(t_jed *x, symbol *, t_atom_long, atom *, atom *rv)
{
    if (has_selection(x)) {
        to_clipboard(x->editor->getHighlightedText());
        remove_selection(x);
    }
    window_handled(rv);
    return 0;
}

t_max_err cmd_copy(t_jed *x, symbol *, t_atom_long, atom *, atom *rv)
{
    if (has_selection(x))
        to_clipboard(x->editor->getHighlightedText());
    window_handled(rv);
    return 0;
}

t_max_err cmd_paste(t_jed *x, symbol *, t_atom_long, atom *, atom *rv)
{
    jed_paste(x);
    window_handled(rv);
    return 0;
}

t_max_err cmd_clr(t_jed *x, symbol *, t_atom_long, atom *, atom *rv)
{
    if (has_selection(x))
        remove_selection(x);
    window_handled(rv);
    return 0;
}

t_max_err cmd_selectall(t_jed *x, symbol *, t_atom_long, atom *, atom *rv)
{
    x->editor->setHighlightedRegion({0, x->editor->getTotalNumChars()});
    window_handled(rv);
    return 0;
}

template <const char *Message> t_max_err cmd_wind(t_jed *x, symbol *, t_atom_long, atom *, atom *rv)
{
    if (x->wind)
        object_method(x->wind, sym(Message));
    window_handled(rv);
    return 0;
}
constexpr char k_save[] = "save", k_saveas[] = "saveas";

t_max_err cmd_undo(t_jed *x, symbol *, t_atom_long, atom *, atom *rv)
{
    const bool was = x->editor->canUndo();
    x->editor->keyPressed(juce::KeyPress('z', juce::ModifierKeys::commandModifier, 0));
    if (was)
        jed_setdirty(x, true);
    window_handled(rv);
    return 0;
}

t_max_err cmd_redo(t_jed *x, symbol *, t_atom_long, atom *, atom *rv)
{
    const bool was = x->editor->canRedo();
    x->editor->keyPressed(juce::KeyPress(
        'z', juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier, 0));
    if (was)
        jed_setdirty(x, true);
    window_handled(rv);
    return 0;
}

t_max_err cmd_find(t_jed *x, symbol *, t_atom_long, atom *, atom *rv)
{
    x->frame->setFindVisible(true);
    window_handled(rv);
    return 0;
}

t_max_err cmd_findnext(t_jed *x, symbol *, t_atom_long, atom *, atom *rv)
{
    jed_findnext(x);
    window_handled(rv);
    return 0;
}

t_max_err cmd_findprev(t_jed *x, symbol *, t_atom_long, atom *, atom *rv)
{
    jed_findprev(x);
    window_handled(rv);
    return 0;
}

t_atom_long en_selection(t_jed *x, symbol *) { return has_selection(x) ? 1 : 0; }
t_atom_long en_paste(t_jed *, symbol *) { return (jclipboard_datatypes() & (1 | 4)) ? 1 : 0; }
t_atom_long en_undo(t_jed *x, symbol *) { return x->editor && x->editor->canUndo() ? 1 : 0; }
t_atom_long en_redo(t_jed *x, symbol *) { return x->editor && x->editor->canRedo() ? 1 : 0; }

const window_command k_commands[] = {
    window_cmd("cut", cmd_cut, en_selection),
    window_cmd("copy", cmd_copy, en_selection),
    window_cmd("paste", cmd_paste, en_paste),
    window_cmd("clr", cmd_clr, en_selection),
    window_cmd("selectall", cmd_selectall, window_always),
    window_cmd("windsave", cmd_wind<k_save>, window_always),
    window_cmd("windsaveas", cmd_wind<k_saveas>, window_always),
    window_cmd("undo", cmd_undo, en_undo),
    window_cmd("redo", cmd_redo, en_redo),
    window_cmd("find", cmd_find, window_always),
    window_cmd("findnext", cmd_findnext, window_always),
    window_cmd("findprev", cmd_findprev, window_always),
};

// Every command comes here first: the owner may take it.
t_max_err jed_command(t_jed *x, symbol *s, t_atom_long argc, atom *argv, atom *rv)
{
    if (s && jed_ownerhas(x, s->s_name)) {
        atom result;
        atom_setlong(&result, 0);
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
    if (done)
        *done = 1;
    if (jed_ownerhas(x, "updatecommand")) {
        t_atom_long owner_handled = 0;
        auto answer = as_long(object_method(x->owner, sym("updatecommand"), cmd, &owner_handled));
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
