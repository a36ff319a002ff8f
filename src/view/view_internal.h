// The patcher view's start-up step.
#pragma once

// Registers the view's classes into the patcher model, which makes them in
// its order of classes (jpatcher_api_init): run before the model's step.
void view_init();

namespace tyx::view {

// Whether this process shows patchers in views: the application says so
// where it has a display, before its start-up; only then is the view's
// class made. A test that wants views makes the class itself
// (patcherview_initclass).
void set_views_shown(bool on);
bool views_shown();

} // namespace tyx::view
