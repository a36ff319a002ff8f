// The preset box's saved forms: the slots in the box dictionary by box ids,
// preset files, and the old text's "vpreset". Slot lines that come from
// outside (a patcher file, a preset file) are checked before they are kept:
// a line shorter than its four leading atoms or running past the slot's end
// drops the rest of that slot, with one error for the slot.
#include "patcher/modelboxes/preset_files.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "kernel/objects/obex_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "platform/putback.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/defer.h"
#include "tyx/dialogs.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/fileformat.h"
#include "tyx/linklist.h"
#include "tyx/loader.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Converts preset slots between three forms: lines pointing at live objects, lines naming boxes by
// id for saving, and the old text's lines with object numbers and ";". Loaded data stays in its
// outside form until jpreset_loadbang, steered by oldpending and idspending, turns it into
// objects. Saving calls jpreset_loadbang first, then write_slots, which turns copies of the lines
// back into ids. A line starts with its own total length, counting the length atom, then its
// object, and the passes over live and id lines step by that length. Symbols are compared by
// pointer, since gensym gives one symbol per name.
symbol *sym(const char *s) { return gensym(s); }

// The cls field stays null until vpreset_initclass has registered the class; the other vpreset
// functions take null to mean that no vpreset can exist.
struct vpreset_state {
    mclass *cls = nullptr;
};
vpreset_state g_vpreset;

// The object header must stay the first field, because an object pointer is cast straight to this
// type. The slots field is null once a preset box has taken the list.
struct t_vpreset {
    object ob;
    linklist *slots;
};

atomarray *data_of(t_preobj *s) { return reinterpret_cast<atomarray *>(s->data); }

// The id of the box an object lies in, "<invalid>" for none.
symbol *box_id_of(t_jpreset *x, object *o)
{
    if (!o || !object_isobject(o))
        return sym("<invalid>");
    // The box test comes first because a slot may point at a box itself. Only after
    // jpatcher_holdsbox has confirmed it is the pointer used as a t_jbox.
    t_jpatcher *p = jbox_patcher(&x->b);
    if (p && jpatcher_holdsbox(p, reinterpret_cast<t_jbox *>(o)))
        return jbox_get_id(reinterpret_cast<t_jbox *>(o));
    // An object inside an object box is no box itself; its box is found under "#B". fromsaveformat
    // goes the other way, from the box to its b_object.
    void *box = nullptr;
    if (object_obex_lookup(o, sym("#B"), &box) == 0 && box)
        return jbox_get_id(static_cast<t_jbox *>(box));
    return sym("<invalid>");
}

// The slot's lines with each object as its box's id.
std::vector<atom> to_saveformat(t_jpreset *x, t_preobj *s)
{
    std::vector<atom> out;
    t_atom_long count = 0;
    atom *av = nullptr;
    if (atomarray_getatoms(data_of(s), &count, &av) != 0 || !av)
        return out;
    // The ids go into this copy, so the slot keeps its object pointers and can still be recalled
    // after a save.
    out.assign(av, av + count);
    t_atom_long i = 0;
    while (i < count) {
        t_atom_long len = atom_getlong(av + i);
        if (i + 1 >= count) {
            cpost("overwrite detected\n");
            break;
        }
        // A length below 4 would barely move or stall the loop, and one beyond the remaining atoms
        // would step past the end. With 10 atoms and i at 6, a length of 5 stops here because only
        // 4 are left.
        if (len < 4 || len > count - i)
            break;
        atom_setsym(&out[static_cast<size_t>(i + 1)],
                    box_id_of(x, static_cast<object *>(atom_getobj(av + i + 1))));
        i += len;
    }
    return out;
}

