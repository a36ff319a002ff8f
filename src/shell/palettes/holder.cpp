// The palette holder's handler protocol: the arguments of a handler built
// and read, and its answer read, in one place for the holder and every
// palette.
#include "shell/palettes/holder.h"

#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace tyx::shell::palettes {

namespace {

// An index at or past argc, or an atom of another type, gives null, so a handler sent too few
// arguments sees no object instead of reading past the array.
object *object_at(t_atom_long argc, const atom *argv, int i)
{
    if (!argv || argc <= i || argv[i].a_type != A_OBJ)
        return nullptr;
    return argv[i].a_w.w_obj;
}

} // namespace

object *handler_targetview(t_atom_long argc, const atom *argv)
{
    return object_at(argc, argv, arg_targetview);
}

object *handler_paletteview(t_atom_long argc, const atom *argv)
{
    return object_at(argc, argv, arg_paletteview);
}

object *handler_box(t_atom_long argc, const atom *argv) { return object_at(argc, argv, arg_box); }

t_atom_long handler_keycode(t_atom_long argc, const atom *argv)
{
    // Handlers other than "keyaction" get three atoms, so with argc 3 and arg_keycode 3 the answer
    // is 0.
    if (!argv || argc <= arg_keycode)
        return 0;
    return answer_long(argv[arg_keycode]);
}

atom holder_ask(object *palette, const char *selector, object *targetview, object *paletteview,
                object *box, const atom *extra)
{
    atom result;
    // Emptied first, so a handler that leaves the result untouched reads as no answer.
    result.a_type = A_NOTHING;
    result.a_pad = 0;
    result.a_w.w_obj = nullptr;
    if (!palette || !selector)
        return result;
    atom args[4];
    atom_setobj(args + arg_targetview, targetview);
    atom_setobj(args + arg_paletteview, paletteview);
    atom_setobj(args + arg_box, box);
    // The three objects fill places 0 to 2; extra lands at place 3, which is arg_keycode, and n
    // becomes 4.
    t_atom_long n = 3;
    if (extra)
        args[n++] = *extra;
    if (object_method_typed(palette, gensym(selector), n, args, &result) != 0) {
        // Refused or not answered: the answer stays empty.
        result.a_type = A_NOTHING;
        // A handler may have written a value before it failed, so the pointer is cleared along
        // with the type.
        result.a_w.w_obj = nullptr;
    }
    return result;
}

t_atom_long answer_long(const atom &a)
{
    // A box answered by "keyaction" is an A_OBJ atom and reads as 0 here.
    return a.a_type == A_LONG || a.a_type == A_FLOAT ? atom_getlong(&a) : 0;
}

symbol *answer_sym(const atom &a) { return a.a_type == A_SYM ? a.a_w.w_sym : nullptr; }

object *answer_obj(const atom &a) { return a.a_type == A_OBJ ? a.a_w.w_obj : nullptr; }

} // namespace tyx::shell::palettes
