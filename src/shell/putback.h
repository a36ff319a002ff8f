// The shell's shut-down, options_shutdown, and the parts it puts back in
// turn: each keeps its process-wide state in one record and puts it back as
// the process began with it.
#pragma once

// Puts the shell back first of all the subsystems: the patchers it opened by
// name, the options object and its settings, the preferences' bindings and
// variables, and last the console sink (which drains once more first).
void options_shutdown();

void optionsfiles_putback();
void optionscommands_putback();
void optionsinterface_putback();
void optionssched_putback();
void options_putback();
