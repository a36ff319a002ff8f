// The patcher model's queries that read what object boxes hold: the box of a
// class and the text of its object.
#include "patcher/cords_fixture.h"
#include "patcher/queries/patcher_queries.h"
#include "support/atoms.h"

using namespace patchertest;

namespace {

using BoxQueries = CordTest;

TEST_F(BoxQueries, TheBoxOfAClassAndItsTextIsTheObjectBoxThatHoldsThem)
{
    t_jbox *plus = box_from(p, "@tyxclass newobj @text \"+ 1\"");
    t_jbox *plus2 = box_from(p, "@tyxclass newobj @text \"+ 2\"");
    ASSERT_TRUE(plus && plus2);
    std::vector<atom> text = {tyxtest::S("+"), tyxtest::L(2)};
    EXPECT_EQ(jpatcher_classintobox(p, 2, text.data()), plus2);
    text[1] = tyxtest::L(1);
    EXPECT_EQ(jpatcher_classintobox(p, 2, text.data()), plus);
    text[1] = tyxtest::L(3);
    EXPECT_EQ(jpatcher_classintobox(p, 2, text.data()), nullptr);
}

} // namespace
