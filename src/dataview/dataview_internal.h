// The data views' start-up step.
#pragma once

// Registers the data views' classes into the patcher model, which makes them
// in its order of classes (jpatcher_api_init): run before the model's step.
void dataview_init();

namespace tyx::dataview {

// Registers the patcher view's zoom and its lending of a drawing context
// (dataview_hooks.h), as dataview_init does; tests that replaced them put
// them back with it.
void register_view_hooks();

} // namespace tyx::dataview
