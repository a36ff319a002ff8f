// JSON text into dictionaries and back: a patcher file written in the
// writer's layout comes back byte for byte, with the values a patcher reads;
// and what the reader makes of a text survives being written and read again.
#include "files/json_support.h"

#include "files/files_fixture.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/symbols.h"

using jsontest::describe;

namespace {

class JsonRoundTrip : public tyxtest::KernelTest {};

symbol *k(const char *s) { return gensym(s); }

// Reads a whole text into a value the caller frees.
atom read_text(const std::string &text)
{
    atom out{};
    EXPECT_EQ(
        jsonreader_parsedocument("test", text.data(), static_cast<t_ptr_size>(text.size()), &out),
        0);
    return out;
}

std::string write_value(const atom &a) { return jsontest::write(a); }

} // namespace

TEST_F(JsonRoundTrip, APatcherFileComesBackUnchanged)
{
    std::string file = read_file(std::string(TYX_FILES_TEST_DATA) + "/small.tyxpat");
    ASSERT_FALSE(file.empty());
    atom top = read_text(file);
    ASSERT_TRUE(atom_holds_dictionary(&top));
    auto *d = reinterpret_cast<dictionary *>(top.a_w.w_obj);

    // What the patcher model reads from it.
    object *p = nullptr;
    ASSERT_EQ(dictionary_getdictionary(d, k("patcher"), &p), 0);
    auto *patcher = reinterpret_cast<dictionary *>(p);
    t_atom_long version = 0;
    EXPECT_EQ(dictionary_getlong(patcher, k("fileversion"), &version), 0);
    EXPECT_EQ(version, 1);
    t_atom_long n = 0;
    atom *rect = nullptr;
    ASSERT_EQ(dictionary_getatoms(patcher, k("rect"), &n, &rect), 0);
    ASSERT_EQ(n, 4);
    EXPECT_EQ(rect[2].a_type, A_FLOAT);
    EXPECT_EQ(rect[2].a_w.w_float, 640.0f);
    object *boxes = nullptr;
    ASSERT_EQ(dictionary_getatomarray(patcher, k("boxes"), &boxes), 0);
    EXPECT_EQ(atomarray_getsize(reinterpret_cast<atomarray *>(boxes)), 6);
    atom entry{};
    atomarray_getindex(reinterpret_cast<atomarray *>(boxes), 4, &entry);
    object *box = nullptr;
    ASSERT_EQ(
        dictionary_getdictionary(reinterpret_cast<dictionary *>(entry.a_w.w_obj), k("box"), &box),
        0);
    auto *b = reinterpret_cast<dictionary *>(box);
    EXPECT_EQ(describe(top).find("{patcher:{fileversion:L1,rect:[F34,F87,F640,F480]"), 0u);
    const char *text = nullptr;
    EXPECT_EQ(dictionary_getstring(b, k("text"), &text), 0);
    EXPECT_STREQ(text, "metro 100");
    symbol *cls = nullptr;
    EXPECT_EQ(dictionary_getsym(b, k("tyxclass"), &cls), 0);
    EXPECT_EQ(cls, k("newobj"));

    // Written back after reading (which turned some strings into symbols):
    // the same bytes.
    EXPECT_EQ(write_value(top), file);
    tyx::values::free_owned(&top);
}

TEST_F(JsonRoundTrip, WhatIsReadSurvivesWritingAndReadingAgain)
{
    const char *texts[] = {
        "[1, -2, 0.5, 3.0, \"x\", \";\", \",\", \"$1\", \"$2y\", \"\\u003b\", {}, [], [[]], true]",
        "{\"a\" : {\"b\" : [ {\"c\" : \"tab\\there \\\"q\\\" back\\\\slash\"}, 1e-3, -0.0 ]}, "
        "\"u\" : \"\\u00e9\\u0041\", \"n\" : null, \"k;\" : \"$\"}",
    };
    for (const char *t : texts) {
        atom first = read_text(t);
        std::string once = write_value(first);
        atom second = read_text(once);
        // Every value keeps its text; a string that reads like a separator
        // or a dollar argument comes back as that atom, whose text it is.
        EXPECT_EQ(describe(second, true), describe(first, true)) << t;
        EXPECT_EQ(write_value(second), once) << t;
        atom third = read_text(once);
        EXPECT_EQ(describe(third), describe(second)) << t;
        tyx::values::free_owned(&first);
        tyx::values::free_owned(&second);
        tyx::values::free_owned(&third);
    }
}

TEST_F(JsonRoundTrip, ABinbufGoesIntoADictionaryAsOneAtomArray)
{
    t_binbuf *b = binbuf_new();
    binbuf_vinsert(b, "lsf", static_cast<t_atom_long>(3), gensym("go"), 0.5);
    dictionary *d = dictionary_new();
    EXPECT_EQ(dictionary_appendbinbuf(d, k("msg"), b), 0);
    atom a{};
    atom_setobj(&a, d);
    EXPECT_EQ(describe(a), "{msg:[L3,S'go',F0.5,;]}");
    EXPECT_EQ(jsontest::write(a), "{\n\t\"msg\" : [ 3, \"go\", 0.5, \";\" ]\n}\n");
    t_binbuf *empty = binbuf_new();
    EXPECT_EQ(dictionary_appendbinbuf(d, k("none"), empty), -1);
    EXPECT_EQ(dictionary_hasentry(d, k("none")), 0);
    object_free(d);
    freeobject(b);
    freeobject(empty);
}
