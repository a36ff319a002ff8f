// A presenter that records every alert and answers what the test chose, in
// place of the alert windows, for as long as it lives.
#pragma once

#include <string>
#include <vector>

#include "kernel/console/alerts_internal.h"

namespace tyxtest {

// Takes over alert presentation while an AlertRecorder lives: the constructor installs present()
// and keeps the presenter it replaced, which the destructor puts back. present() is static, so it
// reaches the live recorder through current(). It copies each request into shown and returns at
// once, without waiting for a user.
struct ShownButton {
    std::string text;
    int result;
    std::string keys;
    bool operator==(const ShownButton &o) const
    {
        return text == o.text && result == o.result && keys == o.keys;
    }
};

struct ShownAlert {
    alert_kind kind;
    std::string message, explanation;
    std::vector<ShownButton> buttons;
    int defaultresult, cancelresult;
    void *window;
};

class AlertRecorder {
public:
    AlertRecorder()
    {
        // Set before present() is installed, since present() uses the pointer unchecked.
        current() = this;
        previous_ = alert_setpresenter(present);
    }
    ~AlertRecorder()
    {
        alert_setpresenter(previous_);
        current() = nullptr;
    }
    AlertRecorder(const AlertRecorder &) = delete;
    AlertRecorder &operator=(const AlertRecorder &) = delete;

    std::vector<ShownAlert> shown;
    int answer = 0; // 0: the default button

private:
    static AlertRecorder *&current()
    {
        static AlertRecorder *c = nullptr;
        return c;
    }
    static int16_t present(const alert_request *r)
    {
        AlertRecorder *self = current();
        ShownAlert a{r->kind,          r->message,      r->explanation, {},
                     r->defaultresult, r->cancelresult, r->window};
        // A null keys becomes "", as a std::string can't be built from null.
        for (int i = 0; i < r->count; i++)
            a.buttons.push_back({r->buttons[i].text, r->buttons[i].result,
                                 r->buttons[i].keys ? r->buttons[i].keys : ""});
        self->shown.push_back(a);
        // With answer 0 and a defaultresult of 1 this returns 1; a nonzero answer wins and stays
        // in force until changed.
        return static_cast<int16_t>(self->answer ? self->answer : r->defaultresult);
    }
    alert_presenter previous_ = nullptr;
};

} // namespace tyxtest
