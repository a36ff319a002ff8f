// The commands of a patcher view: registered by name into the class's
// command and enabler tables, dispatched through the view's owner first,
// enabled through the owner's "updatecommand" first. Six are bound ("cut",
// "copy", "copycompressed", "paste", "clr", "dup"); the other command and
// enabler functions are here for a view that binds them, and nothing
// reaches them yet. Main thread only.
#pragma once

#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/jgeometry.h"
#include "tyx/types.h"
#include "view/patcherview/patcherview_internal.h"

// Declared outside the namespace, so that the pointers below mean the global types. A forward
// declaration is enough, because this header handles them by pointer and never needs their size or
// members.
struct t_jmenu;
struct _jcommand;

namespace tyx::view {

// (view, selector, count, atoms, result atom) → 0 or the command's answer.
using view_command = t_max_err (*)(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                   atom *rv);
// (view, selector) → nonzero when enabled.
using view_enabler = t_atom_long (*)(t_patcherview *x, symbol *s);

// ---- registration and dispatch (commands/dispatch.cpp)

void patcherview_addcommand(mclass *c, view_command fn, view_enabler enabler, const char *name);
// The name with the function and the enabler, the inverse name with the
// inverse function and no enabler.
void patcherview_addinvertablecommand(mclass *c, view_command fn, view_command inverse,
                                      view_enabler enabler, const char *name,
                                      const char *inverse_name);
// The six bound commands, "command", "anything" and "updatecommand".
void patcherview_addcommands(mclass *c);
// The selector is the command's name, and it goes on to the command function, which lets one
// function serve several names. The bound commands ignore `rv` and leave it untouched, so a caller
// that reads it afterwards has to give it a value first.
t_max_err patcherview_command(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// Takes the name but no arguments, so an enabler has to decide from the view's state, and
// sometimes the clipboard, alone. The answer is to be tested for nonzero rather than for 1, since
// patcherview_copy_enable can give a count.
t_atom_long patcherview_updatecommand(t_patcherview *x, symbol *s);
// The colour picker's way to the piece of an object in a patcher
// component (commands/arrange.cpp).
void patcherview_registercolourtargets();
// 1 when the focused box's object has a method of the name.
t_atom_long patcherview_checklockedmenu(t_patcherview *x, symbol *boxselector);

// ---- the bound commands and their enablers (commands/bound.cpp)

t_max_err patcherview_cut(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// The selector chooses the form: "copycompressed" asks the component for the compressed copy and
// any other name for the plain one. Calling this directly with the wrong symbol therefore changes
// the result without an error.
t_max_err patcherview_copy(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// "contextualpaste" as the selector makes the component paste in its contextual form; any other
// selector, "paste" included, gives the ordinary one. The answer is 0 either way, and also when
// the view has no component.
t_max_err patcherview_paste(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// Its bound name is "clr", while the function and its enabler say clear; a lookup by "clear" would
// not find the binding. The selector plays no part in what it does.
t_max_err patcherview_clear(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// Returns 0 whether or not anything was duplicated, as the other bound commands do, so the return
// value cannot be used to tell if the patcher changed.
t_max_err patcherview_dup(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// While a box is edited the answer is 1. In a locked view "copy" asks the focused box for "bcopy"
// and "cut" for "bcut", and any other selector gives 0, "copycompressed" too. In an unlocked view
// it is the number of selected boxes: 3 boxes give 3, and a selection of cords alone gives 0,
// because cords do not count here.
t_atom_long patcherview_copy_enable(t_patcherview *x, symbol *s);
// Differs from the copy enabler in counting cords as well: no boxes and 2 cords give 1 here and 0
// there. The sum is reduced to 0 or 1. In a locked view the focused box needs a "bclear" method.
t_atom_long patcherview_clear_enable(t_patcherview *x, symbol *s);
// The clipboard's kinds are a set of bits. While a box is edited there must be text and no patcher
// data, so text with patcher data gives 0. In an unlocked view old text or patcher data is needed,
// so plain text alone gives 0. A locked view ignores the clipboard and asks the focused box for
// "bpaste".
t_atom_long patcherview_paste_enable(t_patcherview *x, symbol *s);

// ---- the commands no name is bound to (commands/unbound.cpp)

// Each forwards to the patcher component's operation named "menu_" and
// the rest of its name.
#define TYX_VIEW_FORWARDS(X)                                                                       \
    X(lineup)                                                                                      \
    X(route)                                                                                       \
    X(lineupconnections)                                                                           \
    X(fixwidth)                                                                                    \
    X(setdefaults)                                                                                 \
    X(saveprototype)                                                                               \
    X(bringtofront)                                                                                \
    X(sendtoback)                                                                                  \
    X(bringforward)                                                                                \
    X(sendbackward)                                                                                \
    X(hide)                                                                                        \
    X(show)                                                                                        \
    X(undo)                                                                                        \
    X(redo)                                                                                        \
    X(help)                                                                                        \
    X(reference)                                                                                   \
    X(queryselected)                                                                               \
    X(ignoreclick)                                                                                 \
    X(respondtoclick)                                                                              \
    X(includebg)                                                                                   \
    X(excludebg)                                                                                   \
    X(addtopresentation)                                                                           \
    X(removefrompresentation)                                                                      \
    X(removewiretap)                                                                               \
    X(disablewiretap)                                                                              \
    X(showfontpanel)                                                                               \
    X(hidefontpanel)                                                                               \
    X(colorpopup)

// The layers a view shows: the foreground and background layers, the
// cords, and the patcher's background lock.
#define TYX_VIEW_LAYERS(X)                                                                         \
    X(showfg)                                                                                      \
    X(showbg)                                                                                      \
    X(lockbg)                                                                                      \
    X(showobjectconnections)                                                                       \
    X(hideobjectconnections)                                                                       \
    X(showforeground)                                                                              \
    X(hideforeground)                                                                              \
    X(showbackground)                                                                              \
    X(hidebackground)

// Commands that do nothing and answer 0 (zoom, tracing, removing every
// watchpoint), and those that do nothing in this edition.
#define TYX_VIEW_NOTHINGS(X)                                                                       \
    X(zoomin)                                                                                      \
    X(zoomout)                                                                                     \
    X(showat100percent)                                                                            \
    X(tracestep)                                                                                   \
    X(tracecontinue)                                                                               \
    X(traceabort)                                                                                  \
    X(removeallwiretaps)                                                                           \
    X(selectall)                                                                                   \
    X(pastepic)                                                                                    \
    X(pastereplace)                                                                                \
    X(scale)                                                                                       \
    X(scalespace)                                                                                  \
    X(edit)                                                                                        \
    X(windsave)                                                                                    \
    X(windsaveas)                                                                                  \
    X(makepalette)                                                                                 \
    X(setlocked)

// Pastes a list entry into a function name: X(hide) becomes the declaration of patcherview_hide,
// with the parameters of view_command. The semicolon is part of the macro, which is why the lists
// are expanded without one.
#define TYX_VIEW_DECLARE_COMMAND(name)                                                             \
    t_max_err patcherview_##name(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,        \
                                 atom *rv);
// The lists hold bare names, so one list can produce declarations here and bodies elsewhere by
// being given another macro. A name added to a list is declared at once, and a use of it fails at
// link time until a definition with the same parameters exists. A name belongs in one list:
// repeating the declaration is harmless, but two definitions would clash.
TYX_VIEW_FORWARDS(TYX_VIEW_DECLARE_COMMAND)
TYX_VIEW_LAYERS(TYX_VIEW_DECLARE_COMMAND)
TYX_VIEW_NOTHINGS(TYX_VIEW_DECLARE_COMMAND)

t_max_err patcherview_addwiretap(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                 atom *rv);
// Declared by hand, like addwiretap above it, and in none of the lists. For addwiretap the reason
// shows in the component: menu_addwiretap takes flags, so the plain call without arguments that
// suits the forwarding list does not fit it.
t_max_err patcherview_addbreakpoint(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                    atom *rv);
// The size comes first here, while PatcherComponent::menu_font takes the font first and the size
// second. All of these are short, so the compiler accepts them in either order and a swap would go
// unnoticed.
void patcherview_font(t_patcherview *x, short size, short face);
// For PatcherComponent::menu_wcolor an index below 3 means the default colour, and 3 and up mean
// box colour index minus 2. Numbers given here for that operation have to keep the same offset.
void patcherview_wcolor(t_patcherview *x, short index);
// Takes a symbol, where PatcherComponent::menu_dialog takes an int: nonzero sends "nameinspector"
// to the view and 0 sends "inspector". A name therefore has to be turned into that choice before
// the component's operation can be called.
void patcherview_dialog(t_patcherview *x, symbol *s);
// The arguments arrive as a list of atoms, but PatcherComponent::menu_prototype wants a single
// symbol and does nothing when it is null. The list may be empty, so the count has to be looked at
// before the first atom.
void patcherview_prototype(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv);
// Returns nothing and has no result atom, as the other void functions of this group, so it does
// not match view_command and cannot be given to patcherview_addcommand without a wrapper.
void patcherview_pastefrom(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv);
// The menu belongs to the caller and is added to, not replaced. The component's own listboxcontext
// adds nothing for a null menu or unless exactly one box is selected, and the command pointer goes
// along unchanged with every item it adds.
void patcherview_listboxcontext(t_patcherview *x, t_jmenu *menu, _jcommand *command);
// Has the form of a message with a list: the selector, a count and the atoms. It works on a choice
// already made from a menu, so the target and the items that the next function sets have to be in
// place first.
void patcherview_clientcontext(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv);
// The object that hears the chosen context item, and the items offered.
void patcherview_setcontexttarget(t_patcherview *x, object *target, t_atom_long count,
                                  const t_atom_long *ids);
// The functions from here on that return t_max_err and end in a result atom match view_command
// exactly, and can be registered as they stand. Changing one parameter of such a function would
// break its registration at compile time.
t_max_err patcherview_allowmod(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// Shares its name with an entry in the enabler list, which gives patcherview_presentation_enable.
// The suffix keeps the pair apart, since the two differ in return type and parameters and are
// passed to the registration separately.
t_max_err patcherview_presentation(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                   atom *rv);
t_max_err patcherview_grid(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// The enabler list has an entry for the grid but none for snapping to it, so a view that binds
// this command has to name its enabler explicitly; none can be found from the command's name.
t_max_err patcherview_snaptogrid(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                 atom *rv);
t_max_err patcherview_showtoolbar(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                  atom *rv);
t_max_err patcherview_copyjundo(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                atom *rv);
// Not to be confused with patcherview_inspector below: this one has the form of a command and can
// be registered directly, while that one returns nothing.
t_max_err patcherview_patcherinspector(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                       atom *rv);
// Takes the selector, a count and the atoms, the same shape as the message that
// PatcherComponent::menu_dialog sends to the view. The count there is the number of selected boxes
// and may be 0, so a handler of such a message must not read the first atom unasked.
void patcherview_inspector(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv);
void patcherview_objectlist(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv);
// As with the other commands in this form, whatever it has to give back beyond the error code can
// go through `rv`, which the caller owns.
t_max_err patcherview_listfiles(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                atom *rv);
t_max_err patcherview_collectfiles(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                   atom *rv);
t_max_err patcherview_showwiretaps(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                   atom *rv);
// Encapsulate has no entry of its own among the enablers, while deencapsulate has one. Commands
// and enablers are matched by the pointers given at registration and not by name, so the two sets
// need not agree.
t_max_err patcherview_encapsulate(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                  atom *rv);
t_max_err patcherview_deencapsulate(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv,
                                    atom *rv);

// ---- a second view beside this one (commands/newview.cpp)

t_max_err patcherview_newview(t_patcherview *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
// Where the new view's window goes: beside the window on the side with
// more room in the monitor area, 10 units away, kept 10 units inside it.
t_rect patcherview_newviewrect(const t_rect &window, const t_rect &monitor);

// ---- the enablers no name is bound to (commands/enablers.cpp)

#define TYX_VIEW_ENABLERS(X)                                                                       \
    X(always)                                                                                      \
    X(unlocked)                                                                                    \
    X(undo)                                                                                        \
    X(redo)                                                                                        \
    X(pastepic)                                                                                    \
    X(boxselect)                                                                                   \
    X(nameobject)                                                                                  \
    X(saveprototype)                                                                               \
    X(save)                                                                                        \
    X(saveas)                                                                                      \
    X(edit)                                                                                        \
    X(presentation)                                                                                \
    X(grid)                                                                                        \
    X(alignconnections)                                                                            \
    X(find)                                                                                        \
    X(findnext)                                                                                    \
    X(connections)                                                                                 \
    X(foreground)                                                                                  \
    X(background)                                                                                  \
    X(fontpanel)                                                                                   \
    X(lockbg)                                                                                      \
    X(initialposition)                                                                             \
    X(pastereplace)                                                                                \
    X(scale)                                                                                       \
    X(scalespace)                                                                                  \
    X(zoomin)                                                                                      \
    X(zoomout)                                                                                     \
    X(showat100percent)                                                                            \
    X(pastefrom)                                                                                   \
    X(clientcontext)                                                                               \
    X(allowmod)                                                                                    \
    X(prototype)                                                                                   \
    X(showtoolbar)                                                                                 \
    X(removeallwiretaps)                                                                           \
    X(exportimage)                                                                                 \
    X(help)                                                                                        \
    X(reference)                                                                                   \
    X(queryselected)                                                                               \
    X(colorpopup)                                                                                  \
    X(addwiretap)                                                                                  \
    X(disablewiretap)                                                                              \
    X(removewiretap)                                                                               \
    X(lineselect)                                                                                  \
    X(info)                                                                                        \
    X(fixwidth)                                                                                    \
    X(deencapsulate)                                                                               \
    X(removefrompresentation)                                                                      \
    X(addtopresentation)                                                                           \
    X(removefrombackground)                                                                        \
    X(includeinbackground)                                                                         \
    X(color)                                                                                       \
    X(respondtoclick)                                                                              \
    X(ignoreclick)                                                                                 \
    X(showonlock)                                                                                  \
    X(hideonlock)                                                                                  \
    X(route)                                                                                       \
    X(align)                                                                                       \
    X(bringforward)                                                                                \
    X(sendbackward)                                                                                \
    X(origin)                                                                                      \
    X(palette)                                                                                     \
    X(imageburgers)                                                                                \
    X(trace)

// Puts the name in the middle: X(undo) gives patcherview_undo_enable, next to the command
// patcherview_undo, so one word can be in a command list and in this one. The form is that of
// view_enabler. The enablers for copy, clear and paste are declared by hand above and must stay
// out of the list, or they would be defined twice once the list is used for bodies.
#define TYX_VIEW_DECLARE_ENABLER(name)                                                             \
    t_atom_long patcherview_##name##_enable(t_patcherview *x, symbol *s);
// The selector parameter lets one enabler serve several commands, as patcherview_copy_enable does
// for copy and cut. A name added to the list needs a definition before anything refers to it.
TYX_VIEW_ENABLERS(TYX_VIEW_DECLARE_ENABLER)

// The help, reference and query items' text, by the selected object.
t_atom_long patcherview_helpitem_enable(t_patcherview *x, symbol *s, const char *label);
// The undo and redo items' text: the command's label, with the name of
// the step the controller would undo (redo) when it can.
void patcherview_undo_settext(t_patcherview *x, symbol *command, symbol *can, symbol *name);

} // namespace tyx::view
