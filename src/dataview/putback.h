// The data views' shut-down, dataview_shutdown, and the parts it puts back:
// each keeps its process-wide state in one record and puts it back as the
// process began with it.
#pragma once

// Puts the data views back, after every patcher (and so every client box
// and its model) has gone and before the layers below put their state back.
void dataview_shutdown();
