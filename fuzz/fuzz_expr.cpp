// Expression texts: any bytes (up to the 255 characters a box's text gives) as
// the text of an expression. What parses is evaluated with values in every
// input and a table bound to "t"; a walk that succeeds ends exactly at the end
// of the node list. The same text is then built and evaluated on atoms as a
// plug-in does, and lexed on its own.
// coverage: src/boxes/expr_lexer.cpp src/boxes/expr_parser.cpp src/boxes/expr_eval.cpp
// coverage: src/boxes/expr_funs.cpp src/boxes/expr_box.cpp
#include <cstdint>
#include <cstring>

#include "boxes/expr_internal.h"
#include "fuzz_support.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/expr.h"
#include "tyx/inout.h"

namespace {

struct fuzz_table {
    object ob;
    t_atom_long *data;
    t_atom_long size;
};

t_atom_long g_elements[5] = {3, -7, 0, 2147483647, -2147483647 - 1};
t_atom_long *g_data = g_elements;

void table_handle(fuzz_table *, t_atom_long ***out) { *out = &g_data; }
void table_size(fuzz_table *x, t_atom_long *out) { *out = x->size; }

void start()
{
    static std::once_flag once;
    std::call_once(once, [] {
        mclass *c = class_new("tabledata", nullptr, nullptr, sizeof(fuzz_table), nullptr, 0);
        class_addmethod(c, TYX_METHOD(table_handle), "gettabhandle", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(table_size), "getsize", A_CANT, 0);
        class_register(gensym("nobox"), c);
        auto *t = static_cast<fuzz_table *>(object_alloc(c));
        t->size = 5;
        gensym("t")->s_thing = &t->ob;
    });
}

// Inputs of every type the text gave them.
void fill_inputs(expr *x, uint8_t seed)
{
    for (int i = 0; i < kExInputs; ++i) {
        ex_ex &slot = x->inputs[i];
        switch (slot.kind) {
        case EX_IIN:
            slot.v_int = (seed & 1) ? -2147483647 - 1 : i - 1;
            break;
        case EX_FIN:
            slot.v_flt = (seed & 2) ? -0.5f : 1e30f;
            break;
        case EX_SIN:
            slot.v_sym = (seed & 4) ? gensym("t") : gensym("nosuch");
            break;
        default:
            break;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    start();
    if (size > 255)
        return 0;
    char text[256];
    std::memcpy(text, data, size);
    text[size] = 0;
    uint8_t seed = size ? data[0] : 0;

    auto *x = static_cast<expr *>(object_alloc(expr_class()));
    if (!x)
        return 0;
    if (ex_new(x, text) == 0) {
        if (!x->nodes)
            __builtin_trap();
        fill_inputs(x, seed);
        ex_ex r{};
        const ex_ex *end = ex_eval(x, x->nodes, &r);
        if (end && end->kind != EX_END)
            __builtin_trap(); // a tree that ends before its nodes do
    } else if (x->nodes) {
        __builtin_trap(); // a failed parse leaves no node list
    }
    freeobject(x);

    // As a plug-in builds it: the text as one symbol, evaluated on atoms of
    // every type.
    atom av[1], types[9], in[9], result;
    atom_setsym(av, gensym(text));
    if (void *e = expr_new(1, av, types)) {
        for (int i = 0; i < 9; ++i) {
            if (i % 3 == 0)
                atom_setlong(&in[i], i + seed);
            else if (i % 3 == 1)
                atom_setfloat(&in[i], 0.25 * i);
            else
                atom_setsym(&in[i], gensym("t"));
        }
        expr_eval(e, seed % 10, in, &result);
        expr_eval(e, 9, in, &result);
        freeobject(e);
    }

    // The lexer alone, through to its end token.
    auto *y = static_cast<expr *>(object_alloc(expr_class()));
    if (y) {
        set_tokens(text);
        t_atom_long count = 0;
        ex_ex *tokens = ex_lex(y, &count);
        set_tokens(nullptr);
        if (tokens && (count < 1 || tokens[count - 1].kind != EX_END))
            __builtin_trap();
        ex_freetokens(tokens);
        freeobject(y);
    }
    console_takerows();
    return 0;
}