// Box ids back to objects: an object box's object, null for none.
void fromsaveformat(t_jpreset *x, t_preobj *s)
{
    t_atom_long count = 0;
    atom *av = nullptr;
    // These are the array's own atoms, not a copy: the ids are replaced in place and nothing is
    // written back. A slot with fewer than two atoms has no target to convert.
    if (atomarray_getatoms(data_of(s), &count, &av) != 0 || !av || count < 2)
        return;
    t_jpatcher *p = jbox_patcher(&x->b);
    t_atom_long i = 0;
    while (i < count) {
        t_atom_long len = atom_getlong(av + i);
        if (len < 4 || len > count - i)
            break;
        atom &target = av[i + 1];
        // Only symbols are converted, so a second pass over a slot that already holds objects
        // changes nothing.
        if (target.a_type == A_SYM) {
            t_jbox *b = p && target.a_w.w_sym != sym("<invalid>")
                            ? jpatcher_getboxfromid(p, target.a_w.w_sym)
                            : nullptr;
            // An id with no box in the patcher gives a null object. The line stays with its length
            // intact, so the lines after it can still be reached, and the next save writes
            // "<invalid>" for it.
            object *o = b ? (b->b_object ? b->b_object : &b->b_ob) : nullptr;
            atom_setobj(&target, o);
        }
        i += len;
    }
}

// The old line form: object number, three atoms, selector and arguments,
// then ";". The object is the patcher's by the old text's numbering.
void convert_old(t_jpreset *x, t_preobj *s)
{
    t_atom_long count = 0;
    atom *av = nullptr;
    // Unlike atomarray_getatoms elsewhere, this hands over a copy, which is freed below before the
    // slot's array is refilled.
    if (atomarray_copyatoms(data_of(s), &count, &av) != 0 || !av)
        return;
    std::vector<atom> out;
    t_jpatcher *p = jbox_patcher(&x->b);
    t_atom_long i = 0;
    while (i < count) {
        t_atom_long end = i;
        // A last line without a ";" ends at the end of the data and is converted like the others.
        while (end < count && !(av[end].a_type == A_SYM && av[end].a_w.w_sym == sym(";")))
            ++end;
        t_atom_long n = end - i - 1; // atoms after the object number
        // The line needs the three atoms and a selector after its number; a shorter one is left
        // out. The new length equals n: "5 a b c set 7 ;" has n = 5 and becomes 5, object, class
        // name, set, 7. Three atoms are put in front and the n - 3 atoms from the selector on are
        // copied.
        if (n >= 4) {
            t_atom_long number = atom_getlong(av + i);
            t_jbox *b = p ? jpatcher_getnthobject(p, number) : nullptr;
            object *o = b ? (b->b_object ? b->b_object : &b->b_ob) : nullptr;
            atom a;
            atom_setlong(&a, n);
            out.push_back(a);
            atom_setobj(&a, o);
            out.push_back(a);
            atom_setsym(&a, o ? object_classname(o) : sym("<invalid>"));
            out.push_back(a);
            out.insert(out.end(), av + i + 4, av + end);
        }
        i = end + 1;
    }
    sysmem_freeptr(av);
    if (out.empty())
        jpreset_cleardata(s);
    else
        atomarray_setatoms(data_of(s), static_cast<t_atom_long>(out.size()), out.data());
}

