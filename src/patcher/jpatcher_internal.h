// The patcher: the record of class "jpatcher" and the calls the rest of the
// patcher model makes on it. Everything here runs on the main thread.
#pragma once

#include <vector>

#include "tyx/dictionary.h"
#include "tyx/hashtab.h"
#include "tyx/jbox.h"
#include "tyx/jgeometry.h"
#include "tyx/jpatcher.h"
#include "tyx/linklist.h"
#include "tyx/types.h"

// The font of boxes made from the old text form.
struct t_jpatcher_oldfont {
    symbol *name; // the empty symbol until set
    int16_t id;   // -1: none set
    double size;  // 0 until set
};

// The default drawing parameters copied into every box's.
struct t_jpatcher_drawparams {
    double inletheight;
    double inletoffset;
    double outletheight;
    double outletoffset;
    double cornersize;
    double bordersize; // given only to boxes with a border
    t_jrgba bordercolor;
    t_jrgba bodycolor;
};

// Fields in this order; the extension follows the header.
struct t_jpatcher {
    object ob;
    void *obex;
    linklist *boxes; // the head is the back-most box
    linklist *lines; // newest first
    linklist *views; // in the order they were made
    object *box;     // the box that holds this patcher, null at top level
    t_atom_long loadbangserial;
    object *nextloadbang;
    t_rect defrect;
    symbol *title;
    symbol *name;
    symbol *filename;
    int16_t path;
    t_atom_long nextboxid;
    t_jrgba bgcolor;
    object *controller;
    object *redrawqelem;
    hashtab *boxnames; // scripting name -> box, values not owned
    dictionary *namechanges;
    linklist *newobjects;
    object *prevpatcherbinding;
    object *prevboxbinding;
    object *newestbox;
    t_jpatcher_oldfont *oldfont;
    object *lastline;
    t_atom_long hidenewboxes;
    t_atom_long linecount;
    t_pt pasteoffset;
    object *vismessages;
    char freeing;
    char locked;
    char dirty;
    char noedit;
    char cansave;
    char bglocked;
    char compiledflag;
    char freed;
    object *assoc;
    double gridsize[2];
    double scale;
    double fontscale;
    double inlettargetwidth;
    double inletscaleratio;
    double inletcornersize;
    t_jrgba locked_iocolor;
    t_jrgba unlocked_iocolor;
    t_jpatcher_drawparams drawparams;
    t_atom_long boxanimatetime;
    char presentation;
    char freebangdone;
    char enablehscroll;
    char enablevscroll;
    char openinpresentation;
    char toolbarvisible;
    t_atom_long toolbarheight;
    symbol *toolbarid;
    symbol *default_fontname;
    double default_fontsize;
    t_atom_long default_fontface;
    char dragging;
    symbol *globalpatchername;
    symbol *patcherid;
    object *collective;
    linklist *pvars;
    symbol *defaultfocusbox;
    char allowmod;
    t_jrgba editing_bgcolor;
    t_jrgba default_plcolor;
    char gridonopen;
    char gridsnaponopen;
    char imprint;
    char importing;
    char oldformat;
    char savingdefault;
    char visited;
    double inletinset;
    t_jrgba default_sigplcolor;
    t_jrgba default_matrixplcolor;
    symbol *fullfilename;
    linklist *obtrusiveerrors;
    object *saveview;
    t_jrgba edit_framecolor;
    t_rect openrect;
    linklist *boxlisteners;
    t_atom_long fileversion;
    t_atom_long tempbit;
    char save_frozen_text;
    char bulkupdate;
    // Beyond the record: the boxes by id, so that finding a box by its id
    // does not walk the list (a load finds every cord's two boxes).
    struct t_jpatcher_boxindex *boxindex;
};

TYX_BEGIN_DECLS

// Set while the embedded patcher box loads its patcher: patchers made then
// are not shown, whatever their "visible".
extern t_atom_long g_dont_show_subpatchers;

