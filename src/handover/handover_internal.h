// The plug-in interface hand-over: at start-up the application loads the
// TyxAPI framework from its bundle and hands it the address of every interface
// function it has, one setter call per function, group after group; at
// shut-down it lets the framework go. Its inner steps are here for the tests.
#pragma once

#include "handover/handover_table.h"
#include "tyx/handover.h"

#include <string>

// The framework's file name, and the system folder searched after the bundle's.
inline constexpr const char *HANDOVER_FRAMEWORK = "TyxAPI.framework";
inline constexpr const char *HANDOVER_SYSTEM_FRAMEWORKS = "/usr/lib/tyx/Frameworks";
// The framework's executable inside its folder.
inline constexpr const char *HANDOVER_EXECUTABLE = "libTyxAPI.so.1";
// The audio framework, found the same way, and its executable.
inline constexpr const char *HANDOVER_AUDIO_FRAMEWORK = "TyxAudioAPI.framework";
inline constexpr const char *HANDOVER_AUDIO_EXECUTABLE = "libTyxAudioAPI.so.1";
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

// The audio framework (audio.cpp), loaded the first time something needs it.
// Found, once the interface framework is loaded: its executable at path is
// loaded when first needed (any framework found or loaded before is let go),
// as machoglue_init leaves it.
void handover_findaudio(const std::string &executable);
// Loads it now, once the interface framework is loaded (false otherwise, or
// when it does not load). Its dsp_init waits for handover_dspinit.
bool handover_loadaudio(const std::string &executable);
// Lets it go, and forgets where it was found and that the interface
// framework it needs was loaded; the hand-over says so again after a load.
void handover_releaseaudio();
void handover_interfaceloaded();

// The audio framework's handle: loaded first when it was found and is not
// loaded yet (with its start-up step when that step has run); null when
// there is none or it did not load. What calls into the framework asks here.
void *handover_audioframework();
// Whether it is loaded, loading nothing.
bool handover_audioloaded();

// Told by the plug-in loader before it opens a bundle's executable: a bundle
// that links the audio framework finds it loaded, the one copy the
// application uses, rather than loading a copy of its own.
void handover_bundleopening(const char *executable);

// The audio framework's start-up step, once the kernel and the scheduler
// stand, before the transports. When it is loaded: its dsp_init (the object
// bound to "dsp" that starts and stops signal processing, and the pre-process
// registration published as the thing of "dsp_setpreprocess"). When it is
// only found: the class "dsp" waits in "nobox" for it, a stand-in bound to
// "dsp" loads it at its first message and hands the message on, and
// handover_setpreprocess, the thing of "dsp_setpreprocess", keeps the
// registrations for it.
void handover_dspinit();

// The audio framework's shut-down step (its dsp_shutdown), when it is loaded:
// its chains stop and its records are put back; the stand-ins go.
void handover_dspshutdown();

TYX_BEGIN_DECLS

// The pre-process registration while the audio framework is not loaded:
// fn(arg) is kept (a pair registered twice counts once) and registered with
// the framework's own when it loads; afterwards handed to it at once.
void handover_setpreprocess(void (*fn)(void *), void *arg);

TYX_END_DECLS

TYX_BEGIN_DECLS

// Loads "TyxAPI.framework" (the bundle's Contents/Frameworks folder first, then
// the system folder /usr/lib/tyx/Frameworks), calls its abi_set with 1, then
// runs the 27 group functions in order, then finds "TyxAudioAPI.framework"
// in the same folders, to be loaded when first needed. Missing pieces are skipped and kept for
// machoglue_report. Calls no other application function, so it may run first
// in start-up.
void machoglue_init(void);

// Posts one warning when the last hand-over found no framework, could not
// load it, or found setters missing (with their count); nothing when all went
// well. Once a hand-over.
void machoglue_report(void);

// Unloads and forgets the framework, and the search folders set; the last
// step of shut-down.
void machoglue_close(void);

// The bundle folder (the folder that holds "Contents") of the image whose code
// holds fn, as a new text the caller frees with free(); null when no loaded
// image holds fn or its path runs through no bundle.
char *GetCurrentlyExecutingBundleOfFunction(void *fn);

TYX_END_DECLS
