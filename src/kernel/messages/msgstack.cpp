// The message debugger's stacks and queries. A stack per thread is kept in a
// table from thread to stack, filled on first use from any thread.
#include "kernel/messages/msgstack_internal.h"

#include <mutex>

#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "kernel/attributes/attr_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/hashtab.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"
#include "tyx/threads.h"

namespace {

// The table of stacks and the classes, made on first use; the kernel's
// shut-down puts them back.
struct msgstack_state {
    std::once_flag once{};
    hashtab *table = nullptr;
    mclass *stackclass = nullptr;
    mclass *nodeclass = nullptr;
    mclass *statsclass = nullptr;
    // Whether the debugger reports holding execution although nothing traces:
    // only tests set it, to see what the callers do while execution is held.
    bool heldfortests = false;
};
msgstack_state s_msgstack;
std::mutex s_tablelock; // the per-thread table has no lock of its own

// The trace switch: nothing in this edition turns it on.
const bool s_trace = false;

symbol *thread_key(void *thread) { return static_cast<symbol *>(thread); }

void *stack_getbase(msg_stack *x) { return x->s_first; }
void *stack_gettop(msg_stack *x) { return x->s_last; }
void *stack_addclient(msg_stack *x)
{
    ++x->s_clients;
    return nullptr;
}
void *stack_removeclient(msg_stack *x)
{
    --x->s_clients;
    return nullptr;
}
void stack_free(msg_stack *x)
{
    if (x->s_mutex)
        systhread_mutex_free(static_cast<systhread_mutex>(x->s_mutex));
}

t_atom_long node_getsize(msg_stack_node *x) { return x->n_argc; }
t_atom_long node_getindex(msg_stack_node *x)
{
    t_atom_long i = 0;
    for (msg_stack_node *n = x->n_prev; n; n = n->n_prev)
        ++i;
    return i;
}
void *node_getsrc(msg_stack_node *x) { return x->n_src; }
void *node_getdst(msg_stack_node *x) { return x->n_dst; }

// The record's read-only attributes: one atom each, the arguments as many as
// the record copied.
t_max_err node_one(atom value, t_atom_long *count, atom **atoms)
{
    t_max_err e = tyx::attrs::result_array(1, count, atoms);
    if (e == 0 && *count > 0)
        **atoms = value;
    return e;
}
atom sym_atom(symbol *s)
{
    atom a;
    atom_setsym(&a, s ? s : gensym(""));
    return a;
}
atom long_atom(t_atom_long v)
{
    atom a;
    atom_setlong(&a, v);
    return a;
}
symbol *classname_of(object *x) { return x ? object_classname(x) : gensym(""); }
t_max_err node_classsym(msg_stack_node *x, void *, t_atom_long *count, atom **atoms)
{
    return node_one(sym_atom(classname_of(x->n_dst)), count, atoms);
}
t_max_err node_messagesym(msg_stack_node *x, void *, t_atom_long *count, atom **atoms)
{
    return node_one(sym_atom(x->n_sel), count, atoms);
}
t_max_err node_arguments(msg_stack_node *x, void *, t_atom_long *count, atom **atoms)
{
    t_atom_long n = x->n_argv ? x->n_argc : 0;
    t_max_err e = tyx::attrs::result_array(n, count, atoms);
    for (t_atom_long i = 0; e == 0 && i < n && i < *count; ++i)
        (*atoms)[i] = x->n_argv[i];
    return e;
}
// The name of the patcher holding the destination, the empty symbol for none.
t_max_err node_patchersym(msg_stack_node *x, void *, t_atom_long *count, atom **atoms)
{
    void *patcher = nullptr;
    symbol *name = nullptr;
    if (x->n_dst && object_obex_lookup(x->n_dst, gensym("#P"), &patcher) == 0 && patcher)
        name = object_attr_getsym(patcher, gensym("name"));
    return node_one(sym_atom(name), count, atoms);
}
t_max_err node_breakpoint(msg_stack_node *x, void *, t_atom_long *count, atom **atoms)
{
    return node_one(long_atom(x->n_watchpoint), count, atoms);
}
t_max_err node_senderclasssym(msg_stack_node *x, void *, t_atom_long *count, atom **atoms)
{
    return node_one(sym_atom(classname_of(x->n_src)), count, atoms);
}

mclass *make_class(const char *name, size_t size, method freefn)
{
    mclass *c = class_new(name, nullptr, freefn, static_cast<t_atom_long>(size), nullptr, 0);
    return c;
}

void init_once()
{
    s_msgstack.table = hashtab_new(0);
    if (s_msgstack.table)
        hashtab_flags(s_msgstack.table, 1); // the stacks stay: threads ask again
    if ((s_msgstack.stackclass =
             make_class("msg_stack", sizeof(msg_stack), TYX_METHOD(stack_free)))) {
        class_addmethod(s_msgstack.stackclass, TYX_METHOD(stack_getbase), "getstackbase", A_CANT,
                        0);
        class_addmethod(s_msgstack.stackclass, TYX_METHOD(stack_gettop), "getstacktop", A_CANT, 0);
        class_addmethod(s_msgstack.stackclass, TYX_METHOD(stack_addclient), "addclient", A_CANT, 0);
        class_addmethod(s_msgstack.stackclass, TYX_METHOD(stack_removeclient), "removeclient",
                        A_CANT, 0);
        class_register(gensym("nobox"), s_msgstack.stackclass);
    }
    // No record is made in this edition (nothing turns tracing on); the class
    // carries what a record would show, read only.
    if ((s_msgstack.nodeclass = make_class("msg_stack_node", sizeof(msg_stack_node), nullptr))) {
        mclass *c = s_msgstack.nodeclass;
        class_addmethod(c, TYX_METHOD(node_getsize), "getsize", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(node_getindex), "getindex", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(node_getsrc), "getsrc", A_CANT, 0);
        class_addmethod(c, TYX_METHOD(node_getdst), "getdst", A_CANT, 0);
        const struct {
            const char *name, *type, *label;
            method get;
        } attrs[] = {
            {"classsym", "symbol", "Target Class", TYX_METHOD(node_classsym)},
            {"messagesym", "symbol", "Message Name", TYX_METHOD(node_messagesym)},
            {"arguments", "atom", "Message Arguments", TYX_METHOD(node_arguments)},
            {"patchersym", "symbol", "Patcher Name", TYX_METHOD(node_patchersym)},
            {"breakpoint", "long", "Watchpoint Number", TYX_METHOD(node_breakpoint)},
            {"senderclasssym", "symbol", "Sender Class", TYX_METHOD(node_senderclasssym)},
        };
        const t_atom_long readonly = ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOSET;
        for (const auto &a : attrs) {
            class_addattr(c, attr_offset_new(a.name, gensym(a.type), readonly, a.get,
                                             TYX_METHOD(tyx::attrs::refuse_set), 0));
            class_attr_addattr_format(c, a.name, "label", gensym("symbol"), 0, "s",
                                      gensym(a.label));
        }
        class_register(gensym("nobox"), c);
    }
    if ((s_msgstack.statsclass = make_class("msg_stack_stats", sizeof(object), nullptr)))
        class_register(gensym("nobox"), s_msgstack.statsclass);
    gensym("__MSG_STACK_CURRENT__")->s_thing =
        reinterpret_cast<object *>(reinterpret_cast<void *>(msg_stack_current));
}

// The calling thread's stack when it has one; never makes one.
msg_stack *existing_stack()
{
    std::lock_guard<std::mutex> g(s_tablelock);
    void *v = nullptr;
    if (s_msgstack.table && hashtab_lookup(s_msgstack.table, thread_key(systhread_self()), &v) == 0)
        return static_cast<msg_stack *>(v);
    return nullptr;
}

} // namespace

