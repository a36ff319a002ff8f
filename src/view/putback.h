// The patcher view's shut-down, view_shutdown, and the parts it puts back:
// each keeps its process-wide state in one record and puts it back as the
// process began with it.
#pragma once

// Puts the patcher view back, after every patcher (and so every box with a
// text field) has gone and before the layers below put their state back.
void view_shutdown();
