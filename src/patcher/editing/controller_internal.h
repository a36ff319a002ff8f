// The editing controller of a patcher: every change made through it is
// recorded with its inverse inside a named transaction, so that it can be
// undone and redone. Its messages are the edits; each records the commands
// that undo it (controller messages themselves) into the innermost open
// transaction. Main thread only.
#pragma once

#include <string>

#include "patcher/editing/undo_internal.h"
#include "tyx/atoms.h"
#include "tyx/binbuf.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jgeometry.h"
#include "tyx/linklist.h"
#include "tyx/types.h"

struct t_jpatcher;

struct t_jpatchercontroller {
    object ob;
    void *obex;
    t_jpatcher *patcher;
    t_jundo *undo;
    linklist *transactions;            // open groups, innermost first, owned
    t_jundo_commandgroup *pendingbox;  // "savebox" of a text entry, or null
    t_jundo_commandgroup *pendingtext; // "savetext" of a text entry, or null
    object *view;
    t_pt pasteoffset;
    t_atom_long nooffset;
    t_atom_long autoedit;
    t_atom_long keepnewobjects;
    symbol *protoname;
    t_pt position;
    // Set while a cancelled transaction is reverted, which puts boxes back
    // as an undo does: at their old places in the drawing order.
    t_atom_long cancelling;
};

TYX_BEGIN_DECLS

// The class "jpatchercontroller" (namespace "nobox"); a second call does
// nothing.
void jpatchercontroller_initclass(void);
t_jpatchercontroller *jpatchercontroller_new(t_jpatcher *patcher);
void jpatchercontroller_free(t_jpatchercontroller *x);

// ---- transactions, undo and redo (controller.cpp)

t_max_err jpatchercontroller_begintransaction(t_jpatchercontroller *x, const char *name);
t_max_err jpatchercontroller_begintransaction_localized(t_jpatchercontroller *x, symbol *key);
t_max_err jpatchercontroller_begintransaction_command(t_jpatchercontroller *x, symbol *command);
t_max_err jpatchercontroller_endtransaction(t_jpatchercontroller *x);
t_max_err jpatchercontroller_canceltransaction(t_jpatchercontroller *x);
t_jundo_commandgroup *jpatchercontroller_toptransaction(t_jpatchercontroller *x);
t_max_err jpatchercontroller_undo(t_jpatchercontroller *x);
t_max_err jpatchercontroller_redo(t_jpatchercontroller *x);
t_atom_long jpatchercontroller_canundo(t_jpatchercontroller *x);
t_atom_long jpatchercontroller_canredo(t_jpatchercontroller *x);
const char *jpatchercontroller_topundoname(t_jpatchercontroller *x);
const char *jpatchercontroller_topredoname(t_jpatchercontroller *x);
void jpatchercontroller_copyjundo(t_jpatchercontroller *x);
t_max_err jpatchercontroller_setdirty(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                      atom *argv, atom *rv);
object *jpatchercontroller_setpatcherview(t_jpatchercontroller *x, object *view);
void jpatchercontroller_setautoeditnextbox(t_jpatchercontroller *x);
void jpatchercontroller_setkeepnewobjects(t_jpatchercontroller *x, t_atom_long flag);
void jpatchercontroller_setprotoname(t_jpatchercontroller *x, symbol *name);
void jpatchercontroller_setposition(t_jpatchercontroller *x, double px, double py);
t_atom_long jpatchercontroller_disableoffset(t_jpatchercontroller *x, t_atom_long flag);
void *jpatchercontroller_boxfromatom(t_jpatchercontroller *x, const atom *a);
void *jpatchercontroller_objectformoniker(t_jpatchercontroller *x, void *moniker);
dictionary *jpatchercontroller_monikerforobject(t_jpatchercontroller *x, void *o);
// Whether an undo or a redo replays, or a cancelled transaction is reverted.
bool jpatchercontroller_replaying(t_jpatchercontroller *x);

