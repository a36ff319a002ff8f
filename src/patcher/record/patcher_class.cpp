// The class "jpatcher": its attributes in their order, the patcher object's
// own messages, and the messages of the model's parts, each added by its part
// from the table it is given (patcher_parts.cpp).
#include <cstddef>
#include <initializer_list>

#include "kernel/objects/obex_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/record/patcher_attrs.h"
#include "patcher/queries/patcher_queries.h"
#include "patcher/record/patcher_parts.h"
#include "patcher/putback.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/collective.h"
#include "tyx/dispatch.h"
#include "tyx/linklist.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The class, made at start-up; the patcher model's shut-down puts it back.
struct patcher_class_state {
    // Null until jpatcher_initclass has registered the class; jpatcher_is_patcher answers 0 for
    // everything until then.
    mclass *cls = nullptr;
};
patcher_class_state s_patcherclass;

// Attribute flags: read-only, and hidden from users too.
constexpr t_atom_long kReadOnly = ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOSET;
// Adds to the read-only flags that users cannot get the value either; "pathname" is the attribute
// that uses it.
constexpr t_atom_long kHidden = kReadOnly | ATTR_FLAG_USER_NOGET;

// The byte offset of a field in t_jpatcher, in the type the attribute calls take. It ties the
// attribute to the field's storage, so the declared attribute type must fit the field's C++ type.
#define FIELD(f) static_cast<t_atom_long>(offsetof(t_jpatcher, f))

// Registers attributes in a chained style. A call to one() or array() adds the attribute to the
// class and remembers its name; the calls chained after it then work on that remembered attribute,
// so they must follow it and precede the next one() or array().
class Builder {
public:
    explicit Builder(mclass *c) : c_(c) {}

    // A null getter or setter means the attribute has no accessor of its own and works on the
    // field at the offset. Attributes registered with offset 0 have no field, so they depend on
    // the accessors they pass.
    Builder &one(const char *name, const char *type, t_atom_long flags, t_atom_long offset,
                 method get = nullptr, method set = nullptr)
    {
        name_ = name;
        type_ = type;
        class_addattr(c_, attr_offset_new(name, gensym(type), flags, get, set, offset));
        return *this;
    }

    // For a fixed number of float64 values stored side by side. The 0 before the offset stands
    // where a count field's offset would go: the patcher keeps no separate count for these.
    Builder &array(const char *name, t_atom_long size, t_atom_long flags, t_atom_long offset,
                   method get = nullptr, method set = nullptr)
    {
        name_ = name;
        type_ = "float64";
        class_addattr(
            c_, attr_offset_array_new(name, gensym("float64"), size, flags, get, set, 0, offset));
        return *this;
    }

    // Attaches one property to the attribute added last. The value is given as text and parsed as
    // the type named, which is why flags such as "save" pass "1" with "long".
    Builder &meta(const char *metaname, const char *text, const char *type = "symbol")
    {
        class_attr_addattr_parse(c_, name_, metaname, gensym(type), 0, text);
        return *this;
    }
    Builder &label(const char *t) { return meta("label", t); }
    Builder &category(const char *t) { return meta("category", t); }
    Builder &style(const char *t) { return meta("style", t); }
    Builder &enumvals(const char *t) { return meta("enumvals", t); }
    // A default in the attribute's own type.
    Builder &def(const char *t) { return meta("default", t, type_); }
    Builder &invisible() { return meta("invisible", "1", "long"); }
    Builder &save() { return meta("save", "1", "long"); }
    Builder &paint() { return meta("paint", "1", "long"); }
    Builder &alias(const char *t) { return meta("alias", t); }
    // Looks the attribute up by name, so it must already be in the class. The lower limit is
    // always applied, the upper one only when usemax is true.
    Builder &clip(double min, double max, bool usemax)
    {
        attr_addfilter_clip(class_attr_get(c_, gensym(name_)), min, max, 1, usemax ? 1 : 0);
        return *this;
    }

private:
    // Borrowed: the builder never frees the class, which jpatcher_initclass does itself if
    // registration fails.
    mclass *c_;
    // Keeps the caller's pointer and makes no copy, so the name must stay valid until the chain
    // ends. The names passed below are string literals.
    const char *name_ = "";
    const char *type_ = "";
};

#define GET(f) TYX_METHOD(f)
#define SET(f) TYX_METHOD(f)

