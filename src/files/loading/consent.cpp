// The question behind a plug-in in a collective outside the application's
// folder: an alert that names both and loads only on the user's "Load".
// Return and Escape answer "Don't Load": code from a document runs only on a
// deliberate choice.
#include "files/loading/loader_hooks.h"

#include <cstdio>

#include "kernel/console/alerts_internal.h"

namespace tyx::loader {

namespace {

enum : int16_t { kDontLoad = 1, kLoad = 2 };

} // namespace

bool consent_alert(const char *collective, const char *plugin)
{
    char message[256];
    std::snprintf(message, sizeof message, "Load the plug-in \"%s\" from the collective \"%s\"?",
                  plugin ? plugin : "", collective ? collective : "");
    alert_request r{};
    r.kind = ALERT_CAUTION;
    r.message = message;
    r.explanation = "A plug-in is a program: it can do whatever the application can. Load it "
                    "only from a collective you trust.";
    r.count = 2;
    r.buttons[0] = {"Load", kLoad, "lL"};
    r.buttons[1] = {"Don't Load", kDontLoad, "dD"};
    r.defaultresult = kDontLoad;
    r.cancelresult = kDontLoad;
    return alert_ask(&r) == kLoad;
}

} // namespace tyx::loader
