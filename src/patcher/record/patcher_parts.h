// The parts of the patcher model that answer messages of the class
// "jpatcher". Each part adds its own messages; the class runs the parts from
// one table, in order, as start-up runs its steps, so that the class names no
// part and a new part is one row of the table (patcher_parts.cpp).
#pragma once

#include <cstddef>

#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/symbols.h"
#include "tyx/types.h"

struct patcher_part {
    const char *name; // what the part is
    void (*addmessages)(mclass *c);
};

struct patcher_parts {
    const patcher_part *parts;
    size_t count;
};

// The parts in the order the class lists their messages.
patcher_parts jpatcher_parts();
// Makes and registers the class "jpatcher": its attributes, then each part's
// messages in the order of the table. Once; later calls do nothing.
void jpatcher_initclass(patcher_parts parts);

// While one lives, the messages added to the class are filed "undocumented":
// the patcher's internal vocabulary, which its reference leaves out.
class undocumented_messages {
public:
    explicit undocumented_messages(mclass *c) : c_(c)
    {
        class_sticky(c_, gensym("sticky_method"), gensym("undocumented"),
                     attribute_new_parse("undocumented", gensym("long"), 0, "1"));
    }
    ~undocumented_messages() { class_sticky_clear(c_, gensym("sticky_method"), nullptr); }
    undocumented_messages(const undocumented_messages &) = delete;
    undocumented_messages &operator=(const undocumented_messages &) = delete;

private:
    mclass *c_;
};

// What each part adds, in the file of the part.
void jpatcher_addobjectmessages(mclass *c);   // record/patcher_class.cpp
void jpatcher_addcolourmessages(mclass *c);   // record/patcher_attrs.cpp
void jpatcher_addboxmessages(mclass *c);      // contents/patcher_boxes.cpp
void jpatcher_addnotifymessages(mclass *c);   // contents/patcher_notify.cpp
void jpatcher_addloadmessages(mclass *c);     // contents/patcher_closebang.cpp
void jpatcher_addtraversemessages(mclass *c); // contents/patcher_traverse.cpp
void jpatcher_addreplacemessages(mclass *c);  // contents/patcher_replace.cpp
void jpatcher_addcordmessages(mclass *c);     // cords/patcher_cords.cpp
void jpatcher_addoldtextmessages(mclass *c);  // oldtext/patcher_oldtext.cpp
void jpatcher_addscriptmessages(mclass *c);   // oldtext/patcher_script.cpp
void jpatcher_addwindowmessages(mclass *c);   // windows/patcher_windows.cpp
void jpatcher_adddragmessages(mclass *c);     // windows/patcher_drag.cpp
void jpatcher_addassistmessages(mclass *c);   // windows/jassist.cpp
void jpatcher_addoriginmessages(mclass *c);   // queries/patcher_origin.cpp
void jpatcher_addfindmessages(mclass *c);     // queries/patcher_find.cpp
void jpatcher_addanswermessages(mclass *c);   // queries/patcher_answers.cpp
void jpatcher_addselectmessages(mclass *c);   // queries/patcher_select.cpp
void jpatcher_addarrangemessages(mclass *c);  // queries/patcher_arrange.cpp