// Fills the class before it is registered. Attributes with neither accessor are plain fields; the
// others go through patcher_attrs.cpp, or through jpatcher_attr_setnoedit, because a change has to
// be checked, announced or computed.
void add_attributes(mclass *c)
{
    Builder b(c);
    b.one("box", "object", kReadOnly, FIELD(box)).invisible();
    // Read-only by its flags, and its setter discards the value as well, so the lock state cannot
    // be changed through this attribute.
    b.one("locked", "char", kReadOnly, FIELD(locked), nullptr, SET(patcher_attr_ignore))
        .def("1")
        .invisible();
    b.one("presentation", "char", 0, FIELD(presentation), GET(patcher_attr_getpresentation),
          SET(patcher_attr_setpresentation))
        .invisible();
    b.one("openinpresentation", "char", 0, FIELD(openinpresentation))
        .label("Open in Presentation")
        .category("View")
        .style("onoff")
        .def("0");
    // The getter tells these five apart by name, so each name here needs its branch in
    // patcher_attr_getcounts, or it will answer 0.
    for (const char *n : {"count", "fgcount", "bgcount", "numviews", "numwindowviews"})
        b.one(n, "long", kReadOnly, 0, GET(patcher_attr_getcounts)).invisible();
    // "parentpatcher" and "toppatcher" further down use the same getter; they are registered apart
    // only for their place in the order.
    for (const char *n : {"firstobject", "lastobject", "firstline", "firstview"})
        b.one(n, "object", kReadOnly, 0, GET(patcher_attr_getrelations)).invisible();
    b.one("title", "symbol", 0, FIELD(title), nullptr, SET(patcher_attr_settitle)).label("Title");
    b.one("fulltitle", "symbol", kReadOnly, 0, GET(patcher_attr_getnames)).invisible();
    b.one("name", "symbol", kReadOnly, FIELD(name)).invisible();
    b.one("filename", "symbol", 0, FIELD(filename), GET(patcher_attr_getnames),
          SET(patcher_attr_setfilename))
        .invisible();
    b.one("filepath", "symbol", kReadOnly, 0, GET(patcher_attr_getnames)).label("File Path");
    b.one("savefilepath", "symbol", kReadOnly, 0, GET(patcher_attr_getnames)).invisible();
    b.one("pathname", "symbol", kHidden, 0, GET(patcher_attr_getnames)).invisible();
    b.one("fileversion", "long", 0, FIELD(fileversion)).def("1").invisible();
    b.one("noedit", "char", kReadOnly, FIELD(noedit), nullptr, SET(jpatcher_attr_setnoedit))
        .def("0")
        .invisible();
    b.one("collective", "object", kReadOnly, FIELD(collective)).invisible();
    b.one("cansave", "char", kReadOnly, FIELD(cansave)).def("1").invisible();
    b.one("dirty", "char", kReadOnly, FIELD(dirty), nullptr, SET(patcher_attr_ignore))
        .def("0")
        .invisible();
    b.one("bglocked", "char", 0, FIELD(bglocked), nullptr, SET(patcher_attr_setbglocked))
        .def("0")
        .invisible();
    b.one("savingdefault", "char", 0, FIELD(savingdefault)).def("0").invisible();
    // "rect" and "defrect" name the same field, but "rect" goes through jpatcher_getrect and
    // jpatcher_setrect, while "defrect" reads and writes the stored numbers directly.
    b.array("rect", 4, 0, FIELD(defrect), GET(patcher_attr_getrect), SET(patcher_attr_setrect))
        .invisible();
    b.array("defrect", 4, 0, FIELD(defrect)).def("0 0 640 480").invisible();
    b.array("openrect", 4, 0, FIELD(openrect))
        .label("Fixed Initial Window Location")
        .category("View")
        .style("rect")
        .def("0 0 0 0");
    b.one("parentpatcher", "object", kReadOnly, 0, GET(patcher_attr_getrelations)).invisible();
    b.one("toppatcher", "object", kReadOnly, 0, GET(patcher_attr_getrelations)).invisible();
    b.one("tyxclass", "object", kReadOnly, 0, GET(patcher_attr_getnames)).invisible();
    b.one("parentclass", "object", kReadOnly, 0, GET(patcher_attr_getnames)).invisible();
    b.one("controller", "object", kReadOnly, FIELD(controller)).invisible();

    // One row per colour that has its own field. Rows share everything but these values, so the
    // loop below can register them all alike.
    struct colour {
        const char *name;
        t_atom_long offset;
        method set;
        const char *label;
        const char *def;
        bool visible;
    };
    // The setter is chosen by what a change must bring about: a background notice, a redraw, or an
    // update of the cords. Each name must also be in the table of rgba_field, where the setters
    // look up the field to write.
    const colour colours[] = {
        {"bgcolor", FIELD(bgcolor), SET(patcher_attr_setbgcolor), "Background Color", "1. 1. 1. 1.",
         true},
        {"editing_bgcolor", FIELD(editing_bgcolor), SET(patcher_attr_setbgcolor),
         "Unlocked Background Color", "1. 1. 1. 1.", true},
        {"edit_framecolor", FIELD(edit_framecolor), SET(patcher_attr_setredrawcolor),
         "Text Editing Frame Color", "0.294 0. 0.509 0.15", true},
        {"default_plcolor", FIELD(default_plcolor), SET(patcher_attr_setlinecolor),
         "Default Patchline Color", "0. 0. 0. 1.", false},
        {"default_sigplcolor", FIELD(default_sigplcolor), SET(patcher_attr_setlinecolor),
         "Default Signal Patchline Color", "0.854 1. 0.514 1.", false},
        {"default_matrixplcolor", FIELD(default_matrixplcolor), SET(patcher_attr_setlinecolor),
         "Default Matrix Patchline Color", "0.5 0.9 .5 1.", false},
        {"locked_iocolor", FIELD(locked_iocolor), SET(patcher_attr_setredrawcolor),
         "Locked Inlet Outlet Color", ".45 .45 .45 1.", false},
        {"unlocked_iocolor", FIELD(unlocked_iocolor), SET(patcher_attr_setredrawcolor),
         "Unlocked Inlet Outlet Color", ".33 .33 .33 1.", false},
    };
    for (const colour &k : colours) {
        // The getter is null because reading needs no more than the four stored numbers; only
        // writing has side effects.
        b.array(k.name, 4, 0, k.offset, nullptr, k.set)
            .label(k.label)
            .category("Color")
            .style("rgba")
            .def(k.def);
        if (!k.visible)
            b.invisible();
    }
    // Kept out of the table since it has no field in the patcher: the offset is 0, and both
    // accessors reach the colour through jpatcher_get_boguscolor and jpatcher_set_boguscolor.
    b.array("boguscolor", 4, 0, 0, GET(patcher_attr_getboguscolor), SET(patcher_attr_setboguscolor))
        .label("Bogus Object Color")
        .category("Color")
        .style("rgba")
        .def("0.73 0.62 0.52 0.35")
        .invisible();

    // The setter cuts fractions and refuses values not above 1, so no clip filter is added here.
    b.array("gridsize", 2, 0, FIELD(gridsize), nullptr, SET(patcher_attr_setgridsize))
        .label("Grid Size")
        .category("Editing")
        .def("15 15");
    // The three words are numbered from 0 in the order listed: 0 is "default", 1 "off" and 2 "on".
    // The field therefore is not a plain on-off flag.
    b.one("gridonopen", "char", 0, FIELD(gridonopen))
        .label("Show Grid on Open")
        .category("View")
        .style("enumindex")
        .def("0")
        .enumvals("default off on");
    b.one("gridsnaponopen", "char", 0, FIELD(gridsnaponopen))
        .label("Snap to Grid on Open")
        .category("View")
        .style("enumindex")
        .def("0")
        .enumvals("default off on");
    b.one("imprint", "char", 0, FIELD(imprint))
        .label("Save Default-Valued Object Attributes")
        .category("Editing")
        .style("onoff")
        .def("0");
    b.one("defaultfocusbox", "symbol", 0, FIELD(defaultfocusbox))
        .label("Default Focus Box")
        .category("View")
        .style("text_onesymbol");
    b.one("enablehscroll", "char", 0, FIELD(enablehscroll), nullptr, SET(patcher_attr_setscroll))
        .label("Show Horizontal Scrollbar")
        .category("View")
        .style("onoff")
        .def("1");
    b.one("enablevscroll", "char", 0, FIELD(enablevscroll), nullptr, SET(patcher_attr_setscroll))
        .label("Show Vertical Scrollbar")
        .category("View")
        .style("onoff")
        .def("1");
    // Both limits apply, so -5 is held to 0 and 12000 to 10000.
    b.one("boxanimatetime", "long", 0, FIELD(boxanimatetime))
        .label("Box Animate Time")
        .category("Editing")
        .def("200")
        .clip(0, 10000, true);

    // The default font, and the same storage under the short names.
    const char *fontnames = "8 9 10 11 12 13 14 16 18 20 24 30 36 48 64 72";
    // The first pass registers the long names and the second the short ones on the same offsets,
    // so a value set under one name is read under the other. Only the second pass adds "alias",
    // which names the long form. Neither pass gives the font name or size a default.
    for (bool copy : {false, true}) {
        b.one(copy ? "fontname" : "default_fontname", "symbol", 0, FIELD(default_fontname))
            .label("Default Font Name")
            .category("Font")
            .style("font")
            .save()
            .paint();
        if (copy)
            b.alias("default_fontname");
        // The list is counted from 0, so 3 is "bold italic"; the inner quotes keep those two words
        // together as one entry.
        b.one(copy ? "fontface" : "default_fontface", "long", 0, FIELD(default_fontface))
            .label("Default Font Style")
            .category("Font")
            .style("enumindex")
            .def("0")
            .save()
            .paint()
            .enumvals("regular bold italic \"bold italic\"");
        if (copy)
            b.alias("default_fontface");
        b.one(copy ? "fontsize" : "default_fontsize", "float64", 0, FIELD(default_fontsize))
            .label("Default Font Size")
            .category("Font")
            .style("enum")
            .save()
            .paint()
            .enumvals(fontnames);
        if (copy)
            b.alias("default_fontsize");
    }

    b.one("toolbarvisible", "char", 0, FIELD(toolbarvisible), nullptr,
          SET(patcher_attr_settoolbarvisible))
        .label("Show Toolbar on Open")
        .category("View")
        .style("onoff")
        .def("1");
    // Only the lower limit counts here: the height cannot go below 0, and the second 0 is not used
    // as a maximum.
    b.one("toolbarheight", "long", 0, FIELD(toolbarheight))
        .label("Toolbar height")
        .category("View")
        .def("26")
        .invisible()
        .clip(0, 0, false);
    b.one("toolbarid", "symbol", 0, FIELD(toolbarid))
        .label("Toolbar ID")
        .category("View")
        .invisible();
    b.one("importing", "char", 0, FIELD(importing)).def("0").invisible();
    b.one("save_frozen_text", "char", 0, FIELD(save_frozen_text)).def("1").invisible();
    b.one("inlettargetwidth", "float64", 0, FIELD(inlettargetwidth))
        .label("Inlet/Outlet Width")
        .def("9")
        .invisible()
        .paint();
    b.one("inletscaleratio", "float64", 0, FIELD(inletscaleratio))
        .label("Inlet/Outlet Scale Ratio")
        .def("0.85")
        .invisible()
        .paint();
    b.one("inletinset", "float64", 0, FIELD(inletinset))
        .label("Inlet/Outlet Inset")
        .def("5")
        .invisible()
        .paint();
    // The setter may store another name than the one asked for, since it must be unique in the
    // table of global names. It also keeps that table in step with the field, so code that renames
    // a patcher should use it and not write the field.
    b.one("globalpatchername", "symbol", 0, FIELD(globalpatchername), nullptr,
          SET(patcher_attr_setglobalpatchername))
        .label("Global Patcher Name")
        .save();
}