// ---- recorders (recorders.cpp): each pushes inverse commands onto the
// front of the group; boxes and cords are references (patcher_marks.h)

void jpatchercontroller_savelines(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                  t_atom_long count, atom *lines);
t_max_err jpatchercontroller_saveboxes(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                       t_atom_long count, atom *boxes);
void jpatchercontroller_savezorders(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                    t_atom_long count, atom *boxes);
void jpatchercontroller_savetext(t_jpatchercontroller *x, t_jundo_commandgroup *g, t_jbox *b);
void jpatchercontroller_dosaveboxrects(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                       symbol *which, t_atom_long count, atom *boxes);
void jpatchercontroller_saveboxrect(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                    const atom *first, t_atom_long count, atom *boxes);
void jpatchercontroller_savebothboxrects(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                         t_atom_long count, atom *boxes);
void jpatchercontroller_saveattr(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                 t_atom_long count, atom *objects, symbol *attr);
// An attribute whose getter answers one new object the caller owns (an
// embedded patcher box's "patcherdictionary"): the command owns it.
void jpatchercontroller_saveownedattr(t_jpatchercontroller *x, t_jundo_commandgroup *g, void *o,
                                      symbol *attr);
void jpatchercontroller_savepatcherattr(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                        symbol *attr);

// ---- edits (edits.cpp, stacking.cpp): the messages, argument lists as
// their table gives them; each 0, or -1 for arguments of the wrong shape

t_max_err jpatchercontroller_domoveboxes(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                         atom *argv, atom *rv);
t_max_err jpatchercontroller_dosizeboxes(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                         atom *argv, atom *rv);
t_max_err jpatchercontroller_dosetboxrect(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                          atom *argv, atom *rv);
t_max_err jpatchercontroller_doremoveobjects(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                             atom *argv, atom *rv);
t_max_err jpatchercontroller_donewlines(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                        atom *argv, atom *rv);
t_max_err jpatchercontroller_doremovelines(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                           atom *argv, atom *rv);
t_max_err jpatchercontroller_docompleteconnection(t_jpatchercontroller *x, symbol *s,
                                                  t_atom_long argc, atom *argv, atom *rv);
t_max_err jpatchercontroller_doalignboxes(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                          atom *argv, atom *rv);
t_max_err jpatchercontroller_doalignlines(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                          atom *argv, atom *rv);
t_max_err jpatchercontroller_doroute(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                     atom *argv, atom *rv);
t_max_err jpatchercontroller_dofixwidth(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                        atom *argv, atom *rv);
// "hide", "show", "ignoreclick", "respondtoclick", "addtopresentation",
// "removefrompresentation": by the selector.
t_max_err jpatchercontroller_doflagedit(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                        atom *argv, atom *rv);
t_max_err jpatchercontroller_dosetattr(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                       atom *argv, atom *rv);
// "setdefaults" (defaultsedit.cpp): the boxes' attributes back to their
// object defaults; the result of the last default looked up, 0 for none.
t_max_err jpatchercontroller_dosetdefaults(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                           atom *argv, atom *rv);
t_max_err jpatchercontroller_dosetpatcherattr(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                              atom *argv, atom *rv);
t_max_err jpatchercontroller_dosetzorder(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                         atom *argv, atom *rv);
// "bringtofront", "sendtoback", "bringforward", "sendbackward", "includebg",
// "excludebg": by the selector.
t_max_err jpatchercontroller_doorder(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                     atom *argv, atom *rv);
void jpatchercontroller_dofixwidthbox(t_jpatchercontroller *x, t_jbox *b, object *view);
t_max_err jpatchercontroller_checkdebugstack(t_jpatchercontroller *x, t_atom_long count,
                                             atom *boxes, const char *name);
t_max_err jpatchercontroller_connectobjects(t_jpatchercontroller *x, t_jbox *src,
                                            t_atom_long outlet, t_jbox *dst, t_atom_long inlet);
