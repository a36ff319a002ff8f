// The matcher and the parser: pairs parentheses and brackets, tells unary
// minus from binary minus, turns names into tables and function calls, then
// orders the tokens by operator precedence into the node list, in prefix
// order. Every binary operator associates to the left.
#include <cstring>

#include "boxes/expr_internal.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

bool is_op(const ex_ex *t, int32_t code) { return t->kind == EX_OP && t->v_int == code; }

bool is_unary(int32_t code) { return code == OP_NEG || code == OP_BNOT || code == OP_LNOT; }

// A group's inside parsed as a level of its own: its closer stands in for the
// end token meanwhile.
ex_ex *parse_inside(expr *x, ex_ex *group, ex_ex *out, t_atom_long *argc)
{
    ex_ex *closer = group->v_closer;
    ex_ex saved = *closer;
    closer->v_word = 0;
    closer->kind = EX_END;
    ex_ex *r = ex_parse(x, group + 1, out, argc);
    *closer = saved;
    return r;
}

// A level that is one item alone.
ex_ex *parse_item(expr *x, ex_ex *item, ex_ex *out, t_atom_long *argc)
{
    switch (item->kind) {
    case EX_INT:
    case EX_FLOAT:
    case EX_SYM:
    case EX_SYMIN:
    case EX_IIN:
    case EX_FIN:
    case EX_VIN:
        *out++ = *item;
        return out;
    case EX_PAREN:
    case EX_BRACKET:
        if (item->v_closer == item + 1) {
            object_error(x, "empty \"%s\"", item->kind == EX_PAREN ? "()" : "[]");
            return nullptr;
        }
        return parse_inside(x, item, out, nullptr);
    case EX_TABLE:
    case EX_SIN:
        if (item[1].v_closer == item + 2) {
            object_error(x, "empty \"%s\"", "[]");
            return nullptr;
        }
        *out++ = *item;
        return parse_inside(x, item + 1, out, nullptr);
    case EX_FUNC: {
        if (item[1].v_closer == item + 2) {
            object_error(x, "missing argument");
            return nullptr;
        }
        *out++ = *item;
        t_atom_long n = 0;
        out = parse_inside(x, item + 1, out, &n);
        if (!out)
            return nullptr;
        if (n + 1 != item->v_func->nargs) {
            object_error(x, "function \"%s\" needs %ld arguments", item->v_func->name,
                         static_cast<long>(item->v_func->nargs));
            return nullptr;
        }
        return out;
    }
    default:
        object_error(x, "missing operand");
        return nullptr;
    }
}

} // namespace

int ex_getsym(const char *name, ex_ex *node)
{
    symbol *s = gensym(name);
    if (!s)
        return 1;
    ex_setsym(node, s);
    return 0;
}

ex_ex *ex_match(expr *x, ex_ex *p, int32_t closer)
{
    const ex_ex *prev = nullptr; // the token before this one at this level
    for (;; prev = p, ++p) {
        switch (p->kind) {
        case EX_END:
            if (!closer)
                return p;
            object_error(x, "open %s not matched", closer == OP_RPAREN ? "parenthesis" : "bracket");
            return nullptr;
        case EX_OP: {
            int32_t op = p->v_int;
            if (closer && op == closer)
                return p;
            if ((op == OP_RPAREN && closer == OP_RBRACKET) ||
                (op == OP_RBRACKET && closer == OP_RPAREN)) {
                object_error(x, "parenthesis or brackets not matched");
                return nullptr;
            }
            if (op == OP_SUB && (!prev || (prev->kind == EX_OP && prev->v_int != OP_RPAREN &&
                                           prev->v_int != OP_RBRACKET)))
                p->v_int = OP_NEG;
            if (op == OP_LPAREN || op == OP_LBRACKET) {
                ex_ex *end = ex_match(x, p + 1, op == OP_LPAREN ? OP_RPAREN : OP_RBRACKET);
                if (!end)
                    return nullptr;
                p->v_word = 0;
                p->v_closer = end;
                p->kind = op == OP_LPAREN ? EX_PAREN : EX_BRACKET;
                p = end; // scanning resumes after the closer
            }
            break;
        }
        case EX_NAME: {
            const ex_ex *next = p + 1;
            char *name = p->v_name;
            if (is_op(next, OP_LBRACKET)) {
                if (ex_getsym(name, p)) {
                    object_error(x, "problems with ex_getsym");
                    return nullptr;
                }
                p->kind = EX_TABLE;
            } else if (is_op(next, OP_LPAREN)) {
                const ex_funcentry *f = find_func(name);
                if (!f) {
                    object_error(x, "function %s not found", name);
                    return nullptr;
                }
                p->v_word = 0;
                p->v_func = f;
                p->kind = EX_FUNC;
            } else {
                object_error(x, "bad string \"%s\"", name);
                return nullptr;
            }
            sysmem_freeptr(name);
            break;
        }
        case EX_TABLE:
        case EX_FUNC:
        case EX_PAREN:
        case EX_BRACKET:
            object_error(x, "ex_match: unexpected type, %ld", static_cast<long>(p->kind));
            return nullptr;
        case EX_INT:
        case EX_FLOAT:
        case EX_SYM:
        case EX_SYMIN:
        case EX_IIN:
        case EX_FIN:
        case EX_SIN:
        case EX_VIN:
            break;
        default:
            object_error(x, "ex_match: bad type\n");
            return nullptr;
        }
    }
}

