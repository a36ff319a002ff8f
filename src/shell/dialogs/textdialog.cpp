// The modal text dialog: a plain alert with a message, one text field and
// Cancel and OK. The last confirmed text is held for the whole run, so that
// the caller reads it without freeing it; it is valid until the next call.
#include <string>

#include <juce_gui_basics/juce_gui_basics.h>

#include "shell/windows/jwind_internal.h"
#include "tyx/windows.h"

namespace {

// Made on first use and kept for the life of the process.
std::string &text_holder()
{
    static std::string *holder = new std::string();
    return *holder;
}

} // namespace

extern "C" t_atom_long jdialog_showtext(const char *message, const char *initial, t_atom_long,
                                        char **text)
{
    std::string &holder = text_holder();
    if (text)
        *text = nullptr;
    // Without a display, or off the message thread, nobody can answer.
    if (!tyx::shell::jwind_hasdisplay() || !juce::MessageManager::existsAndIsCurrentThread())
        return 0;
    juce::AlertWindow w("", juce::String::fromUTF8(message ? message : ""),
                        juce::MessageBoxIconType::NoIcon);
    w.setWantsKeyboardFocus(false);
    w.addButton("Cancel", 0, juce::KeyPress(juce::KeyPress::escapeKey));
    w.addButton("OK", 1, juce::KeyPress(juce::KeyPress::returnKey));
    w.addTextEditor("dialtext", juce::String::fromUTF8(initial ? initial : ""), "", false);
    int result = w.runModalLoop();
    if (result == 1) {
        holder = w.getTextEditorContents("dialtext").toStdString();
        if (text)
            *text = holder.data();
    }
    return result == 1 ? 1 : 0;
}
