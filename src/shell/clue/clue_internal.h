// Hint texts and the clue window. The hints of "tyxclues.json" (in the
// system folder "interfaces") are kept by clue class and element; the last
// hint written is kept too, so that a clue window made later shows it. The
// window (class "jclue") is a locked patcher holding two comment boxes, a
// bold heading and the text; in this edition nothing opens it but a direct
// call. Main thread only.
//
// The file holds {"clues": [{"class": name, "elements": [{"id": key,
// "head": heading, "text": text}, ...]}, ...]}: an element without "id" and
// an entry that is no dictionary are skipped, and a class given twice keeps
// its last elements.
#pragma once

#include <string>

#include "tyx/dictionary.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

// The window's class and the comment box's (made the first time either is
// asked for). The preferences are defined at start-up, and the hint file is
// read when a hint is first looked up or added.
void jclue_initclass(void);
// The hint's heading and text when the class and the element exist; left as
// they were otherwise.
void jclue_getmessage(const char *cls, const char *element, const char **heading,
                      const char **text);
// Shows the hint as a system text when it exists.
void jclue_writemessage(const char *cls, const char *element);
// Records the hint and shows it in the window when there is one. user: 0 a
// system text, 1 a user text (on the annotation background), negative keeps
// the last.
void jclue_writetext(t_atom_long user, const char *heading, const char *text);
// An empty heading and text, the background kept.
void jclue_clear(void);
// Opens the window (made when there is none).
void jclue_show(void);
// The window, made from the last settings; null when it cannot be made.
void *jclue_new(void);

// The hint file: the name copied (at most 511 characters), -1 when the
// file's information cannot be read, else what the reading answers; the
// reading adds each class dictionary of "clues"; a class dictionary's table
// replaces any earlier one of its class.
t_atom_long jclue_interface_fromfile(const char *name, int16_t path);
t_atom_long jclue_interface_fromjsonfile(const char *name, int16_t path);
t_atom_long jclue_class_fromdictionary(dictionary *d);
// Adds the classes of a dictionary already read (its "clues").
void jclue_parsejsonstrings(dictionary *d);

TYX_END_DECLS

namespace tyx::shell {

// What the tests read of the state.
struct clue_lasthint {
    std::string heading, text;
    t_atom_long user;
};
clue_lasthint clue_last();
// The window's instance, its patcher and its two boxes (null without one).
void *clue_instance();
object *clue_patcher();
object *clue_headingbox();
object *clue_textbox();
// The window's settings (the preferences read and write them).
struct clue_settings {
    double rect[4];
    double sysbg[4];
    double annbg[4];
    double textcolor[4];
    char startup;
};
clue_settings &clue_settings_of();

// The comment box's class, "comment" in "box", when none exists.
void comment_initclass();
// The clue store's registrations (the jargon's writer, the patcher model's
// clue texts) and putting the store back.
void clue_init();
void clue_putback();

} // namespace tyx::shell
