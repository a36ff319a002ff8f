// Method objects (one message-list entry wrapped in an object) and object
// references (an object that forwards what it does not understand).
#include <cstdarg>
#include <cstring>

#include "kernel/containers/containers_boot.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/obex_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Holds its entry by value, so changes made through the setters stay in this object and leave the
// list it was copied from alone. The header comes first because object_alloc's result is cast
// straight to this type.
struct method_object {
    object ob;
    messlist entry;
};

// Only borrows the pointer: neither ref_free nor cloning touches the object behind it.
struct object_reference {
    object ob;
    void *referenced;
};

// The two classes, made when the containers boot; the kernel's shut-down puts
// them back.
struct methodobject_classes {
    // Null means not made yet; the functions below test these pointers before they make or use a
    // class.
    mclass *method = nullptr;
    mclass *reference = nullptr;
};
methodobject_classes s_methodobjects;

method_object *mo(void *x) { return static_cast<method_object *>(x); }

void *mo_clone(void *x)
{
    if (!x)
        return nullptr;
    return method_object_new_messlist(&mo(x)->entry);
}

// The symbol is ignored, so the target is the same whichever message is being forwarded.
void *ref_decorator(void *x, symbol *) { return static_cast<object_reference *>(x)->referenced; }

void *ref_clone(void *x)
{
    // A shallow copy: the clone and the original refer to the same object.
    return object_reference_new(static_cast<object_reference *>(x)->referenced);
}

void ref_free(void *) {}

} // namespace

mclass *method_object_class() { return s_methodobjects.method; }

void methodobject_makeclass()
{
    if (s_methodobjects.method)
        return;
    s_methodobjects.method =
        class_new("method_object", (method)method_object_new, (method)method_object_free,
                  sizeof(method_object), nullptr, A_CANT, 0);
}

// Runs after methodobject_makeclass; without the class it returns and adds nothing.
void methodobject_addmethods()
{
    if (!s_methodobjects.method)
        return;
    class_addmethod(s_methodobjects.method, (method)mo_clone, "object_clone", A_CANT, 0);
    class_addmethod(s_methodobjects.method, (method)method_object_getname, "getname", A_CANT, 0);
    class_addmethod(s_methodobjects.method, (method)method_object_setname, "setname", A_CANT, 0);
    class_addmethod(s_methodobjects.method, (method)method_object_getmesslist, "getmesslist",
                    A_CANT, 0);
    class_addmethod(s_methodobjects.method, (method)method_object_setmesslist, "setmesslist",
                    A_CANT, 0);
}

// Registers the method object and reference classes in "nobox" (obex_init).
void methodobject_registerclasses()
{
    if (s_methodobjects.method)
        class_register(nullptr, s_methodobjects.method);
    if (!s_methodobjects.reference) {
        s_methodobjects.reference =
            class_new("object_reference", (method)object_reference_new, (method)ref_free,
                      sizeof(object_reference), nullptr, A_CANT, 0);
        if (s_methodobjects.reference) {
            class_addmethod(s_methodobjects.reference, (method)ref_decorator, "decorator", A_CANT,
                            0);
            class_addmethod(s_methodobjects.reference, (method)ref_clone, "object_clone", A_CANT,
                            0);
            class_register(nullptr, s_methodobjects.reference);
        }
    }
}

// With a null selector or function the type arguments are not read, and the object gets an
// all-zero entry.
void *(method_object_new)(method m, const char *sel, ...)
{
    messlist e;
    std::memset(&e, 0, sizeof e);
    if (sel && m) {
        e.m_sym = gensym(sel);
        e.m_fun = m;
        va_list ap;
        va_start(ap, sel);
        // read_types takes the first type apart from the rest. For the arguments A_LONG, A_FLOAT,
        // 0, first is A_LONG and ap stands at A_FLOAT.
        int first = va_arg(ap, int);
        tyx::classes::read_types(e.m_type, 7, first, ap);
        va_end(ap);
    }
    return method_object_new_messlist(&e);
}

void *method_object_new_messlist(messlist *m)
{
    // A method object can be asked for before the containers have booted, so the boot that makes
    // the class is run on demand.
    if (!s_methodobjects.method)
        containers_boot();
    auto *x = static_cast<method_object *>(object_alloc(s_methodobjects.method));
    if (!x)
        return nullptr;
    if (m)
        x->entry = *m;
    else
        std::memset(&x->entry, 0, sizeof x->entry);
    return x;
}

// Nothing to release: the entry lies inside the object itself.
void method_object_free(void *) {}

symbol *method_object_getname(void *x) { return x ? mo(x)->entry.m_sym : nullptr; }

void method_object_setname(void *x, symbol *s)
{
    if (x)
        mo(x)->entry.m_sym = s;
}

method method_object_getmethod(void *x) { return x ? mo(x)->entry.m_fun : nullptr; }

void method_object_setmethod(void *x, method m)
{
    if (x)
        mo(x)->entry.m_fun = m;
}

// Points into the object, so writes through it change the entry and it is valid only as long as
// the object lives.
messlist *method_object_getmesslist(void *x) { return x ? &mo(x)->entry : nullptr; }

void method_object_setmesslist(void *x, messlist *m)
{
    // A null list leaves the entry unchanged, whereas in method_object_new_messlist it gives a
    // zeroed one.
    if (x && m)
        mo(x)->entry = *m;
}

void *object_reference_new(void *referenced)
{
    // No boot on demand here: until methodobject_registerclasses has made the class, the result is
    // null.
    if (!s_methodobjects.reference)
        return nullptr;
    auto *x = static_cast<object_reference *>(object_alloc(s_methodobjects.reference));
    if (x)
        x->referenced = referenced;
    return x;
}

// Resets only the two pointers, so that the next start makes both classes again; the class records
// are not freed here.
void methodobject_putback(void) { tyx::putback(s_methodobjects); }
