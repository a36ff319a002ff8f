// The dialogs' shut-down, dialogs_shutdown, and the parts it puts back in
// turn: each keeps its process-wide state in one record and puts it back as
// the process began with it.
#pragma once

// Puts the dialogs and the file menus back, after the dialog folders were
// saved and before loading shuts down.
void dialogs_shutdown();

void dialogs_putback();
void pathdialog_putback();
void dialogfolders_putback();
void extras_putback();
void templates_putback();
void recentfiles_putback();
