// What every patcher component shares: the box selection and assistance
// colours and the fade and scroll times, each a preference of the options
// object, defined when the first patcher component of a run is made.
#include "view/canvas/canvas_internal.h"

#include "graphics/images/images_internal.h"
#include "graphics/values/colour_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/jrgba.h"
#include "tyx/preferences.h"
#include "view/canvas/patchercomponent.h"

namespace {

// Holds a single set of colours and times for the canvas and carries it between plain values and
// atoms. The exported getters and setters each hand one field of s_canvas to a shared helper,
// while the static functions of PatcherComponent read the same fields directly, so a value set
// through a preference is what the next read returns. definePreferences ties the preference names
// to those functions once, guarded by the defined flag, and canvas_putback hands the whole state
// over to be put back between runs.
struct canvas_state {
    int boxfadetime = 200;
    int scrollanimatetime = 200;
    juce::Colour selection = juce::Colours::grey.withAlpha(0.5f);
    juce::Colour assistancebg = juce::Colours::black.withAlpha(0.55f);
    juce::Colour assistancetext = juce::Colours::white;
    bool defined = false;
};
canvas_state s_canvas;

// Writes the colour as four atoms. When the allocation fails its error goes back at once, before
// the colour is converted or the count set.
t_max_err get_colour(const juce::Colour &c, t_atom_long *argc, atom **argv)
{
    char alloc = 0;
    if (t_max_err err = atom_alloc_array(4, argc, argv, &alloc))
        return err;
    t_jrgba rgba = jrgba_from_juce_color(c);
    jrgba_to_atoms(&rgba, *argv);
    *argc = 4;
    return 0;
}

// The parameter is a reference to the shared field, so the assignment at the end is the change
// itself; callers need no second step.
t_max_err set_colour(juce::Colour &c, t_atom_long argc, atom *argv)
{
    // Parsed into a local first: atoms that can't be read as a colour return the error and leave
    // the stored colour as it was.
    t_jrgba rgba;
    if (t_max_err err = atoms_to_jrgba(argc, argv, &rgba))
        return err;
    c = juce_color_from_jrgba(&rgba);
    return 0;
}

t_max_err get_time(int ms, t_atom_long *argc, atom **argv)
{
    char alloc = 0;
    if (t_max_err err = atom_alloc(argc, argv, &alloc))
        return err;
    atom_setlong(*argv, ms);
    *argc = 1;
    return 0;
}

t_max_err set_time(int &ms, t_atom_long argc, atom *argv)
{
    // With no atoms the time stays as it is and the call still succeeds, unlike a colour that
    // fails to parse. Only the first atom counts: 350 followed by 10 stores 350.
    if (argc && argv)
        ms = static_cast<int>(atom_getlong(argv));
    return 0;
}

} // namespace

extern "C" {

// The object and attribute arguments are unnamed and unused, here and in the functions below:
// whichever object is asked, the answer is the shared value.
t_max_err patchercomponent_getboxselectioncolor(void *, void *, t_atom_long *argc, atom **argv)
{
    return get_colour(s_canvas.selection, argc, argv);
}
t_max_err patchercomponent_setboxselectioncolor(void *, void *, t_atom_long argc, atom *argv)
{
    return set_colour(s_canvas.selection, argc, argv);
}
t_max_err patchercomponent_getassistancebgcolor(void *, void *, t_atom_long *argc, atom **argv)
{
    return get_colour(s_canvas.assistancebg, argc, argv);
}
t_max_err patchercomponent_setassistancebgcolor(void *, void *, t_atom_long argc, atom *argv)
{
    return set_colour(s_canvas.assistancebg, argc, argv);
}
t_max_err patchercomponent_getassistancetextcolor(void *, void *, t_atom_long *argc, atom **argv)
{
    return get_colour(s_canvas.assistancetext, argc, argv);
}
t_max_err patchercomponent_setassistancetextcolor(void *, void *, t_atom_long argc, atom *argv)
{
    return set_colour(s_canvas.assistancetext, argc, argv);
}
t_max_err patchercomponent_getboxfadetime(void *, void *, t_atom_long *argc, atom **argv)
{
    return get_time(s_canvas.boxfadetime, argc, argv);
}
t_max_err patchercomponent_setboxfadetime(void *, void *, t_atom_long argc, atom *argv)
{
    return set_time(s_canvas.boxfadetime, argc, argv);
}
t_max_err patchercomponent_getscrollanimatetime(void *, void *, t_atom_long *argc, atom **argv)
{
    return get_time(s_canvas.scrollanimatetime, argc, argv);
}
t_max_err patchercomponent_setscrollanimatetime(void *, void *, t_atom_long argc, atom *argv)
{
    return set_time(s_canvas.scrollanimatetime, argc, argv);
}

} // extern "C"

