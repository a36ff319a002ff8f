// The documentation and web layer's start-up step.
#pragma once

// Registers the layer's classes into the patcher model, which makes them in
// its order of classes (jpatcher_api_init): run before the model's step.
void docs_init();
