// The patcher model's shut-down and the parts it puts back: each keeps its
// process-wide state in one record and puts it back as the process began
// with it.
#pragma once

// Frees every patcher still open, its boxes and cords with it; the first of
// the patcher model's shut-down steps, before the built-in classes put their
// state back, since the boxes go with the patchers.
void jpatcher_freeall();

// Puts the patcher model back, after the built-in classes and before the
// dialogs shut down.
void jpatcher_api_shutdown();

void patcherids_putback();
void patcherhooks_putback();
void patcherdict_putback();
void patchernew_putback();
void patcherclass_putback();
void patchcord_putback();
void placeholder_putback();
void apiinit_putback();
void portboxes_putback();
void patchernotify_putback();
void controller_putback();
void undo_putback();
void clipboard_putback();
void bpatcher_putback();
void bpatcherholder_putback();
void preset_putback();
void vpreset_putback();