namespace tyx::view {

void PatcherComponent::definePreferences()
{
    if (s_canvas.defined)
        return;
    // Set before the work below, so a second call, even one made from within the definitions,
    // returns at once.
    s_canvas.defined = true;
    // The colours start afresh here, replacing one set before the first call; the two times are
    // not touched and keep their current values.
    s_canvas.selection = juce::Colours::grey.withAlpha(0.5f);
    s_canvas.assistancebg = juce::Colours::black.withAlpha(0.55f);
    s_canvas.assistancetext = juce::Colours::white.withAlpha(1.0f);
    // The array lives only for this call, but its strings are literals and its methods plain
    // functions, so the pointers passed on stay valid afterwards.
    const struct {
        const char *name, *type, *label, *style, *category;
        method get, set;
    } prefs[] = {
        {"box_selectioncolor", "atom", "Box Select-Highlight Color", "rgba", "Patching",
         TYX_METHOD(patchercomponent_getboxselectioncolor),
         TYX_METHOD(patchercomponent_setboxselectioncolor)},
        {"assistance_bgcolor", "atom", "Assistance Background Color", "rgba", "Assistance",
         TYX_METHOD(patchercomponent_getassistancebgcolor),
         TYX_METHOD(patchercomponent_setassistancebgcolor)},
        {"assistance_textcolor", "atom", "Assistance Text Color", "rgba", "Assistance",
         TYX_METHOD(patchercomponent_getassistancetextcolor),
         TYX_METHOD(patchercomponent_setassistancetextcolor)},
        {"patcher_boxfadetime", "long", "Box Fade Time (ms)", "", "Patching",
         TYX_METHOD(patchercomponent_getboxfadetime), TYX_METHOD(patchercomponent_setboxfadetime)},
        {"patcher_scrollanimatetime", "long", "Scroll Animation Time (ms)", "", "Patching",
         TYX_METHOD(patchercomponent_getscrollanimatetime),
         TYX_METHOD(patchercomponent_setscrollanimatetime)},
    };
    for (const auto &p : prefs)
        preferences_define(p.name, p.type, p.label, p.style, p.category, 0, p.get, p.set, 0);
}

// These return copies: a colour or time kept by a caller doesn't follow a later change of the
// preference.
juce::Colour PatcherComponent::getBoxSelectionColour() { return s_canvas.selection; }
juce::Colour PatcherComponent::getAssistanceBackgroundColour() { return s_canvas.assistancebg; }
juce::Colour PatcherComponent::getAssistanceTextColour() { return s_canvas.assistancetext; }
int PatcherComponent::getBoxFadeTime() { return s_canvas.boxfadetime; }
int PatcherComponent::getScrollAnimateTime() { return s_canvas.scrollanimatetime; }

void canvas_putback()
{
    // The defined flag is part of this state; were it left true, the next definePreferences would
    // return early and define nothing.
    tyx::putback(s_canvas);
    PatcherComponent::clearKeysDown();
}

} // namespace tyx::view
