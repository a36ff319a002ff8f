// The web-view bridge: one per web view component, the application's end of
// the web-view program ("tyxweb") that shows the page in the component's
// host window. It starts the program, sends it commands, reads its records on
// the main thread's message loop and hands them to the box through plain
// callbacks. It completes the addresses the box loads and keeps the two page
// schemes from ever reaching the engine.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>

#include "docs/webrecords_internal.h"

namespace tyx::docs {

using web_title_fn = void (*)(void *context, const char *title);
using web_resource_fn = void (*)(void *context, long total, long completed, long failed);
using web_history_fn = void (*)(void *context, const char *url);
using web_error_fn = void (*)(void *context, const char *description);
// flag 1 "tyxmessage:", 0 "tyx:"; origin is the address of the page the link
// was on, null for an address the box was given.
using web_url_fn = void (*)(void *context, long flag, const char *text, const char *origin);
// The find result: the match shown (from 1; 0 when none) of how many.
using web_found_fn = void (*)(void *context, long match, long matches);

// The address the engine loads for one the box was given (not a page
// scheme): the empty one is "about:blank"; one with no ":" gets "https://"
// before it, and then, with no ".", ".com" after it.
std::string web_complete_address(const std::string &text);

// The web-view program beside the running executable.
std::string web_program_path();

class TyxWeb {
public:
    ~TyxWeb();
    TyxWeb(const TyxWeb &) = delete;
    TyxWeb &operator=(const TyxWeb &) = delete;

    void setTitleCallback(web_title_fn f) { title_ = f; }
    void setResourceCallback(web_resource_fn f) { resource_ = f; }
    void setHistoryCallback(web_history_fn f) { history_ = f; }
    void setErrorCallback(web_error_fn f) { error_ = f; }
    void setTyxUrlCallback(web_url_fn f) { url_ = f; }
    // The find results go to a context of their own (the component).
    void setFoundCallback(web_found_fn f, void *context)
    {
        found_ = f;
        foundcontext_ = context;
    }
    void setContext(void *context) { context_ = context; }

    void connectURL(const std::string &text);
    void setScrollbars(bool on);
    void reload();
    void back();
    void forward();
    void search(const std::string &text, bool forward, bool isnew);
    void copySelected();
    void print();

    // Whether the program still runs (its records still come).
    bool running() const { return records_ >= 0; }
    pid_t pid() const { return pid_; }

    // Starts the program in the host window (an X window id); null when it
    // cannot be started.
    static TyxWeb *start(unsigned long hostwindow, void *context);

private:
    TyxWeb() = default;
    void send(web_command &c);
    void flush();
    void readable();
    void handle(const web_record &r);
    void stopReading(bool report);

    pid_t pid_ = -1;
    int commands_ = -1, records_ = -1;
    bool writing_ = false; // waiting for room in the command channel
    bool freeing_ = false;
    std::string outgoing_;
    web_record_reader reader_;
    // What the message loop's callbacks reach: cleared when the bridge goes.
    std::shared_ptr<TyxWeb *> self_;
    void *context_ = nullptr;
    web_title_fn title_ = nullptr;
    web_resource_fn resource_ = nullptr;
    web_history_fn history_ = nullptr;
    web_error_fn error_ = nullptr;
    web_url_fn url_ = nullptr;
    web_found_fn found_ = nullptr;
    void *foundcontext_ = nullptr;
};

// The component's plain interface to the bridge.
TyxWeb *NewTyxWebInstance(unsigned long hostwindow, void *context);
void FreeTyxWebInstance(TyxWeb *web);
void SetScrollbars(TyxWeb *web, long flag);
void LoadURL(TyxWeb *web, const char *url);
void Reload(TyxWeb *web);
void Back(TyxWeb *web);
void Forward(TyxWeb *web);
void SearchForward(TyxWeb *web, const char *text, long isnew);
void SearchBackward(TyxWeb *web, const char *text, long isnew);
void CopySelected(TyxWeb *web);
void Print(TyxWeb *web);

} // namespace tyx::docs
