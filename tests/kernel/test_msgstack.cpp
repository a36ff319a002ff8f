// The message debugger's frame: one stack per thread, registered under its
// own unique name, and queries that answer empty while nothing traces.
#include "support/fixture.h"
#include "support/threads.h"

#include "kernel/messages/msgstack_internal.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace {

class MsgStack : public tyxtest::KernelTest {};

symbol *registered_name(void *x)
{
    symbol *ns = nullptr, *name = nullptr;
    if (object_findregisteredbyptr(&ns, &name, x) != 0 || ns != gensym("stack"))
        return nullptr;
    return name;
}

} // namespace

TEST_F(MsgStack, OneStackPerThreadEachUnderItsOwnName)
{
    msg_stack *mine = msg_stack_current();
    ASSERT_NE(mine, nullptr);
    EXPECT_EQ(msg_stack_current(), mine);
    EXPECT_EQ(object_classname(mine), gensym("msg_stack"));
    symbol *myname = registered_name(mine);
    ASSERT_NE(myname, nullptr);
    EXPECT_EQ(object_findregistered(gensym("stack"), myname), mine);

    msg_stack *theirs = nullptr, *again = nullptr;
    tyxtest::on_other_thread([&] {
        theirs = msg_stack_current();
        again = msg_stack_current();
    });
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(again, theirs);
    symbol *theirname = registered_name(theirs);
    ASSERT_NE(theirname, nullptr);
    EXPECT_NE(theirname, myname);
}

TEST_F(MsgStack, QueriesAnswerEmptyAndTheStackCountsItsClients)
{
    msg_stack *s = msg_stack_current();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(msg_stack_objectcount(), 0);
    EXPECT_EQ(msg_stack_contains_object(s), 0);
    EXPECT_EQ(msg_stack_contains_object(nullptr), 0);
    EXPECT_EQ(msg_debug_canstep(), 0);
    EXPECT_EQ(msg_debug_canpause(), 0);
    EXPECT_EQ(msg_debug_holdsexecution(), 0);
    EXPECT_EQ(object_method(s, gensym("getstackbase")), nullptr);
    EXPECT_EQ(object_method(s, gensym("getstacktop")), nullptr);
    t_atom_long before = s->s_clients;
    object_method(s, gensym("addclient"));
    object_method(s, gensym("addclient"));
    object_method(s, gensym("removeclient"));
    EXPECT_EQ(s->s_clients, before + 1);
    object_method(s, gensym("removeclient"));

    for (const char *name : {"msg_stack", "msg_stack_node", "msg_stack_stats"})
        EXPECT_NE(class_findbyname(gensym("nobox"), gensym(name)), nullptr) << name;
    auto current = reinterpret_cast<msg_stack *(*)()>(
        reinterpret_cast<void *>(gensym("__MSG_STACK_CURRENT__")->s_thing));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current(), s);
}