// ---- the messages of the patcher object

void patcher_dirty(t_jpatcher *x) { jpatcher_dirty(x); }

// A thin wrapper with the one-argument form that the "clean" message is registered with.
void patcher_clean(t_jpatcher *x) { jpatcher_clean(x); }

// "patcher" and "p": the atoms' first symbol becomes the name.
void patcher_setname(t_jpatcher *x, symbol *, t_atom_long argc, atom *argv)
{
    // If the first atom is missing or is not a symbol, the name stays as it was. The title notice
    // is sent in either case.
    if (argc > 0 && argv && argv[0].a_type == A_SYM)
        x->name = atom_getsym(argv);
    jpatcher_patchernotify(x, gensym("title"));
}

// The loader tells a patcher where it came from: the file name, its folder,
// and how it was read (which the patcher has no use for).
void patcher_filename(t_jpatcher *x, const char *name, t_atom_long path, t_atom_long)
{
    // Without a name nothing happens, not even the folder is taken over. The folder arrives as a
    // long and is narrowed to the 16 bits that jpatcher_filename takes.
    if (name)
        jpatcher_filename(x, gensym(name), static_cast<int16_t>(path));
}

// The collective the patcher was opened from stays while the patcher does.
void patcher_frontcoll(t_jpatcher *x, t_xpcoll *coll, t_atom_long)
{
    auto *c = reinterpret_cast<object *>(coll);
    // Being told again of the collective it already holds must not add a second reference, since
    // only one is given back when the collective is replaced.
    if (!coll || c == x->collective)
        return;
    // The new collective is referenced before the old one is let go, and the field changes last,
    // so the patcher holds a reference to whatever the field points to.
    xpcoll_reference(coll);
    if (x->collective)
        xpcoll_dereference(reinterpret_cast<t_xpcoll *>(x->collective));
    x->collective = c;
}