// Slots from a "preset_data" array: each element a dictionary with
// "number" and "data". Damaged lines drop the rest of their slot.
bool append_from(t_jpreset *x, t_atom_long count, atom *av)
{
    if (!av)
        return false;
    // One atom array of the elements, or the elements themselves.
    if (count == 1 && av[0].a_type == A_OBJ) {
        auto *o = static_cast<object *>(atom_getobj(av));
        if (o && object_isobject(o) && object_classname(o) == sym("atomarray")) {
            count = 0;
            av = nullptr;
            if (atomarray_getatoms(reinterpret_cast<atomarray *>(o), &count, &av) != 0 || !av)
                return false;
        }
    }
    bool any = false;
    for (t_atom_long k = 0; k < count; ++k) {
        auto *e = static_cast<object *>(atom_getobj(av + k));
        if (!e || !object_isobject(e) || object_classname(e) != sym("dictionary"))
            continue;
        auto *d = reinterpret_cast<dictionary *>(e);
        t_atom_long number = 0;
        // The upper bound, 2048 * 16 = 32768, keeps a number from outside from growing the slot
        // list without limit. Numbers start at 1.
        if (dictionary_getlong(d, sym("number"), &number) != 0 || number <= 0 ||
            number > kPresetMaxSlot * 16)
            continue;
        t_atom_long n = 0;
        atom *data = nullptr;
        if (dictionary_getatoms(d, sym("data"), &n, &data) != 0 || n <= 0 || !data)
            continue;
        t_atom_long whole = 0;
        // On a damaged line, n is cut to the atoms of the whole lines before it, so the passes
        // that step by length find only complete lines.
        if (jpreset_checklines(n, data, &whole) != 0) {
            object_error(x,
                         "preset: slot %ld holds a line that does not fit; the rest of it is "
                         "dropped",
                         static_cast<long>(number));
            n = whole;
        }
        jpreset_expandto(x, number);
        t_preobj *s = jpreset_slot(x, number);
        if (!s)
            continue;
        if (n > 0)
            atomarray_setatoms(data_of(s), n, data);
        else
            jpreset_cleardata(s);
        // A single atom can't be a line, so the slot counts as stored only with more than one.
        s->stored = n > 1;
        // The lines still name boxes by id, and those boxes may not exist yet while a patcher
        // loads. The flag leaves the lookup to jpreset_loadbang.
        x->idspending = 1;
        any = true;
    }
    if (any)
        jbox_redraw(&x->b);
    return any;
}

void reformat(t_jpreset *x)
{
    for (void *item : linklist_items(x->slots)) {
        auto *s = static_cast<t_preobj *>(item);
        if (s->stored)
            fromsaveformat(x, s);
    }
}

// The slots as "preset_data" in the dictionary: the one to write, or every
// stored slot.
void write_slots(t_jpreset *x, dictionary *d)
{
    atomarray *arr = nullptr;
    t_atom_long number = 0;
    for (void *item : linklist_items(x->slots)) {
        // Counted before the skip below, so each entry keeps its place in the list: with slots 1
        // and 3 stored, the entries are numbered 1 and 3. A towrite of 0 selects every stored
        // slot.
        ++number;
        auto *s = static_cast<t_preobj *>(item);
        if (!s->stored || (x->towrite && number != x->towrite))
            continue;
        std::vector<atom> lines = to_saveformat(x, s);
        dictionary *e = dictionary_new();
        if (!e)
            continue;
        dictionary_appendlong(e, sym("number"), number);
        dictionary_appendatoms(e, sym("data"), static_cast<t_atom_long>(lines.size()),
                               lines.data());
        if (!arr)
            arr = atomarray_new(0, nullptr);
        atom a;
        atom_setobj(&a, e);
        if (arr)
            atomarray_appendatom(arr, &a);
        else
            object_free(e);
    }
    if (arr)
        dictionary_appendatomarray(d, sym("preset_data"), reinterpret_cast<object *>(arr));
}

void preset_jsave(t_jpreset *x, dictionary *d)
{
    // Ids or old object numbers still waiting must become objects before to_saveformat reads the
    // targets as object pointers.
    jpreset_loadbang(x);
    if (!d)
        return;
    // A box linked to a storage object saves only that object's name; its own slots are not
    // written.
    if (x->storage) {
        dictionary_appendsym(d, sym("pattrstorage"), x->pattrstorage);
        return;
    }
    write_slots(x, d);
}

t_max_err attr_setpresetdata(t_jpreset *x, void *, t_atom_long argc, atom *argv)
{
    // Returns 0 even when no slot could be used; a damaged slot is reported by append_from itself.
    if (argc > 0 && argv)
        append_from(x, argc, argv);
    return 0;
}

t_max_err attr_getpresetdata(t_jpreset *, void *, t_atom_long *argc, atom **argv)
{
    char alloc = 0;
    if (atom_alloc(argc, argv, &alloc) != 0)
        return -4;
    // The getter yields one null object, not the slots; those are saved through preset_jsave.
    atom_setobj(*argv, nullptr);
    return 0;
}

