// Closing and saving through the window object: the owner is asked, in this
// order, whether a retained window only hides, whether closing is
// forbidden, and, while it is dirty, whether to save (its own answer first,
// then the user's through the save-changes question on the window); saving
// goes to the owner's file or, without one, through the save dialog.
#include <cstdint>
#include <cstring>
#include <string>

#include "files/fileops/fileformat_internal.h"
#include "graphics/toolkit/desktop_internal.h"
#include "shell/dialogs/boxeditor_internal.h"
#include "shell/windows/jwind_internal.h"
#include "shell/windows/toplevel_internal.h"
#include "tyx/alerts.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dialogs.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/symbols.h"
#include "tyx/textprefs.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

t_atom_long as_long(void *result)
{
    return static_cast<t_atom_long>(reinterpret_cast<intptr_t>(result));
}

bool has_method(object *owner, const char *name)
{
    return owner && class_mess(object_class(owner), sym(name)) != nullptr;
}

// The owner's symbol attribute as text, empty when it has none.
std::string owner_text(object *owner, const char *name)
{
    if (!object_attr_get(owner, sym(name)))
        return {};
    symbol *s = object_attr_getsym(owner, sym(name));
    return s && s->s_name ? std::string(s->s_name) : std::string();
}

// Copies a name into a dialog's name buffer, cut at a character boundary.
void to_buffer(char *buf, size_t size, const std::string &name)
{
    size_t n = name.size() < size - 1 ? name.size() : size - 1;
    while (n > 0 && n < name.size() && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80)
        --n;
    std::memcpy(buf, name.data(), n);
    buf[n] = 0;
}

void clear_dirty(object *owner) { object_attr_setchar(owner, sym("dirty"), 0); }

// A modal component blocks the window: a box editor refuses the close, any
// other is told of the attempt and refuses it too.
bool blocked_by_modal(t_jwind *x)
{
    tyx::shell::TyxTopLevelWindow *w = tyx::shell::jwind_toplevel(x);
    if (!w || !w->isCurrentlyBlockedByAnotherModalComponent())
        return false;
    juce::Component *modal = juce::Component::getCurrentlyModalComponent();
    if (!modal)
        return false;
    if (!dynamic_cast<tyx::shell::ModalEditorWindow *>(modal))
        modal->inputAttemptWhenModal();
    return true;
}

} // namespace

namespace tyx::shell {

t_atom_long jwind_close(t_jwind *x)
{
    if (!x)
        return -1;
    if (blocked_by_modal(x))
        return -1;
    object *owner = x->assoc;
    if (as_long(object_method(owner, sym("refcountoverride"))) == 0 && x->refcount != 0) {
        if (has_method(owner, "hidewindow"))
            object_method(owner, sym("hidewindow"));
        else if (TyxTopLevelWindow *w = jwind_toplevel(x))
            w->makeInvisible();
        return 0;
    }
    if (as_long(object_method(owner, sym("forbidclose"))) != 0)
        return -1;
    if (object_attr_getchar(owner, sym("dirty"))) {
        if (TyxTopLevelWindow *w = jwind_toplevel(x))
            juce::bringWindowToFront(*w, true);
        std::string name = owner_text(owner, "filename");
        if (name.empty())
            name = owner_text(owner, "name");
        if (name.empty())
            name = owner_text(owner, "title");
        std::string prompt = "Save changes to \"" + name + "\" before closing?";
        bool ask = true;
        if (has_method(owner, "okclose")) {
            int16_t answer = 0;
            object_method(owner, sym("okclose"), prompt.c_str(), &answer);
            if (answer == 3) {
                ask = false;
            } else if (answer == 4) {
                return -1;
            } else if (answer == 2) {
                clear_dirty(owner);
                ask = false;
            }
        }
        if (ask) {
            switch (wind_advise(x, "%s", prompt.c_str())) {
            case ADVISE_FIRST:
                if (jwind_save(x) != 0)
                    return -1;
                break;
            case ADVISE_SECOND:
                clear_dirty(owner);
                break;
            case ADVISE_CANCEL:
                return -1;
            default:
                break;
            }
        }
    }
    // The owner frees itself, and with it this window object.
    object_method(owner, sym("close"));
    return 0;
}

t_atom_long jwind_closeall()
{
    // Those with a close button first, then the rest; the list is read
    // again each time, since closing takes entries out of it.
    for (int pass = 0; pass < 2; pass++) {
        for (t_atom_long i = jwind_getcount(); --i >= 0;) {
            if (i >= jwind_getcount())
                continue;
            t_jwind *w = jwind_getat(i);
            if (!w)
                continue;
            if (pass == 0 && !object_attr_getchar(w, sym("hasclose")))
                continue;
            if (jwind_close(w) != 0)
                return -1;
        }
    }
    return 0;
}

t_atom_long jwind_save(t_jwind *x)
{
    object *owner = x->assoc;
    std::string path = owner_text(owner, "filepath");
    t_atom_long flag = 0;
    if (path.empty()) {
        path = owner_text(owner, "savefilepath");
        flag = 1;
    }
    if (path.empty())
        return jwind_saveas(x);
    int16_t folder = 0;
    char name[TYX_FILENAME_CHARS] = "";
    if (path_frompathname(path.c_str(), &folder, name) != 0 || !name[0])
        return jwind_saveas(x);
    if (as_long(object_method(owner, sym("saveto"), name, static_cast<intptr_t>(folder),
                              static_cast<intptr_t>(flag))) == 0)
        return 0;
    return jwind_saveas(x);
}

t_atom_long jwind_saveas(t_jwind *x)
{
    object *owner = x->assoc;
    std::string path = owner_text(owner, "filepath");
    char name[TYX_FILENAME_CHARS] = "";
    char ext[64] = "";
    dialog_setkey(0x6D736176); // 'msav'
    t_fourcc deftype = 0;
    t_atom_long ntypes = 0;
    t_fourcc *types = nullptr;
    object_method(owner, sym("getdeftype"), &deftype);
    object_method(owner, sym("gettypelist"), &ntypes, &types);
    object_method(owner, sym("getdefext"), ext);
    ext[sizeof ext - 1] = 0;
    if (ntypes < 0 || !types)
        ntypes = 0;
    int16_t folder = 0;
    bool from_path = false;
    if (!path.empty()) {
        if (path_frompathname(path.c_str(), &folder, name) == 0) {
            saveasdialog_pathset(folder, 0);
            from_path = name[0] != 0;
        } else {
            path.clear();
            name[0] = 0;
        }
    }
    if (!from_path) {
        folder = 0;
        std::string proposed = owner_text(owner, "filename");
        if (proposed.empty())
            proposed = owner_text(owner, "name");
        if (!proposed.empty()) {
            char suffix[TYX_FILENAME_CHARS] = "";
            fileformat_typesuffix(proposed.c_str(), suffix, types, static_cast<int16_t>(ntypes));
            if (!suffix[0])
                proposed += ext;
        } else {
            proposed = std::string("Untitled") + ext;
        }
        to_buffer(name, sizeof name, proposed);
    }
    t_atom_long result = -1;
    t_fourcc type = deftype;
    if (saveasdialog_extended(name, &folder, &type, types, static_cast<int16_t>(ntypes)) == 0) {
        result = as_long(object_method(owner, sym("saveto"), name, static_cast<intptr_t>(folder),
                                       static_cast<intptr_t>(0)));
        if (result == 0)
            recent_add(name, folder, type);
    }
    if (types)
        sysmem_freeptr(types);
    return result;
}

} // namespace tyx::shell
