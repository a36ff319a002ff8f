// Undo commands, command groups and the undo object with its two stacks.
#include "patcher/editing/undo_internal.h"

#include <cstring>
#include <vector>

#include "tyx/atomarray.h"

#include "patcher/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/stringobject.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// The three classes, made at start-up; the patcher model's shut-down puts
// them back.
struct undo_classes {
    mclass *undo = nullptr;
    mclass *command = nullptr;
    mclass *group = nullptr;
};
// All three pointers stay null until jundo_initclass has registered every class, and the
// constructors below return null while theirs is null.
undo_classes s_undoclasses;

symbol *sym(const char *s) { return gensym(s); }

// The size counts the terminator, so "cut" takes 4 bytes. Null comes back for a null text and for
// a failed allocation alike, and the copy must be released with sysmem_freeptr.
char *copy_text(const char *s)
{
    if (!s)
        return nullptr;
    size_t n = std::strlen(s) + 1;
    auto *c = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(n)));
    if (c)
        std::memcpy(c, s, n);
    return c;
}

// gensym gives one symbol per text, so comparing pointers compares names. A null object is neither
// a group nor a command.
bool is_group(void *o) { return o && object_classname(o) == sym("jundo_commandgroup"); }
bool is_command(void *o) { return o && object_classname(o) == sym("jundo_command"); }

void command_free(t_jundo_command *x)
{
    // Owned objects go first, because their pointers are read from the atom array that is released
    // next.
    if (x->owns)
        for (t_atom_long i = 0; i < x->argc && x->argv; ++i)
            if (x->argv[i].a_type == A_OBJ && x->argv[i].a_w.w_obj)
                object_free(x->argv[i].a_w.w_obj);
    if (x->argv)
        sysmem_freeptr(x->argv);
    if (x->name)
        sysmem_freeptr(x->name);
    x->argv = nullptr;
    x->name = nullptr;
}

// Also runs on a half-built group, when jundo_commandgroup_new could not make its list, so either
// field may be null here.
void group_free(t_jundo_commandgroup *x)
{
    if (x->items)
        object_free(x->items);
    x->items = nullptr;
    if (x->name)
        sysmem_freeptr(x->name);
    x->name = nullptr;
}

// The owner is not freed: the undo object only points at it. A stack may be null when jundo_new
// gave up halfway.
void undo_free(t_jundo *x)
{
    if (x->undostack)
        object_free(x->undostack);
    if (x->redostack)
        object_free(x->redostack);
    x->undostack = x->redostack = nullptr;
}

// A new dictionary under the key of d, or null.
dictionary *sub(dictionary *d, const char *key)
{
    dictionary *n = dictionary_new();
    // Once appended, the new dictionary belongs to d and callers only fill it in. It is freed here
    // only when d did not take it.
    if (n && dictionary_appenddictionary(d, sym(key), reinterpret_cast<object *>(n)) != 0) {
        object_free(n);
        return nullptr;
    }
    return n;
}

t_max_err command_appendtodictionary(t_jundo_command *x, dictionary *d)
{
    if (!x || !d)
        return -1;
    dictionary *c = sub(d, "command");
    if (!c)
        return -1;
    dictionary_appendstring(c, sym("name"), x->name ? x->name : "");
    dictionary_appendsym(c, sym("message"), x->message ? x->message : sym(""));
    // The atoms as they are: object atoms are written as references, the
    // command keeps them.
    atomarray *argv = atomarray_new(0, nullptr);
    if (argv) {
        for (t_atom_long i = 0; i < x->argc; ++i) {
            // Only this copy changes. An object atom is written as a symbol holding its class
            // name, so the dictionary never points at an object the command may free: the atoms 3
            // and a "jundo_command" object come out as 3 and the symbol jundo_command.
            atom a = x->argv[i];
            if (a.a_type == A_OBJ)
                atom_setsym(&a, sym(a.a_w.w_obj ? object_classname(a.a_w.w_obj)->s_name : ""));
            atomarray_appendatom(argv, &a);
        }
        dictionary_appendatomarray(c, sym("argv"), reinterpret_cast<object *>(argv));
    }
    return 0;
}

// Declared ahead because groups and items write each other: a nested group recurses once per level
// of nesting.
t_max_err group_appendtodictionary(t_jundo_commandgroup *x, dictionary *d);

