// The expression language of the expr and if boxes: its node, the expression
// record, and the stages from text to value (lexer, matcher, parser,
// evaluator), for the sources of this family and their tests.
//
// An expression is compiled once into a flat list of nodes in prefix order:
// an operator node is followed by its left operand's nodes, then its right
// operand's; a function node by its arguments' nodes; a table node by its
// index's nodes. Evaluation walks that list recursively and allocates nothing.
#pragma once

#include <cstdint>

#include "boxes/registry_entries_internal.h"
#include "tyx/inout.h"
#include "tyx/types.h"

struct ex_funcentry;

// Node kinds.
enum : int32_t {
    EX_END = 0,      // end of a list
    EX_INT = 1,      // integer constant or result
    EX_FLOAT = 2,    // float constant or result
    EX_OP = 3,       // operator: code in v_int
    EX_NAME = 4,     // name (lexer only): text in v_name
    EX_TABLE = 5,    // table named in the text: v_sym
    EX_FUNC = 6,     // function call: v_func
    EX_SYM = 7,      // symbol: v_sym
    EX_SYMIN = 8,    // symbol taken from a symbol input: v_index
    EX_PAREN = 9,    // parenthesised group (matcher only): v_closer
    EX_BRACKET = 16, // bracketed group (matcher only): v_closer
    EX_IIN = 17,     // $iN: v_index 0-8
    EX_FIN = 18,     // $fN
    EX_SIN = 19,     // $sN used as a table name
    EX_VIN = 20      // $~N, a signal vector: parsed, never evaluated
};

// Operator numbers; an operator's code is precedence * 65536 + number.
enum : int32_t {
    OPN_SEMI = 1,
    OPN_COMMA = 2,
    OPN_LOR = 3,
    OPN_LAND = 4,
    OPN_BOR = 5,
    OPN_BXOR = 6,
    OPN_BAND = 7,
    OPN_NE = 8,
    OPN_EQ = 9,
    OPN_GE = 10,
    OPN_GT = 11,
    OPN_LE = 12,
    OPN_LT = 13,
    OPN_SR = 14,
    OPN_SL = 15,
    OPN_SUB = 16,
    OPN_ADD = 17,
    OPN_MOD = 18,
    OPN_DIV = 19,
    OPN_MUL = 20,
    OPN_NEG = 21,
    OPN_BNOT = 22,
    OPN_LNOT = 23,
    OPN_RBRACKET = 24,
    OPN_LBRACKET = 25,
    OPN_RPAREN = 26,
    OPN_LPAREN = 27
};

constexpr int32_t ex_opcode(int32_t precedence, int32_t number)
{
    return precedence * 65536 + number;
}
constexpr int32_t ex_opnumber(int32_t code) { return code & 0xFFFF; }
constexpr int32_t ex_precedence(int32_t code) { return code >> 16; }

enum : int32_t {
    OP_SEMI = ex_opcode(1, OPN_SEMI),
    OP_COMMA = ex_opcode(2, OPN_COMMA),
    OP_LOR = ex_opcode(3, OPN_LOR),
    OP_LAND = ex_opcode(4, OPN_LAND),
    OP_BOR = ex_opcode(5, OPN_BOR),
    OP_BXOR = ex_opcode(6, OPN_BXOR),
    OP_BAND = ex_opcode(7, OPN_BAND),
    OP_NE = ex_opcode(8, OPN_NE),
    OP_EQ = ex_opcode(8, OPN_EQ),
    OP_GE = ex_opcode(9, OPN_GE),
    OP_GT = ex_opcode(9, OPN_GT),
    OP_LE = ex_opcode(9, OPN_LE),
    OP_LT = ex_opcode(9, OPN_LT),
    OP_SR = ex_opcode(10, OPN_SR),
    OP_SL = ex_opcode(10, OPN_SL),
    OP_SUB = ex_opcode(11, OPN_SUB),
    OP_ADD = ex_opcode(11, OPN_ADD),
    OP_MOD = ex_opcode(12, OPN_MOD),
    OP_DIV = ex_opcode(12, OPN_DIV),
    OP_MUL = ex_opcode(12, OPN_MUL),
    OP_NEG = ex_opcode(13, OPN_NEG),
    OP_BNOT = ex_opcode(13, OPN_BNOT),
    OP_LNOT = ex_opcode(13, OPN_LNOT),
    OP_RBRACKET = ex_opcode(14, OPN_RBRACKET),
    OP_LBRACKET = ex_opcode(14, OPN_LBRACKET),
    OP_RPAREN = ex_opcode(14, OPN_RPAREN),
    OP_LPAREN = ex_opcode(14, OPN_LPAREN)
};