void patcher_getname(t_jpatcher *x, symbol **name) { jpatcher_getname(x, name); }

// Takes a ready symbol, whereas the "title" attribute joins a list of atoms into one. Both store
// the title first and then send the same notice; a null title is replaced so that the field is
// never left null here.
void patcher_settitle(t_jpatcher *x, symbol *title)
{
    x->title = title ? title : gensym("");
    jpatcher_patchernotify(x, gensym("title"));
}

// "write" and "writeas": this edition saves no patcher from a message.
void patcher_nowrite(t_jpatcher *) {}

} // namespace

// Adds the messages the patcher object answers itself. The argument types after each name must
// agree with the handler's parameters: A_GIMME handlers take the symbol and atom list, while the
// A_CANT ones have C signatures of their own and are meant for calls from code, not for typed
// messages.
void jpatcher_addobjectmessages(mclass *c)
{
    // The long is optional and arrives as 0 when it is left out.
    class_addmethod(c, TYX_METHOD(jpatcher_pop), "pop", A_DEFLONG, 0);
    class_addmethod(c, TYX_METHOD(patcher_dirty), "dirty", 0);
    class_addmethod(c, TYX_METHOD(patcher_clean), "clean", 0);
    class_addmethod(c, TYX_METHOD(patcher_setname), "patcher", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(patcher_setname), "p", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(patcher_filename), "filename", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_getname), "getname", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_settitle), "settitle", A_CANT, 0);
    // The collective the patcher came from.
    class_addmethod(c, TYX_METHOD(patcher_frontcoll), "frontcoll", A_CANT, 0);
    // The patcher file.
    class_addmethod(c, TYX_METHOD(patcher_nowrite), "write", 0);
    class_addmethod(c, TYX_METHOD(patcher_nowrite), "writeas", 0);
}

