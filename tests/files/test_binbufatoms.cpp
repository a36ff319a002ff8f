// A binbuf as a source of atoms for the kernel's conversions: the file layer
// hands its reader to the kernel when it makes the binbuf class, so a binbuf
// can be sent, become an attribute's value, or make an object.
#include "binbuf_fixture.h"

#include "tyx/attr.h"
#include "tyx/memory.h"
#include "tyx/typedcalls.h"

using namespace binbuf_test;

TEST_F(BinbufTest, ABinbufGivesItsAtomsToTheConversions)
{
    t_binbuf *b = make_binbuf({L(1), S("two"), F(3.5f), Sep(A_SEMI)});

    t_atom_long n = 0;
    atom *av = nullptr;
    EXPECT_EQ(atom_setbinbuf(&n, &av, b), 0);
    EXPECT_EQ(show(std::vector<atom>(av, av + n)),
              (std::vector<std::string>{"L1", "Stwo", "F3.5", ";"}));
    sysmem_freeptr(av);

    // Into a caller's array: as many as fit.
    atom two[2];
    n = 2;
    av = two;
    EXPECT_EQ(atom_setbinbuf(&n, &av, b), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(show(std::vector<atom>(two, two + 2)), (std::vector<std::string>{"L1", "Stwo"}));

    // An empty binbuf, or none, gives no atoms.
    t_binbuf *empty = binbuf_new();
    n = 0;
    av = nullptr;
    EXPECT_EQ(atom_setbinbuf(&n, &av, empty), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(av, nullptr);
    EXPECT_EQ(atom_setbinbuf(&n, &av, nullptr), 0);
    EXPECT_EQ(n, 0);

    Recorder r;
    t_binbuf *list = make_binbuf({L(4), L(5)});
    EXPECT_EQ(object_method_binbuf(r.object(), gensym("list"), list, nullptr), 0);
    EXPECT_EQ(r.log, std::vector<std::string>{"list 4 5"});

    void *attr = attribute_new_binbuf("held", gensym("long"), 0, list);
    ASSERT_NE(attr, nullptr);
    EXPECT_EQ(reinterpret_cast<intptr_t>(object_method(attr, gensym("getsize"))), 2);
    object_free(attr);

    freeobject(list);
    freeobject(empty);
    freeobject(b);
}
