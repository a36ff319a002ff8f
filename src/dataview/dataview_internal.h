// The data views' start-up step.
#pragma once

// Registers the data views' classes into the patcher model, which makes them
// in its order of classes (jpatcher_api_init): run before the model's step.
void dataview_init();
