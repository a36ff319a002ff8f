// Open, save and choose-folder dialogs on the toolkit's file browser, run as
// modal loops on the message thread. Registered as the dialogs' presenter
// when the application has a display; without one, every dialog is
// cancelled.
#pragma once

#include "files/dialogs/dialogs_internal.h"

// Shows the dialog; true when the user chose. Off the message thread no
// window may be made: the dialog is then cancelled.
bool filedialog_present(tyx::files::dialog_request &r, tyx::files::dialog_answer &a);
