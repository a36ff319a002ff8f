// Alerts on the toolkit's alert windows, run as modal loops on the message
// thread. Registered as the alerts' presenter when the application has a
// display; without one, alerts stay console lines.
#pragma once

#include "kernel/console/alerts_internal.h"

// Shows the alert and answers the result of the button pressed. Off the
// message thread no window may be made: the alert is then a console line with
// its default answer.
int16_t alertwindow_present(const alert_request *r);