t_max_err item_appendtodictionary(object *item, dictionary *d)
{
    if (is_group(item))
        return group_appendtodictionary(reinterpret_cast<t_jundo_commandgroup *>(item), d);
    if (is_command(item))
        return command_appendtodictionary(reinterpret_cast<t_jundo_command *>(item), d);
    return -1;
}

t_max_err group_appendtodictionary(t_jundo_commandgroup *x, dictionary *d)
{
    if (!x || !d)
        return -1;
    dictionary *g = sub(d, "commandgroup");
    if (!g)
        return -1;
    dictionary_appendstring(g, sym("name"), x->name ? x->name : "");
    t_atom_long n = jundo_commandgroup_getsize(x);
    atomarray *commands = atomarray_new(0, nullptr);
    if (!commands)
        return -1;
    for (t_atom_long i = 0; i < n; ++i) {
        dictionary *e = dictionary_new();
        if (!e)
            break;
        // The result is ignored on purpose of position: an item that cannot be written still
        // leaves an empty entry, so entry i of the array matches item i of the group.
        item_appendtodictionary(static_cast<object *>(linklist_getindex(x->items, i)), e);
        atom a;
        atom_setobj(&a, e);
        atomarray_appendatom(commands, &a);
    }
    dictionary_appendatomarray(d, sym("commands"), reinterpret_cast<object *>(commands));
    return 0;
}

t_max_err item_execute(object *item, object *target);

void *command_getname(t_jundo_command *x) { return const_cast<char *>(jundo_command_getname(x)); }
void *group_getname(t_jundo_commandgroup *x)
{
    return const_cast<char *>(jundo_commandgroup_getname(x));
}
// As a class method this always returns null. A caller that needs the message's result has to call
// jundo_command_execute directly.
void *command_execute(t_jundo_command *x, object *target)
{
    jundo_command_execute(x, target);
    return nullptr;
}
void *group_execute(t_jundo_commandgroup *x, object *target)
{
    jundo_commandgroup_execute(x, target);
    return nullptr;
}

// No constructor is given, since instances are made with object_alloc by the functions here, which
// fill in the fields themselves. The size must be that of the whole structure, header included.
mclass *make_class(const char *name, method freefn, t_atom_long size)
{
    mclass *c = class_new(name, nullptr, freefn, size, nullptr, 0);
    return c;
}

// On failure the class is already freed, so the caller must drop its pointer and not store it.
bool finish_class(mclass *c)
{
    if (class_register(sym("nobox"), c) != 0) {
        class_free(c);
        return false;
    }
    return true;
}

// A null return leaves the objects in argv untouched, so they are still the caller's. Any other
// return with owns set means they now belong to the command or have been freed.
t_jundo_command *command_make(const char *name, symbol *message, t_atom_long argc, const atom *argv,
                              bool owns)
{
    if (!s_undoclasses.command || !message)
        return nullptr;
    auto *x = static_cast<t_jundo_command *>(object_alloc(s_undoclasses.command));
    if (!x)
        return nullptr;
    x->name = copy_text(name);
    x->message = message;
    // argc stays 0 until the atom array really exists. The loops and the execute call use argc as
    // the length of argv, so a failed allocation yields a command without atoms, not one with a
    // count and no array.
    x->argc = 0;
    x->argv = nullptr;
    x->owns = owns ? 1 : 0;
    if (argc > 0 && argv) {
        x->argv = static_cast<atom *>(sysmem_newptr(argc * static_cast<t_atom_long>(sizeof(atom))));
        if (x->argv) {
            // A flat copy: object atoms keep pointing at the same objects, and owns decides who
            // frees them.
            std::memcpy(x->argv, argv, static_cast<size_t>(argc) * sizeof(atom));
            x->argc = argc;
        } else if (owns) {
            // The command could not take the objects: they go now, as they
            // would have gone with it.
            for (t_atom_long i = 0; i < argc; ++i)
                if (argv[i].a_type == A_OBJ && argv[i].a_w.w_obj)
                    object_free(argv[i].a_w.w_obj);
        }
    }
    return x;
}

} // namespace

