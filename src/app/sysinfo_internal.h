// What the application knows of itself: its file name and name, the system
// version, the version word, and single-application mode (a bundle carrying
// its own collective, opened at start-up).
#pragma once

#include <string>

#include "tyx/types.h"

// The names and the version text read from a bundle's Contents folder; for
// tests, which make bundles of their own. An empty folder is no bundle: the
// program's own file name, "Tyx/VRO", no version.
struct sysinfo_bundle {
    std::string filename;     // the bundle's last path component, NFC
    std::string appname;      // "CFBundleExecutable", NFC; "Tyx/VRO" without
    std::string version;      // "CFBundleVersion", empty when missing
    std::string shortversion; // "CFBundleShortVersionString", empty when missing
    bool hasdictionary = false;
    std::string error; // why Info.plist could not be read, empty when it could
};
sysinfo_bundle sysinfo_readbundle(const std::string &contents, const std::string &executable);

// The version word of a version text: major * 256 + minor * 16 + patch level
// (0 from 10 on) read as "%d . %d . %d b %d"; plus 0x4000 in single-application
// mode. 1120 when there is no version text, in either mode.
int16_t sysinfo_versionword(const std::string &version, bool single);

// The name of the single-application collective of an application file name:
// the name less its application suffix, with the collective suffix.
std::string single_collectivename(const std::string &appfilename);
// Whether the Contents folder holds a file of that name.
bool single_checkin(const std::string &contents, const std::string &appfilename);

// What start-up read: the application's names and its version text.
const sysinfo_bundle &sysinfo_current();
// The system version read by sysinfo_acquire (major * 256 + minor * 16 +
// patch, each of minor and patch at most 15).
int32_t sysinfo_systemversion();
// The single-application flag, set at path set-up.
bool single_mode();
void single_setmode(bool on);
// At shut-down: the flag off and the bundle's collective forgotten (the file
// layer's shut-down closes it with every collective still open), so that a
// start in the same process opens it again.
void single_putback();

TYX_BEGIN_DECLS

// Start-up step: once, the system version and the names.
void sysinfo_acquire(void);
// Reads the names of the running application into what sysinfo_current gives.
void sysinfo_copyappname(void);
// Start-up step: binds "__#appname#__" to the application name, and reports
// an Info.plist that could not be read.
void sysinfo_getappname(void);
// Shut-down step: nothing to release.
void sysinfo_shutdown(void);
// Start-up step: computes the version word and stores it (tyxversion).
void get_tyxversion(void);
// Whether the running application's bundle holds its own collective.
t_atom_long single_check(void);
// Start-up steps of single-application mode.
void single_open(void);
void single_checkappforfiles(void);

TYX_END_DECLS
