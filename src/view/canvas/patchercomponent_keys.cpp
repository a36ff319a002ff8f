// The patcher component's keys and focus: the keys to the viewport and to
// the key boxes, the shared list of keys held down whose release the key
// boxes hear once, and the focus traversal by the boxes' "nextfocus" and
// "prevfocus".
#include "graphics/input/keys_internal.h"
#include "graphics/toolkit/desktop_internal.h"
#include "kernel/messages/msgstack_internal.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/attr.h"
#include "tyx/dispatch.h"
#include "tyx/keys.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "view/box/boxcomponent.h"
#include "view/canvas/patchercomponent.h"

namespace tyx::view {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// Every focus change of the application re-checks the held keys: a key
// released while a window that is no patcher's had the focus is reported
// once the list is looked at again.
struct FocusWatch : juce::FocusChangeListener {
    void globalFocusChanged(juce::Component *) override { PatcherComponent::checkKeysReleased(); }
};

// While a key is held the list is also looked at every 50 ms: a release
// that reached a window while none of our patcher pieces had the focus yet
// (a click moving the focus between windows) tells no piece, and would
// otherwise wait for the next key or focus change. The toolkit is also
// woken for the events it has read and not handled, a release among them.
struct HeldKeysPoll : juce::Timer {
    void timerCallback() override;
};

struct keys_state {
    juce::Array<juce::KeyPress> down;
    bool (*probe)(int) = nullptr;
    FocusWatch *watch = nullptr;
    HeldKeysPoll *poll = nullptr;
};
keys_state s_keys;

void HeldKeysPoll::timerCallback()
{
    tyx::graphics::native_wakeevents();
    PatcherComponent::checkKeysReleased();
    if (s_keys.down.isEmpty())
        stopTimer();
}

bool key_is_down(int keycode)
{
    return s_keys.probe ? s_keys.probe(keycode) : juce::KeyPress::isKeyCurrentlyDown(keycode);
}

void watch_focus()
{
    if (s_keys.watch || !juce::MessageManager::getInstanceWithoutCreating())
        return;
    s_keys.watch = new FocusWatch();
    juce::Desktop::getInstance().addFocusChangeListener(s_keys.watch);
    s_keys.poll = new HeldKeysPoll();
}

void report(const juce::KeyPress &k, bool down)
{
    t_atom_long ch = tyx_character_from_juce_keypress(k);
    t_atom_long code = tyx_keycode_from_juce_keycode(k.getKeyCode());
    t_atom_long mods = tyx_modifiers_from_juce_modifier_keys(k.getModifiers(), false);
    if (down)
        tyx_unicodekeydown(ch, k.getKeyCode(), mods, code);
    else
        tyx_unicodekeyup(ch, k.getKeyCode(), mods, code);
}

// A box's piece, or a child of it, that takes the focus.
juce::Component *focus_taker(juce::Component *c)
{
    if (!c || !c->isVisible())
        return nullptr;
    if (c->getWantsKeyboardFocus())
        return c;
    for (int i = 0; i < c->getNumChildComponents(); ++i)
        if (juce::Component *t = focus_taker(c->getChildComponent(i)))
            return t;
    return nullptr;
}

class PatcherKeyboardFocusTraverser : public juce::KeyboardFocusTraverser {
public:
    explicit PatcherKeyboardFocusTraverser(PatcherComponent *pc) : pc_(pc) {}
    juce::Component *getNextComponent(juce::Component *current) override
    {
        return step(current, "nextfocus");
    }
    juce::Component *getPreviousComponent(juce::Component *current) override
    {
        return step(current, "prevfocus");
    }
    juce::Component *getDefaultComponent(juce::Component *) override { return nullptr; }

private:
    juce::Component *step(juce::Component *current, const char *attr)
    {
        auto *b = dynamic_cast<BoxComponent *>(current);
        if (!b && current)
            b = current->findParentComponentOfClass<BoxComponent>();
        if (!b || !pc_->getLocked())
            return pc_;
        symbol *name = object_attr_getsym(b->getObject(), sym(attr));
        if (!name || name == gensym(""))
            return pc_;
        auto *p = reinterpret_cast<t_jpatcher *>(pc_->getPatcher());
        t_jbox *target = jpatcher_getnamedbox(p, name);
        if (!target)
            target = jpatcher_getboxfromid(p, name);
        BoxComponent *c =
            target ? pc_->boxComponentFromBox(reinterpret_cast<object *>(target)) : nullptr;
        juce::Component *t = focus_taker(c);
        return t ? t : pc_;
    }
    PatcherComponent *pc_;
};

} // namespace

std::unique_ptr<juce::ComponentTraverser> PatcherComponent::createKeyboardFocusTraverser()
{
    return std::make_unique<PatcherKeyboardFocusTraverser>(this);
}

bool PatcherComponent::keyPressed(const juce::KeyPress &k)
{
    // A cord being connected takes every key; Escape gives it up.
    bool used = false;
    if (!getLocked() && editing_ && editing_->isConnecting()) {
        if (k == juce::KeyPress::escapeKey)
            editing_->abandonConnecting();
        used = true;
    } else if (getLocked() || mousedown_)
        used = offerKeyToViewport(k);
    else
        used = unlockedKeyPressed(k);
    if (!msg_debug_holdsexecution()) {
        watch_focus();
        checkKeysReleased();
        bool listed = false;
        for (int i = s_keys.down.size() - 1; i >= 0 && !listed; --i)
            listed = s_keys.down.getReference(i).getKeyCode() == k.getKeyCode();
        if (!listed) {
            report(k, true);
            s_keys.down.add(k);
            if (s_keys.poll && !s_keys.poll->isTimerRunning())
                s_keys.poll->startTimer(50);
        }
    }
    if (used) {
        if (juce::ComponentPeer *peer = getPeer())
            peer->performAnyPendingRepaintsNow();
    } else if (k == juce::KeyPress::escapeKey && view_) {
        object_method(view_, sym("finddoneclicked"));
    }
    return used;
}

bool PatcherComponent::keyStateChanged(bool)
{
    checkKeysReleased();
    return false;
}

void PatcherComponent::focusGained(FocusChangeType) { checkKeysReleased(); }
void PatcherComponent::focusLost(FocusChangeType) { checkKeysReleased(); }

void PatcherComponent::checkKeysReleased()
{
    for (int i = s_keys.down.size() - 1; i >= 0; --i) {
        if (i >= s_keys.down.size())
            continue; // a key box's output changed the list meanwhile
        juce::KeyPress k = s_keys.down.getReference(i);
        if (key_is_down(k.getKeyCode()))
            continue;
        s_keys.down.remove(i);
        report(k, false);
    }
}

int PatcherComponent::getNumKeysDown() { return s_keys.down.size(); }

void PatcherComponent::clearKeysDown()
{
    if (s_keys.watch) {
        if (juce::MessageManager::getInstanceWithoutCreating())
            juce::Desktop::getInstance().removeFocusChangeListener(s_keys.watch);
        delete s_keys.watch;
    }
    s_keys.watch = nullptr;
    delete s_keys.poll;
    s_keys.poll = nullptr;
    s_keys.down.clear();
    s_keys.probe = nullptr;
}

void PatcherComponent::setKeyDownProbe(bool (*probe)(int)) { s_keys.probe = probe; }

} // namespace tyx::view
