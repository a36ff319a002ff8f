// Stand-in for the object box ("newobj"), until the object box itself is
// built: a box made from its box dictionary that makes its object from its
// "text" by name through the loader, with "#1" to "#9" taken from its
// patcher's "arguments", and shows that object's ports. It keeps no text of
// its own, saves nothing, is never re-made from new text and makes no
// placeholder: a text that makes nothing leaves the box empty, with the
// loader's report.
#include "files/loader_internal.h"
#include "kernel/atoms_internal.h"
#include "kernel/classes_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jnewobj_standin.h"
#include "patcher/jpatcher_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// The most atoms of one box text the stand-in reads.
constexpr t_atom_long kBoxAtoms = 256;

struct standin_box {
    t_jbox b;
};

mclass *s_class = nullptr;

symbol *sym(const char *s) { return gensym(s); }

// "#1" to "#9" stand for the patcher's arguments 1 to 9, which the loader
// gives after the patcher's own number (argument 0).
void replace_args(atom *av, t_atom_long ac, const atom *args, t_atom_long nargs)
{
    for (t_atom_long i = 0; i < ac; ++i) {
        if (av[i].a_type != A_SYM || !av[i].a_w.w_sym)
            continue;
        const char *t = av[i].a_w.w_sym->s_name;
        if (t[0] == '#' && t[1] >= '1' && t[1] <= '9' && !t[2] && t[1] - '0' < nargs)
            av[i] = args[t[1] - '0'];
    }
}

// "#B" names the box while its object is made, so that the object's errors
// are tagged with it; the binding before is put back however the making ends.
class MakingObjectOf {
public:
    explicit MakingObjectOf(t_jbox *b) : b_(sym("#B")), prev_(b_->s_thing)
    {
        b_->s_thing = &b->b_ob;
    }
    ~MakingObjectOf() { b_->s_thing = prev_; }
    MakingObjectOf(const MakingObjectOf &) = delete;
    MakingObjectOf &operator=(const MakingObjectOf &) = delete;

private:
    symbol *b_;
    object *prev_;
};

object *make_object(t_jbox *b, dictionary *d)
{
    const char *text = nullptr;
    if (dictionary_getstring(d, sym("text"), &text) != 0 || !text)
        return nullptr;
    atom av[kBoxAtoms];
    t_atom_long ac = 0;
    if (text_toatoms_bounded(text, kBoxAtoms, &ac, av) != 0 || ac < 1 || av[0].a_type != A_SYM)
        return nullptr;
    t_atom_long nargs = 0;
    atom *args = nullptr;
    t_jpatcher *p = jbox_patcher(b);
    if (p && object_attr_get(p, sym("arguments")) &&
        object_attr_getvalueof(p, sym("arguments"), &nargs, &args) != 0)
        nargs = 0;
    replace_args(av + 1, ac - 1, args, nargs);
    if (args)
        sysmem_freeptr(args);
    MakingObjectOf making(b);
    auto n = static_cast<int16_t>(ac - 1 > INT16_MAX ? INT16_MAX : ac - 1);
    return static_cast<object *>(newload(av[0].a_w.w_sym, n, av + 1));
}

void *standin_new(symbol *, t_atom_long argc, atom *argv)
{
    auto *d = static_cast<dictionary *>(object_dictionaryarg(argc, argv));
    if (!d)
        return nullptr;
    auto *x = static_cast<standin_box *>(object_alloc(s_class));
    if (!x)
        return nullptr;
    if (jbox_new(&x->b, 0, argc, argv) != 0) {
        jbox_free(&x->b);
        object_free(x);
        return nullptr;
    }
    if (object *o = make_object(&x->b, d)) {
        // A patcher made by name (an abstraction) lies in this box.
        if (jpatcher_is_patcher(o))
            reinterpret_cast<t_jpatcher *>(o)->box = &x->b.b_ob;
        jbox_setinlet(&x->b, o);
    }
    jbox_ready(&x->b);
    return x;
}

void standin_free(standin_box *x)
{
    object *o = x->b.b_object;
    jbox_free(&x->b);
    if (o && o != &x->b.b_ob)
        object_free(o);
}

} // namespace

void jnewobj_standin_initclass(void)
{
    if (s_class)
        return;
    mclass *c = class_new("newobj", TYX_METHOD(standin_new), TYX_METHOD(standin_free),
                          static_cast<t_atom_long>(sizeof(standin_box)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, 0);
    if (class_register(sym("box"), c) != 0) {
        class_free(c);
        return;
    }
    s_class = c;
}