void jundo_initclass(void)
{
    if (s_undoclasses.undo)
        return;
    mclass *u = make_class("jundo", TYX_METHOD(undo_free), sizeof(t_jundo));
    if (!u || !finish_class(u))
        return;
    mclass *c = make_class("jundo_command", TYX_METHOD(command_free), sizeof(t_jundo_command));
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(command_getname), "getname", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(command_execute), "execute", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(command_appendtodictionary), "appendtodictionary", A_CANT, 0);
    if (!finish_class(c))
        return;
    mclass *g =
        make_class("jundo_commandgroup", TYX_METHOD(group_free), sizeof(t_jundo_commandgroup));
    if (!g)
        return;
    class_addmethod(g, TYX_METHOD(group_getname), "getname", A_CANT, 0);
    class_addmethod(g, TYX_METHOD(group_execute), "execute", A_CANT, 0);
    class_addmethod(g, TYX_METHOD(group_appendtodictionary), "appendtodictionary", A_CANT, 0);
    if (!finish_class(g))
        return;
    gensym("jundo_command");
    gensym("jundo_commandgroup");
    // Stored in one go after the last registration, so the constructors see either all three
    // classes or none.
    s_undoclasses = {u, c, g};
}

void undo_putback() { tyx::putback(s_undoclasses); }

// ---- commands

t_jundo_command *jundo_command_new(const char *name, symbol *message, t_atom_long argc,
                                   const atom *argv)
{
    return command_make(name, message, argc, argv, true);
}

t_jundo_command *jundo_command_new_unowned(const char *name, symbol *message, t_atom_long argc,
                                           const atom *argv)
{
    return command_make(name, message, argc, argv, false);
}

// The text is the command's own and dies with it; copy it before freeing the command. Null means
// no command or no name.
const char *jundo_command_getname(t_jundo_command *x) { return x ? x->name : nullptr; }

t_max_err jundo_command_execute(t_jundo_command *x, object *target)
{
    if (!x || !target || !x->message)
        return -1;
    atom rv;
    t_max_err err = object_method_typed(target, x->message, x->argc, x->argv, &rv);
    if (err != 0)
        return err;
    // rv is read only after a successful call. A long result becomes the error code, so a method
    // returning 5 gives 5; a result of another type counts as success.
    return rv.a_type == A_LONG ? static_cast<t_max_err>(atom_getlong(&rv)) : 0;
}

// ---- groups

t_jundo_commandgroup *jundo_commandgroup_new(const char *name)
{
    if (!s_undoclasses.group)
        return nullptr;
    auto *x = static_cast<t_jundo_commandgroup *>(object_alloc(s_undoclasses.group));
    if (!x)
        return nullptr;
    x->name = copy_text(name);
    x->items = linklist_new();
    // Freeing the group here also releases its name through group_free. A name that could not be
    // copied is tolerated and stays null.
    if (!x->items) {
        object_free(x);
        return nullptr;
    }
    return x;
}

const char *jundo_commandgroup_getname(t_jundo_commandgroup *x) { return x ? x->name : nullptr; }

t_atom_long jundo_commandgroup_getsize(t_jundo_commandgroup *x)
{
    return x && x->items ? linklist_getsize(x->items) : 0;
}

t_atom_long jundo_commandgroup_numcommands(t_jundo_commandgroup *x)
{
    return jundo_commandgroup_getsize(x);
}

// The item is only lent: the group still owns it. On failure *item is null, so callers need not
// set it beforehand.
t_max_err jundo_commandgroup_getindex(t_jundo_commandgroup *x, t_atom_long index, object **item)
{
    if (item)
        *item = nullptr;
    void *o = x && x->items ? linklist_getindex(x->items, index) : nullptr;
    if (!o)
        return -1;
    if (item)
        *item = static_cast<object *>(o);
    return 0;
}

// Inserting at the front makes replay run newest first: if edits A then B push inverses a then b,
// the list is b, a, and b is undone before a. With a valid group the item is taken over even on
// failure, when it is freed, so the caller must not touch it afterwards.
void jundo_commandgroup_push(t_jundo_commandgroup *x, object *item)
{
    if (!x || !item)
        return;
    if (linklist_insertindex(x->items, item, 0) < 0)
        object_free(item);
}

// Adds at the end, so the item runs last. Unlike a push, a failure leaves the item with the
// caller.
t_max_err jundo_commandgroup_append(t_jundo_commandgroup *x, object *item)
{
    if (!x || !item)
        return -1;
    return linklist_append(x->items, item) < 0 ? -1 : 0;
}