// ---- the class and its process-wide tables (patcher_class.cpp, patcher_ids.cpp)

void jpatcher_tables_init(void);
void jpatcher_registerid(t_jpatcher *x);
void jpatcher_forgetid(t_jpatcher *x);
hashtab *jpatcher_getobexprototype(void);
mclass *jpatcher_class(void);
symbol *jpatcher_newpatcherid(void);
t_jpatcher *jpatcher_frompatcherid(symbol *id);
void jpatcher_getdefaultgridsize(double *x, double *y);
void jpatcher_setdefaultgridsize(double x, double y);
void jpatcher_get_boguscolor(t_jrgba *c);
void jpatcher_set_boguscolor(const t_jrgba *c);
void jpatcher_setobexprototype(hashtab *table);
// The global name table ("__pattr_marker_tab"), or null after quit.
hashtab *jpatcher_globalnametable(void);

// ---- construction and destruction (patcher_new.cpp)

void *jpatcher_new(symbol *s, t_atom_long argc, atom *argv);
void jpatcher_free(t_jpatcher *x);
void jpatcher_initdefaults(t_jpatcher *x);
void jpatcher_fromdictionary(t_jpatcher *x, dictionary *d);
t_jpatcher *jpatcher_newdefault(void);
void jpatcher_pop(t_jpatcher *x, t_atom_long vis);
// The free sequence: nested patchers first, then the boxes' "freebang".
void jpatcher_freebang(t_jpatcher *x);
// The object's subpatcher of that index through its "subpatcher" method,
// typed ("gimmeback") or plain (object, index, argument); null after the
// last, or when it has none.
void *jpatcher_object_subpatcher(void *obj, t_atom_long index);

// ---- walking patchers once each, and the box that holds one
// (patcher_traverse.cpp)

// Enters the patcher in the visited table unless it is there, calls
// fn(patcher, arg) with its result into out and, when that is 0, walks the
// subpatchers of its boxes depth first in box order (their results unread).
void jpatcher_traverseunique(t_jpatcher *x, t_atom_long (*fn)(void *, void *), void *arg,
                             hashtab *visited, void **out);
// "subpatcher": the patcher itself for index 0, else null. "getvnewobj": the
// box that holds it.
void *jpatcher_subpatcher(t_jpatcher *x, t_atom_long index, void *arg);
void jpatcher_getvnewobj(t_jpatcher *x, void **out);
// "imbed": the patcher becomes the one the box holds, and its boxes hear of
// it ("imbed" with the box: the port boxes attach their ports). A patcher
// held by another box refuses ("patcher: already in a box") unless it may
// be modified.
void jpatcher_imbed(t_jpatcher *x, object *box);
// The object defaults' "defaultvaluechanged", heard by the patcher's "notify":
// the patcher and its boxes still at the old default take the new one.
t_max_err jpatcher_defaultvaluechanged(t_jpatcher *x, void *data);
// Registers the walk as the kernel's patcher walk.
void jpatcher_traverse_register(void);

// ---- the load sequence (patcher_loadbang.cpp)

void jpatcher_loadbang(t_jpatcher *x);
void jpatcher_loadbangfun(t_jbox *b, t_atom_long pass);
// "closebang": a bang to the objects of class "closebang" of this patcher.
void jpatcher_closebang(t_jpatcher *x);

// ---- lookup, relations and plain accessors (patcher_access.cpp)

