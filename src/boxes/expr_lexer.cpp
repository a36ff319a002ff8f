// The expression lexer: cuts the text into tokens, one per call, and records
// the type of every input the text names in the expression's input slots.
// Every message shows the rest of the text from the point of the error.
#include <cstring>

#include "boxes/expr_internal.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The cursor: a position in the text being lexed, or null.
thread_local const char *t_cursor = nullptr;

// Counted in tokens, not bytes: ex_lex starts with room for 200 and adds 200 more whenever the
// array is full.
constexpr t_atom_long kTokenStep = 200;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hexletter(char c) { return (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool is_namechar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '_' || c == '#';
}

// Clears v_word before storing the code, so no bits of an earlier value stay beside it; clearing
// afterwards would wipe the code.
void set_op(ex_ex *t, int32_t code)
{
    t->v_word = 0;
    t->v_int = code;
    t->kind = EX_OP;
}

// Reads "$" and what follows it: the letter, the input number, and the
// input's type, which must agree with what the text gave it before.
int dollar(expr *x, const char *start, ex_ex *t)
{
    const char *p = start + 1;
    int32_t kind;
    switch (*p) {
    case 'i':
    case 'I':
        kind = EX_IIN;
        break;
    case 'f':
    case 'F':
        kind = EX_FIN;
        break;
    case 's':
    case 'S':
        kind = EX_SIN;
        break;
    case '~':
        kind = EX_VIN;
        break;
    default:
        object_error(x, "syntax error %s", start);
        return 1;
    }
    ++p;
    // Without this check a bare "$i" would reach atoif, which reads a lack of digits as 0. A dot
    // may pass: "$i.5" gives a float, which the kind test below turns away.
    if (!is_digit(*p) && *p != '.') {
        object_error(x, "syntax error %s", start);
        return 1;
    }
    ex_ex n{};
    // Hex works here too, so "$i0x2" names input 2. atoif reports its own errors, hence the silent
    // return on null.
    const char *end = atoif(p, &n);
    if (!end)
        return 1;
    if (n.kind != EX_INT) {
        object_error(x, "syntax error %s", start);
        return 1;
    }
    if (n.v_int < 1 || n.v_int > kExInputs) {
        object_error(x, "inlet out of range: %s", start);
        return 1;
    }
    // The text counts inputs from 1 and the slots count from 0: "$f3" checks inputs[2] and its
    // token carries index 2.
    intptr_t index = n.v_int - 1;
    ex_ex &slot = x->inputs[index];
    // EX_END marks a slot that has no type yet. The first mention fixes it: "$i1 + $i1" passes,
    // while "$i1 + $f1" fails at the second input.
    if (slot.kind == EX_END) {
        slot.v_word = 0;
        slot.kind = kind;
    } else if (slot.kind != kind) {
        object_error(x, "inlets can only have one type: %s", start);
        return 1;
    }
    t->v_word = 0;
    t->v_index = index;
    t->kind = kind;
    t_cursor = end;
    return 0;
}

// A name: the longest run of letters, digits, "_" and "#", copied.
int name(expr *x, const char *start, ex_ex *t)
{
    const char *p = start;
    while (is_namechar(*p))
        ++p;
    size_t n = static_cast<size_t>(p - start);
    // A character that starts no token, such as "?" or a line break, arrives here with an empty
    // run. Accepting it would leave the cursor in place, and ex_lex would never reach the end.
    if (!n) {
        object_error(x, "syntax error %s", start);
        return 1;
    }
    // The token owns this copy. quoted and ex_match free it once the name is resolved; names left
    // over go through free_names.
    char *text = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(n + 1)));
    if (!text) {
        object_error(x, "out of memory");
        return 1;
    }
    std::memcpy(text, start, n);
    text[n] = 0;
    t->v_word = 0;
    t->v_name = text;
    t->kind = EX_NAME;
    t_cursor = p;
    return 0;
}

// A quoted symbol: a name, or a symbol input, between double quotes.
int quoted(expr *x, const char *start, ex_ex *t)
{
    if (!start[1] || start[1] == '"') {
        object_error(x, "empty symbol: %s", start);
        return 1;
    }
    // getoken reads the inside from the shared cursor, so blanks after the opening quote are
    // skipped.
    t_cursor = start + 1;
    ex_ex inner{};
    const char *at = t_cursor;
    if (getoken(x, &inner))
        return 1;
    if (inner.kind == EX_NAME) {
        // Kept aside because ex_getsym writes the symbol into the same node; the copy is freed
        // whether or not the lookup succeeds.
        char *text = inner.v_name;
        int failed = ex_getsym(text, &inner);
        sysmem_freeptr(text);
        if (failed) {
            object_error(x, "getoken: problms with ex_getsym");
            return 1;
        }
        inner.kind = EX_SYM;
    } else if (inner.kind == EX_SIN) {
        // Only the token's kind changes. The input slot stays EX_SIN, so a quoted $s1 and $s1[0]
        // can use the same input.
        inner.kind = EX_SYMIN;
    } else {
        object_error(x, "bad symbol name: %s", at);
        return 1;
    }
    // The inner token must end right at the quote: "my-table" stops at the "-" and fails here, as
    // does a blank before the closing quote.
    if (*t_cursor != '"') {
        object_error(x, "missing '\"'");
        return 1;
    }
    ++t_cursor;
    *t = inner;
    return 0;
}

} // namespace

