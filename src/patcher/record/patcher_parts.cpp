// The table of the patcher model's parts that answer messages of the class
// "jpatcher", in the order the class lists their messages: the documented
// vocabulary first, then the parts whose messages are all internal. A new
// part adds its messages in its own file and takes one row here.
#include "patcher/record/patcher_parts.h"

namespace {

const patcher_part k_parts[] = {
    {"the patcher object", jpatcher_addobjectmessages},
    {"boxes", jpatcher_addboxmessages},
    {"cords", jpatcher_addcordmessages},
    {"notifications", jpatcher_addnotifymessages},
    {"the old background colours", jpatcher_addcolourmessages},
    {"load and close", jpatcher_addloadmessages},
    {"the old patcher text", jpatcher_addoldtextmessages},
    {"windows and views", jpatcher_addwindowmessages},
    {"finding and help", jpatcher_addfindmessages},
    {"the files of a patcher", jpatcher_addoriginmessages},
    {"scripting", jpatcher_addscriptmessages},
    {"walks and embedding", jpatcher_addtraversemessages},
    {"small answers", jpatcher_addanswermessages},
    {"selection", jpatcher_addselectmessages},
    {"arrangement", jpatcher_addarrangemessages},
    {"replacing a box", jpatcher_addreplacemessages},
    {"drag and drop", jpatcher_adddragmessages},
    {"assistance", jpatcher_addassistmessages},
};

} // namespace

patcher_parts jpatcher_parts() { return {k_parts, sizeof k_parts / sizeof k_parts[0]}; }
