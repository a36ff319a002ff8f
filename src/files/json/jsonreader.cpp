// The JSON reader: one forward pass over the bytes, driven by the class and
// transition tables; a stack of mode entries collects the atoms of every open
// object, member, key and array, and finished values are handed down to their
// container. A plain text, and a plain element of a patcher left as text,
// take the shorter way of jsonplain.cpp, which leaves the reader as this
// pass would. The error texts are in jsonreader_errors.cpp.
#include "files/json/jsonreader_internal.h"

#include <charconv>
#include <cstring>

#include "files/json/jsonreader_tables.h"
#include "files/putback.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/atoms/numtext.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/stringobject.h"
#include "tyx/symbols.h"

using namespace tyx::json;

namespace {

// The classes, made at start-up; the file layer's shut-down puts them back.
struct jsonreader_classes {
    mclass *reader = nullptr;
    mclass *entry = nullptr;
};
jsonreader_classes s_jsonreaders;

constexpr t_ptr_size kTokenStart = 8192;
constexpr t_atom_long kEntryStart = 4;
// Spare entries whose atom block grew beyond this are freed after a parse.
constexpr t_atom_long kEntryKept = 64;

// ---- stack entries
//
// An entry popped goes to the reader's spares with its atom block, and the
// next push takes it again: a parse allocates entries only as deep as its
// text nests.

void entry_free(jsonreader_stack_entry *e)
{
    if (!e)
        return;
    if (e->atoms)
        sysmem_freeptr(e->atoms);
    e->atoms = nullptr;
}

jsonreader_stack_entry *entry_new(jsonreader *r, int32_t mode)
{
    jsonreader_stack_entry *e = r->spare;
    if (e) {
        r->spare = e->nextspare;
    } else {
        e = static_cast<jsonreader_stack_entry *>(object_alloc(s_jsonreaders.entry));
        if (!e)
            return nullptr;
        e->reader = r;
        e->capacity = kEntryStart;
        e->atoms = static_cast<atom *>(sysmem_newptr(kEntryStart * sizeof(atom)));
        if (!e->atoms) {
            object_free(e);
            return nullptr;
        }
    }
    e->mode = mode;
    e->count = 0;
    e->below = nullptr;
    e->nextspare = nullptr;
    return e;
}

void entry_release(jsonreader *r, jsonreader_stack_entry *e)
{
    e->count = 0;
    e->nextspare = r->spare;
    r->spare = e;
}

bool entry_append(jsonreader_stack_entry *e, const atom &a)
{
    if (e->count == e->capacity) {
        if (e->capacity > 0x7FFFFFFF / static_cast<t_atom_long>(2 * sizeof(atom)))
            return false;
        auto *grown = static_cast<atom *>(
            sysmem_resizeptr(e->atoms, 2 * e->capacity * static_cast<t_atom_long>(sizeof(atom))));
        if (!grown)
            return false;
        e->atoms = grown;
        e->capacity *= 2;
    }
    e->atoms[e->count++] = a;
    return true;
}

// The entry below the top, or null.
jsonreader_stack_entry *parent_of(jsonreader *r) { return r->top ? r->top->below : nullptr; }

// The entry k places below the top (0: the top), or null.
jsonreader_stack_entry *entry_at(jsonreader *r, int k)
{
    jsonreader_stack_entry *e = r->top;
    for (int i = 0; e && i < k; ++i)
        e = e->below;
    return e;
}

// The key of a member entry, or null.
symbol *member_key(const jsonreader_stack_entry *e)
{
    return e && e->mode == JSON_MODE_DICTVALUE && e->count > 0 && e->atoms[0].a_type == A_SYM
               ? e->atoms[0].a_w.w_sym
               : nullptr;
}

// The list of spans an array about to open under the top entry fills: the
// document's "patcher" member's "boxes" or "lines"; null for any other.
std::vector<jsonreader_deferral::span> *deferred_array(jsonreader *r)
{
    static symbol *const s_patcher = gensym("patcher");
    static symbol *const s_boxes = gensym("boxes");
    static symbol *const s_lines = gensym("lines");
    auto at = [r](int k) { return entry_at(r, k); };
    symbol *key = member_key(at(0));
    if (key != s_boxes && key != s_lines)
        return nullptr;
    jsonreader_stack_entry *patcher = at(1), *member = at(2), *top = at(3), *done = at(4);
    if (!patcher || patcher->mode != JSON_MODE_DICTIONARY || member_key(member) != s_patcher ||
        !top || top->mode != JSON_MODE_DICTIONARY || !done || done->mode != JSON_MODE_DONE || at(5))
        return nullptr;
    return key == s_boxes ? &r->defer->boxes : &r->defer->lines;
}

// Counts the keys a deferred read depends on as the key entry e completes: a
// second "patcher" at the top, or a second "boxes" or "lines" in it, would
// replace the first, and the spans would then not say what a whole read
// keeps.
void count_key(jsonreader *r, symbol *key)
{
    static symbol *const s_patcher = gensym("patcher");
    static symbol *const s_boxes = gensym("boxes");
    static symbol *const s_lines = gensym("lines");
    if (key != s_patcher && key != s_boxes && key != s_lines)
        return;
    auto at = [r](int k) { return entry_at(r, k); }; // 0: the key entry itself
    auto mode = [&](int k) { return at(k) ? at(k)->mode : 0; };
    jsonreader_deferral *d = r->defer;
    if (key == s_patcher && mode(1) == JSON_MODE_DICTIONARY && mode(2) == JSON_MODE_DONE &&
        !at(3)) {
        if (d->seen_patcher)
            d->invalid = true;
        d->seen_patcher = true;
    } else if (key != s_patcher && mode(1) == JSON_MODE_DICTIONARY &&
               member_key(at(2)) == s_patcher && mode(3) == JSON_MODE_DICTIONARY &&
               mode(4) == JSON_MODE_DONE && !at(5)) {
        bool &seen = key == s_boxes ? d->seen_boxes : d->seen_lines;
        if (seen)
            d->invalid = true;
        seen = true;
    }
}

t_max_err push(jsonreader *r, int32_t mode)
{
    if (mode == JSON_MODE_DICTIONARY || mode == JSON_MODE_ARRAY) {
        if (r->depth >= kJsonMaxDepth) {
            r->toodeep = 1;
            return -1;
        }
    }
    std::vector<jsonreader_deferral::span> *fills = nullptr;
    if (r->defer && !r->skipdepth) {
        if (mode == JSON_MODE_DICTIONARY && r->defer->filling && r->top == r->defer->array) {
            // An element left as text: checked, nothing made of it.
            r->skipdepth = r->depth + 1;
            r->defer->begin = r->at;
        } else if (mode == JSON_MODE_ARRAY) {
            fills = deferred_array(r);
        }
    }
    jsonreader_stack_entry *e = entry_new(r, mode);
    if (!e)
        return -1;
    if (fills) {
        r->defer->filling = fills;
        r->defer->array = e;
    }
    atom a{};
    if (mode == JSON_MODE_DICTIONARY && r->skipdepth) {
        entry_append(e, a); // stands for the dictionary
    } else if (mode == JSON_MODE_DICTIONARY) {
        dictionary *d = dictionary_new_readonly();
        if (!d) {
            entry_release(r, e);
            return -1;
        }
        atom_setobj(&a, d);
        entry_append(e, a);
    } else if (mode == JSON_MODE_DICTVALUE) {
        atom_setsym(&a, r->pendingkey ? r->pendingkey : gensym(""));
        entry_append(e, a);
    }
    e->below = r->top;
    if (mode == JSON_MODE_DICTIONARY || mode == JSON_MODE_ARRAY)
        ++r->depth;
    r->top = e;
    return 0;
}

// The symbol of a key atom: a string's text (the string is freed and the
// atom becomes the symbol), a symbol as it is.
symbol *key_symbol(atom *a)
{
    string_toatom(a, false);
    return atom_getsym(a);
}

t_max_err pop(jsonreader *r, int32_t mode)
{
    jsonreader_stack_entry *e = r->top;
    if (!e || e->mode != mode)
        return -1;
    jsonreader_stack_entry *parent = parent_of(r);
    switch (mode) {
    case JSON_MODE_DICTIONARY:
        if (r->skipdepth && r->depth == r->skipdepth) {
            // The end of an element left as text: its span, and nothing for
            // the array.
            r->skipdepth = 0;
            if (r->at + 1 > UINT32_MAX)
                r->defer->invalid = true;
            else
                r->defer->filling->push_back(
                    {uint32_t(r->defer->begin), uint32_t(r->at + 1), r->defer->passing_plain});
            --r->depth;
            break;
        }
        if (e->count != 1)
            post("jsonreader_pop: MODE_DICTIONARY: argc not 1!");
        if (!parent)
            return -1;
        for (t_atom_long i = 0; i < e->count; ++i)
            if (!entry_append(parent, e->atoms[i]))
                return -1;
        --r->depth;
        break;
    case JSON_MODE_KEY:
        r->pendingkey = nullptr;
        if (e->count > 0)
            r->pendingkey = key_symbol(e->atoms);
        if (r->defer && !r->skipdepth && r->pendingkey)
            count_key(r, r->pendingkey);
        break;
    case JSON_MODE_DICTVALUE: {
        if (r->skipdepth)
            break;
        if (!parent || parent->count < 1 || parent->atoms[0].a_type != A_OBJ) {
            post("jsonreader_pop: MODE_OBJECT: e1 is not an obj!");
            return -1;
        }
        auto *d = reinterpret_cast<dictionary *>(parent->atoms[0].a_w.w_obj);
        symbol *key = key_symbol(e->atoms);
        atom value{};
        if (e->count > 1)
            value = e->atoms[1];
        t_max_err err = dictionary_appendatom(d, key, &value);
        if (err != 0)
            return err;
        break;
    }
    case JSON_MODE_ARRAY: {
        if (!parent)
            return -1;
        if (r->skipdepth) {
            if (!entry_append(parent, atom{})) // stands for the array
                return -1;
            --r->depth;
            break;
        }
        if (r->defer && r->defer->array == e) {
            r->defer->filling = nullptr;
            r->defer->array = nullptr;
        }
        atomarray *arr = atomarray_new(e->count, e->atoms);
        if (!arr)
            return -1;
        if (atomarray_getsize(arr) != e->count) {
            object_free(arr);
            return -1;
        }
        atom a{};
        atom_setobj(&a, arr);
        if (!entry_append(parent, a)) {
            object_free(arr);
            return -1;
        }
        --r->depth;
        break;
    }
    default:
        break;
    }
    r->top = e->below;
    entry_release(r, e);
    return 0;
}

// The atom of a finished string token, appended to the top entry.
bool append_string(jsonreader *r)
{
    const char *t = r->token;
    atom a{};
    if (r->top->mode == JSON_MODE_KEY) {
        // A key is the symbol of its text whatever the text reads like.
        symbol *key = jsonreader_keysymbol(r, t, r->toklen);
        if (!key)
            return false;
        atom_setsym(&a, key);
        return entry_append(r->top, a);
    }
    if (r->skipdepth)
        return entry_append(r->top, a); // stands for the string
    if (!jsonreader_stringatom(t, r->escaped != 0, &a))
        return false;
    if (!entry_append(r->top, a)) {
        tyx::values::free_owned(&a);
        return false;
    }
    return true;
}

// Runs one action; false when it meets an error or a stack step fails.
bool run_action(jsonreader *r, int8_t action)
{
    switch (action) {
    case A1_EMPTY_OBJECT_END:
        if (pop(r, JSON_MODE_KEY) || pop(r, JSON_MODE_DICTIONARY))
            return false;
        r->state = S_DONE;
        return true;
    case A2_OBJECT_BEGIN:
        if (push(r, JSON_MODE_DICTIONARY) || push(r, JSON_MODE_KEY))
            return false;
        r->state = S_OBJECT;
        return true;
    case A3_OBJECT_END:
        if (pop(r, JSON_MODE_DICTVALUE) || pop(r, JSON_MODE_DICTIONARY))
            return false;
        r->state = S_DONE;
        return true;
    case A4_ARRAY_BEGIN:
        if (push(r, JSON_MODE_ARRAY))
            return false;
        r->state = S_ARRAY;
        return true;
    case A5_ARRAY_END:
        if (pop(r, JSON_MODE_ARRAY))
            return false;
        r->state = S_DONE;
        return true;
    case A6_STRING_END: {
        int32_t mode = r->top ? r->top->mode : -1;
        if (mode != JSON_MODE_KEY && mode != JSON_MODE_DICTVALUE && mode != JSON_MODE_ARRAY)
            return false;
        r->token[r->toklen] = '\0';
        if (!append_string(r))
            return false;
        r->state = mode == JSON_MODE_KEY ? S_COLON : S_DONE;
        return true;
    }
    case A7_COMMA: {
        int32_t mode = r->top ? r->top->mode : -1;
        if (mode == JSON_MODE_DICTVALUE) {
            if (pop(r, JSON_MODE_DICTVALUE) || push(r, JSON_MODE_KEY))
                return false;
            r->state = S_KEY;
            return true;
        }
        if (mode == JSON_MODE_ARRAY) {
            r->state = S_VALUE;
            return true;
        }
        return false;
    }
    case A8_COLON:
        if (pop(r, JSON_MODE_KEY) || push(r, JSON_MODE_DICTVALUE))
            return false;
        r->state = S_VALUE;
        return true;
    default:
        return false;
    }
}

// The atom of a finished number token: a long without fraction or exponent,
// else a float, both read as the C locale reads them.
atom number_atom(jsonreader *r, int32_t state)
{
    atom a{};
    if (r->skipdepth)
        return a; // inside an element left as text: nothing is made of it
    r->token[r->toklen] = '\0';
    return jsonreader_numberatom(r->token, r->toklen, state == S_ZERO || state == S_INT);
}

bool grow_token(jsonreader *r)
{
    if (r->tokcap > 0x3FFFFFFF)
        return false;
    auto *grown =
        static_cast<char *>(sysmem_resizeptr(r->token, static_cast<t_atom_long>(r->tokcap * 2)));
    if (!grown)
        return false;
    r->token = grown;
    r->tokcap *= 2;
    return true;
}

// Appends a code point as UTF-8 (one, two or three bytes; each escape on its
// own, so a surrogate pair gives two three-byte sequences).
void put_codepoint(jsonreader *r, unsigned code)
{
    char *p = r->token + r->toklen;
    if (code < 0x80) {
        p[0] = static_cast<char>(code);
        r->toklen += 1;
    } else if (code < 0x800) {
        p[0] = static_cast<char>(0xC0 | (code >> 6));
        p[1] = static_cast<char>(0x80 | (code & 0x3F));
        r->toklen += 2;
    } else {
        p[0] = static_cast<char>(0xE0 | (code >> 12));
        p[1] = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        p[2] = static_cast<char>(0x80 | (code & 0x3F));
        r->toklen += 3;
    }
}

int hex_value(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return c - 'A' + 10;
}

char escaped_byte(unsigned char c)
{
    switch (c) {
    case 'b':
        return '\b';
    case 'f':
        return '\f';
    case 'n':
        return '\n';
    case 'r':
        return '\r';
    case 't':
        return '\t';
    default:
        return static_cast<char>(c);
    }
}

// The class of 0xA0: part of a character when it continues a UTF-8 sequence,
// white space otherwise. Bytes before the text count as 0.
int8_t a0_class(const unsigned char *t, t_ptr_size pos)
{
    unsigned b1 = pos >= 1 ? t[pos - 1] : 0;
    unsigned b2 = pos >= 2 ? t[pos - 2] : 0;
    unsigned b3 = pos >= 3 ? t[pos - 3] : 0;
    auto lead = [](unsigned b) { return b >= 0xC0 && b <= 0xF7; };
    auto cont = [](unsigned b) { return b >= 0x80 && b <= 0xBF; };
    if (lead(b1))
        return C_ETC;
    if (cont(b1) && b2 >= 0xE0 && b2 <= 0xF7)
        return C_ETC;
    if (cont(b1) && cont(b2) && b3 >= 0xF0 && b3 <= 0xF7)
        return C_ETC;
    return C_WHITE;
}

// Passes over the plain element left as text whose opening brace, at pos,
// the reader has just acted on, leaving the reader as reading it byte by
// byte would have left it at its closing brace: the counters moved on, the
// span recorded, and the key read last kept for an error further on. The
// index of the closing brace; -1 for an element that is not plain (nothing
// changed), -2 when a step fails.
t_ptr_size pass_over_plain(jsonreader *r, t_ptr_size pos)
{
    json_plainseen seen{};
    t_ptr_size end = json_plain_end(r->text, pos, r->length, kJsonMaxDepth - r->depth, &seen);
    if (end < 0)
        return -1;
    r->line += seen.lines;
    if (seen.lastbreak >= 0) {
        r->breakpos = seen.lastbreak;
        r->column = 1 + static_cast<t_atom_long>(end - seen.lastbreak);
    } else {
        r->column += static_cast<t_atom_long>(end - pos);
    }
    r->at = end;
    r->defer->passing_plain = true;
    bool popped = !pop(r, JSON_MODE_KEY) && !pop(r, JSON_MODE_DICTIONARY);
    r->defer->passing_plain = false;
    if (!popped)
        return -2;
    if (seen.lastkey >= 0) {
        if (!jsonreader_growtoken(r, seen.lastkeylength + 8))
            return -2;
        std::memcpy(r->token, r->text + seen.lastkey, static_cast<size_t>(seen.lastkeylength));
        r->token[seen.lastkeylength] = '\0';
        r->pendingkey = jsonreader_keysymbol(r, r->token, seen.lastkeylength);
        if (!r->pendingkey)
            return -2;
    }
    return end;
}

// Empties the stack, freeing what its entries hold unless the value went to
// the caller. The token buffer and the spare entries stay
// for the reader's next parse, so that a reader used for many small texts
// (a patcher's boxes one at a time) allocates them once; a token buffer or
// an entry's atom block that grew past its starting size goes, so that one
// large text leaves no large blocks behind.
void end_parse(jsonreader *r, bool handed_out)
{
    r->endmode = r->top ? r->top->mode : -1;
    while (jsonreader_stack_entry *e = r->top) {
        r->top = e->below;
        if (!handed_out)
            for (t_atom_long i = 0; i < e->count; ++i)
                tyx::values::free_owned(e->atoms + i);
        entry_release(r, e);
    }
    for (jsonreader_stack_entry **at = &r->spare; *at;) {
        jsonreader_stack_entry *e = *at;
        if (e->capacity > kEntryKept) {
            *at = e->nextspare;
            object_free(e);
        } else {
            at = &e->nextspare;
        }
    }
    r->top = nullptr;
    if (r->token && r->tokcap > kTokenStart) {
        sysmem_freeptr(r->token);
        r->token = nullptr;
        r->tokcap = 0;
    }
    r->toklen = 0;
}

// What end_parse keeps for the next parse goes with the reader.
void reader_free(jsonreader *r)
{
    end_parse(r, false);
    while (jsonreader_stack_entry *e = r->spare) {
        r->spare = e->nextspare;
        object_free(e);
    }
    if (r->token) {
        sysmem_freeptr(r->token);
        r->token = nullptr;
    }
    r->toklen = r->tokcap = 0;
}

// The "parse" and "parse_len" methods.
t_max_err parse_method(jsonreader *r, const char *text, atom *out)
{
    return jsonreader_parse(r, text, out);
}

t_max_err parse_len_method(jsonreader *r, const char *text, t_ptr_size length, atom *out)
{
    return jsonreader_parse_len(r, text, length, out);
}

} // namespace

