// The key boxes. The first box of a class makes four shared outlets that
// belong to no box (character, platform code, modifiers, platform-independent
// code) and keeps them until the built-in classes shut down; every box of the
// class joins its own four outlets to them, so one value the key entry points
// send through a shared outlet reaches the matching outlet of every box.
#include <initializer_list>

#include "boxes/keyboxes_internal.h"

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

struct keybox {
    object ob;
    outlet *character;
    outlet *keycode;
    outlet *modifiers;
    outlet *unicode;
    int joined; // how many of its outlets are joined to the shared ones, in the order above
};

// What tells the two classes apart.
struct keykind {
    const char *name;
    key_outlets *(*hub)();
    const char *texts[4]; // assistance of outlets 0 to 3
    mclass *c;
};

keykind s_press = {"key",
                   key_pressoutlets,
                   {"ASCII Code of Key Pressed", "Platform-Specific Keyboard Code of Key Pressed",
                    "Modifier Keys of Key Pressed",
                    "Platform-Independent Keyboard Code of Key Pressed"},
                   nullptr};
keykind s_release = {
    "keyup",
    key_releaseoutlets,
    {"ASCII Code of Key Released", "Platform-Specific Keyboard Code of Key Released",
     "Modifier Keys of Key Released", "Platform-Independent Keyboard Code of Key Released"},
    nullptr};

keykind &kind_of(void *x) { return object_class(x) == s_release.c ? s_release : s_press; }

void key_assist(void *x, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_OUTLET && index >= 0 && index < 4)
        assist_text(text, "%s", kind_of(x).texts[index]);
    else
        assist_text(text, "%s", "");
}

// The marker method that tells the system a class is a key box.
void *key_marker(void *) { return reinterpret_cast<void *>(1); }

void initclass(keykind &k, method ctor, method dtor)
{
    static symbol *const s_marker = gensym("(keyboard)");
    if (k.c)
        return;
    mclass *c = class_new(k.name, ctor, dtor, sizeof(keybox), nullptr, 0);
    if (!c)
        return;
    c->c_noinlet = 1;
    class_addmethod(c, TYX_METHOD(key_assist), "assist", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(key_marker), s_marker->s_name, A_CANT, 0);
    // The marker is for the system, not for the documentation.
    if (void *m = class_getmethod_object(c, s_marker))
        object_addattr_parse(m, "documentable", gensym("long"), 0, "0");
    register_box_class(c);
    k.c = c;
}

outlet *shared(outlet *&o)
{
    if (!o)
        o = outlet_new(nullptr, "int");
    return o;
}

// Joins a box outlet to its shared outlet and counts it; false when either is
// missing or the connection could not be made.
bool join(keybox *x, outlet *hub, outlet *own)
{
    if (!hub || !own || outlet_add(hub, own) != 0)
        return false;
    ++x->joined;
    return true;
}

void *make(keykind &k, method ctor, method dtor)
{
    initclass(k, ctor, dtor);
    if (!k.c)
        return nullptr;
    auto *x = static_cast<keybox *>(object_alloc(k.c));
    if (!x)
        return nullptr;
    key_outlets *hub = k.hub();
    x->unicode = intout(x);
    x->modifiers = intout(x);
    x->keycode = intout(x);
    x->character = intout(x);
    if (!finish_box(x, 4, 0))
        return nullptr;
    x->joined = 0;
    if (join(x, shared(hub->character), x->character) &&
        join(x, shared(hub->keycode), x->keycode) &&
        join(x, shared(hub->modifiers), x->modifiers) && join(x, shared(hub->unicode), x->unicode))
        return x;
    freeobject(x); // its destructor leaves the shared outlets it joined
    return nullptr;
}

// Leaves the shared outlets; a box freed half made leaves those it joined.
void unjoin(keykind &k, void *xv)
{
    auto *x = static_cast<keybox *>(xv);
    key_outlets *hub = k.hub();
    outlet *const hubs[] = {hub->character, hub->keycode, hub->modifiers, hub->unicode};
    outlet *const own[] = {x->character, x->keycode, x->modifiers, x->unicode};
    for (int i = 0; i < x->joined; ++i)
        outlet_rm(hubs[i], own[i]);
    x->joined = 0;
}

const registry_entry k_entries[] = {
    {"key", TYX_METHOD(key_new), {0}},
    {"keyup", TYX_METHOD(keyup_new), {0}},
};

} // namespace

extern "C" {

void key_initclass(void) { initclass(s_press, TYX_METHOD(key_new), TYX_METHOD(key_free)); }

void keyup_initclass(void) { initclass(s_release, TYX_METHOD(keyup_new), TYX_METHOD(keyup_free)); }

void *key_new(void) { return make(s_press, TYX_METHOD(key_new), TYX_METHOD(key_free)); }

void *keyup_new(void) { return make(s_release, TYX_METHOD(keyup_new), TYX_METHOD(keyup_free)); }

void key_free(void *x) { unjoin(s_press, x); }

void keyup_free(void *x) { unjoin(s_release, x); }

} // extern "C"

namespace tyx::boxes {

const registry_entry *keyboxes_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

} // namespace tyx::boxes

// The shared outlets go with the boxes they served; the scheduler forgets
// them at its own shut-down.
void keyboxes_putback()
{
    for (keykind *k : {&s_press, &s_release}) {
        key_outlets *hub = k->hub();
        for (outlet **o : {&hub->character, &hub->keycode, &hub->modifiers, &hub->unicode}) {
            if (*o)
                freeobject(*o);
            *o = nullptr;
        }
        k->c = nullptr;
    }
}