// One node: used for tokens, parsed nodes, input slots and results alike. The
// value word is pointer-sized so that it can hold pointers on this platform;
// integers and floats use its low 32 bits.
struct ex_ex {
    union {
        t_atom_long v_int;
        float v_flt;
        symbol *v_sym;
        intptr_t v_index;
        const ex_funcentry *v_func;
        char *v_name;
        ex_ex *v_closer;
        intptr_t v_word; // the whole word, for clearing and copying
    };
    int32_t kind;
};

constexpr int kExInputs = 9;

// The expression record: the expr box itself, and the object expr_new makes
// for plug-ins and the if box (without inlets and outlet).
struct expr {
    object ob;
    outlet *out;  // the expr box's outlet; null for expr_new objects
    ex_ex *nodes; // parsed nodes ended by EX_END; null before or after a failed parse
    ex_ex
        inputs[kExInputs]; // kind: 0 unused, EX_IIN, EX_FIN, EX_SIN, EX_VIN; value: the last value
    ex_ex result;          // the last evaluation's result
    // The node list compiled, when every value in it is an integer constant
    // or an integer input and every operator one the integers take: steps in
    // postfix order, run over a small stack (ex_value). It lies in the
    // nodes' block, after them; null otherwise.
    ex_ex *program;
};

// A built-in function: evaluates argc arguments into result. A bad argument is
// reported and gives the integer 0; a call never fails the evaluation.
using ex_function = void (*)(t_atom_long argc, ex_ex *argv, ex_ex *result, expr *x);

struct ex_funcentry {
    const char *name;
    ex_function fun;
    t_atom_long nargs;
};

// ---- lexer (expr_lexer.cpp)

// Sets the lexer's cursor (null after use); the cursor is the calling
// thread's own, and parsing is not re-entrant on one thread.
void set_tokens(const char *text);
// The next token: 0, or 1 after reporting a lexer error.
int getoken(expr *x, ex_ex *token);
// Reads a number; the position after it, or null after "expr: syntax error".
const char *atoif(const char *text, ex_ex *number);
// Every token of the text up to and with the end token, in a new block of
// *count tokens (freed with ex_freetokens); null after reporting a failure.
ex_ex *ex_lex(expr *x, t_atom_long *count);
// Frees a token array with the names it still holds.
void ex_freetokens(ex_ex *tokens);
// The text of an operator code, null for one the language does not know.
const char *ex_optext(int32_t code);

// ---- matcher, parser and printer (expr_parser.cpp, expr_print.cpp)

// The token that ends the level starting at tokens (the end token, or the
// closer), or null after reporting.
ex_ex *ex_match(expr *x, ex_ex *tokens, int32_t closer);
// Writes the level's nodes from out on; the position after the last node
// written, or null after reporting. argc is null outside argument lists.
ex_ex *ex_parse(expr *x, ex_ex *tokens, ex_ex *out, t_atom_long *argc);
// Parses the text into x's node list: 0, or 1 after reporting. The input slots
// must be clear, since the lexer records the input types in them.
int ex_new(expr *x, const char *text);
// Interns the name into the node's symbol: 0, or 1 when it cannot.
int ex_getsym(const char *name, ex_ex *node);
// Posts the tokens from here to the end token, one a line, then a line break.
void ex_print(expr *x, const ex_ex *tokens);

