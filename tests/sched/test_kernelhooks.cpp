// The kernel with what the scheduler registers into it: the names posted
// from a symbol ("post_sym", "error_sym") wait for the scheduler's deferral.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/objects/hooks.h"
#include "support/console.h"
#include "support/fixture.h"
#include "tyx/atoms.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyxtest;

namespace {

using Symbols = tyxtest::KernelTest;

struct Deferred {
    void *x;
    method fn;
    symbol *s;
};
std::vector<Deferred> g_deferred;

void *record_deferral(void *x, method fn, symbol *s, int16_t, atom *)
{
    g_deferred.push_back({x, fn, s});
    return nullptr;
}

} // namespace

// The deferral the scheduler registers gets the posting call; without one the
// name is posted at once.
TEST_F(Symbols, PostSymAndErrorSymGoThroughTheRegisteredDeferral)
{
    post_deferfun previous = post_setdeferral(record_deferral);
    EXPECT_NE(previous, nullptr); // the scheduler's, registered at its start-up
    g_deferred.clear();
    post_sym(nullptr, gensym("later"));
    error_sym(nullptr, gensym("later error"));
    EXPECT_TRUE(row_texts().empty());
    ASSERT_EQ(g_deferred.size(), 2u);
    for (const Deferred &d : g_deferred)
        reinterpret_cast<void (*)(void *, symbol *, int16_t, atom *)>(d.fn)(d.x, d.s, 0, nullptr);
    EXPECT_EQ(rows(), (std::vector<Row>{{POST, "later"}, {ERROR, "later error"}}));

    post_setdeferral(nullptr);
    post_sym(nullptr, gensym("at once"));
    EXPECT_EQ(row_texts(), std::vector<std::string>{"at once"});
    post_setdeferral(previous);
}
