// The summary of a patcher component's selection that the enablers count
// by, in its fields' order: 18 32-bit words.
#pragma once

#include <cstdint>

namespace tyx::view {

struct _pvselinfo {
    int32_t boxes;        // selected boxes
    int32_t lines;        // selected cords
    int32_t hiddenboxes;  // of the boxes, hidden
    int32_t hiddenlines;  // of the cords, hidden
    int32_t clickable;    // boxes that do not ignore clicks
    int32_t ignoring;     // boxes that ignore clicks, the user may change it
    int32_t background;   // boxes in the background layer
    int32_t coloured;     // boxes with a colour
    int32_t colorindex;   // -1 none seen, the one box-colour index, -2 several
    int32_t pictures;     // boxes that understand "getimage"
    int32_t info;         // boxes that understand "info"
    int32_t fixwidth;     // boxes with a "bfixwidth" method
    int32_t subpatcher;   // boxes that understand "subpatcher"
    int32_t presentation; // boxes in the presentation
    int32_t watchedlines; // cords with a watchpoint
    int32_t flaggedtaps;  // of those, watchpoints whose flags are not 0
    int32_t oneclass;     // every box of one class (1 also with cords only)
    int32_t editing;      // a box is being edited
};

} // namespace tyx::view
