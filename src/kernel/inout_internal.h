// The records of inlets, outlets, connection nodes and proxies, for the kernel
// sources that must read them (the object extension keeps its pointer in the
// extension slot of the first inlet, or of the "obex_container" placeholder,
// which has the inlet layout and the inlet destructor).
#pragma once

#include "platform/threads_internal.h"
#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/threads.h"
#include "tyx/types.h"

// An inlet: short header, then its words in a fixed order.
struct inlet {
    short_object i_ob;
    void *i_receiver;      // what gets the messages: the owner, a proxy or an outlet
    object *i_owner;       // the box this inlet belongs to
    symbol *i_selector;    // the one selector it takes, or null for any message
    method i_method;       // the receiver's method for the method selector, or nullfn
    struct inlet *i_next;  // the owner's next inlet
    struct dll *i_feeding; // nodes naming the outlets that feed it, newest first
    void *i_obex;          // the owner's extension while this is the chain's first entry
    int16_t i_position;    // left edge of the port in its box, written by the patcher model
};

// An outlet: short header, then its words.
struct outlet {
    short_object o_ob;
    struct dll *o_connections; // newest first
    object *o_owner;
    symbol *o_type;          // "bang", "int", "float", "list", or null for any message
    struct inlet *o_chained; // the inlet that feeds this outlet from outside, or null
    struct outlet *o_next;   // the owner's next outlet
    void *o_cache[2];        // cleared on every change of the connections
    int32_t o_sending;       // sends through this outlet now running
    int32_t o_freed;         // freed meanwhile: the last send to end releases it
    struct dll *o_dead;      // connections removed meanwhile, freed when they end
    int16_t o_position;      // left edge of the port in its box, written by the patcher model
};

// A connection node. In an outlet's list the receiver is the object called
// and the method the cached one; in an inlet's feeding list the method word
// holds the feeding outlet and the receiver word that outlet's node.
struct dll {
    object d_ob;
    struct dll *d_next;
    struct dll *d_prev;
    void *d_receiver;
    method d_method;
    int32_t d_flags;   // bit 1: a monitor is attached; bit 2: "break"
    void *d_obex;      // the node's own extension: its monitors by name
    messlist *d_entry; // a typed outlet's cached entry when its argument types
                       // need conversion; null when d_method is called directly
};

// A proxy: ordinary header, then its words.
struct proxy {
    object p_ob;
    int32_t *p_where; // the owner's current-inlet field, or null
    object *p_owner;
    int32_t p_num;
    method p_bang;
    method p_int;
    method p_float;
    method p_list;
    threadstack *p_entries; // ids of the threads inside this proxy, in order of entry
    symbol *p_anythingmap;
    int32_t p_inside; // messages passing through it now, on every thread
    int32_t p_freed;  // freed meanwhile: the last of them to leave releases it
};

namespace tyx::inout {

bool is_inlet(const void *x);
bool is_outlet(const void *x);
bool is_proxy(const void *x);

// True for an object of a short-header class (no inlet and outlet words), or
// one without a class.
inline bool short_header(void *x)
{
    mclass *c = object_class(x);
    return !c || c->c_tiny;
}

// Step of freeobject: destroys the object's outlets, then its inlets.
void destroy_all(object *x);

// Last step of freeobject: true when the object is an outlet that is still
// sending (it was freed from inside its own send), whose record the end of
// that send releases; false when the record may go now.
bool release_later(object *x);

// The same for a proxy that a message is still passing through (its owner
// freed it in answer): the last such message to leave releases the record.
bool proxy_release_later(object *x);

// Kept on the stack around a call into an object that may free itself in
// answer (a box commonly does): afterwards it tells, without touching the
// object, whether the object still lives. freeobject marks the watches of
// the object it destroys, on the thread that destroys it.
class Watch {
public:
    explicit Watch(const void *x);
    ~Watch();
    bool alive() const { return !gone_; }
    Watch(const Watch &) = delete;
    Watch &operator=(const Watch &) = delete;

    // Step of freeobject: marks every watch of this thread on the object.
    static void mark_gone(const void *x);

private:
    const void *x_;
    Watch *next_;
    bool gone_ = false;
};

} // namespace tyx::inout

TYX_BEGIN_DECLS

typedef struct dll dll;

inlet *c_inlet_new(void *owner, void *receiver, symbol *sel, symbol *methodsel);
void inlet_chain(inlet *x);
// The destructor of inlets (and of the extension placeholder).
void inlet_free(inlet *x);

outlet *c_outlet_new(void *owner, symbol *type);
// The destructor of outlets: removes every connection, then unlinks.
void outlet_free(outlet *x);

t_atom_long outlet_connected(outlet *x, void *object);
void *outlet_get(outlet *x);

t_atom_long outlet_ordinal(outlet *x);
mclass *inlet_getclass(void);
mclass *outlet_getclass(void);

void *outlet_anything_exact(outlet *x, symbol *s, int16_t argc, atom *argv);
// Sending with substituted outlets (the "grab" box).
void *outlet_substmess(outlet *x, outlet *first, symbol *s, int16_t argc, atom *argv);
void *outlet_fanmess(outlet *x, outlet *first, symbol *s, int16_t argc, atom *argv);
void *substmess(void *x, outlet *stop, outlet *first, symbol *s, int16_t argc, atom *argv);

void stdfloat(void *x, double f);
void nomess(void *x, symbol *s);

// Connection nodes: one per connection, carrying the connection's monitors.
void dll_initclass(void);
dll *dll_new(dll *next);
void dll_free(dll *x);
void dll_addentry(dll *x, t_atom_long bits, symbol *name, void *monitor);
void dll_removeentry(dll *x, t_atom_long bits, symbol *name);
void dll_notify(dll *x, symbol *name, void *a, void *b, void *c);

TYX_END_DECLS