// A file name a preset file is read from or written to: a bare name, or an
// absolute path. A name with a folder in it that is not absolute is refused.
bool split_name(t_jpreset *x, symbol *file, char *name, int16_t *path, bool *given)
{
    *given = false;
    // An empty name is no error: given stays false and the caller opens a file dialog.
    if (!file || !file->s_name[0])
        return true;
    *given = true;
    const char *s = file->s_name;
    // A whole path is split into folder and name, and the folder must resolve to a path id:
    // "/a/b.json" gives folder "/a" and name "b.json". Paths with "." or ".." steps inside are
    // refused.
    if (s[0] == '/') {
        char folder[TYX_PATH_CHARS];
        char unused[TYX_PATH_CHARS];
        path_splitnames(s, folder, name);
        if (std::strstr(s, "/../") || std::strstr(s, "/./") || !name[0] ||
            std::strcmp(name, "..") == 0 || path_frompathname(folder, path, unused) != 0) {
            object_error(x, "preset: can't use the file %s", s);
            return false;
        }
        return true;
    }
    if (std::strchr(s, '/') || std::strcmp(s, "..") == 0 || std::strcmp(s, ".") == 0) {
        object_error(x, "preset: %s: a file name without folders, or a whole path, is needed", s);
        return false;
    }
    std::snprintf(name, TYX_PATH_CHARS, "%s", s);
    *path = 0;
    return true;
}

void doread(t_jpreset *x, symbol *, t_atom_long argc, atom *argv)
{
    symbol *file = argc > 0 && argv ? atom_getsym(argv) : sym("");
    char name[TYX_PATH_CHARS] = "";
    int16_t path = 0;
    t_fourcc type = 0;
    t_fourcc types[3];
    int16_t ntypes = 3;
    // A box name of exactly four characters is used as the only file type to look for, in place of
    // the three default types.
    if (x->name && std::strlen(x->name->s_name) == 4) {
        const char *c = x->name->s_name;
        types[0] = TYX_FOURCC(c[0], c[1], c[2], c[3]);
        ntypes = 1;
    } else {
        types[0] = TYX_TYPE_JSON;
        types[1] = TYX_FOURCC('t', 'y', 'x', 'b');
        types[2] = TYX_FOURCC('T', 'E', 'X', 'T');
    }
    bool given = false;
    if (!split_name(x, file, name, &path, &given))
        return;
    if (!given) {
        if (open_dialog(name, &path, &type, types, ntypes) != 0)
            return;
    } else if (file->s_name[0] == '/') {
        // A whole path is not searched for, so its type comes from the file's information instead
        // of from locatefile_extended.
        t_fileinfo info;
        if (path_fileinfo(name, path, &info) != 0) {
            object_error(x, "preset: file %s not found", file->s_name);
            return;
        }
        type = info.type;
    } else if (locatefile_extended(name, &path, &type, types, ntypes) != 0) {
        object_error(x, "preset: file %s not found", file->s_name);
        return;
    }
    if (type != TYX_TYPE_JSON) {
        object_error(x, "%s", "importing old preset files not implemented");
        return;
    }
    dictionary *d = nullptr;
    if (dictionary_read(name, path, &d) != 0 || !d)
        return;
    object *arr = nullptr;
    if (dictionary_getatomarray(d, sym("preset_data"), &arr) == 0 && arr) {
        // Slots already in the box are resolved before the file's slots are added. Otherwise
        // old-form slots still waiting would be mixed with id lines, and convert_old would later
        // misread the new ones.
        jpreset_loadbang(x);
        atom a;
        atom_setobj(&a, arr);
        if (append_from(x, 1, &a)) {
            // The boxes exist by now, so the ids are resolved at once and the pending flag that
            // append_from set is taken back.
            reformat(x);
            x->idspending = 0;
        }
    }
    // The array found above belongs to this dictionary, so it is not freed separately and must not
    // be used after this.
    object_free(d);
}

