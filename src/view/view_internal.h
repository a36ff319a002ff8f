// The patcher view's start-up step.
#pragma once

// Registers the view's classes into the patcher model, which makes them in
// its order of classes (jpatcher_api_init): run before the model's step.
void view_init();
