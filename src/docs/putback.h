// The documentation and web layer's shut-down, docs_shutdown, and the parts it
// puts back: each keeps its process-wide state in one record and puts it back
// as the process began with it.
#pragma once

// Puts the layer back, after every patcher (and so every web-page box) has
// gone and before the layers below put their state back.
void docs_shutdown();
