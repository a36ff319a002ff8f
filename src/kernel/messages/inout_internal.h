// The records of inlets, outlets, connection nodes and proxies, for the kernel
// sources that must read them (the object extension keeps its pointer in the
// extension slot of the first inlet, or of the "obex_container" placeholder,
// which has the inlet layout and the inlet destructor).
#pragma once

#include "kernel/objects/freewatch.h"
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

// A connection as a send calls it.
struct route_entry {
    void *r_receiver; // the receiver, or the node for a function that needs it; null when dead
    method r_fn;      // for a number kind: called with the receiver and the value;
                      // untyped: a word of route_plain bits
};

// The function word of an untyped connection: route_plain_monitored when a
// monitor is attached; otherwise, once a number has been sent, the entry of
// the receiver's method list it found, with the number's route kind in the
// low bits (an entry found stays the receiver's first of that name).
enum : uintptr_t { route_plain_kind = 3, route_plain_monitored = 4, route_plain_bits = 7 };

// An outlet: the short header, then its words. A send reads only the first
// line: the kind in the header's spare word and the one connection most
// outlets have, or the route of several. The connection list of nodes is
// what the connection calls keep and change. The inlet that feeds an outlet
// from outside, which only a port of a patcher has, is kept beside it
// (outlet_chained).
struct outlet {
    struct messlist *o_messlist; // the short header
    uint32_t o_magic;
    int8_t o_kind;             // route kind of what a send walks, with route_solo when it is o_solo
    uint8_t o_ischained;       // 1 while an inlet feeds it from outside
    int16_t o_position;        // left edge of the port in its box, written by the patcher model
    route_entry o_solo;        // the one connection, called straight from the outlet
    struct route *o_route;     // the connections when they are not o_solo
    struct dll *o_solo_node;   // the node of o_solo
    struct dll *o_connections; // newest first
    object *o_owner;
    symbol *o_type;             // "bang", "int", "float", "list", or null for any message
    struct outlet *o_next;      // the owner's next outlet
    void *o_cache[2];           // cleared on every change of the connections
    struct route *o_retired;    // routes replaced while sends may still walk them
    struct outlet_loan *o_loan; // during a substitution: what it holds instead of its own
};

// The inlet that feeds an outlet from outside (inlet_chain), or null; an
// outlet freed is forgotten.
struct inlet *outlet_chained(const outlet *x);
void outlet_setchained(outlet *x, struct inlet *from);

// An outlet's own words while a substitution gives it a substitute's
// connections and type, given back when the substitution ends (or when the
// outlet is freed before that).
struct outlet_loan {
    struct outlet *l_outlet;   // the outlet
    struct outlet *l_lender;   // the substitute whose connections it holds
    struct dll *l_connections; // its own
    symbol *l_type;
    void *l_cache[2];
    int32_t l_kind;
    int32_t l_stale; // one of its own connections went meanwhile
};

// The connections of an outlet with more than one (or none, or untyped), as
// a send walks them: in list order, each as the receiver to call and the
// function to call it with, then the nodes they came from. Made again
// whenever the connections change; a route that a send may still be walking
// is kept (retired) until no send runs, and a connection removed meanwhile is
// marked dead in it (receiver null, a function that does nothing) so that the
// send passes it over.
struct route {
    int32_t r_count;
    int32_t r_kind;     // the number the functions are for (route_kind), or none
    route_entry *r_end; // past the last entry
    route_entry r_e[];  // r_count entries, then r_count node pointers, then route_cold
};

// What only changes of connections read, after the nodes.
struct route_cold {
    struct outlet *r_outlet; // whose route it is
    struct route *r_older;   // the outlet's next retired route
    struct route *r_dead;    // the next route waiting to be freed
};

enum route_kind : int32_t {
    route_none = 0,
    route_bang = 1,
    route_int = 2,
    route_float = 3,
    route_solo = 8,  // with a number kind: the one connection is the outlet's o_solo
    route_lent = 16, // during a substitution: sends go to the lender's connections
};

inline struct dll **route_nodes(route *r)
{
    return reinterpret_cast<struct dll **>(r->r_e + r->r_count);
}

// Not for the empty routes of outlets without connections, which have none.
inline route_cold *route_coldpart(route *r)
{
    return reinterpret_cast<route_cold *>(route_nodes(r) + r->r_count);
}

// A connection node. In an outlet's list the receiver is the object called
// and the method the cached one; in an inlet's feeding list the method word
// holds the feeding outlet and the receiver word that outlet's node.
struct dll {
    short_object d_ob; // no inlets or outlets of its own
    struct dll *d_next;
    struct dll *d_prev;
    void *d_receiver;
    method d_method;
    int32_t d_flags;         // bit 1: a monitor is attached; bit 2: "break"
    void *d_obex;            // the node's own extension: its monitors by name
    messlist *d_entry;       // a typed outlet's cached entry when its argument types
                             // need conversion; null when d_method is called directly
    struct outlet *d_outlet; // the outlet whose connection it is, or null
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

// Last step of freeobject: true when the object is an outlet whose record a
// send may still read (it was freed while sends run, from inside its own send
// for instance): the record is then released once no send runs; false when
// the record may go now.
bool release_later(object *x);

// The same for a proxy that a message is still passing through (its owner
// freed it in answer): the last such message to leave releases the record.
bool proxy_release_later(object *x);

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