t_max_err jundo_commandgroup_pop(t_jundo_commandgroup *x, object **item)
{
    if (item)
        *item = nullptr;
    if (!x || jundo_commandgroup_getsize(x) <= 0)
        return -1;
    void *o = linklist_getindex(x->items, 0);
    // Chucking takes the item off the list without freeing it; from here on the caller owns it and
    // must free it.
    linklist_chuckindex(x->items, 0);
    if (item)
        *item = static_cast<object *>(o);
    return 0;
}

namespace {
t_max_err item_execute(object *item, object *target)
{
    if (is_group(item)) {
        // Running a group yields no result, so a group counts as success whatever its commands
        // returned.
        jundo_commandgroup_execute(reinterpret_cast<t_jundo_commandgroup *>(item), target);
        return 0;
    }
    if (is_command(item))
        return jundo_command_execute(reinterpret_cast<t_jundo_command *>(item), target);
    return -1;
}
} // namespace

void jundo_commandgroup_execute(t_jundo_commandgroup *x, object *target)
{
    if (!x || !x->items)
        return;
    // The items are walked from a copy: a command may record into other
    // groups, never into this one, but nothing here relies on that. Each
    // result is ignored.
    std::vector<void *> items;
    t_atom_long n = linklist_getsize(x->items);
    items.resize(static_cast<size_t>(n > 0 ? n : 0));
    // The second resize trims the copy to the number of items actually written into it.
    if (n > 0)
        items.resize(static_cast<size_t>(linklist_makearray(x->items, items.data(), n)));
    for (void *item : items)
        item_execute(static_cast<object *>(item), target);
}

// The list itself stays, so the group can be filled again at once.
void jundo_commandgroup_clear(t_jundo_commandgroup *x)
{
    if (x && x->items)
        linklist_clear(x->items);
}

// ---- the undo object

t_jundo *jundo_new(object *owner)
{
    if (!s_undoclasses.undo)
        return nullptr;
    auto *x = static_cast<t_jundo *>(object_alloc(s_undoclasses.undo));
    if (!x)
        return nullptr;
    // Borrowed, not owned: the owner has to outlive any undo or redo made through this object.
    x->owner = owner;
    x->undostack = jundo_commandgroup_new("undostack");
    x->redostack = jundo_commandgroup_new("redostack");
    x->context = JUNDO_CONTEXT_UNDO;
    x->insideredo = x->insideundo = 0;
    if (!x->undostack || !x->redostack) {
        object_free(x);
        return nullptr;
    }
    return x;
}

// During an undo or redo one field holds a temporary group, and that group is what comes back
// here. An unknown context gives null, which pushing and popping turn into -1.
t_jundo_commandgroup *jundo_getundostack(t_jundo *x, t_atom_long context)
{
    if (!x)
        return nullptr;
    if (context == JUNDO_CONTEXT_UNDO)
        return x->undostack;
    if (context == JUNDO_CONTEXT_REDO)
        return x->redostack;
    return nullptr;
}

t_atom_long jundo_getcurrentcontext(t_jundo *x) { return x ? x->context : 0; }
t_atom_long jundo_insideundo(t_jundo *x) { return x ? x->insideundo : 0; }
t_atom_long jundo_insideredo(t_jundo *x) { return x ? x->insideredo : 0; }

t_max_err jundo_pushcommand(t_jundo *x, t_atom_long context, object *item)
{
    t_jundo_commandgroup *stack = jundo_getundostack(x, context);
    // On this path the item has not been taken and remains the caller's. Past it, the stack has
    // charge of the item.
    if (!stack)
        return -1;
    // A new edit outside undo and redo discards the redo history.
    if (context == JUNDO_CONTEXT_UNDO && !x->insideredo)
        jundo_commandgroup_clear(x->redostack);
    jundo_commandgroup_push(stack, item);
    return 0;
}

t_max_err jundo_popcommand(t_jundo *x, t_atom_long context, object **item)
{
    return jundo_commandgroup_pop(jundo_getundostack(x, context), item);
}

