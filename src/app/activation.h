// The application's activation and deactivation. No event tells them here: the
// main-loop timer asks the toolkit whether one of the application's windows
// holds the focus, and each change acts as the platform's event would. The
// application starts inactive, so a run without a display never changes.
#pragma once

// Activation resumes the scheduler; deactivation suspends it, then hides the
// temporary pop-up windows (menus, tooltips). A state already held does nothing.
void app_setactive(bool active);
// Whether the application is taken as active now.
bool app_isactive();
// Forgets the state at the system's end, so that the next start begins inactive.
void app_forgetactivation();
// The timer's question to the toolkit, then app_setactive with its answer.
void app_pollactivation();
