// Alert windows. The message is the window's title and the explanation its
// text; buttons are added in their order on screen. Return presses the
// default button and Escape the cancel button; a sheet's buttons also answer
// the command key (Ctrl here) with their letters. A sheet is shown as a modal
// alert centred on its window: the component whose platform window it names.
#include "app/alertwindows.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

namespace {

class TyxAlertWindow : public juce::AlertWindow {
public:
    TyxAlertWindow(const alert_request &r, juce::Component *owner)
        : juce::AlertWindow(juce::String::fromUTF8(r.message),
                            juce::String::fromUTF8(r.explanation), icon(r.kind), owner),
          request_(r)
    {
        for (int i = 0; i < r.count; i++) {
            const alert_button &b = r.buttons[i];
            juce::KeyPress key;
            if (b.result == r.defaultresult)
                key = juce::KeyPress(juce::KeyPress::returnKey);
            else if (r.cancelresult && b.result == r.cancelresult)
                key = juce::KeyPress(juce::KeyPress::escapeKey);
            addButton(juce::String::fromUTF8(b.text), b.result, key);
        }
    }

    bool keyPressed(const juce::KeyPress &key) override
    {
        // The command-key letters of the buttons, either case.
        if (key.getModifiers().isCommandDown()) {
            juce::juce_wchar c = juce::CharacterFunctions::toLowerCase(
                static_cast<juce::juce_wchar>(key.getKeyCode()));
            for (int i = 0; i < request_.count; i++) {
                const char *keys = request_.buttons[i].keys;
                for (; keys && *keys; ++keys) {
                    if (juce::CharacterFunctions::toLowerCase(
                            static_cast<juce::juce_wchar>(*keys)) == c) {
                        exitModalState(request_.buttons[i].result);
                        return true;
                    }
                }
            }
        }
        return juce::AlertWindow::keyPressed(key);
    }

private:
    static juce::MessageBoxIconType icon(alert_kind k)
    {
        switch (k) {
        case ALERT_CAUTION:
            return juce::MessageBoxIconType::WarningIcon;
        case ALERT_SHEET:
            return juce::MessageBoxIconType::QuestionIcon;
        default:
            return juce::MessageBoxIconType::InfoIcon;
        }
    }
    alert_request request_;
};

// The top-level component of a platform window (the window object's
// "getsyswind"); null for one that no component of ours shows.
juce::Component *window_component(void *native)
{
    if (!native)
        return nullptr;
    for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
        if (juce::ComponentPeer *peer = juce::ComponentPeer::getPeer(i))
            if (peer->getNativeHandle() == native)
                return &peer->getComponent();
    return nullptr;
}

} // namespace

int16_t alertwindow_present(const alert_request *r)
{
    if (!r)
        return 0;
    auto *mm = juce::MessageManager::getInstanceWithoutCreating();
    if (!mm || !mm->isThisTheMessageThread())
        return alert_console(r);
    juce::Component *owner = r->kind == ALERT_SHEET ? window_component(r->window) : nullptr;
    TyxAlertWindow w(*r, owner);
    int result = w.runModalLoop();
    // A loop ended without a button (the application quitting): the cancel
    // answer where there is one, else the default.
    if (result == 0)
        result = r->cancelresult ? r->cancelresult : r->defaultresult;
    return static_cast<int16_t>(result);
}