// Builds the class completely, with attributes and messages, before registering it, and publishes
// it in s_patcherclass only once registration has succeeded.
void jpatcher_initclass(patcher_parts parts)
{
    // A second call does nothing, so the class and its tables are set up only once.
    if (s_patcherclass.cls)
        return;
    // The size of t_jpatcher is what each instance is allocated with, so all the offsets given by
    // FIELD lie within it. A_GIMME passes the creation arguments on as a list.
    mclass *c = class_new("jpatcher", TYX_METHOD(jpatcher_new), TYX_METHOD(jpatcher_free),
                          static_cast<t_atom_long>(sizeof(t_jpatcher)), nullptr, A_GIMME, 0);
    if (!c)
        return;
    // Tells the class where in the patcher its obex pointer is kept.
    class_obexoffset_set(c, FIELD(obex));
    jpatcher_tables_init();
    add_attributes(c);
    // Each part adds its own messages to the same class, in the order of the table, after the
    // attributes are in place.
    for (size_t i = 0; i < parts.count; i++)
        parts.parts[i].addmessages(c);
    // On failure the class is freed and the static stays null, so jpatcher_class returns null and
    // a later call may try again.
    if (class_register(gensym("nobox"), c) != 0) {
        class_free(c);
        return;
    }
    s_patcherclass.cls = c;
}

// Null before jpatcher_initclass has succeeded, so callers must allow for that.
mclass *jpatcher_class(void) { return s_patcherclass.cls; }

// The order of the tests matters: object_isobject has to accept x before object_class may read
// from it. Only an exact match of the class counts, and before the class exists the answer is 0
// for everything.
t_atom_long jpatcher_is_patcher(void *x)
{
    // Anything may be asked about, a plain number among them.
    return x && s_patcherclass.cls && object_isobject(x) && object_class(x) == s_patcherclass.cls
               ? 1
               : 0;
}

// Hands over the whole struct, so a further static that has to be put back with the class belongs
// in patcher_class_state.
void patcherclass_putback() { tyx::putback(s_patcherclass); }