// Stores the pointer without copying, so the text must stay valid until lexing ends; ex_new then
// resets it to null. With one cursor per thread, a second text set midway would replace the first.
void set_tokens(const char *text) { t_cursor = text; }

// Subtraction and negation share "-". An unknown code gives null, which the caller has to test
// for.
const char *ex_optext(int32_t code)
{
    switch (code) {
    case OP_SEMI:
        return ";";
    case OP_COMMA:
        return ",";
    case OP_LOR:
        return "||";
    case OP_LAND:
        return "&&";
    case OP_BOR:
        return "|";
    case OP_BXOR:
        return "^";
    case OP_BAND:
        return "&";
    case OP_NE:
        return "!=";
    case OP_EQ:
        return "==";
    case OP_GE:
        return ">=";
    case OP_GT:
        return ">";
    case OP_LE:
        return "<=";
    case OP_LT:
        return "<";
    case OP_SR:
        return ">>";
    case OP_SL:
        return "<<";
    case OP_SUB:
    case OP_NEG:
        return "-";
    case OP_ADD:
        return "+";
    case OP_MOD:
        return "%";
    case OP_DIV:
        return "/";
    case OP_MUL:
        return "*";
    case OP_BNOT:
        return "~";
    case OP_LNOT:
        return "!";
    case OP_RBRACKET:
        return "]";
    case OP_LBRACKET:
        return "[";
    case OP_RPAREN:
        return ")";
    case OP_LPAREN:
        return "(";
    default:
        return nullptr;
    }
}

// Reads an unsigned number and returns the position after it, or null once an error is reported.
// "12)" gives 12 and points at ")", "0x1F" gives 31. A minus sign is a token of its own, and "1e5"
// is an error because "e" counts as a hex letter.
const char *atoif(const char *text, ex_ex *number)
{
    const char *p = text;
    bool hex = p[0] == '0' && (p[1] == 'x' || p[1] == 'X');
    if (hex)
        p += 2;
    const uint32_t base = hex ? 16 : 10;
    uint32_t whole = 0; // the integer, wrapping as a 32-bit integer does
    // Kept beside whole because that one wraps: in "4294967297.5" whole is 1 by the time the dot
    // shows that a float is meant.
    double part = 0;    // the integer part of a float
    bool dot = false;
    float f = 0, scale = 1;
    for (;; ++p) {
        char c = *p;
        uint32_t digit;
        if (is_digit(c)) {
            digit = static_cast<uint32_t>(c - '0');
        } else if (is_hexletter(c)) {
            if (!hex) {
                error("expr: syntax error %s", text);
                return nullptr;
            }
            // Setting bit 0x20 folds capitals to small letters, so "B" and "b" both give 11.
            digit = static_cast<uint32_t>((c | 0x20) - 'a' + 10);
        } else if (c == '.') {
            if (hex || dot) {
                error("expr: syntax error %s", text);
                return nullptr;
            }
            dot = true;
            f = ex_narrow(part);
            continue;
        } else {
            break;
        }
        // Each fraction digit is divided by the next power of ten: "1.25" adds 2/10, then 5/100,
        // to 1.
        if (dot) {
            scale *= 10.0f;
            f += static_cast<float>(digit) / scale;
        } else {
            whole = whole * base + digit;
            part = part * 10 + digit;
        }
    }
    if (dot)
        ex_setfloat(number, f);
    else
        ex_setint(number, static_cast<t_atom_long>(whole));
    return p;
}

