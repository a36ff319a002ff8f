// What the families of built-in boxes share: making a class on the first
// creation of a box of its kind, registering it among the boxes, the box
// being made (the thing of "#B"), the selectors they send, assistance texts
// and number conversions.
#pragma once

#include <cstddef>

#include "patcher/builtins_internal.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/types.h"

namespace tyx::boxes {

// The room of the text buffer that assistance callers hand a box.
constexpr size_t kAssistSize = 512;
// The room of the buffer an operator writes its name into.
constexpr size_t kOpnameSize = 256;

// The most outlets a box given its count of outlets makes (grab, pvar): a
// count past it is refused as a mistake rather than filling memory.
constexpr t_atom_long kMostOutlets = 4096;

// Assistance "inlet" and "outlet" selectors of the assist method.
enum { ASSIST_INLET = 1, ASSIST_OUTLET = 2 };

// Registers a built-in class among the boxes. A second class of a name that
// is taken (the float variant of an operator, the other "select") still
// works; only creation by class name finds the first.
void register_box_class(mclass *c);

// A new instance of the class in *holder, made by setup when it is still
// null (the class then lives until the process ends). Null when the class
// cannot be made or out of memory.
void *new_box(mclass **holder, mclass *(*setup)());

// The end of a constructor: the box when all its outlets and inlets (the
// leftmost included) were made, else null after freeing what was made, so
// that no box goes out half made.
void *finish_box(void *x, t_atom_long outlets, t_atom_long inlets);

// The box whose object is being made, for tagging a constructor's errors;
// null outside a box's creation.
void *box_being_made();

// The symbol of a literal name, looked up once where it is written, for the
// names a box asks for on every message or load: BOX_SYM("patcher").
#define BOX_SYM(literal)                                                                           \
    ([]() -> symbol * {                                                                            \
        static symbol *const box_sym_ = gensym(literal);                                           \
        return box_sym_;                                                                           \
    }())

// The selectors the boxes send and compare, each found by name once.
inline symbol *sym_bang()
{
    static symbol *const s = gensym("bang");
    return s;
}
inline symbol *sym_int()
{
    static symbol *const s = gensym("int");
    return s;
}
inline symbol *sym_float()
{
    static symbol *const s = gensym("float");
    return s;
}
inline symbol *sym_list()
{
    static symbol *const s = gensym("list");
    return s;
}
inline symbol *sym_symbol()
{
    static symbol *const s = gensym("symbol");
    return s;
}
// The empty symbol.
inline symbol *sym_empty()
{
    static symbol *const s = gensym("");
    return s;
}

// Formats an assistance text into a caller's buffer of kAssistSize.
void assist_text(char *dst, const char *fmt, ...) TYX_PRINTF(2, 3);

// A copy of n values kept while a box sends them, so that what its receivers
// do to the box meanwhile (change it, free it) cannot pull them away: on the
// stack up to N values, else in a block of its own. size() is 0 when the
// block could not be had.
template <class T, size_t N> class SendCopy {
public:
    // Room for n values, to be filled through data().
    explicit SendCopy(size_t n)
    {
        data_ = n <= N ? inline_ : static_cast<T *>(sysmem_newptr(t_atom_long(n * sizeof(T))));
        if (data_)
            size_ = n;
    }
    SendCopy(const T *values, size_t n) : SendCopy(n)
    {
        for (size_t i = 0; i < size_; ++i)
            data_[i] = values[i];
    }
    ~SendCopy()
    {
        if (data_ && data_ != inline_)
            sysmem_freeptr(data_);
    }
    SendCopy(const SendCopy &) = delete;
    SendCopy &operator=(const SendCopy &) = delete;

    T *data() { return data_; }
    size_t size() const { return size_; }

private:
    T inline_[N];
    T *data_ = nullptr;
    size_t size_ = 0;
};

// Truncation toward zero that saturates instead of overflowing.
inline t_atom_long truncate(double f) { return tyx::numbers::float_to_long(f); }

} // namespace tyx::boxes
