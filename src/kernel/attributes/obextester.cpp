// The test class "obex_tester": made only from a dictionary, it answers one
// method of every argument kind and carries one attribute of every common
// type, so that the object interface can be exercised from outside.
#include <cstddef>

#include "kernel/attributes/attr_internal.h"
#include "kernel/dictionaries/dictionary_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

constexpr int kArray = 4;

struct obex_tester {
    object ob;
    void *obex;
    char attrchar;
    t_atom_long attrint;
    float attrfloat;
    symbol *attrsym;
    t_atom_long attrintarray[kArray];
    atom attratomarray[kArray];
};

// The class, made at start-up; the kernel's shut-down puts it back.
struct tester_class {
    mclass *cls = nullptr;
};
tester_class s_tester;

void *tester_new(symbol *, t_atom_long argc, atom *argv)
{
    void *d = object_dictionaryarg(argc, argv);
    if (!d)
        return nullptr;
    auto *x = static_cast<obex_tester *>(object_alloc(s_tester.cls));
    if (!x)
        return nullptr;
    x->attrsym = gensym("");
    attr_dictionary_process(x, static_cast<dictionary *>(d));
    return x;
}

void tester_free(obex_tester *) {}

void tester_bang(obex_tester *x) { object_post(x, "obex tester bang"); }
void tester_int(obex_tester *x, t_atom_long n)
{
    object_post(x, "obex tester int %ld", static_cast<long>(n));
}
void tester_float(obex_tester *x, double f) { object_post(x, "obex tester float %.2f", f); }
void tester_symbol(obex_tester *x, symbol *s)
{
    object_post(x, "obex tester symbol %s", s->s_name);
}
void tester_gimme(obex_tester *x, symbol *s, t_atom_long argc, atom *)
{
    object_post(x, "obex tester %s %ld", s ? s->s_name : "", static_cast<long>(argc));
}
void tester_cant(obex_tester *x) { object_post(x, "obex tester cant"); }

t_max_err tester_gimmeback(obex_tester *x, symbol *, t_atom_long argc, atom *argv, atom *rv)
{
    object_post(x, "obex tester gimmeback");
    if (argc < 1 || !argv)
        return -1;
    t_atom_long v = atom_getlong(argv);
    if (rv)
        atom_setlong(rv,
                     static_cast<t_atom_long>(static_cast<uint32_t>(v) * static_cast<uint32_t>(v)));
    return 0;
}

// The first creation argument becomes "attrsym" of the construction dictionary.
void tester_stdargs(dictionary *d, symbol *, t_atom_long argc, atom *argv)
{
    if (d && argc > 0 && argv)
        dictionary_appendatom(d, gensym("attrsym"), argv);
}

// "attrchar" reads and writes its field with accessors of its own.
t_max_err attrchar_get(obex_tester *x, void *, t_atom_long *count, atom **atoms)
{
    t_max_err err = tyx::attrs::result_array(1, count, atoms);
    if (err == 0 && *count > 0)
        atom_setlong(*atoms, static_cast<unsigned char>(x->attrchar));
    return err;
}

t_max_err attrchar_set(obex_tester *x, void *, t_atom_long count, atom *atoms)
{
    if (count > 0 && atoms)
        x->attrchar = static_cast<char>(atom_getlong(atoms) & 0xFF);
    return 0;
}

} // namespace

void obex_tester_init(void)
{
    if (s_tester.cls)
        return;
    mclass *c = class_new("obex_tester", TYX_METHOD(tester_new), TYX_METHOD(tester_free),
                          sizeof(obex_tester), nullptr, A_GIMME, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    class_obexoffset_set(c, offsetof(obex_tester, obex));
    class_addmethod(c, TYX_METHOD(tester_bang), "bang", 0);
    class_addmethod(c, TYX_METHOD(tester_int), "int", A_DEFLONG, 0);
    class_addmethod(c, TYX_METHOD(tester_float), "float", A_DEFFLOAT, 0);
    class_addmethod(c, TYX_METHOD(tester_symbol), "symbol", A_DEFSYM, 0);
    class_addmethod(c, TYX_METHOD(tester_gimme), "gimme", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(tester_gimme), "anything", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(tester_gimme), "myhiddenmess", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(tester_cant), "cant", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(tester_gimmeback), "gimmeback", A_GIMMEBACK, 0);
    class_addmethod(c, TYX_METHOD(tester_stdargs), "stdargs", A_CANT, 0);

    // Every attribute of the class is filed in one category.
    symbol *sticky = gensym("sticky_attr");
    atom cat;
    atom_setsym(&cat, gensym("Tester"));
    class_sticky(c, sticky, gensym("category"),
                 attribute_new_atoms("category", gensym("symbol"), 0, 1, &cat));

    auto offset = [](size_t o) { return static_cast<t_atom_long>(o); };
    class_addattr(c, attr_offset_new("attrchar", gensym("char"), 0, TYX_METHOD(attrchar_get),
                                     TYX_METHOD(attrchar_set),
                                     offset(offsetof(obex_tester, attrchar))));
    class_addattr(c, attr_offset_new("attrint", gensym("long"), 0, nullptr, nullptr,
                                     offset(offsetof(obex_tester, attrint))));
    class_addattr(c, attr_offset_new("attrfloat", gensym("float32"), 0, nullptr, nullptr,
                                     offset(offsetof(obex_tester, attrfloat))));
    class_addattr(c, attr_offset_new("attrsym", gensym("symbol"), 0, nullptr, nullptr,
                                     offset(offsetof(obex_tester, attrsym))));
    class_addattr(c,
                  attr_offset_array_new("attrintarray", gensym("long"), kArray, 0, nullptr, nullptr,
                                        0, offset(offsetof(obex_tester, attrintarray))));
    class_addattr(c,
                  attr_offset_array_new("attratomarray", gensym("atom"), kArray, 0, nullptr,
                                        nullptr, 0, offset(offsetof(obex_tester, attratomarray))));
    class_sticky_clear(c, sticky, nullptr);

    const char *labels[][2] = {{"attrchar", "Char"},          {"attrint", "Int"},
                               {"attrfloat", "Float"},        {"attrsym", "Symbol"},
                               {"attrintarray", "Int Array"}, {"attratomarray", "Atom Array"}};
    for (const auto &l : labels) {
        atom label;
        atom_setsym(&label, gensym(l[1]));
        class_attr_addattr_atoms(c, l[0], "label", gensym("symbol"), 0, 1, &label);
    }
    class_register(gensym("nobox"), c);
    s_tester.cls = c;
}

void obextester_putback(void) { tyx::putback(s_tester); }