t_jpatcher *jpatcher_getparentpatcher(t_jpatcher *x);
t_jpatcher *jpatcher_gettoppatcher(t_jpatcher *x);
t_atom_long jpatcher_containedwithin(t_jpatcher *x, symbol *classname, t_atom_long flag);
t_jbox *jpatcher_getfirstobject(t_jpatcher *x);
t_jbox *jpatcher_getlastobject(t_jpatcher *x);
t_jbox *jpatcher_getnthobject(t_jpatcher *x, t_atom_long index);
object *jpatcher_getfirstline(t_jpatcher *x);
object *jpatcher_getfirstview(t_jpatcher *x);
object *jpatcher_getnthview(t_jpatcher *x, t_atom_long index);
t_atom_long jpatcher_getcount(t_jpatcher *x);
t_atom_long jpatcher_getfgcount(t_jpatcher *x);
t_atom_long jpatcher_getbgcount(t_jpatcher *x);
t_atom_long jpatcher_getnumviews(t_jpatcher *x);
t_atom_long jpatcher_getnumwindowviews(t_jpatcher *x);
object *jpatcher_getview(t_jpatcher *x, t_atom_long kind);
void jpatcher_getname(t_jpatcher *x, symbol **name);
symbol *jpatcher_getfilepath(t_jpatcher *x);
symbol *jpatcher_getsavefilepath(t_jpatcher *x);
symbol *jpatcher_getpathname(t_jpatcher *x);
symbol *jpatcher_getfilename(t_jpatcher *x);
symbol *jpatcher_getfulltitle(t_jpatcher *x);
void jpatcher_getdefaultcolor(t_jpatcher *x, symbol *attrname, t_jrgba *c);
void jpatcher_getrect(t_jpatcher *x, t_rect *r);
t_max_err jpatcher_setrect(t_jpatcher *x, const t_rect *r);
t_atom_long jpatcher_getpresentation(t_jpatcher *x);
void jpatcher_setpresentation(t_jpatcher *x, t_atom_long flag);
void jpatcher_dirty(t_jpatcher *x);
void jpatcher_clean(t_jpatcher *x);
void jpatcher_noedit_fun(t_jpatcher *x);
void jpatcher_filename(t_jpatcher *x, symbol *name, int16_t path);
// The patcher's default box font, else the preferences' (a null patcher
// gives the preferences' with face 0).
void jpatcher_defaultboxfont(t_jpatcher *x, symbol **name, double *size, t_atom_long *face);

// ---- boxes in the patcher (patcher_boxes.cpp)

t_max_err jpatcher_newobject(t_jpatcher *x, symbol *s, t_atom_long argc, atom *argv, atom *rv);
t_max_err jpatcher_pastefromdictionary(t_jpatcher *x, dictionary *d);
void jpatcher_offsetobject(t_jpatcher *x, t_jbox *b);
void jpatcher_appendnewobject(t_jpatcher *x, t_jbox *b);
// Frees the boxes-by-id table, once the boxes are gone.
void jpatcher_freeboxindex(t_jpatcher *x);
// 0 when linked, -1 when the patcher cannot hold the box.
t_max_err jpatcher_linkbox(t_jpatcher *x, t_jbox *b);
void jpatcher_unlinkbox(t_jpatcher *x, t_jbox *b);
// Whether the box is in the patcher's box list, without a walk of it.
bool jpatcher_holdsbox(t_jpatcher *x, t_jbox *b);
void jpatcher_linkview(t_jpatcher *x, object *view);
void jpatcher_unlinkview(t_jpatcher *x, object *view);
symbol *jpatcher_newobjid(t_jpatcher *x);
t_jbox *jpatcher_getboxfromid(t_jpatcher *x, symbol *id);
t_jbox *jpatcher_getjboxfromobj(t_jpatcher *x, void *obj);
t_max_err jpatcher_deleteobj(t_jpatcher *x, t_jbox *b);
t_jbox *jpatcher_getnamedbox(t_jpatcher *x, symbol *name);
void jpatcher_beginlognewobjects(t_jpatcher *x);
void jpatcher_endlognewobjects(t_jpatcher *x);
t_max_err jpatcher_getnewobjects(t_jpatcher *x, t_atom_long *count, atom **atoms);
void jpatcher_beginlognamechanges(t_jpatcher *x);
void jpatcher_endlognamechanges(t_jpatcher *x);
void jpatcher_appendnamechange(t_jpatcher *x, symbol *from, symbol *to);
symbol *jpatcher_getnamechange(t_jpatcher *x, symbol *name);