t_max_err jpatchercontroller_alignconnections(t_jpatchercontroller *x, void *ignored,
                                              t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_saveboxrects(t_jpatchercontroller *x, symbol *which, t_atom_long count,
                                          atom *boxes);
t_max_err jpatchercontroller_savelinemidpoints(t_jpatchercontroller *x, t_atom_long count,
                                               atom *lines);
t_max_err jpatchercontroller_removesegment(t_jpatchercontroller *x, atom *line, t_atom_long index);

// ---- boxes made (newboxes.cpp)

t_max_err jpatchercontroller_donewobjects(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                          atom *argv, atom *rv);
t_max_err jpatchercontroller_docopy(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                    atom *argv, atom *rv);
t_max_err jpatchercontroller_docut(t_jpatchercontroller *x, symbol *s, t_atom_long argc, atom *argv,
                                   atom *rv);
t_max_err jpatchercontroller_dopaste(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                     atom *argv, atom *rv);
t_max_err jpatchercontroller_dopastereplace(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                            atom *argv, atom *rv);
t_max_err jpatchercontroller_doreplace(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                       atom *argv, atom *rv);
t_max_err jpatchercontroller_doduplicate(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                         atom *argv, atom *rv);
t_max_err jpatchercontroller_doentertext(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                         atom *argv, atom *rv);
void jpatchercontroller_processnewobjects(t_jpatchercontroller *x, t_jundo_commandgroup *g,
                                          object *view, t_atom_long flags);
t_max_err jpatchercontroller_pastefromdictionary(t_jpatchercontroller *x, dictionary *d,
                                                 t_atom_long flags);
t_max_err jpatchercontroller_copytodictionary(t_jpatchercontroller *x, t_atom_long count,
                                              atom *boxes, dictionary **out);
void jpatchercontroller_copyboxes(t_jpatchercontroller *x, t_atom_long count, atom *boxes,
                                  t_atom_long compress);
void jpatchercontroller_paste(t_jpatchercontroller *x);
void jpatchercontroller_pasteat(t_jpatchercontroller *x, double px, double py);
t_max_err jpatchercontroller_applyboxprototype(t_jpatchercontroller *x, t_jbox *b, symbol *name,
                                               t_atom_long flags);
void jpatchercontroller_beginentertext(t_jpatchercontroller *x, atom *box);
t_max_err jpatchercontroller_entertext(t_jpatchercontroller *x, atom *box, t_atom_long fixwidth,
                                       const char *text);
void jpatchercontroller_movetoavoidcollision(t_jpatchercontroller *x, t_atom_long count,
                                             atom *boxes, object *view);
void jpatchercontroller_assignboxposition(t_jpatchercontroller *x, t_atom_long count, atom *boxes,
                                          symbol *which, double px, double py);
t_jbox *jpatchercontroller_createobject(t_jpatchercontroller *x, dictionary *d, t_atom_long flags);
t_max_err jpatchercontroller_pastefileat(t_jpatchercontroller *x, symbol *name, double px,
                                         double py);
void *jpatchercontroller_pastefileintoobject(t_jpatchercontroller *x, object *obj, symbol *name);

// ---- the edits as calls (entrypoints.cpp): each the controller's message
// of its name with the arguments as its atoms, 0 or the message's error

t_max_err jpatchercontroller_setattr(t_jpatchercontroller *x, t_atom_long count, atom *targets,
                                     symbol *attr, t_atom_long valuecount, atom *values);
t_max_err jpatchercontroller_setpatcherattr(t_jpatchercontroller *x, symbol *attr,
                                            t_atom_long count, atom *values);
t_max_err jpatchercontroller_newobjects(t_jpatchercontroller *x, t_atom_long flags,
                                        t_atom_long count, atom *dictionaries);
t_max_err jpatchercontroller_moveboxes(t_jpatchercontroller *x, t_atom_long count, atom *boxes,
                                       symbol *which, double dx, double dy);
t_max_err jpatchercontroller_setboxrect(t_jpatchercontroller *x, void *unused, atom *box,
                                        symbol *which, const t_rect *r);
t_max_err jpatchercontroller_alignboxes(t_jpatchercontroller *x, t_atom_long count, atom *boxes,
                                        symbol *which);
t_max_err jpatchercontroller_fixwidth(t_jpatchercontroller *x, t_atom_long count, atom *boxes,
                                      object *view);
t_max_err jpatchercontroller_completeconnection(t_jpatchercontroller *x, object *cord, object *box,
                                                t_atom_long inlet);
t_max_err jpatchercontroller_movesegment(t_jpatchercontroller *x, atom *cord, t_atom_long first,
                                         t_atom_long segment, double dx, double dy);
t_max_err jpatchercontroller_pastefrombinbuf(t_jpatchercontroller *x, t_binbuf *b);
t_max_err jpatchercontroller_cutboxes(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_duplicateboxes(t_jpatchercontroller *x, t_atom_long count,
                                            atom *boxes);
t_max_err jpatchercontroller_removeobjects(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_setdefaults(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_removelines(t_jpatchercontroller *x, t_atom_long count, atom *cords);
t_max_err jpatchercontroller_bringforward(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_sendbackward(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_sendtoback(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_bringtofront(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_includebg(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_excludebg(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_addtopresentation(t_jpatchercontroller *x, t_atom_long count,
                                               atom *boxes);
t_max_err jpatchercontroller_removefrompresentation(t_jpatchercontroller *x, t_atom_long count,
                                                    atom *boxes);
t_max_err jpatchercontroller_ignoreclick(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_respondtoclick(t_jpatchercontroller *x, t_atom_long count,
                                            atom *boxes);
t_max_err jpatchercontroller_hideobjects(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_showobjects(t_jpatchercontroller *x, t_atom_long count, atom *boxes);
t_max_err jpatchercontroller_pastereplaceboxes(t_jpatchercontroller *x, t_atom_long count,
                                               atom *boxes);
t_max_err jpatchercontroller_route(t_jpatchercontroller *x, t_atom_long count, atom *cords);
t_max_err jpatchercontroller_alignlines(t_jpatchercontroller *x, t_atom_long count, atom *cords);

TYX_END_DECLS

// The name of a localised key or of a command's label.
std::string jpatchercontroller_localized(symbol *key);
std::string jpatchercontroller_commandlabel(symbol *command);

namespace tyx::patcher {

// The shell's interface strings and commands: the string of a key in a
// localisation table (true when found), and the label of a command of the
// interface file (true when there is such a command). Until registered, a
// key names itself and no command has a label.
using localize_fn = bool (*)(symbol *table, symbol *key, std::string *out);
using commandlabel_fn = bool (*)(symbol *command, std::string *out);
localize_fn set_localize_lookup(localize_fn fn);
commandlabel_fn set_command_label(commandlabel_fn fn);

// A transaction open for one edit, ended when the edit is done.
class Transaction {
public:
    Transaction(t_jpatchercontroller *x, const std::string &name);
    ~Transaction();
    Transaction(const Transaction &) = delete;
    Transaction &operator=(const Transaction &) = delete;
    t_jundo_commandgroup *group() const { return group_; }
    bool open() const { return group_ != nullptr; }

private:
    t_jpatchercontroller *x_;
    t_jundo_commandgroup *group_;
};

// A command made with a fresh copy of the atoms, pushed onto the group's
// front; the object atoms become the command's.
void push_command(t_jundo_commandgroup *g, const char *message, t_atom_long argc, const atom *argv);

// The box of the controller's patcher a reference names, or null.
t_jbox *controller_box(t_jpatchercontroller *x, const atom *a);

// An edit method's answer: the error code in the return atom, when there is
// one; the method itself always returns 0.
t_max_err edit_answer(atom *rv, t_max_err err);

} // namespace tyx::patcher
