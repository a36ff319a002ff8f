/* The MIDI manager's side of the driver interface: the port record that
 * drivers create and read and write directly, the record every driver object
 * begins with, and the calls drivers make. The manager is bound to "#SM".
 *
 * A driver is an object class made by name at start-up. It answers
 * "mididriverinfo" (and sets its usable byte to be kept), then gets "setup"
 * (the manager), "openports", "portenable", "saveprefs", "stop" and the port
 * creation and deletion messages. Its threads may call sysmidi_enqbigpacket;
 * every other call is made on the main thread.
 */
#ifndef TYX_MIDI_H
#define TYX_MIDI_H

#include "tyx/types.h"

TYX_BEGIN_DECLS

/* Creation flags of a port. */
enum {
    MIDIPORT_ENABLED = 1,  /* the port starts enabled */
    MIDIPORT_RECREATE = 2, /* the preferences recreate the port at start-up */
    MIDIPORT_SAVED = 4     /* the preferences keep the port's settings */
};

/* Longest packet of MIDI bytes the input queue takes as one; a longer one is
 * queued in pieces of this size. */
#define SYSMIDI_MAXPACKET 256

struct mididriver;

/* One input or output port. The fields after p_reference are the manager's
 * input parser state; drivers leave them alone. */
typedef struct midiportinfo {
    struct symbol *p_name;       /* unique within its list */
    struct mididriver *p_driver; /* the driver that owns the port */
    t_atom_long p_drivervalue;   /* given at creation, shown in the port listing */
    int16_t p_id;                /* unique, from sysmidi_uniqueid */
    int16_t p_abbrev;            /* 0 none, 1 for the letter a, 2 for b ... */
    int16_t p_chanoffset;        /* added to the channel numbers of the port */
    char p_enabled;
    char p_recreate;
    char p_saved;
    char p_deletemark;    /* set to have sysmidi_deletemarked remove the port */
    intptr_t p_reference; /* the driver's own reference (see sysmidi_data1toport) */
    intptr_t p_driverwords[2];
    t_atom_long p_parse0;
    t_atom_long p_type;    /* running message type, 0 to 7 */
    t_atom_long p_channel; /* running channel, with the port's offset */
    t_atom_long p_insysex; /* inside a system-exclusive message */
    t_atom_long p_length;  /* length of the last packet */
    t_atom_long p_parse5;
    t_atom_long p_parse6; /* -1 at creation */
    t_atom_long p_parse7;
    unsigned char *p_data; /* bytes of the last packet */
} t_midiportinfo;

/* A driver's output: the port and one MIDI message or part of one, of count
 * bytes (1, 2 or 3). */
typedef void (*t_midisendfn)(struct mididriver *driver, t_midiportinfo *port, int16_t count,
                             t_atom_long b1, t_atom_long b2, t_atom_long b3);

/* The head of every driver object. What follows is the driver's own. */
typedef struct mididriver {
    object d_ob;
    struct symbol *d_name;
    char d_usable; /* set by "mididriverinfo" for the driver to be kept */
    t_midisendfn d_send;
} t_mididriver;

/* A new port of the driver, appended to the input list when isinput is
 * nonzero, else to the output list; flags are MIDIPORT_ bits. */
t_midiportinfo *sysmidi_createport(int16_t id, t_atom_long drivervalue, struct symbol *name,
                                   void *driver, int16_t isinput, t_atom_long flags);
/* The next port id: 1, 2, 3 ... */
int16_t sysmidi_uniqueid(void);
/* Removes every port of the list whose delete mark is set, after telling the
 * boxes that hold it. */
void sysmidi_deletemarked(int16_t isinput);
/* Queues one packet of input for the scheduler (any thread). time is in ms of
 * logical time, unless notime is nonzero: the packet then gets the time at
 * which it is read. */
void sysmidi_enqbigpacket(t_midiportinfo *port, const unsigned char *bytes, double time,
                          t_atom_long length, int16_t notime);
/* Lookups, null when nothing matches or there is no manager. */
t_midiportinfo *sysmidi_idtoport(int16_t id, int16_t isinput);
t_midiportinfo *sysmidi_data1toport(intptr_t reference, int16_t isinput);
struct symbol *sysmidi_indextoname(t_atom_long index, int16_t isinput);
/* Calls fn(port, arg) for every port of the list in order; 0. */
t_atom_long sysmidi_iterate(void (*fn)(t_midiportinfo *port, void *arg), void *arg,
                            int16_t isinput);
/* The number of ports; 1 when there is no manager. */
t_atom_long sysmidi_numinports(void);
t_atom_long sysmidi_numoutports(void);

TYX_END_DECLS

#endif