void dowrite(t_jpreset *x, symbol *, t_atom_long argc, atom *argv)
{
    t_atom_long slot = argc > 0 && argv ? atom_getlong(argv) : 0;
    symbol *file = argc > 1 && argv ? atom_getsym(argv + 1) : sym("");
    char name[TYX_PATH_CHARS] = "";
    int16_t path = path_getdefault();
    bool given = false;
    if (!split_name(x, file, name, &path, &given))
        return;
    if (!given) {
        std::snprintf(name, sizeof name, "%s", "untitled.tyxpresets");
        t_fourcc type = TYX_TYPE_JSON;
        t_fourcc types[1] = {TYX_TYPE_JSON};
        if (saveasdialog_extended(name, &path, &type, types, 1) != 0)
            return;
    } else if (file->s_name[0] != '/') {
        // split_name leaves path at 0 for a bare name, so the default folder is set again here.
        path = path_getdefault();
    }
    jpreset_loadbang(x);
    dictionary *d = dictionary_new();
    if (!d)
        return;
    // Set only around write_slots. Left standing, it would make the next patcher save write this
    // one slot and lose the others.
    x->towrite = slot;
    write_slots(x, d);
    x->towrite = 0;
    if (dictionary_write(d, name, path) != 0)
        object_error(x, "preset: can't write %s", name);
    object_free(d);
}

// "read" and "write": an optional slot (a leading long) and an optional file
// name, on the main thread.
void file_message(t_jpreset *x, symbol *s, t_atom_long argc, atom *argv, method fn,
                  t_atom_long noslot)
{
    // With a linked storage object, the message goes there unchanged and the box's own slots are
    // not touched.
    if (x->storage) {
        object_method_typed(x->storage, s, argc, argv, nullptr);
        return;
    }
    t_atom_long i = 0;
    t_atom_long slot = noslot;
    if (argc > 0 && argv && argv[0].a_type == A_LONG)
        slot = argv[i++].a_w.w_long;
    symbol *file = sym("");
    // The first symbol after the optional slot is the file name; other atoms are skipped. "write 3
    // foo" gives slot 3 and file "foo", while "write foo" keeps slot 0, meaning all stored slots.
    for (; i < argc; ++i)
        if (argv[i].a_type == A_SYM) {
            file = argv[i].a_w.w_sym;
            break;
        }
    atom a[2];
    // The two workers expect different arguments: doread takes the file name first, dowrite the
    // slot and then the name.
    if (fn == TYX_METHOD(doread)) {
        atom_setsym(a, file);
        defer(x, fn, s, 1, a);
    } else {
        atom_setlong(a, slot);
        atom_setsym(a + 1, file);
        defer(x, fn, s, 2, a);
    }
}

void preset_read(t_jpreset *x, symbol *s, t_atom_long argc, atom *argv)
{
    file_message(x, s, argc, argv, TYX_METHOD(doread), -1);
}

void preset_write(t_jpreset *x, symbol *s, t_atom_long argc, atom *argv)
{
    file_message(x, s, argc, argv, TYX_METHOD(dowrite), 0);
}

t_max_err preset_stdargs(dictionary *d, symbol *, t_atom_long argc, atom *argv)
{
    if (!d)
        return -1;
    // The first four old arguments become the box's rectangle. With fewer, no rectangle is set,
    // but the three layout values below are still written.
    if (argc >= 4 && argv) {
        atom r[4];
        for (int i = 0; i < 4; ++i)
            atom_setfloat(r + i, atom_getfloat(argv + i));
        dictionary_appendatoms(d, sym("patching_rect"), 4, r);
    }
    dictionary_appendlong(d, sym("bubblesize"), 8);
    dictionary_appendlong(d, sym("margin"), 4);
    dictionary_appendlong(d, sym("spacing"), 2);
    return 0;
}

// ---- vpreset

// A list no preset box took is still the vpreset's.
void vpreset_free(t_vpreset *x)
{
    // The binding is cleared only if it still points here, so a newer object bound to "#X" keeps
    // its messages.
    if (sym("#X")->s_thing == &x->ob)
        sym("#X")->s_thing = nullptr;
    if (x->slots)
        object_free(x->slots);
    x->slots = nullptr;
}

