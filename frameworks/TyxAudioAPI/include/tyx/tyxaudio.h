/* The interface of the TyxAudioAPI framework for signal plug-ins: the signal
 * object's header, the signal record handed to its "dsp" method, and the calls
 * a signal class makes. A signal bundle links against libTyxAudioAPI and
 * libTyxAPI, and includes tyx/tyxapi.h before this header.
 *
 * A signal class's instance begins with t_pxobject. Its constructor calls
 * z_dsp_setup before making any outlet, then makes its "signal" outlets; its
 * destructor calls z_dsp_free first. When the framework builds the signal
 * chain it calls the object's "dsp" method (declared A_CANT):
 *     void dsp(object, t_signal **records, int16_t *connected)
 * with one record per signal inlet, left to right, then one per signal
 * outlet, and one flag per inlet then outlet, nonzero when a signal is
 * connected. Every outlet of a signal object carries a signal. The method
 * adds its perform routine with dsp_add; once a vector the framework calls it
 * with w, w[1..n] being the words given to dsp_add, and it returns w + n + 1.
 *
 * An inlet without a signal reads zeros; every output vector is zeroed before
 * the routines of a vector run, so a routine that writes nothing leaves
 * silence. A routine first reads the disabled flag and, when it is nonzero,
 * returns at once. Input and output vectors are never the same memory.
 *
 * Fields that message methods change and perform routines read are read and
 * written with TYX_DSP_LOAD and TYX_DSP_STORE (relaxed atomic access: the
 * routine sees the old or the new value whole, never a torn one).
 */
#ifndef TYX_TYXAUDIO_H
#define TYX_TYXAUDIO_H

#include <stddef.h>
#include <stdint.h>

#include "tyx/classes.h"
#include "tyx/types.h"

TYX_BEGIN_DECLS

typedef intptr_t t_int;
typedef t_int *(*t_perfroutine)(t_int *w);

/* The header of every signal object. */
typedef struct t_pxobject {
    object z_ob;
    int32_t z_in;       /* the framework's: the inlet number of its signal inlets */
    void *z_proxy;      /* the framework's */
    int32_t z_disabled; /* nonzero: the perform routines write nothing */
    int16_t z_count;    /* the framework's: the number of signal inlets */
    int16_t z_misc;     /* flags, 0 after z_dsp_setup */
} t_pxobject;

/* One signal inlet's or outlet's vector. */
typedef struct t_signal {
    int32_t s_n;  /* vector size */
    float *s_vec; /* the samples */
    float s_sr;   /* sample rate */
} t_signal;

#define TYX_DSP_LOAD(field)                                                                        \
    __extension__({                                                                                \
        __typeof__(field) tyx_dsp_v_;                                                              \
        __atomic_load(&(field), &tyx_dsp_v_, __ATOMIC_RELAXED);                                    \
        tyx_dsp_v_;                                                                                \
    })
#define TYX_DSP_STORE(field, value)                                                                \
    __extension__({                                                                                \
        __typeof__(field) tyx_dsp_v_ = (value);                                                    \
        __atomic_store(&(field), &tyx_dsp_v_, __ATOMIC_RELAXED);                                   \
    })

/* Gives the object n signal inlets, the leftmost being its own inlet; a
 * number arriving at signal inlet i reaches the float or int method with
 * proxy_getinlet answering i. Call it before making any outlet. */
void z_dsp_setup(t_pxobject *x, t_atom_long n);
/* Adds the method "signal" to the class being set up with setup. */
void z_add_signalmethod(void);
/* Adds the method "signal" to a class made with class_new. */
void class_dspinit(mclass *c);
/* Inside "dsp": appends the routine with its n words to the chain. */
void dsp_add(t_perfroutine f, int n, ...);
/* The first step of every signal destructor: takes the object out of every
 * chain, running ones included, before the class frees what it owns. */
void z_dsp_free(t_pxobject *x);
/* A block of size bytes, freed with t_freebytes and the same size. */
void *t_getbytes(size_t size);
void t_freebytes(void *block, size_t size);

TYX_END_DECLS

#endif
