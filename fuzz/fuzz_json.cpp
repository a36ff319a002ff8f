// JSON: reading any bytes, writing what was read, and reading that text
// again. The second reading must succeed and give the same values as the
// first, as the reader sees them: the same texts (less the control bytes the
// reader drops, which the writer leaves raw), floats that write the same, and
// keys merged where dropping those bytes makes two of them one. Writing the
// second reading gives the same text again, and so does writing a clone. A
// reading that leaves a patcher's boxes and cords as text agrees with the
// whole one, and fails with the same error rows; a plain text built straight
// into its values gives what the byte by byte reading gives.
// coverage: src/files/json/jsonreader.cpp src/files/json/jsonreader_errors.cpp
// coverage: src/files/json/jsonplain.cpp
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "files/json/jsonreader_internal.h"
#include "files/json/jsonwriter_internal.h"
#include "fuzz_support.h"
#include "kernel/containers/stringobject_internal.h"
#include "kernel/dictionaries/atomarray_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "tyx/atoms.h"
#include "tyx/obex.h"

namespace {

// The bytes the reader skips wherever they stand.
bool dropped(unsigned char c)
{
    return (c >= 1 && c <= 7) || c == 11 || c == 12 || (c >= 14 && c <= 31);
}

std::string strip(const char *t)
{
    std::string out;
    for (; t && *t; ++t)
        if (!dropped(static_cast<unsigned char>(*t)))
            out += *t;
    return out;
}

std::string write_atom(const atom &a)
{
    jsonwriter *w = jsonwriter_new();
    jsonwriter_writeatom(w, &a);
    t_handle h = nullptr;
    jsonwriter_getoutput(w, &h);
    std::string out(*h);
    object_free(w);
    return out;
}

// A value as a second reading gives it back.
std::string norm(const atom &a)
{
    switch (a.a_type) {
    case A_NOTHING:
        return "_";
    case A_LONG:
        return "L" + std::to_string(a.a_w.w_long);
    case A_FLOAT:
        return std::isfinite(a.a_w.w_float) ? "F" + write_atom(a) : "F0.0";
    case A_SYM:
        return "T" + strip(a.a_w.w_sym->s_name);
    case A_SEMI:
        return "T;";
    case A_COMMA:
        return "T,";
    case A_DOLLAR:
        return "T$" + std::to_string(a.a_w.w_long);
    case A_DOLLSYM:
        return "T$" + strip(a.a_w.w_sym->s_name);
    default:
        break;
    }
    if (atom_holds_string(&a))
        return "T" + strip(string_getptr(reinterpret_cast<t_string *>(a.a_w.w_obj)));
    if (atom_holds_atomarray(&a)) {
        auto *arr = reinterpret_cast<atomarray *>(a.a_w.w_obj);
        std::string out = "[";
        for (t_atom_long i = 0; i < arr->ac; ++i)
            out += norm(arr->av[i]) + ",";
        return out + "]";
    }
    if (atom_holds_dictionary(&a)) {
        // Stored again in order under the keys a reading gives them: a key
        // met again replaces the earlier one and moves to the end.
        std::vector<std::pair<std::string, std::string>> entries;
        dictionary_funall(
            reinterpret_cast<dictionary *>(a.a_w.w_obj),
            [](dictionary_entry *e, void *p) {
                auto *v = static_cast<std::vector<std::pair<std::string, std::string>> *>(p);
                std::string key = strip(e->key->s_name);
                for (auto it = v->begin(); it != v->end(); ++it)
                    if (it->first == key) {
                        v->erase(it);
                        break;
                    }
                v->emplace_back(key, norm(e->value));
            },
            &entries);
        std::string out = "{";
        for (auto &[k, v] : entries)
            out += k + ":" + v + ",";
        return out + "}";
    }
    return "?";
}

bool read(jsonreader *r, const char *text, size_t size, atom *out)
{
    *out = atom{};
    out->a_type = A_NOTHING;
    return jsonreader_parse_len(r, text, static_cast<t_ptr_size>(size), out) == 0 &&
           out->a_type != A_NOTHING;
}

// Reading with the patcher's boxes and cords left as text succeeds exactly
// when the whole reading does, and, unless a key it depends on came twice,
// each span read alone is the element the whole reading made, in order.
void check_deferred(const char *text, size_t size, bool whole_ok, const atom *whole)
{
    jsonreader_deferral defer;
    atom out{};
    out.a_type = A_NOTHING;
    console_takerows();
    bool ok =
        jsonreader_parsedeferred("fuzz", text, static_cast<t_ptr_size>(size), &out, &defer) == 0;
    if (ok != whole_ok)
        __builtin_trap();
    if (!ok) {
        // The same error, where the whole reading finds it.
        std::vector<ConsoleRow> left = console_takerows();
        atom again{};
        jsonreader_parsedocument("fuzz", text, static_cast<t_ptr_size>(size), &again);
        tyx::values::free_owned(&again);
        std::vector<ConsoleRow> read = console_takerows();
        if (left.size() != read.size())
            __builtin_trap();
        for (size_t i = 0; i < left.size(); ++i)
            if (left[i].text != read[i].text)
                __builtin_trap();
    }
    if (!ok || defer.invalid || !whole || !atom_holds_dictionary(whole)) {
        tyx::values::free_owned(&out);
        return;
    }
    object *p = nullptr;
    auto *top = reinterpret_cast<dictionary *>(whole->a_w.w_obj);
    for (int k = 0; k < 2; ++k) {
        const auto &spans = k ? defer.lines : defer.boxes;
        std::vector<std::string> want;
        object *arr = nullptr;
        atom pa{};
        if (dictionary_getdictionary(top, gensym("patcher"), &p) == 0 && p &&
            (atom_setobj(&pa, p), atom_holds_dictionary(&pa)) &&
            dictionary_getatomarray(reinterpret_cast<dictionary *>(p),
                                    gensym(k ? "lines" : "boxes"), &arr) == 0 &&
            arr) {
            auto *a = reinterpret_cast<atomarray *>(arr);
            for (t_atom_long i = 0; i < a->ac; ++i)
                if (atom_holds_dictionary(&a->av[i]))
                    want.push_back(norm(a->av[i]));
        }
        if (want.size() != spans.size())
            __builtin_trap();
        for (size_t i = 0; i < spans.size(); ++i) {
            atom e{};
            e.a_type = A_NOTHING;
            if (jsonreader_parsedocument("fuzz", text + spans[i].begin,
                                         spans[i].end - spans[i].begin, &e) != 0 ||
                norm(e) != want[i])
                __builtin_trap();
            tyx::values::free_owned(&e);
            // A span found plain is built again without a scan, to the same.
            if (!spans[i].plain)
                continue;
            jsonreader *r = jsonreader_new();
            atom b{};
            b.a_type = A_NOTHING;
            if (jsonreader_parsedocument_plain(r, "fuzz", text + spans[i].begin,
                                               spans[i].end - spans[i].begin, &b) != 0 ||
                norm(b) != want[i])
                __builtin_trap();
            tyx::values::free_owned(&b);
            object_free(r);
        }
    }
    tyx::values::free_owned(&out);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start();
    if (size > 1 << 20)
        return 0;
    jsonreader *r = jsonreader_new();
    const char *text = reinterpret_cast<const char *>(data);
    atom first;
    bool first_ok = read(r, text, size, &first);
    // The byte by byte reading, which a plain text is spared, gives the same
    // and leaves the reader as it is left.
    jsonreader *bytewise = jsonreader_new();
    bytewise->noplain = 1;
    atom slow;
    if (read(bytewise, text, size, &slow) != first_ok || (first_ok && norm(slow) != norm(first)) ||
        bytewise->line != r->line || bytewise->column != r->column ||
        bytewise->position != r->position || bytewise->breakpos != r->breakpos ||
        bytewise->state != r->state)
        __builtin_trap();
    if (first_ok)
        tyx::values::free_owned(&slow);
    object_free(bytewise);
    if (!first_ok) {
        char why[256];
        jsonreader_errorstring(r, text, why);
        object_free(r);
        check_deferred(text, size, false, nullptr);
        console_takerows();
        return 0;
    }
    check_deferred(text, size, true, &first);
    std::string once = write_atom(first);
    atom second;
    if (!read(r, once.data(), once.size(), &second))
        __builtin_trap(); // what was written cannot be read
    if (norm(first) != norm(second))
        __builtin_trap();
    std::string twice = write_atom(second);
    atom third;
    if (!read(r, twice.data(), twice.size(), &third) || write_atom(third) != twice)
        __builtin_trap();

    // A clone writes the same text; reading strings as symbols changes no text.
    if (atom_holds_dictionary(&first)) {
        auto *d = reinterpret_cast<dictionary *>(first.a_w.w_obj);
        dictionary *c = dictionary_clone(d);
        atom ca{};
        atom_setobj(&ca, c);
        if (!c || write_atom(ca) != once)
            __builtin_trap();
        t_atom_long n = 0;
        symbol **keys = nullptr;
        if (dictionary_getkeys(c, &n, &keys) == 0) {
            for (t_atom_long i = 0; i < n; ++i) {
                t_atom_long count = 0;
                atom *atoms = nullptr;
                dictionary_getatoms(c, keys[i], &count, &atoms);
            }
            dictionary_freekeys(c, n, keys);
        }
        if (norm(ca) != norm(first))
            __builtin_trap();
        object_free(c);
    }
    tyx::values::free_owned(&first);
    tyx::values::free_owned(&second);
    tyx::values::free_owned(&third);
    object_free(r);
    console_takerows();
    return 0;
}
