// The search field box "searchentry".
#pragma once

#include "tyx/jbox.h"
#include "tyx/linklist.h"
#include "tyx/types.h"

struct t_searchentry {
    t_jbox j_box;
    symbol *emptytext; // shown, grey, while the field is empty
    char output_on_keypress;
    char repetitious;
    symbol *lasttext;     // what was told last, or null
    linklist *components; // one field per view; the views own them
};

extern "C" {

void searchentry_initclass(void);
// The text entered in the field: told to the box's clients as "searchtext".
void searchentry_entered(t_searchentry *x, const char *text);

} // extern "C"

namespace tyx::docs {
void searchentry_putback();
}
