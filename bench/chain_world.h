// A chain of boxes built the way a loaded patcher builds one: each box comes
// with the other blocks a patcher makes beside it (its view record, its text,
// its attribute entries, an element of the patcher's box list), so that boxes,
// outlets and connection nodes lie scattered among other blocks as they do in
// a real patch, not packed in one array. Cords are made after all the boxes,
// as a patcher file lists its lines after its boxes.
//
// Each box passes n + 1 (or f + 1) on. The same boxes also form a direct call
// chain doing the same work: every box calls the next box's function through
// a pointer, so the baseline touches the same box memory the sends touch.
#pragma once

#include <vector>

#include "bench_support.h"
#include "tyx/classes.h"
#include "tyx/inout.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace chain {

struct Box {
    object ob;
    outlet *out;
    struct Box *next; // the direct chain
    void (*next_int)(Box *, t_atom_long);
    void (*next_float)(Box *, double);
    t_atom_long acc;
    double facc;
    void (*next_nested)(Box *, t_atom_long);
    void *pad[3]; // a box keeps a few more fields of its own
};

inline void box_int(Box *x, t_atom_long n)
{
    x->acc += n;
    outlet_int(x->out, n + 1);
}

inline void box_float(Box *x, double f)
{
    x->facc += f;
    outlet_float(x->out, f + 1.0);
}

// The direct chain: the same work, calling the next box through a pointer.
// The compiler makes each call a jump (nothing follows it), so this chain
// returns once, not once a box.
[[gnu::noinline]] inline void direct_int(Box *x, t_atom_long n)
{
    x->acc += n;
    if (x->next)
        x->next_int(x->next, n + 1);
}

[[gnu::noinline]] inline void direct_float(Box *x, double f)
{
    x->facc += f;
    if (x->next)
        x->next_float(x->next, f + 1.0);
}

// The same as a true call chain, as message passing is: each call returns
// to the box that made it.
[[gnu::noinline, gnu::optimize("no-optimize-sibling-calls")]] inline void nested_int(Box *x,
                                                                                     t_atom_long n)
{
    x->acc += n;
    if (x->next)
        x->next_nested(x->next, n + 1);
}

inline mclass *box_class()
{
    static mclass *c = [] {
        bench_start();
        mclass *k = class_new("bench_chainbox", nullptr, nullptr, sizeof(Box), nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(box_int), "int", A_LONG, 0);
        class_addmethod(k, reinterpret_cast<method>(box_float), "float", A_FLOAT, 0);
        class_addmethod(k, reinterpret_cast<method>(box_int), "in1", A_LONG, 0);
        class_addmethod(k, reinterpret_cast<method>(box_float), "ft1", A_FLOAT, 0);
        return k;
    }();
    return c;
}

struct World {
    std::vector<Box *> boxes;
    std::vector<void *> blocks; // the patcher's other blocks, kept alive
    linklist *boxlist = nullptr;

    // n boxes whose outlets have the given type ("int", "float" or null).
    World(int n, const char *type)
    {
        mclass *c = box_class();
        boxlist = linklist_new();
        linklist_flags(boxlist, OBJ_FLAG_DATA);
        for (int i = 0; i < n; ++i) {
            blocks.push_back(sysmem_newptrclear(320)); // the box's view record
            blocks.push_back(getbytes(40));            // its text
            auto *x = static_cast<Box *>(object_alloc(c));
            blocks.push_back(getbytes(24)); // attribute entries
            x->out = outlet_new(x, type);
            blocks.push_back(getbytes(24));
            blocks.push_back(sysmem_newptr(96)); // its saved state
            linklist_append(boxlist, x);
            boxes.push_back(x);
        }
        for (int i = 0; i + 1 < n; ++i) {
            blocks.push_back(getbytes(56)); // the cord's record
            outlet_add(boxes[size_t(i)]->out, boxes[size_t(i) + 1]);
            boxes[size_t(i)]->next = boxes[size_t(i) + 1];
            boxes[size_t(i)]->next_int = direct_int;
            boxes[size_t(i)]->next_float = direct_float;
            boxes[size_t(i)]->next_nested = nested_int;
        }
    }
    ~World()
    {
        for (Box *b : boxes)
            freeobject(b);
        for (void *p : blocks)
            sysmem_freeptr(p);
        object_free(boxlist);
    }
    Box *first() const { return boxes.front(); }
};

} // namespace chain
