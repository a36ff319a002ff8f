// The message debugger's frame: one stack per thread, registered under its
// own unique name, and queries that answer empty while nothing traces.
#include "support/fixture.h"
#include "support/threads.h"

#include "kernel/messages/msgstack_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/dispatch.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

#include <string>
#include <vector>

namespace {

class MsgStack : public tyxtest::KernelTest {};

// Goes from a pointer back to its registered name. The result is null both for an object that is
// not registered and for one registered outside "stack", so a non-null name proves the namespace
// too.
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
    // Looking the name up again must lead back to the same pointer, which checks the registry in
    // both directions.
    EXPECT_EQ(object_findregistered(gensym("stack"), myname), mine);

    msg_stack *theirs = nullptr, *again = nullptr;
    // Asks twice on the other thread, since only a repeated call there can show that the thread
    // keeps its stack. The results are captured by reference and checked after the helper returns.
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
    // The count is compared with its starting value, not with 0, as the stack may have clients
    // already. Two adds and one remove leave before + 1, and the last remove restores it.
    t_atom_long before = s->s_clients;
    object_method(s, gensym("addclient"));
    object_method(s, gensym("addclient"));
    object_method(s, gensym("removeclient"));
    EXPECT_EQ(s->s_clients, before + 1);
    object_method(s, gensym("removeclient"));

    for (const char *name : {"msg_stack", "msg_stack_node", "msg_stack_stats"})
        EXPECT_NE(class_findbyname(gensym("nobox"), gensym(name)), nullptr) << name;
    // The symbol's s_thing carries a function pointer by which the current stack can be reached by
    // name. s_thing is declared as an object pointer, hence the cast through void *.
    auto current = reinterpret_cast<msg_stack *(*)()>(
        reinterpret_cast<void *>(gensym("__MSG_STACK_CURRENT__")->s_thing));
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current(), s);
}

// What a message record would show, read only: no record is made in this
// edition, so one is made here by hand.
TEST_F(MsgStack, AMessageRecordShowsItsMessageReadOnly)
{
    mclass *c = class_findbyname(gensym("nobox"), gensym("msg_stack_node"));
    ASSERT_NE(c, nullptr);
    auto *n = static_cast<msg_stack_node *>(object_alloc(c));
    ASSERT_NE(n, nullptr);
    // The arguments live in this function's frame and the record only points at them.
    atom args[2];
    atom_setlong(args, 7);
    atom_setsym(args + 1, gensym("up"));
    msg_stack *dst = msg_stack_current();
    n->n_sel = gensym("set");
    n->n_argc = 2;
    n->n_argv = args;
    // The sender is the record itself and the target is the stack. Their classes differ, so
    // swapping the two would show up in "classsym" and "senderclasssym".
    n->n_src = reinterpret_cast<object *>(n);
    n->n_dst = reinterpret_cast<object *>(dst);
    n->n_watchpoint = 3;
    // Expected values are held as text so that numbers and symbols can share one table.
    struct {
        const char *attr, *label;
        std::vector<std::string> value;
    } cases[] = {
        {"classsym", "Target Class", {"msg_stack"}},
        {"messagesym", "Message Name", {"set"}},
        {"arguments", "Message Arguments", {"7", "up"}},
        {"patchersym", "Patcher Name", {""}},
        {"breakpoint", "Watchpoint Number", {"3"}},
        {"senderclasssym", "Sender Class", {"msg_stack_node"}},
    };
    for (const auto &k : cases) {
        symbol *name = gensym(k.attr);
        t_atom_long count = 0;
        atom *av = nullptr;
        ASSERT_EQ(object_attr_getvalueof(n, name, &count, &av), 0) << k.attr;
        std::vector<std::string> got;
        // "arguments" mixes a long and a symbol, so each atom is turned into text by its own type.
        for (t_atom_long i = 0; i < count; ++i)
            got.push_back(av[i].a_type == A_LONG ? std::to_string(av[i].a_w.w_long)
                                                 : atom_getsym(av + i)->s_name);
        sysmem_freeptr(av);
        EXPECT_EQ(got, k.value) << k.attr;
        // Read only is checked twice: the flag says the user may not set it, and an actual set
        // must fail as well.
        EXPECT_EQ(object_attr_usercanset(n, name), 0) << k.attr;
        atom other;
        atom_setlong(&other, 9);
        EXPECT_NE(object_attr_setvalueof(n, name, 1, &other), 0) << k.attr;
        // The first answer has been freed, so count and pointer are cleared before they are used
        // for the label.
        count = 0;
        av = nullptr;
        ASSERT_EQ(object_attr_attr_getvalueof(n, name, gensym("label"), &count, &av), 0) << k.attr;
        ASSERT_EQ(count, 1) << k.attr;
        EXPECT_STREQ(atom_getsym(av)->s_name, k.label);
        sysmem_freeptr(av);
    }
    // Cleared before the record is freed, because args is a local array and must not be released
    // as heap memory.
    n->n_argv = nullptr;
    object_free(n);
}
