// Obtrusive errors: an error an object shows inside its patcher's window, kept
// in the patcher's list until the window clears it.
#include <cstring>

#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/linklist.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

#include "kernel/messages/msgstack_internal.h"
#include "kernel/objects/obex_internal.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

t_atom_long same_message(void *entry, void *text)
{
    // An entry whose message cannot be read matches nothing.
    const char *m = nullptr;
    if (dictionary_getstring(static_cast<dictionary *>(entry), sym("message"), &m) != 0 || !m)
        return 0;
    return std::strcmp(m, static_cast<const char *>(text)) == 0 ? 1 : 0;
}

} // namespace

// The search callback for linklist_findfirst: 1 stops at this entry. The null test comes first
// because strcmp needs two real strings.
t_atom_long jpatcher_match_obstrusive_cb(void *entry, void *text)
{
    return entry && text ? same_message(entry, text) : 0;
}

void jpatcher_error_obtrusive(t_jpatcher *x, void *obj, const char *text)
{
    if (!x || !text)
        return;
    object *view = jpatcher_getview(x, 1 | 2 | 4);
    if (!view) {
        // With no view to show it, the error is posted and not kept in the list. The text goes
        // through "%s" so that a percent sign in it is not read as a format.
        object_error(obj, "%s", text);
        return;
    }
    // The view may belong to an enclosing patcher, which then shows it.
    static symbol *const s_patcher = sym("patcher");
    auto *owner = static_cast<t_jpatcher *>(object_attr_getobj(view, s_patcher));
    if (owner && owner != x && jpatcher_is_patcher(owner)) {
        // The error is then kept in the owner's list, not in this one. The recursion ends at a
        // patcher whose view names itself as owner.
        jpatcher_error_obtrusive(owner, obj, text);
        return;
    }
    if (!x->obtrusiveerrors) {
        x->obtrusiveerrors = linklist_new();
        if (!x->obtrusiveerrors)
            return;
    }
    // Only the text is compared, so the same message from a second object is dropped too, without
    // a notification, and the entry keeps the first object.
    void *found = nullptr;
    if (linklist_findfirst(x->obtrusiveerrors, &found, jpatcher_match_obstrusive_cb,
                           const_cast<char *>(text)) >= 0 &&
        found)
        return;
    dictionary *entry = dictionary_new();
    if (!entry)
        return;
    // The object is held as a reference, not owned by the entry, so it may be gone by the time the
    // entry is read.
    dictionary_appendobject_flags(entry, sym("object"), static_cast<object *>(obj), 1);
    dictionary_appendstring(entry, sym("message"), text);
    linklist_append(x->obtrusiveerrors, entry);
    // Sent after the append, so a listener that reads the list finds the new entry.
    jpatcher_patchernotify(x, sym("obtrusiveerror"));
}

t_max_err jpatcher_get_obtrusiveerror(t_jpatcher *x, t_atom_long index, object **obj,
                                      const char **text)
{
    if (!x || !x->obtrusiveerrors)
        return -1;
    auto *entry = static_cast<dictionary *>(linklist_getindex(x->obtrusiveerrors, index));
    if (!entry)
        return -1;
    // The stored pointer is handed out only if it still is an object; otherwise the caller gets
    // null, and the call still succeeds.
    if (obj) {
        object *o = nullptr;
        dictionary_getobject(entry, sym("object"), &o);
        *obj = o && object_isobject(o) ? o : nullptr;
    }
    if (text) {
        *text = "";
        dictionary_getstring(entry, sym("message"), text);
    }
    return 0;
}

void jpatcher_clear_obtrusiveerror(t_jpatcher *x, t_atom_long index)
{
    if (!x || !x->obtrusiveerrors)
        return;
    // Entries after the deleted one move down by one index. An index that deletes nothing sends no
    // notification.
    if (linklist_deleteindex(x->obtrusiveerrors, index) >= 0)
        jpatcher_patchernotify(x, sym("obtrusiveerror"));
}

t_atom_long jpatcher_forbidclose(t_jpatcher *x)
{
    if (!x || !x->boxes)
        return 0;
    for (void *item : linklist_items(x->boxes)) {
        auto *b = static_cast<t_jbox *>(item);
        // A box without a separate object is looked for on the message stack as itself.
        object *o = b->b_object ? b->b_object : &b->b_ob;
        if (msg_stack_contains_object(o)) {
            // The first object in use decides, so one attempt reports one error. Trying again with
            // the error still listed adds no second entry, as the text is the same.
            jpatcher_error_obtrusive(x, o,
                                     "patcher cannot be closed because objects are in use by "
                                     "debugger");
            return 1;
        }
    }
    return 0;
}