// Returns 1 when there is nothing to undo and 0 once the top item has been replayed, whatever its
// commands returned.
t_max_err jundo_undo(t_jundo *x)
{
    object *top = nullptr;
    if (!x || jundo_popcommand(x, JUNDO_CONTEXT_UNDO, &top) != 0 || !top)
        return 1;
    // A fresh group under the same name collects the inverses recorded during the replay. It
    // copies the name now, as the top item is freed below.
    t_jundo_commandgroup *r = jundo_commandgroup_new(
        is_group(top) ? jundo_commandgroup_getname(reinterpret_cast<t_jundo_commandgroup *>(top))
                      : jundo_command_getname(reinterpret_cast<t_jundo_command *>(top)));
    t_jundo_commandgroup *real = x->redostack;
    // With the field swapped, three inverses pushed to the redo context gather in r, and the real
    // redo stack grows by one entry instead of three. If r could not be made, they land on the
    // real stack one by one.
    if (r)
        x->redostack = r;
    x->context = JUNDO_CONTEXT_REDO;
    x->insideundo = 1;
    item_execute(top, x->owner);
    // The pop made this function the owner. The item is freed only after its replay, since its
    // commands still use their atoms and any objects they own.
    object_free(top);
    x->insideundo = 0;
    x->context = JUNDO_CONTEXT_UNDO;
    // The real stack must be back before the push, or r would be inserted into itself. The push
    // names the redo context, so it does not clear the redo history.
    x->redostack = real;
    if (r)
        jundo_pushcommand(x, JUNDO_CONTEXT_REDO, reinterpret_cast<object *>(r));
    return 0;
}

t_max_err jundo_redo(t_jundo *x)
{
    object *top = nullptr;
    if (!x || jundo_popcommand(x, JUNDO_CONTEXT_REDO, &top) != 0 || !top)
        return 1;
    t_jundo_commandgroup *u = jundo_commandgroup_new(
        is_group(top) ? jundo_commandgroup_getname(reinterpret_cast<t_jundo_commandgroup *>(top))
                      : jundo_command_getname(reinterpret_cast<t_jundo_command *>(top)));
    t_jundo_commandgroup *real = x->undostack;
    if (u)
        x->undostack = u;
    // The context remains the undo one, because inverses of a redo belong on the undo side. This
    // flag is what tells jundo_pushcommand that they are not a new edit.
    x->insideredo = 1;
    item_execute(top, x->owner);
    object_free(top);
    x->undostack = real;
    // Must happen while insideredo is still set. With three entries to redo, one is popped and two
    // should remain; clearing the flag first would make this push discard those two.
    if (u)
        jundo_pushcommand(x, JUNDO_CONTEXT_UNDO, reinterpret_cast<object *>(u));
    x->insideredo = 0;
    return 0;
}

t_atom_long jundo_canundo(t_jundo *x)
{
    return x && jundo_commandgroup_getsize(x->undostack) > 0 ? 1 : 0;
}

// While an undo is replaying, this counts the inverses gathered so far in the temporary group, not
// the real redo history.
t_atom_long jundo_canredo(t_jundo *x)
{
    return x && jundo_commandgroup_getsize(x->redostack) > 0 ? 1 : 0;
}

// Looks at the front item without removing it. Null means an empty stack, an unknown context or a
// top item without a name.
const char *jundo_topname(t_jundo *x, t_atom_long context)
{
    object *top = nullptr;
    if (jundo_commandgroup_getindex(jundo_getundostack(x, context), 0, &top) != 0)
        return nullptr;
    if (is_group(top))
        return jundo_commandgroup_getname(reinterpret_cast<t_jundo_commandgroup *>(top));
    return jundo_command_getname(reinterpret_cast<t_jundo_command *>(top));
}

t_max_err jundo_appendtodictionary(t_jundo *x, dictionary *d)
{
    if (!x || !d)
        return -1;
    dictionary *u = sub(d, "undo");
    if (!u)
        return -1;
    // Each stack gets a dictionary of its own because the group writer uses fixed keys, which
    // would collide if both wrote into one. A stack whose dictionary cannot be made is left out
    // and the result is still 0.
    dictionary *us = sub(u, "undostack");
    dictionary *rs = sub(u, "redostack");
    if (us)
        group_appendtodictionary(x->undostack, us);
    if (rs)
        group_appendtodictionary(x->redostack, rs);
    return 0;
}
