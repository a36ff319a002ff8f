// How the lowest layers report a problem: the platform services and the bottom
// of the kernel (memory, heaps, symbols) cannot reach the console, which lies
// above them, so they hand a kind and a formatted text to one sink the console
// installs at its start-up step. Until a sink is installed the text goes to
// standard error, one line per report, so that nothing is lost.
#pragma once

#include <cstdint>

// Report kinds; the same numbers as the console's kinds.
inline constexpr int16_t PLATFORM_REPORT_POST = 0;
inline constexpr int16_t PLATFORM_REPORT_ERROR = 1;
inline constexpr int16_t PLATFORM_REPORT_WARNING = 2;
inline constexpr int16_t PLATFORM_REPORT_BUG = 3; // an internal error

// The longest report text plus its null; longer texts are cut.
inline constexpr int PLATFORM_REPORT_BUFSIZE = 2048;

// Receives every report: the kind and the text, never to be used as a format.
// May be called from any thread.
using platform_reportsink = void (*)(int16_t kind, const char *text);

// Installs the sink (null puts standard error back) and returns the one it
// replaces.
platform_reportsink platform_setreportsink(platform_reportsink sink);

// Formats in the C locale into a bounded buffer and hands the text to the sink.
void platform_report(int16_t kind, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