int getoken(expr *x, ex_ex *t)
{
    // The token starts as a valid end token, so the returns for a null cursor and for the end of
    // the text need no more setup. Both return 0; 1 is kept for errors.
    t->v_word = 0;
    t->kind = EX_END;
    if (!t_cursor) {
        object_error(x, "getoken: expression string not set\n");
        return 0;
    }
    const char *p = t_cursor;
    while (*p == ' ' || *p == '\t')
        ++p;
    t_cursor = p;
    char c = *p;
    if (!c)
        return 0;
    // 0 means that no operator was found, so no operator code may be 0.
    int32_t code = 0;
    int width = 1;
    switch (c) {
    case ',':
        code = OP_COMMA;
        break;
    case '(':
        code = OP_LPAREN;
        break;
    case ')':
        code = OP_RPAREN;
        break;
    case '[':
        code = OP_LBRACKET;
        break;
    case ']':
        code = OP_RBRACKET;
        break;
    case '~':
        code = OP_BNOT;
        break;
    case '*':
        code = OP_MUL;
        break;
    case '/':
        code = OP_DIV;
        break;
    case '%':
        code = OP_MOD;
        break;
    case '+':
        code = OP_ADD;
        break;
    case '-':
        // Always subtraction at this stage; ex_match changes it to OP_NEG where no operand comes
        // before it.
        code = OP_SUB;
        break;
    case '^':
        code = OP_BXOR;
        break;
    case '!':
        // Two-character operators are tried before their one-character prefixes, here and below;
        // otherwise "!=" would split into "!" and "=".
        if (p[1] == '=')
            code = OP_NE, width = 2;
        else
            code = OP_LNOT;
        break;
    case '<':
        if (p[1] == '<')
            code = OP_SL, width = 2;
        else if (p[1] == '=')
            code = OP_LE, width = 2;
        else
            code = OP_LT;
        break;
    case '>':
        if (p[1] == '=')
            code = OP_GE, width = 2;
        else if (p[1] == '>')
            code = OP_SR, width = 2;
        else
            code = OP_GT;
        break;
    case '&':
        if (p[1] == '&')
            code = OP_LAND, width = 2;
        else
            code = OP_BAND;
        break;
    case '|':
        if (p[1] == '|')
            code = OP_LOR, width = 2;
        else
            code = OP_BOR;
        break;
    case '=':
        if (p[1] != '=') {
            object_error(x, " =");
            return 1;
        }
        code = OP_EQ, width = 2;
        break;
    case ';':
        object_error(x, "expr: ';' not implemented\n");
        return 1;
    default:
        break;
    }
    if (code) {
        set_op(t, code);
        t_cursor = p + width;
        return 0;
    }
    if (is_digit(c) || c == '.') {
        const char *end = atoif(p, t);
        if (!end)
            return 1;
        t_cursor = end;
        return 0;
    }
    if (c == '$')
        return dollar(x, p, t);
    if (c == '"')
        return quoted(x, p, t);
    return name(x, p, t);
}

namespace {

// Only EX_NAME tokens own a string. ex_match frees the name when it changes the kind to EX_TABLE
// or EX_FUNC, so those are skipped.
void free_names(ex_ex *tokens, t_atom_long n)
{
    for (t_atom_long i = 0; i < n; ++i)
        if (tokens[i].kind == EX_NAME && tokens[i].v_name) {
            sysmem_freeptr(tokens[i].v_name);
            tokens[i].v_name = nullptr;
        }
}

} // namespace

// The caller owns the array and releases it with ex_freetokens. The count includes the end token:
// "1+2" gives 4.
ex_ex *ex_lex(expr *x, t_atom_long *count)
{
    t_atom_long size = kTokenStep;
    auto *tokens = static_cast<ex_ex *>(sysmem_newptr(size * t_atom_long(sizeof(ex_ex))));
    if (!tokens) {
        object_error(x, "out of memory");
        return nullptr;
    }
    t_atom_long n = 0;
    for (;;) {
        // Growing comes before the reference to the next token is taken, since resizing may move
        // the array.
        if (n == size) {
            auto *grown = static_cast<ex_ex *>(
                sysmem_resizeptr(tokens, (size + kTokenStep) * t_atom_long(sizeof(ex_ex))));
            if (!grown) {
                object_error(x, "out of memory");
                free_names(tokens, n);
                sysmem_freeptr(tokens);
                return nullptr;
            }
            tokens = grown;
            size += kTokenStep;
        }
        ex_ex &t = tokens[n];
        // Token n itself is left out of the cleanup: a failed getoken leaves no name in it.
        if (getoken(x, &t)) {
            free_names(tokens, n);
            sysmem_freeptr(tokens);
            return nullptr;
        }
        ++n;
        if (t.kind == EX_END)
            break;
    }
    if (count)
        *count = n;
    return tokens;
}

// Finds the length by the end token, so that token must still be in place. Names remain here when
// ex_match stopped before resolving them.
void ex_freetokens(ex_ex *tokens)
{
    if (!tokens)
        return;
    t_atom_long n = 0;
    while (tokens[n].kind != EX_END)
        ++n;
    free_names(tokens, n);
    sysmem_freeptr(tokens);
}
