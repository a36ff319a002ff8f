// Handing a URL to the user's browser: the desktop's opener "xdg-open" run
// with the URL as its one argument, never through a shell, and only for the
// schemes http, https and mailto, or for a file URL of an HTML page the
// application found itself. Characters a URL cannot hold (blanks, quotes,
// backquotes, angle brackets and the like) are percent-encoded first.
#pragma once

#include <string>
#include <vector>

namespace tyx::shell {

// Runs the program argv[0] (found along PATH) with argv: 0 when it started,
// else a positive error number. The default spawns it without a shell and
// reaps it behind the caller; a test installs a recorder.
using launch_fn = int (*)(const std::vector<std::string> &argv);
launch_fn launcher_set(launch_fn fn);

// The default: posix_spawnp with the argument vector, standard input from
// /dev/null; with wait, returns once the program ended (its exit status then
// in *status when given).
int launcher_spawn(const std::vector<std::string> &argv, bool wait, int *status = nullptr);

// The URL as it is handed on: its scheme (letters, digits, "+", "-", "."
// before the first ":") one of http, https, mailto, no control characters,
// and the characters a URL cannot hold percent-encoded. Empty when refused.
std::string launcher_checkurl(const char *url);

// Opens the URL with the launcher: 0, -1 when the URL is refused, or the
// launcher's error.
int launch_url(const char *url);
// Opens the HTML page at the POSIX path: 0, -1 when it is no ".html" file,
// or the launcher's error.
int launch_htmlfile(const std::string &path);

void launcher_putback();

} // namespace tyx::shell