// "append" slot option atoms...
void vpreset_append(t_vpreset *x, symbol *, t_atom_long argc, atom *argv)
{
    // The slot number and the option must both be there, since the lines begin at the third atom.
    if (argc < 2 || !argv || !x->slots)
        return;
    t_atom_long n = atom_getlong(argv);
    if (n < 1 || n > kPresetMaxSlot * 16) {
        error("vpreset: no slot %ld", static_cast<long>(n));
        return;
    }
    // The list is the next preset box's; slots are made with its class.
    while (linklist_getsize(x->slots) < n) {
        mclass *c = class_findbyname(sym("nobox"), sym("preobj"));
        auto *s = c ? static_cast<t_preobj *>(object_alloc(c)) : nullptr;
        if (!s)
            return;
        atom zero;
        atom_setlong(&zero, 0);
        s->stored = 0;
        s->option = 0;
        s->data = reinterpret_cast<object *>(atomarray_new(1, &zero));
        linklist_append(x->slots, s);
    }
    auto *s = static_cast<t_preobj *>(linklist_getindex(x->slots, n - 1));
    s->stored = 1;
    s->option = static_cast<char>(atom_getlong(argv + 1));
    // Fewer than two atoms means the slot still holds its placeholder 0, which the first lines
    // replace. Later "append" messages for the same slot add to its end, so a long slot can be
    // spread over several messages.
    if (atomarray_getsize(data_of(s)) < 2)
        atomarray_setatoms(data_of(s), argc - 2, argv + 2);
    else
        atomarray_appendatoms(data_of(s), argc - 2, argv + 2);
}

} // namespace

void jpreset_loadbang(t_jpreset *x)
{
    // Old lines go straight from numbers to objects and need no id pass. The flag must be cleared
    // afterwards: convert_old on converted lines would find no ";" and take the whole slot for one
    // old line.
    if (x->oldpending) {
        for (void *item : linklist_items(x->slots)) {
            auto *s = static_cast<t_preobj *>(item);
            if (s->stored)
                convert_old(x, s);
        }
        x->oldpending = 0;
    } else if (x->idspending) {
        reformat(x);
        x->idspending = 0;
    }
}

void jpreset_addfileattrs(mclass *c)
{
    class_addattr(c, attr_offset_new("preset_data", sym("object"), 0x200,
                                     TYX_METHOD(attr_getpresetdata), TYX_METHOD(attr_setpresetdata),
                                     0));
    class_attr_addattr_parse(c, "preset_data", "invisible", sym("long"), 0, "1");
    class_addmethod(c, TYX_METHOD(preset_jsave), "jsave", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(preset_read), "read", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(preset_write), "write", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(preset_stdargs), "stdargs", A_CANT, 0);
}

linklist *jpreset_takevpreset()
{
    symbol *px = sym("#X");
    object *o = px->s_thing;
    // Any object may be bound to "#X", so its class is checked before it is treated as a
    // t_vpreset.
    if (!o || !g_vpreset.cls || !object_isobject(o) || object_class(o) != g_vpreset.cls)
        return nullptr;
    auto *v = reinterpret_cast<t_vpreset *>(o);
    linklist *slots = v->slots;
    // The list is detached before the vpreset is freed, because vpreset_free frees whatever list
    // it still holds. From here on the list belongs to the caller.
    v->slots = nullptr;
    px->s_thing = nullptr;
    object_free(o);
    return slots;
}

void *vpreset_new(void)
{
    if (!g_vpreset.cls)
        return nullptr;
    auto *x = static_cast<t_vpreset *>(object_alloc(g_vpreset.cls));
    if (!x)
        return nullptr;
    x->slots = linklist_new();
    // The binding sends the "#X append" lines that follow in the old text to this object.
    sym("#X")->s_thing = &x->ob;
    return x;
}

void vpreset_initclass()
{
    if (g_vpreset.cls)
        return;
    mclass *c = class_new("vpreset", nullptr, TYX_METHOD(vpreset_free),
                          static_cast<t_atom_long>(sizeof(t_vpreset)), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, TYX_METHOD(vpreset_append), "append", A_GIMME, 0);
    // The class is kept in g_vpreset only once registration has succeeded. After a failure it is
    // freed, vpreset_new returns null, and a later call here can try again.
    if (class_register(sym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    g_vpreset.cls = c;
}

void vpreset_putback() { tyx::putback(g_vpreset); }
