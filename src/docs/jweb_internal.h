// The web-page box "jweb": its record and what its files share.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tyx/atoms.h"
#include "tyx/jbox.h"
#include "tyx/linklist.h"
#include "tyx/types.h"

struct outlet;

// The navigation being applied to the box's components; 0 when idle.
enum jweb_operation : char {
    JWEB_OP_NONE = 0,
    JWEB_OP_NAVIGATE = 1,
    JWEB_OP_BACK = 2,
    JWEB_OP_FORWARD = 3,
    JWEB_OP_RELOAD = 4,
    JWEB_OP_SHOW = 5,
    JWEB_OP_HIDE = 6,
    JWEB_OP_FINDNEXT = 7,
    JWEB_OP_FINDPREV = 8
};

struct t_jweb {
    t_jbox j_box;
    outlet *out;
    symbol *url;           // the empty symbol until a page is asked for
    symbol *lastnavigated; // what the painter last loaded, or null
    symbol *title;         // the empty symbol until a page gives one
    linklist *components;  // one web view component per view; the views own them
    char operation;        // jweb_operation
    char scrollbars;
    char res_report;
    char autosize;
    double rightmargin; // kept between the box and the visible canvas (autosize)
    double bottommargin;
    linklist *history; // entries, newest visit first; made on first use
    linklist *stack;   // address symbols, index 0 the newest; made on first use
    int32_t stackpos;  // steps back from index 0
    char push;         // whether the next recorded page goes on the stack
    symbol *prevurl;   // before the last load began; back again when it fails
    symbol *prevtitle;
    symbol *pendingurl; // asked for while no view showed the box, or null
    char patcher_title;
    symbol *patcher_title_prefix;
    char enablefind;
    object *findmaster; // the view whose find bar is bound to the box
    char *findtext;     // owned; the find bar's last text
};

// One entry of the browsing history ("jweb_history" in "nobox").
struct t_jweb_history {
    object ob;
    symbol *url;
    symbol *title;
    int32_t views;
    uint32_t last_access; // seconds since 1904, local time
};

extern "C" {

void jweb_initclass(void);

// Loads an address (the load step): a null one loads nothing.
void jweb_read(t_jweb *x, symbol *url);

// The navigation operations, each run on every component in order.
void jweb_operate(t_jweb *x, char operation);

// A page message (the text after "tyx:" or "tyxmessage:"): flag 1 sends
// "tyxmessage" and the atoms out of the outlet; flag 0 sends the first atom
// as a message to the options object, when the page it came from (origin, a
// null one for an address the patch gave the box itself) may.
void jweb_tyxmessage(t_jweb *x, t_atom_long flag, const char *text, const char *origin);

// The resize step for a component whose watched component changed size.
void jweb_resize(t_jweb *x, void *component);
// Each component's native view sized to its part of the box again: the web
// view program's window may have been embedded after the last resize.
void jweb_replace_views(t_jweb *x);

// ---- the browsing history
void jweb_history_init(void);
t_jweb_history *jweb_history_add(t_jweb *x, const char *url, symbol *title);
symbol *jweb_history_back(t_jweb *x);
symbol *jweb_history_forward(t_jweb *x);
void jweb_history_canback(t_jweb *x, t_atom_long *flag);
void jweb_history_canforward(t_jweb *x, t_atom_long *flag);
void jweb_history_get(t_jweb *x);
void jweb_history_write(t_jweb *x, symbol *s, t_atom_long argc, atom *argv);
void jweb_history_read(t_jweb *x, symbol *s, t_atom_long argc, atom *argv);
int16_t jweb_history_getpath(void);
void jweb_history_free(t_jweb *x);

// The box's methods the patcher view calls (jweb_view.cpp), added to the class.
void jweb_addviewmethods(mclass *c);

} // extern "C"

namespace tyx::docs {

// The most bytes of a title, an address or a page message the box keeps.
constexpr size_t k_textmax = 1023;

// The text cut to at most max bytes, at a character boundary.
std::string utf8_cut(const std::string &text, size_t max);

// Page messages: the segments of a text, split at each "/" that is neither
// the first character nor escaped by "\"; a text ending in such a "/" has
// no empty segment after it.
std::vector<std::string> page_segments(const std::string &text);
// A segment with its percent escapes replaced; one whose bytes would then
// not be UTF-8 stays as it was.
std::string page_unescape(const std::string &segment);
// The atom of a segment: a number when it is one, else a symbol.
void make_atom(atom *a, const std::string &text);

// The class record and what start-up made, put back at shut-down.
void jweb_putback();
mclass *jweb_class();
mclass *jweb_history_class();

} // namespace tyx::docs
