// The alerts' internal half: the general alert, the reports built on it, and
// the presenter that shows alerts. The kernel builds every alert as a request
// and hands it to the presenter; without one registered, an alert is a
// console line that takes its default answer (the application registers its
// alert windows when it has a display; tests register their own).
#pragma once

#include <cstdint>

#include "tyx/alerts.h"

// How an alert looks: a note (advise_explain, ouchstring), a caution question
// (advise), or the save-changes question shown on a window.
enum alert_kind { ALERT_NOTE, ALERT_CAUTION, ALERT_SHEET };

struct alert_button {
    const char *text;
    int16_t result; // what the alert answers when this button is pressed
    // Letters that press the button together with the command key, or null.
    const char *keys;
};

// One alert. The texts are cut at 255 characters and are plain text, never a
// format. Buttons are in their order on screen.
struct alert_request {
    alert_kind kind;
    const char *message;
    const char *explanation; // "" when there is none
    int count;
    alert_button buttons[3];
    int16_t defaultresult; // the answer of the default button (Return)
    int16_t cancelresult;  // the answer of Escape, 0 when nothing cancels
    void *window;          // the platform window of a sheet, else null
};

// Shows the alert and answers the result of the button pressed. Called on
// the main thread.
using alert_presenter = int16_t (*)(const alert_request *r);
// Registers the presenter (null: the console line); returns the one it
// replaces.
alert_presenter alert_setpresenter(alert_presenter p);
// The presenter used while none is registered: posts the message (and the
// explanation after it) as an error and answers the default button.
int16_t alert_console(const alert_request *r);
// Asks a question of the layers' own making: hands the request to the
// presenter, with the scheduler's stop key ignored while it is up, and
// answers the result of the button pressed. Main thread.
int16_t alert_ask(const alert_request *r);

// While a question is up the scheduler ignores the user's stop key: the
// scheduler registers the switch (it answers the previous setting).
// Unregistered: nothing is switched.
using alert_ignorecancelfun = int (*)(int flag);
void alert_setignorecancel(alert_ignorecancelfun f);

TYX_BEGIN_DECLS

// A note alert: the default button shows defaultbutton ("OK" for null); the
// cancel button shows cancelbutton ("Cancel" for the empty text) and is left
// out for null; the other button is shown only when given. Answers 1 for the
// default, 2 for the cancel and 3 for the other button.
int16_t advise_explain(const char *message, const char *explanation, const char *defaultbutton,
                       const char *cancelbutton, const char *otherbutton);
// ouchstring("Out of memory").
void memouch(void);
// error("%s: read failed", name).
void readerror(const char *name);

TYX_END_DECLS