// The symbol of a key's text, from the reader's keys when it was read
// before. Only a symbol whose name is the text itself is kept there: a long
// name cut short, or one of three dashes that the context may change, is
// asked for each time.
symbol *jsonreader_keysymbol(jsonreader *r, const char *t, t_ptr_size len)
{
    uint32_t h = 2166136261u;
    for (t_ptr_size i = 0; i < len; ++i)
        h = (h ^ static_cast<unsigned char>(t[i])) * 16777619u;
    symbol *&slot = r->keys[h % (sizeof r->keys / sizeof r->keys[0])];
    if (slot && std::strcmp(slot->s_name, t) == 0)
        return slot;
    symbol *key = gensym(t);
    if (key && std::strcmp(key->s_name, t) == 0 && std::strncmp(t, "---", 3) != 0)
        slot = key;
    return key;
}

bool jsonreader_stringatom(const char *t, bool escaped, atom *out)
{
    atom a{};
    bool made = false;
    if (!escaped) {
        if (t[0] == ';' && t[1] == '\0') {
            a.a_type = A_SEMI;
            made = true;
        } else if (t[0] == ',' && t[1] == '\0') {
            a.a_type = A_COMMA;
            made = true;
        } else if (t[0] == '$' && t[1] >= '1' && t[1] <= '9') {
            if (t[2] == '\0') {
                a.a_type = A_DOLLAR;
                a.a_w.w_long = t[1] - '0';
                made = true;
            } else if (!(t[2] >= '1' && t[2] <= '9')) {
                a.a_type = A_DOLLSYM;
                a.a_w.w_sym = gensym(t + 1);
                if (!a.a_w.w_sym)
                    return false;
                made = true;
            }
        }
    }
    if (!made) {
        // A string that could not keep its text would lose it silently.
        t_string *s = string_new(t);
        if (!s || !string_getptr(s)) {
            if (s)
                object_free(s);
            return false;
        }
        atom_setobj(&a, s);
    }
    *out = a;
    return true;
}

