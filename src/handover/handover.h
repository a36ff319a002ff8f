// The hand-over's inner steps, for the start-up chain and for tests.
#pragma once

#include "handover/handover_table.h"

#include <string>

// The framework's file name, and the system folder searched after the bundle's.
inline constexpr const char *HANDOVER_FRAMEWORK = "TyxAPI.framework";
inline constexpr const char *HANDOVER_SYSTEM_FRAMEWORKS = "/usr/lib/tyx/Frameworks";
// The framework's executable inside its folder.
inline constexpr const char *HANDOVER_EXECUTABLE = "libTyxAPI.so.1";
// The interface's ABI version, given to abi_set.
inline constexpr int HANDOVER_ABI_VERSION = 1;

// The folder of the framework of that file name: the application bundle's
// Frameworks folder first, then the system folder; empty when neither has it.
std::string machoglue_get(const char *name);

// For tests: the two folders machoglue_get searches (empty for none). Without
// this call they are the running bundle's Frameworks folder and the system one.
void handover_setsearchfolders(const std::string &bundle, const std::string &system);

// Loads the framework executable at path and hands everything over to it, as
// machoglue_init does once it has found the framework. Returns false when the
// executable does not load. Any framework loaded before is let go first.
bool handover_load(const std::string &executable);

// The loaded framework's handle, or null.
void *handover_framework();