// ---- notifications to the views (patcher_notify.cpp)

void jpatcher_boxnotify(t_jpatcher *x, t_jbox *b, symbol *name);
void jpatcher_linenotify(t_jpatcher *x, object *line, symbol *name);
void jpatcher_patchernotify(t_jpatcher *x, symbol *name);
// The redraw sweep of the patcher's queue element.
void jpatcher_redrawsweep(t_jpatcher *x);
// A view's presentation mode changed: nothing to do.
void jpatcher_viewnotify(t_jpatcher *x);
// "redraw": the whole drawing, announced; "snaptogrid_notify": the grid.
void jpatcher_redraw(t_jpatcher *x);
void jpatcher_snaptogrid_notify(t_jpatcher *x);
// "addpvar", "deletepvar": the pvar boxes that hear of scripting names
// coming into use ("connectsym" name) and going out of use
// ("disconnectsym" name), through the low-priority queue.
void jpatcher_addpvar(t_jpatcher *x, object *pv);
void jpatcher_deletepvar(t_jpatcher *x, object *pv);
// A move or resize of many boxes: while it runs a moved box is only marked;
// the finish re-lays each cord with a marked end once.
void jpatcher_beginbulkupdate(t_jpatcher *x);
void jpatcher_finishbulkupdate(t_jpatcher *x);
// The sending view's selection shown as a tinge in every other unlocked
// view of another presentation mode: with keep, a new list of (view, tinge)
// pairs, which jpatcher_fadetinges fades and frees; else null.
linklist *jpatcher_checktinge(t_jpatcher *x, object *sender, t_atom_long viewcount,
                              t_atom_long senderindex, t_atom_long keep);
void jpatcher_fadetinges(linklist *pairs);

// ---- obtrusive errors (patcher_errors.cpp)

void jpatcher_error_obtrusive(t_jpatcher *x, void *obj, const char *text);
t_atom_long jpatcher_match_obstrusive_cb(void *entry, void *text);
t_max_err jpatcher_get_obtrusiveerror(t_jpatcher *x, t_atom_long index, object **obj,
                                      const char **text);
void jpatcher_clear_obtrusiveerror(t_jpatcher *x, t_atom_long index);
// Nonzero while the message debugger holds an object of one of the boxes
// (reported at the first such box as an obtrusive error): the view then
// refuses to close.
t_atom_long jpatcher_forbidclose(t_jpatcher *x);

// ---- placeholders (patcher_boxes.cpp)

t_jbox *jpatcher_makejuibogus(t_jpatcher *x, symbol *classname, dictionary *d);

// ---- start-up (api_init.cpp)

void jpatcher_syms_init(void);
void jpatcher_api_init(void);
// ".json" made known to the application-options object as the type "JSON".
void jpatcher_registerfileformats(void);

TYX_END_DECLS

// The items of a list, copied: callers that run code which may change the
// list walk the copy.
inline std::vector<void *> linklist_items(linklist *l)
{
    t_atom_long n = l ? linklist_getsize(l) : 0;
    if (n <= 0)
        return {};
    std::vector<void *> v(static_cast<size_t>(n));
    n = linklist_makearray(l, v.data(), n);
    v.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return v;
}

// Calls fn with every patcher held by the objects of the boxes (an object may
// hold several); boxes is a copy of a box list, from linklist_items.
template <typename Fn> void jpatcher_each_subpatcher(const std::vector<void *> &boxes, Fn fn)
{
    for (void *b : boxes) {
        object *obj = static_cast<t_jbox *>(b)->b_object;
        if (!obj)
            continue;
        for (t_atom_long i = 0;; ++i) {
            void *sub = jpatcher_object_subpatcher(obj, i);
            if (!sub)
                break;
            if (jpatcher_is_patcher(sub))
                fn(static_cast<t_jpatcher *>(sub));
        }
    }
}