bool jsonreader_growtoken(jsonreader *r, t_ptr_size size)
{
    while (r->tokcap < size)
        if (!grow_token(r))
            return false;
    return true;
}

atom jsonreader_numberatom(const char *t, t_ptr_size length, bool integral)
{
    atom a{};
    if (integral) {
        const char *stop;
        atom_setlong(&a, numtext_long(t, &stop));
        return a;
    }
    float f = 0;
    auto res = std::from_chars(t, t + length, f);
    if (res.ec != std::errc()) {
        const char *stop;
        f = numtext_float(t, &stop);
    }
    a.a_type = A_FLOAT;
    a.a_w.w_float = f;
    return a;
}

void jsonreader_initclass(void)
{
    if (s_jsonreaders.reader)
        return;
    mclass *e = class_new("jsonreader_stack_entry", nullptr, (method)entry_free,
                          sizeof(jsonreader_stack_entry), nullptr, A_CANT, 0);
    mclass *c = class_new("jsonreader", (method)jsonreader_new, (method)reader_free,
                          sizeof(jsonreader), nullptr, A_CANT, 0);
    if (!c || !e)
        return;
    class_addmethod(c, (method)parse_method, "parse", A_CANT, 0);
    class_addmethod(c, (method)parse_len_method, "parse_len", A_CANT, 0);
    class_addmethod(c, (method)jsonreader_errorstring, "errorstring", A_CANT, 0);
    class_register(nullptr, e);
    class_register(nullptr, c);
    s_jsonreaders.entry = e;
    s_jsonreaders.reader = c;
}