ex_ex *ex_parse(expr *x, ex_ex *start, ex_ex *out, t_atom_long *argc)
{
    // Scan the level's items, keeping the loosest operator (the later of
    // equals, so that operators associate to the left).
    long count = 0;
    ex_ex *lowest = nullptr;
    for (ex_ex *p = start; p->kind != EX_END;) {
        ++count;
        switch (p->kind) {
        case EX_INT:
        case EX_FLOAT:
        case EX_IIN:
        case EX_FIN:
        case EX_VIN:
            ++p;
            break;
        case EX_SYM:
        case EX_SYMIN:
            if (!argc) {
                object_error(x, "symbols allowed for functions only");
                return nullptr;
            }
            ++p;
            break;
        case EX_OP: {
            const ex_ex *next = p + 1;
            if (p->v_int == OP_COMMA && (p == start || !argc || next->kind == EX_END)) {
                object_error(x, "illegal comma");
                ex_print(x, p);
                return nullptr;
            }
            if (next->kind == EX_END) {
                object_error(x, "missing operand");
                return nullptr;
            }
            if (!lowest || ex_precedence(p->v_int) <= ex_precedence(lowest->v_int))
                lowest = p;
            ++p;
            break;
        }
        case EX_TABLE:
        case EX_SIN:
            if (p[1].kind != EX_BRACKET) {
                object_error(x, "tables need left bracket");
                return nullptr;
            }
            p = p[1].v_closer + 1;
            break;
        case EX_FUNC:
            if (p[1].kind != EX_PAREN) {
                object_error(x, "ex_parse: no parenthesis\n");
                return nullptr;
            }
            p = p[1].v_closer + 1;
            break;
        case EX_PAREN:
        case EX_BRACKET:
            p = p->v_closer + 1;
            break;
        default:
            ex_print(x, p);
            object_error(x, "ex_parse: type = 0x%lx\n", static_cast<unsigned long>(p->kind));
            return nullptr;
        }
    }
    if (count == 1 && start->kind != EX_OP)
        return parse_item(x, start, out, argc);
    if (!lowest) {
        object_error(x, "missing operation");
        return nullptr;
    }
    if (count == 1) {
        object_error(x, "missing operand");
        return nullptr;
    }
    if (count == 2) {
        if (lowest != start) {
            object_error(x, "ex_parse: unary operator should be first");
            return nullptr;
        }
        if (!is_unary(start->v_int)) {
            object_error(x, "not a uniary operator");
            return nullptr;
        }
        *out++ = *start;
        return ex_parse(x, start + 1, out, argc);
    }
    if (lowest == start) {
        object_error(x, "missing operand");
        return nullptr;
    }
    // Split at the loosest operator: its node, the part before, the part after.
    ex_ex saved = *lowest;
    lowest->v_word = 0;
    lowest->kind = EX_END;
    if (saved.v_int == OP_COMMA)
        ++*argc;
    else
        *out++ = saved;
    out = ex_parse(x, start, out, argc);
    // A unary operator is the loosest only when no binary one stands beside
    // it; with an operand before it ("2 ! 3") it would take two operands in
    // the tree while evaluation takes one, and the walk would go astray.
    if (out && is_unary(saved.v_int)) {
        object_error(x, "ex_parse: unary operator should be first");
        out = nullptr;
    }
    if (out)
        out = ex_parse(x, lowest + 1, out, argc);
    *lowest = saved;
    return out;
}

int ex_new(expr *x, const char *text)
{
    if (x->nodes) {
        sysmem_freeptr(x->nodes);
        x->nodes = nullptr;
    }
    x->program = nullptr;
    set_tokens(text);
    t_atom_long count = 0;
    ex_ex *tokens = ex_lex(x, &count);
    set_tokens(nullptr);
    if (!tokens)
        return 1;
    // One node per token is enough: groups, separators and names shrink,
    // and the end token makes room for the end node. As many again hold
    // the compiled steps.
    auto *nodes = static_cast<ex_ex *>(sysmem_newptr(2 * count * t_atom_long(sizeof(ex_ex))));
    if (!nodes) {
        object_error(x, "out of memory");
        ex_freetokens(tokens);
        return 1;
    }
    ex_ex *end = ex_match(x, tokens, 0) ? ex_parse(x, tokens, nodes, nullptr) : nullptr;
    ex_freetokens(tokens);
    if (!end) {
        sysmem_freeptr(nodes);
        return 1;
    }
    end->v_word = 0;
    end->kind = EX_END;
    x->nodes = nodes;
    ex_compile(x, nodes + count, count);
    return 0;
}