// ---- evaluation and functions (expr_eval.cpp, expr_funs.cpp, expr_tables.cpp)

// Evaluates the subtree at node into result: the position after the subtree,
// or null on failure (a null node fails silently).
const ex_ex *ex_eval(expr *x, const ex_ex *node, ex_ex *result);
// Compiles x's node list into x->program when it can, in the room of
// `room` nodes at program (left null otherwise).
void ex_compile(expr *x, ex_ex *program, t_atom_long room);
// The whole expression's value, by its program or its nodes: false on failure.
bool ex_value(expr *x, ex_ex *result);
// The value of x->program, which must be set.
t_atom_long ex_runprogram(expr *x);
// Reports a run-time error tagged with the expression (255 characters).
void run_err(expr *x, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
// The function table entry of exactly that name, or null.
const ex_funcentry *find_func(const char *name);
const ex_funcentry *ex_functions(int *count);
// Table reads: element of the table named s at the index; 0, or 1 on failure.
int tyx_ex_tab(expr *x, symbol *s, const ex_ex *index, ex_ex *result);
// The sum of the elements from max(from, 0) up to, not including, min(to,
// size); to = -1 stands for the size. Wraps as 32-bit integers do.
t_atom_long ex_tablesum(t_atom_long **handle, t_atom_long size, t_atom_long from, t_atom_long to);

// The table functions of the function table (expr_tables.cpp).
void ex_size(t_atom_long argc, ex_ex *argv, ex_ex *result, expr *x);
void ex_sum(t_atom_long argc, ex_ex *argv, ex_ex *result, expr *x);
void ex_Sum(t_atom_long argc, ex_ex *argv, ex_ex *result, expr *x);
void ex_avg(t_atom_long argc, ex_ex *argv, ex_ex *result, expr *x);
void ex_Avg(t_atom_long argc, ex_ex *argv, ex_ex *result, expr *x);
void ex_store(t_atom_long argc, ex_ex *argv, ex_ex *result, expr *x);

// Values as the operators take them: an integer (a symbol as the low 32 bits
// of its address), a float, or the integer a float truncates to.
t_atom_long ex_ival(const ex_ex &e);
float ex_fval(const ex_ex &e);
t_atom_long ex_trunc(const ex_ex &e);
// A double as the nearest float, infinities beyond the float range.
float ex_narrow(double d);
inline void ex_setint(ex_ex *e, t_atom_long v)
{
    e->v_word = 0;
    e->v_int = v;
    e->kind = EX_INT;
}
inline void ex_setfloat(ex_ex *e, float f)
{
    e->v_word = 0;
    e->v_flt = f;
    e->kind = EX_FLOAT;
}
inline void ex_setsym(ex_ex *e, symbol *s)
{
    e->v_word = 0;
    e->v_sym = s;
    e->kind = EX_SYM;
}

// ---- the expr class (expr_box.cpp)

// The class "expr", built on first use.
mclass *expr_class();
// Turns atoms into expression text of at most size - 1 characters.
void argstostr(t_atom_long argc, const atom *argv, char *text, t_atom_long size);
// Storing into input i (from 0), as the inlets and plug-ins do.
void expr_integer(expr *x, t_atom_long value, t_atom_long i);
void expr_flt(expr *x, t_atom_long i, double value);
void expr_lst(expr *x, t_atom_long i, t_atom_long argc, const atom *argv);
// Evaluates and sends the result out of the outlet.
void expr_bang(expr *x);

extern "C" {
// The constructors the registry binds to "expr" and "if" (argument code 8).
void *c_expr_new(symbol *s, t_atom_long argc, atom *argv);
void *ifthen_new(symbol *s, t_atom_long argc, atom *argv);
}

// The registry entries of this family: "expr" and "if".
const tyx::boxes::registry_entry *expr_registry_entries(int *count);
