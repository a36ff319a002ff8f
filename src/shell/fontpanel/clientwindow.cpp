// Windows that edit their own font as font-panel clients: the attributes the
// panel reads and sets (each window keeps its values in a dictionary of its
// own extension), and the commands that show and hide the panel.
#include "shell/fontpanel/fontpanel_internal.h"

#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// Lets a window class act as its own font target. Reads and writes of name, face, size and colour
// go through value_get and value_set, which use the attribute's own name as the key into the
// window's dictionary, so one pair serves them all. The attribute fonttarget answers with the
// window itself. showfontpanel reads it and hands the result to the panel with the window as the
// view; from then on the panel writes the window's attributes, and
// fontpanel_clientwindow_setfontinfo tells the panel when the window's font is changed from
// outside it.
symbol *sym(const char *s) { return gensym(s); }

// The window's font values, made on first use; its extension owns them.
dictionary *values_of(void *x)
{
    static symbol *const s_key = sym("fontpanel_clientfont");
    void *d = nullptr;
    if (object_obex_lookup(x, s_key, &d) == 0 && d)
        return static_cast<dictionary *>(d);
    dictionary *made = dictionary_new();
    // A dictionary that could not be stored has no owner, so it is freed here and the caller gets
    // null.
    if (made && object_obex_store(x, s_key, made) != 0) {
        object_free(made);
        made = nullptr;
    }
    return made;
}

symbol *attr_name(void *attr) { return static_cast<symbol *>(object_method(attr, sym("getname"))); }

t_max_err value_get(void *x, void *attr, t_atom_long *count, atom **atoms)
{
    dictionary *d = values_of(x);
    symbol *name = attr_name(attr);
    t_atom_long n = 0;
    atom *av = nullptr;
    if (!d || dictionary_getatoms(d, name, &n, &av) != 0) {
        n = 0;
        av = nullptr;
    }
    char alloc = 0;
    // Room for one atom is asked for even when nothing is stored, because the default below goes
    // into it.
    if (atom_alloc_array(n > 0 ? n : 1, count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    if (n <= 0) {
        // Nothing set yet: the empty name, or 0.
        if (name == sym("fontname"))
            atom_setsym(*atoms, sym(""));
        else
            atom_setlong(*atoms, 0);
        *count = 1;
        return TYX_ERR_NONE;
    }
    // The receiver may free the array it gets, as showfontpanel does, so the values are copied out
    // of av.
    for (t_atom_long i = 0; i < n; i++)
        (*atoms)[i] = av[i];
    *count = n;
    return TYX_ERR_NONE;
}

// Stores the atoms as given, however many: the declared type is not checked here.
t_max_err value_set(void *x, void *attr, t_atom_long count, atom *atoms)
{
    dictionary *d = values_of(x);
    if (!d || count < 1 || !atoms)
        return TYX_ERR_GENERIC;
    return dictionary_appendatoms(d, attr_name(attr), count, atoms);
}

t_max_err target_get(void *x, void *, t_atom_long *count, atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    atom_setobj(*atoms, x);
    *count = 1;
    return TYX_ERR_NONE;
}

t_max_err isclient_get(void *, void *, t_atom_long *count, atom **atoms)
{
    char alloc = 0;
    if (atom_alloc(count, atoms, &alloc) != TYX_ERR_NONE)
        return TYX_ERR_GENERIC;
    atom_setlong(*atoms, 1);
    *count = 1;
    return TYX_ERR_NONE;
}

t_atom_long showfontpanel(object *x, symbol *, t_atom_long, atom *)
{
    void *panel = fontpanel_getinstance();
    if (!panel)
        return 1;
    t_atom_long n = 0;
    atom *atoms = nullptr;
    if (object_attr_getvalueof(x, sym("fonttarget"), &n, &atoms) != 0)
        n = 0;
    // The arguments must match fontpanel_set: count, atoms, view. set comes before show, because
    // show fills the chooser from the targets already held.
    object_method(panel, sym("set"), static_cast<intptr_t>(n), atoms, x);
    object_method(panel, sym("show"));
    // The panel has copied the object pointers out by now, so the array can go.
    if (atoms)
        sysmem_freeptr(atoms);
    return 1;
}

t_atom_long hidefontpanel(object *, symbol *, t_atom_long, atom *)
{
    if (void *panel = fontpanel_getinstance())
        object_method(panel, sym("hide"));
    return 1;
}

} // namespace

extern "C" {

void fontpanel_clientwindow_initclass(mclass *c)
{
    if (!c)
        return;
    const t_atom_long readonly = ATTR_FLAG_NOSET;
    class_addattr(
        c, attribute_new("fonttarget", sym("object"), readonly, TYX_METHOD(target_get), nullptr));
    struct {
        const char *name, *type;
    } const values[] = {
        {"fontname", "symbol"},
        {"fontface", "char"},
        {"fontsize", "float64"},
        {"fontcolor", "float64"},
    };
    for (const auto &v : values)
        class_addattr(
            c, attribute_new(v.name, sym(v.type), 0, TYX_METHOD(value_get), TYX_METHOD(value_set)));
    // The panel follows a view that is not a patcherview only if this attribute is there and not
    // 0.
    class_addattr(c, attribute_new("fontpanel_isclientwindow", sym("char"), readonly,
                                   TYX_METHOD(isclient_get), nullptr));
    // Commands, always enabled.
    class_addmethod(c, TYX_METHOD(showfontpanel), "showfontpanel", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(hidefontpanel), "hidefontpanel", A_GIMME, 0);
}

void fontpanel_clientwindow_setfontinfo(object *window, symbol *name, double size, char face)
{
    if (!window)
        return;
    object_attr_setsym(window, sym("fontname"), name ? name : sym(""));
    object_attr_setfloat(window, sym("fontsize"), static_cast<float>(size));
    object_attr_setchar(window, sym("fontface"), face);
    // Comes last, since the panel reads the font back from the attributes set above.
    tyx::shell::fontpanel_followclient(window);
}

// Each output may be null to skip it; a null window leaves them all untouched.
void fontpanel_clientwindow_getfontinfo(object *window, symbol **name, double *size, char *face)
{
    if (!window)
        return;
    if (name)
        *name = object_attr_getsym(window, sym("fontname"));
    if (size)
        *size = object_attr_getfloat(window, sym("fontsize"));
    if (face)
        *face = object_attr_getchar(window, sym("fontface"));
}

} // extern "C"
