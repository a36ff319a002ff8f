// The diagnostic printer: the tokens from the point of a parse error, one a
// console line, then a line holding only a line break.
#include "boxes/expr_internal.h"
#include "tyx/post.h"

// Takes tokens as they stand before or after ex_match, so both raw names and resolved tables and
// functions are handled. While ex_parse works inside a group, the closer is replaced by EX_END,
// which keeps the output within that group.
void ex_print(expr *x, const ex_ex *t)
{
    // A null list prints no tokens but still reaches the closing xsetpost.
    for (; t && t->kind != EX_END; ++t) {
        switch (t->kind) {
        case EX_INT:
            post("%ld ", static_cast<long>(t->v_int));
            break;
        case EX_FLOAT:
            post("%f ", static_cast<double>(t->v_flt));
            break;
        case EX_OP:
            // ex_optext gives null for a code it does not know; that is reported, and the loop
            // goes on with the next token.
            if (const char *text = ex_optext(t->v_int))
                post("%s", text);
            else
                object_error(x, "ex_print: bad op 0x%lx", static_cast<unsigned long>(t->v_int));
            break;
        case EX_NAME:
            post("%s ", t->v_name ? t->v_name : "");
            break;
        case EX_TABLE:
            post("%s ", t->v_sym->s_name);
            post("\"%s\" ", t->v_sym->s_name);
            break;
        case EX_FUNC:
            post("%s ", t->v_func->name);
            break;
        case EX_SYM:
            post("\"%s\" ", t->v_sym ? t->v_sym->s_name : "");
            break;
        case EX_SYMIN:
            post("\"$s%ld\" ", static_cast<long>(t->v_index));
            break;
        // ex_match turns only the opener into a group token. The closer remains an EX_OP and
        // prints through ex_optext.
        case EX_PAREN:
            post("(");
            break;
        case EX_BRACKET:
            post("[");
            break;
        case EX_IIN:
            post("$i%ld ", static_cast<long>(t->v_index));
            break;
        case EX_FIN:
            post("$f%ld ", static_cast<long>(t->v_index));
            break;
        case EX_SIN:
            post("$s%ld ", static_cast<long>(t->v_index));
            break;
        case EX_VIN:
            post("$~%ld ", static_cast<long>(t->v_index));
            break;
        default:
            object_error(x, "ex_print: bad type 0x%lx", static_cast<unsigned long>(t->kind));
            break;
        }
    }
    xsetpost();
}
