// Typed call thunks. A method's arguments, once converted, are a sequence of
// at most 7 values, each either an integer or pointer (one integer register)
// or a double (one SSE register). Each thunk calls the stored function through
// the exact type void*(*)(void*, A1..An), so that every value reaches the
// register the callee reads it from. Constructors reached through the
// new-object receiver use the same thunks without the receiver.
//
// A thunk is chosen by a code: (1 << n) | classes, where n is the number of
// arguments and bit k of classes is set when argument k is a double.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <utility>

#include "tyx/types.h"

namespace tyx::thunks {

// A cast between function types, stated as meant.
template <class To, class From> inline To fn_cast(From f)
{
    return reinterpret_cast<To>(reinterpret_cast<void (*)()>(f));
}

constexpr int kMaxArgs = 7;
constexpr unsigned kCodes = 1u << (kMaxArgs + 1);

// One converted argument. Longs are stored sign-extended, so a callee that
// declares t_atom_long and one that declares a pointer-sized integer both
// read the value right.
union callword {
    intptr_t i;
    double d;
};

using receiver_thunk = void *(*)(method f, void *x, const callword *w);
using bare_thunk = void *(*)(method f, const callword *w);

template <bool IsDouble> struct arg_of {
    using type = intptr_t;
};
template <> struct arg_of<true> {
    using type = double;
};

template <bool IsDouble> inline typename arg_of<IsDouble>::type get(const callword &w)
{
    if constexpr (IsDouble)
        return w.d;
    else
        return w.i;
}

template <unsigned N, unsigned Classes> struct thunk {
    template <std::size_t... I>
    static void *with_receiver(method f, void *x, const callword *w, std::index_sequence<I...>)
    {
        using fn = void *(*)(void *, typename arg_of<((Classes >> I) & 1u) != 0>::type...);
        return fn_cast<fn>(f)(x, get<((Classes >> I) & 1u) != 0>(w[I])...);
    }
    template <std::size_t... I>
    static void *without_receiver(method f, const callword *w, std::index_sequence<I...>)
    {
        using fn = void *(*)(typename arg_of<((Classes >> I) & 1u) != 0>::type...);
        return fn_cast<fn>(f)(get<((Classes >> I) & 1u) != 0>(w[I])...);
    }
    static void *call(method f, void *x, const callword *w)
    {
        return with_receiver(f, x, w, std::make_index_sequence<N>{});
    }
    static void *call_bare(method f, const callword *w)
    {
        return without_receiver(f, w, std::make_index_sequence<N>{});
    }
};

// Code 0 is not a sequence; it maps to the empty sequence so the table has no hole.
template <unsigned Code> constexpr unsigned length_of = Code ? std::bit_width(Code) - 1 : 0;
template <unsigned Code> constexpr unsigned classes_of = Code ? Code &((1u << length_of<Code>)-1)
                                                              : 0;

template <std::size_t... C>
constexpr std::array<receiver_thunk, kCodes> make_receiver_table(std::index_sequence<C...>)
{
    return {&thunk<length_of<C>, classes_of<C>>::call...};
}
template <std::size_t... C>
constexpr std::array<bare_thunk, kCodes> make_bare_table(std::index_sequence<C...>)
{
    return {&thunk<length_of<C>, classes_of<C>>::call_bare...};
}

inline constexpr std::array<receiver_thunk, kCodes> receiver_table =
    make_receiver_table(std::make_index_sequence<kCodes>{});
inline constexpr std::array<bare_thunk, kCodes> bare_table =
    make_bare_table(std::make_index_sequence<kCodes>{});

// Builds the code of an argument sequence while it is being converted.
struct signature {
    unsigned n = 0;
    unsigned classes = 0;
    void add(bool is_double)
    {
        if (is_double)
            classes |= 1u << n;
        ++n;
    }
    unsigned code() const { return (1u << n) | classes; }
};

inline void *call(method f, void *x, const callword *w, signature sig)
{
    return receiver_table[sig.code()](f, x, w);
}
inline void *call_bare(method f, const callword *w, signature sig)
{
    return bare_table[sig.code()](f, w);
}

// Fixed shapes: gimme, gimmeback, and the 16 raw words of object_method.
using gimme_fn = void *(*)(void *, symbol *, intptr_t, atom *);
using gimme_bare_fn = void *(*)(symbol *, intptr_t, atom *);
using gimmeback_fn = t_max_err (*)(void *, symbol *, intptr_t, atom *, atom *);
using raw16_fn = void *(*)(void *, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                           intptr_t, intptr_t, intptr_t);

inline void *call_raw16(method f, void *x, const intptr_t *w)
{
    return fn_cast<raw16_fn>(f)(x, w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8], w[9],
                                w[10], w[11], w[12], w[13], w[14], w[15]);
}

} // namespace tyx::thunks
