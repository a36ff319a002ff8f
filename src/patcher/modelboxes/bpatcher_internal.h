// The embedded patcher box, class "bpatcher": another patcher, running,
// inside a rectangle of its patcher, loaded from a patcher file by name or
// kept inside the box itself ("embed"). Its inner patcher's port boxes become
// the box's ports. Main thread only.
//
// The model never names a toolkit component: the component that shows the
// box in a view is the view layer's, made through the hooks below (the
// component library registers them at start-up; headless, none is made and
// "newpatcherview" lists nothing).
#pragma once

#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/jbox.h"
#include "tyx/jgeometry.h"
#include "tyx/linklist.h"
#include "tyx/types.h"

struct t_jpatcher;

constexpr int kBpatcherMaxArgs = 256;

struct t_jbpatcher {
    t_jbox b;
    linklist *views; // one component per view that shows the box, not owned
    int16_t fileref; // 1: loaded from a file and not embedded
    int16_t path;    // the folder of the patcher file
    symbol *name;    // "name", "<none>" when none
    atom args[kBpatcherMaxArgs];
    int32_t argc;       // "args"
    t_atom_long border; // "border"
    t_atom_long embed;  // "embed"
    t_atom_long lockeddragscroll;
    double offset[2];        // "offset" x, y
    t_atom_long constructed; // 0 while the constructor applies the dictionary
    t_pt dragstart;
    t_atom_long dragging;
    t_atom_long clickthrough;
    t_jrgba bgcolor;
    char enablehscroll;
    char enablevscroll;
    char haspatcher;      // 1 while the box holds an inner patcher
    t_jbpatcher *next;    // the pending-embed stack of the old text ("#BP")
    char bgmode;          // 0 transparent, 1 the patcher's colour, 2 bgcolor
    t_jrgba patchercolor; // the inner patcher's own "bgcolor"
    t_fourcc filetype;
};

namespace tyx::patcher {

// The view layer's side of the box: one component per view. make answers a
// new component the view owns (the box never deletes it); attach shows the
// patcher in it (null shows nothing and frees the inner view).
struct bpatcher_views {
    void *(*make)(t_jbpatcher *box, object *parentview) = nullptr;
    void (*attach)(void *component, t_jpatcher *patcher) = nullptr;
    void (*update_offset)(void *component) = nullptr;
    void (*resized)(void *component) = nullptr;
    void (*zoom)(void *component, double factor) = nullptr;
    object *(*innerview)(void *component) = nullptr;
    object *(*parentview)(void *component) = nullptr;
    // The window holder's "vis" and "invis": the inner view's component
    // (its "getcomponent") shown inside the host component, or taken out.
    void (*show)(void *host, void *viewcomponent) = nullptr;
    void (*hide)(void *viewcomponent) = nullptr;
};
// The registered set.
const bpatcher_views &bpatcher_registered_views();
// Registered by the component library; the previous set is answered.
bpatcher_views set_bpatcher_views(const bpatcher_views &views);

} // namespace tyx::patcher

TYX_BEGIN_DECLS

void jbpatcher_initclass(void);
void *jbpatcher_new(symbol *s, t_atom_long argc, atom *argv);
void jbpatcher_free(t_jbpatcher *x);
void jbpatcher_setpatcher(t_jbpatcher *x, object *p);
void jbpatcher_doreplace(t_jbpatcher *x, symbol *name, t_atom_long saveundo);
void jbpatcher_replace(t_jbpatcher *x, symbol *name);
void jbpatcher_fromdictionary(t_jbpatcher *x, dictionary *d);
void *jbpatcher_load(t_jbpatcher *x, const char *name, int16_t path, t_fourcc type,
                     t_atom_long argc, atom *argv);
t_atom_long jbpatcher_checkpath(t_jbpatcher *x, symbol *name, const char *filename, int16_t path,
                                const t_fourcc *types, int16_t count);
t_atom_long jbpatcher_hasmodifiablepatcher(t_jbpatcher *x);
void jbpatcher_updatebgcolor(t_jbpatcher *x);
void jbpatcher_updateoffset(t_jbpatcher *x);
void jbpatcher_setoffset(t_jbpatcher *x, double px, double py);
void jbpatcher_updateborder(t_jbpatcher *x);
void jbpatcher_updatescrollbars(t_jbpatcher *x);
void jbpatcher_notifyzoom(t_jbpatcher *x, object *view);
void *jbpatcher_getcomponentforparentpatcherview(t_jbpatcher *x, object *view);
// The inner patcher, or null.
t_jpatcher *jbpatcher_getpatcher(t_jbpatcher *x);

// The window holder an inner patcher view uses in place of a window.
void jbpatcher_holder_initclass(void);

TYX_END_DECLS
