/*
 * Polls the foreground state and resumes or suspends the scheduler when the answer changes.
 */
#include "app/activation.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "shell/windows/jwind_internal.h"
#include "tyx/clocks.h"

namespace {
bool s_active = false;
}

void app_setactive(bool active)
{
    if (active == s_active)
        return;
    // Set first, so a nested call with this state returns early.
    s_active = active;
    if (active) {
        sched_resume();
    } else {
        sched_suspend();
        jwind_close_temporaries();
    }
}

bool app_isactive() { return s_active; }

// Clears only the flag; the scheduler is not suspended.
void app_forgetactivation() { s_active = false; }

void app_pollactivation() { app_setactive(juce::Process::isForegroundProcess()); }