extern "C" {

void msg_stack_init(void) { std::call_once(s_msgstack.once, init_once); }

msg_stack *msg_stack_current(void)
{
    msg_stack_init();
    if (msg_stack *s = existing_stack())
        return s;
    if (!s_msgstack.stackclass || !s_msgstack.table)
        return nullptr;
    auto *x = static_cast<msg_stack *>(object_alloc(s_msgstack.stackclass));
    if (!x)
        return nullptr;
    x->s_thread = systhread_self();
    x->s_clients = 0;
    x->s_first = x->s_last = nullptr;
    x->s_stats = nullptr;
    systhread_mutex m = nullptr;
    if (systhread_mutex_new(&m, SYSTHREAD_MUTEX_NORMAL) == 0)
        x->s_mutex = m;
    x = static_cast<msg_stack *>(object_register(gensym("stack"), symbol_unique(), x));
    std::lock_guard<std::mutex> g(s_tablelock);
    hashtab_store(s_msgstack.table, thread_key(x->s_thread), x);
    return x;
}

t_atom_long msg_stack_objectcount(void)
{
    msg_stack *s = existing_stack();
    if (!s)
        return 0;
    t_atom_long n = 0;
    for (msg_stack_node *r = s->s_first; r; r = r->n_next)
        ++n;
    return n;
}

t_atom_long msg_stack_contains_object(void *x)
{
    msg_stack *s = existing_stack();
    if (!s || !x)
        return 0;
    if (s->s_first && s->s_first->n_src == x)
        return 1;
    for (msg_stack_node *r = s->s_first; r; r = r->n_next)
        if (r->n_dst == x)
            return 1;
    return 0;
}

t_atom_long msg_debug_canstep(void) { return 0; }

t_atom_long msg_debug_canpause(void) { return s_trace && msg_stack_objectcount() > 0; }

void msg_debug_pollautostep(void) {}

t_atom_long msg_debug_holdsexecution(void) { return s_trace || s_msgstack.heldfortests ? 1 : 0; }

void msg_debug_setholdsexecution(t_atom_long on) { s_msgstack.heldfortests = on != 0; }

} // extern "C"

// The stacks go with their table; a thread asks for a new one after the
// next start.
void msgstack_putback(void)
{
    std::lock_guard<std::mutex> g(s_tablelock);
    if (s_msgstack.table) {
        hashtab_flags(s_msgstack.table, OBJ_FLAG_OBJ);
        object_free(s_msgstack.table);
    }
    tyx::putback(s_msgstack);
}