jsonreader *jsonreader_new(void)
{
    if (!s_jsonreaders.reader)
        jsonreader_initclass();
    auto *r = static_cast<jsonreader *>(object_alloc(s_jsonreaders.reader));
    if (!r)
        return nullptr;
    std::memset(reinterpret_cast<char *>(r) + sizeof(object), 0,
                sizeof(jsonreader) - sizeof(object));
    r->endmode = -1;
    return r;
}

t_max_err jsonreader_parse(jsonreader *x, const char *text, atom *out)
{
    if (!x || !text || !out)
        return -1;
    return jsonreader_parse_len(x, text, static_cast<t_ptr_size>(std::strlen(text)), out);
}

t_max_err jsonreader_parse_len(jsonreader *r, const char *text, t_ptr_size length, atom *out)
{
    const bool known = r && r->knownplain;
    if (r)
        r->knownplain = 0;
    if (!r || !text || !out || length < 0)
        return -1;
    if (length > 0 && text[length - 1] == '\0')
        --length;
    end_parse(r, false); // anything a call from inside a parse left
    r->text = text;
    r->length = length;
    r->result = 0;
    r->position = 0;
    r->state = S_START;
    r->pendingkey = nullptr;
    r->line = 1;
    r->breakpos = 0;
    r->column = 1;
    r->escaped = 0;
    r->depth = 0;
    r->toodeep = 0;
    r->skipdepth = 0;
    r->at = 0;
    if (!r->token) {
        r->token = static_cast<char *>(sysmem_newptr(kTokenStart));
        r->tokcap = r->token ? kTokenStart : 0;
    }
    r->toklen = 0;
    if (!r->token) {
        r->result = -1;
        end_parse(r, false);
        return -1;
    }
    if (!r->defer && !r->noplain) {
        if (int got = known ? json_buildplain(r, text, length, out)
                            : json_parseplain(r, text, length, out)) {
            r->result = got > 0 ? 0 : -1;
            if (got > 0)
                r->state = S_DONE;
            end_parse(r, got > 0);
            return r->result;
        }
    }
    if (push(r, JSON_MODE_DONE) != 0) {
        r->result = -1;
        end_parse(r, false);
        return -1;
    }

    const auto *t = reinterpret_cast<const unsigned char *>(text);
    const auto &table = state_transition_table;
    // The reader's counters and token live in locals while the loop runs:
    // stores into the token would otherwise make every counter a memory
    // round trip. They go back into the reader before any call that reads
    // them.
    int32_t state = S_START;
    t_atom_long column = r->column, line = r->line;
    t_ptr_size breakpos = r->breakpos, toklen = 0, tokcap = r->tokcap;
    char *tok = r->token;
    int32_t escaped = 0;
    auto save = [&] {
        r->state = state;
        r->column = column;
        r->line = line;
        r->breakpos = breakpos;
        r->toklen = toklen;
        r->escaped = escaped;
    };
    auto fail = [&] {
        save();
        r->result = -1;
    };
    t_ptr_size pos = 0;
    unsigned code = 0; // the code point of a \u escape being read
    for (; pos < length; ++pos) {
        ++column;
        unsigned char c = t[pos];
        if (c == 0)
            break;
        int8_t cls =
            c < 0x80 ? ascii_class[c] : (c == 0xA0 ? a0_class(t, pos) : static_cast<int8_t>(C_ETC));
        if (cls == C_IGNORED)
            continue;
        if (c == '\r') {
            breakpos = pos;
            column = 1;
            ++line;
        } else if (c == '\n') {
            breakpos = pos;
            column = 1;
            if (!(pos > 0 && t[pos - 1] == '\r'))
                ++line;
        }
        int8_t next = table[state][cls];
        if (is_number_state(state) && !is_number_state(next)) {
            r->toklen = toklen;
            atom a = number_atom(r, state);
            state = next;
            if (!entry_append(r->top, a)) {
                fail();
                break;
            }
        }
        if (next == ERR) {
            fail();
            break;
        }
        if (next < ERR) {
            save();
            r->at = pos;
            bool skipping = r->skipdepth != 0;
            if (!run_action(r, next)) {
                r->result = -1;
                break;
            }
            state = r->state;
            if (!skipping && r->skipdepth) {
                // An element left as text: a plain one is passed over whole.
                save();
                t_ptr_size end = pass_over_plain(r, pos);
                if (end == -2) {
                    r->result = -1;
                    break;
                }
                if (end >= 0) {
                    line = r->line;
                    column = r->column;
                    breakpos = r->breakpos;
                    tok = r->token;
                    tokcap = r->tokcap;
                    state = S_DONE;
                    pos = end;
                }
            }
            continue;
        }
        if (next == S_STRING || is_number_state(next)) {
            if (toklen >= tokcap - 8) {
                r->toklen = toklen;
                if (!grow_token(r)) {
                    fail();
                    break;
                }
                tok = r->token;
                tokcap = r->tokcap;
            }
            if (state == S_U4) {
                r->toklen = toklen;
                put_codepoint(r, (code << 4) | static_cast<unsigned>(hex_value(c)));
                toklen = r->toklen;
                escaped = 1;
            } else {
                if (state != S_STRING && state != S_ESCAPE && !is_number_state(state)) {
                    toklen = 0;
                    escaped = 0;
                }
                if (state == S_ESCAPE)
                    tok[toklen++] = escaped_byte(c);
                else if (c != '"')
                    tok[toklen++] = static_cast<char>(c);
            }
            state = next;
            if (state == S_STRING) {
                // The run of plain characters that follows stays in the
                // string as it is: every byte from the space up but the
                // quote, the backslash and 0xA0.
                t_ptr_size end = pos + 1;
                while (end < length) {
                    unsigned char b = t[end];
                    if (b < 0x20 || b == '"' || b == '\\' || b == 0xA0)
                        break;
                    ++end;
                }
                t_ptr_size run = end - (pos + 1);
                if (run > 0) {
                    while (toklen + run >= tokcap - 8) {
                        r->toklen = toklen;
                        if (!grow_token(r)) {
                            fail();
                            goto stopped;
                        }
                        tok = r->token;
                        tokcap = r->tokcap;
                    }
                    std::memcpy(tok + toklen, t + pos + 1, static_cast<size_t>(run));
                    toklen += run;
                    column += static_cast<t_atom_long>(run);
                    pos = end - 1;
                }
            }
            continue;
        }
        if (next == S_U1)
            code = 0;
        else if (next >= S_U2 && next <= S_U4)
            code = (code << 4) | static_cast<unsigned>(hex_value(c));
        state = next;
    }
    if (r->result == 0)
        save();
stopped:
    r->position = pos;

    bool handed_out = false;
    if (r->result == 0 && r->state == S_DONE) {
        jsonreader_stack_entry *top = r->top;
        if (top && top->mode == JSON_MODE_DONE && top->count != 1)
            post("jsonreader_parse: done but e->s_argc != 1");
        atom value{};
        bool has_value = top && top->mode == JSON_MODE_DONE && top->count >= 1;
        if (has_value)
            value = top->atoms[0];
        if (pop(r, JSON_MODE_DONE) != 0) {
            r->result = -1;
        } else if (has_value) {
            *out = value;
            handed_out = true;
        }
    }
    end_parse(r, handed_out);
    return r->result;
}

void jsonreader_putback() { tyx::putback(s_jsonreaders); }
