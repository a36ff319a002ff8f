// Preparing a box class: the standard box attributes in their order and the
// standard box messages, shaped by the class's flag word.
#include <cstddef>
#include <initializer_list>
#include <type_traits>

#include "patcher/box/jbox_attrs.h"
#include "patcher/jbox_internal.h"
#include "patcher/patcher_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

// Sets up a class in one pass: jbox_initclass marks it as a user interface class, tells it where
// the obex lies, and then runs add_attributes and add_messages with the same flag word. Each
// attribute goes through a Builder, which creates it, adds it to the class and then hangs chained
// descriptions on it by name. Values kept in the box are reached by their byte offset in t_jbox,
// which is why the record must have standard layout; the others go through accessor functions. The
// flags add fonts, colour and text messages, and can lock the click setting.
static_assert(std::is_standard_layout_v<t_jbox>, "the box record is a plain C record");
static_assert(std::is_standard_layout_v<t_jboxdrawparams>, "the drawing parameters are plain");

namespace {

// Attribute flags of the table.
constexpr t_atom_long kReadOnly = 0x302;
constexpr t_atom_long kPrivate = 0x300;
constexpr t_atom_long kSetOnly = 0x101;
// Normally part of the attribute's own flags. For attributes made with boxbit_on_meta it goes onto
// their "jboxattr" description instead.
constexpr t_atom_long kBoxAttr = ATTR_FLAG_BOXAPPLIED;

// The name may reach into a member, as in b_patching_rect.width, which is how the size attributes
// start partway into a rectangle.
#define FIELD(f) static_cast<t_atom_long>(offsetof(t_jbox, f))
#define M(f) TYX_METHOD(f)

// Adds attributes to a class by chained calls. It remembers the name and type of the last
// attribute made, and each description call applies to that one, so descriptions must come before
// the next one, array or atoms call. The name and type are kept as pointers and must outlive the
// chain; string literals do.
class Builder {
public:
    explicit Builder(mclass *c) : c_(c) {}

    // One value of a type, at a field (0 for virtual attributes).
    Builder &one(const char *name, const char *type, t_atom_long flags, t_atom_long offset,
                 method get = nullptr, method set = nullptr, bool boxbit_on_meta = false)
    {
        // With a null getter or setter the value is read or written directly at the offset.
        return add(name, type,
                   attr_offset_new(name, gensym(type), flags | (boxbit_on_meta ? 0 : kBoxAttr), get,
                                   set, offset),
                   boxbit_on_meta);
    }

    // size values of a type, at a field.
    Builder &array(const char *name, const char *type, t_atom_long size, t_atom_long flags,
                   t_atom_long offset, method get = nullptr, method set = nullptr)
    {
        return add(
            name, type,
            attr_offset_array_new(name, gensym(type), size, flags | kBoxAttr, get, set, 0, offset),
            false);
    }

    // Any atoms, computed by the getter.
    Builder &atoms(const char *name, t_atom_long flags, method get)
    {
        // No field and no setter: the getter alone decides how many values there are and of which
        // types.
        return add(name, "atom",
                   attribute_new(name, gensym("atom"), flags | kBoxAttr, get, nullptr), false);
    }

    Builder &meta(const char *metaname, const char *text, const char *type = "symbol")
    {
        // The text is parsed as the given type, so "1" with "long" becomes a number, while the
        // default type keeps a symbol.
        class_attr_addattr_parse(c_, name_, metaname, gensym(type), 0, text);
        return *this;
    }
    Builder &save() { return meta("save", "1", "long"); }
    Builder &paint() { return meta("paint", "1", "long"); }
    Builder &style(const char *t) { return meta("style", t); }
    Builder &label(const char *t) { return meta("label", t); }
    Builder &category(const char *t) { return meta("category", t); }
    Builder &enumvals(const char *t) { return meta("enumvals", t); }
    Builder &filterval(const char *t) { return meta("filterval", t); }
    Builder &alias(const char *t) { return meta("alias", t); }
    // One number per value of the attribute: "10. 10." on patching_size gives a least width and a
    // least height.
    Builder &min(const char *t) { return meta("min", t, "float64"); }
    Builder &unique() { return meta("unique", "1", "long"); }
    Builder &invisible() { return meta("invisible", "1", "long"); }
    Builder &disabled() { return meta("disabled", "1", "long"); }
    // A default in the attribute's own type.
    Builder &def(const char *t) { return meta("default", t, type_); }
    Builder &clipmin(double min)
    {
        // The 1 and 0 turn the lower bound on and the upper one off, so the 0 passed as maximum
        // has no effect. With a minimum of 4, a font size of 2 becomes 4 and 200 stays. The
        // attribute is looked up by name, so it must already be in the class.
        attr_addfilterset_clip(class_attr_get(c_, gensym(name_)), min, 0, 1, 0);
        return *this;
    }

private:
    Builder &add(const char *name, const char *type, void *attr, bool boxbit_on_meta)
    {
        // Remembered here for the description calls that follow in the chain.
        name_ = name;
        type_ = type;
        if (!attr)
            return *this;
        // The attribute has to be in the class before it can be described, since the next call
        // finds it by name.
        class_addattr(c_, attr);
        class_attr_addattr_parse(c_, name, "jboxattr", gensym("long"),
                                 boxbit_on_meta ? kBoxAttr : 0, "1");
        return *this;
    }

    mclass *c_;
    const char *name_ = "";
    const char *type_ = "";
};

void add_attributes(mclass *c, t_atom_long flags)
{
    // Either flag brings the font attributes, but the text messages in add_messages need
    // boxflag_textfield itself.
    const bool fonts = flags & (boxflag_textfield | boxflag_fontattr);
    const bool ignoreclick = flags & boxflag_ignoreclick;
    Builder b(c);
    // Set-only: a write changes both rectangles and a read gives no values. The offset of 0 is a
    // placeholder, as the two accessors do all the work. position and size below follow the same
    // pattern.
    b.array("rect", "float64", 4, kSetOnly, 0, M(jbox_attr_getnothing), M(jbox_attr_setrect));
    b.array("presentation_rect", "float64", 4, 0, FIELD(b_presentation_rect), nullptr,
            M(jbox_attr_setrectfield))
        .save()
        .style("rect")
        .label("Presentation Rectangle")
        .category("Appearance")
        .def("0. 0. 0. 0.");
    b.array("patching_rect", "float64", 4, 0, FIELD(b_patching_rect), nullptr,
            M(jbox_attr_setrectfield))
        .save()
        .style("rect")
        .label("Patching Rectangle")
        .category("Appearance");
    b.array("position", "float64", 2, kSetOnly, 0, M(jbox_attr_getnothing),
            M(jbox_attr_setposition));
    // A second view of the first two numbers of presentation_rect, not separate storage. It is an
    // alias and has no save mark; the whole rectangle carries that.
    b.array("presentation_position", "float64", 2, 0, FIELD(b_presentation_rect), nullptr,
            M(jbox_attr_setpositionfield))
        .alias("presentation_rect");
    b.array("patching_position", "float64", 2, 0, FIELD(b_patching_rect), nullptr,
            M(jbox_attr_setpositionfield))
        .alias("patching_rect");
    b.array("size", "float64", 2, kSetOnly, 0, M(jbox_attr_getnothing), M(jbox_attr_setsize));
    // Starts at the width, so its two values are the width and height of the same rectangle.
    b.array("presentation_size", "float64", 2, 0, FIELD(b_presentation_rect.width), nullptr,
            M(jbox_attr_setsizefield))
        .alias("presentation_rect");
    b.array("patching_size", "float64", 2, 0, FIELD(b_patching_rect.width), nullptr,
            M(jbox_attr_setsizefield))
        .alias("patching_rect")
        .min("10. 10.");
    // Computed by the getter on each read; no field holds it.
    b.one("tyxclass", "symbol", kReadOnly, 0, M(jbox_attr_gettyxclass)).invisible();
    b.one("object", "object", kReadOnly, 0, M(jbox_attr_getobject)).invisible();
    b.one("patcher", "object", kReadOnly, FIELD(b_patcher)).invisible();
    b.one("hidden", "char", 0, FIELD(b_hidden), nullptr, M(jbox_attr_sethidden))
        .save()
        .style("onoff")
        .label("Hide on Lock")
        .category("Appearance")
        .def("0");
    if (fonts) {
        b.one("fontname", "symbol", 0, FIELD(b_fontname), nullptr, M(jbox_attr_setfontname))
            .save()
            .paint()
            .style("font")
            .label("Font Name")
            .category("Font");
        b.one("fontface", "char", 0, FIELD(b_fontface), nullptr, M(jbox_attr_setfontface))
            .save()
            .paint()
            .style("enumindex")
            .label("Font Style")
            .category("Font")
            .enumvals("regular bold italic \"bold italic\"")
            .def("0");
        // The listed sizes are for the menu style; the numeric limit is the lower clip at 4.
        b.one("fontsize", "float64", 0, FIELD(b_fontsize), nullptr, M(jbox_attr_setfontsize))
            .save()
            .paint()
            .style("enum")
            .label("Font Size")
            .category("Font")
            .enumvals("8 9 10 11 12 13 14 16 18 20 24 30 36 48 64 72")
            .clipmin(4);
        // Both accessors are given and the offset is 0, so the colour is not read from a box field
        // directly.
        b.array("textcolor", "float64", 4, 0, 0, M(jbox_attr_gettextcolor),
                M(jbox_attr_settextcolor))
            .paint()
            .save()
            .style("rgba")
            .label("Text Color")
            .category("Color");
    }
    // The box keeps the hint as a C string while the attribute is a symbol, so it needs both
    // accessors and no offset.
    b.one("hint", "symbol", 0, 0, M(jbox_attr_gethint), M(jbox_attr_sethint))
        .style("text_onesymbol")
        .label("Hint")
        .category("Hint");
    b.one("hinttrack", "char", kReadOnly, FIELD(b_hinttrack)).invisible();
    // Classes without this flag have no color attribute at all. The whole chain is one statement,
    // so the condition covers every call in it.
    if (flags & boxflag_color)
        b.array("color", "float64", 4, 0, FIELD(b_color), nullptr, M(jbox_attr_setcolor))
            .save()
            .style("rgba")
            .label("Color")
            .category("Color");
    // This and prevobject share one getter, which tells them apart by name. Renaming nextobject
    // would make both answer with the previous box.
    b.one("nextobject", "object", kReadOnly, 0, M(jbox_attr_getneighbour)).invisible();
    b.one("prevobject", "object", kReadOnly, 0, M(jbox_attr_getneighbour)).invisible();
    b.one("varname", "symbol", 0, FIELD(b_varname), nullptr, M(jbox_attr_setvarname))
        .style("filtertext")
        .label("Scripting Name")
        .category("Hint")
        .filterval(".:")
        .unique();
    b.one("id", "symbol", kReadOnly, FIELD(b_id))
        .save()
        .style("text")
        .label("Object ID")
        .invisible();
    b.one("canhilite", "char", kReadOnly, FIELD(b_canhilite)).invisible();
    b.one("background", "char", 0, FIELD(b_background), nullptr, M(jbox_attr_setbackground))
        .save()
        .style("onoff")
        .label("Include in Background")
        .category("Appearance")
        .def("0");
    // The field is the same either way, but a class with boxflag_ignoreclick gets the attribute
    // read-only, with default 1, and hidden by the call that follows.
    b.one("ignoreclick", "char", ignoreclick ? kReadOnly : 0, FIELD(b_ignoreclick), nullptr,
          M(jbox_attr_setignoreclick))
        .save()
        .style("onoff")
        .label("Ignore Click")
        .category("Behavior")
        .def(ignoreclick ? "1" : "0");
    // Still applies to ignoreclick, the last attribute made. An attribute added in between would
    // be hidden in its place.
    if (ignoreclick)
        b.invisible();
    b.one("tyxfilename", "symbol", kReadOnly, 0, M(jbox_attr_gettyxfilename)).invisible();
    b.one("description", "symbol", kReadOnly, 0, M(jbox_attr_getdescription)).invisible();
    b.one("drawfirstin", "char", kReadOnly, FIELD(b_drawfirstin)).invisible();
    b.one("growy", "char", kReadOnly, FIELD(b_growy)).invisible();
    b.one("growboth", "char", kReadOnly, FIELD(b_growboth)).invisible();
    b.one("nogrow", "char", kReadOnly, FIELD(b_nogrow)).invisible();
    b.one("drawinlast", "char", kReadOnly, FIELD(b_drawinlast)).invisible();
    b.one("mousedragdelta", "char", kPrivate, FIELD(b_mousedragdelta)).invisible();
    b.one("textfield", "object", kReadOnly, FIELD(b_textfield)).invisible();
    // The last argument moves the box bit from the attribute's flags to its description;
    // editactive, useimagebuffer and prototypename do the same. The setter is shared with
    // useimagebuffer and tells them apart by name.
    b.one("opaque", "char", kPrivate, FIELD(b_opaque), nullptr, M(jbox_attr_setflag), true)
        .invisible();
    b.one("editactive", "char", kPrivate, FIELD(b_editactive), nullptr, nullptr, true)
        .paint()
        .invisible();
    b.one("useimagebuffer", "char", kPrivate, FIELD(b_useimagebuffer), nullptr,
          M(jbox_attr_setflag), true)
        .invisible();
    b.one("prototypename", "symbol", kPrivate, FIELD(b_prototypename), nullptr, nullptr, true)
        .invisible();
    b.one("presentation", "char", 0, FIELD(b_presentation), nullptr, M(jbox_attr_setpresentation))
        .save()
        .style("onoff")
        .label("Include in Presentation")
        .category("Appearance")
        .def("0");
    b.atoms("droprole", kReadOnly, M(jbox_attr_getdroprole)).invisible();
    b.one("annotation", "symbol", 0, 0, M(jbox_attr_getannotation), M(jbox_attr_setannotation))
        .style("text_onesymbol")
        .label("Annotation")
        .category("Hint");
    // Applies to annotation, the last attribute made. It matches jbox_attr_setignoreclick, which
    // disables the annotation while clicks are ignored.
    if (ignoreclick)
        b.disabled();
    b.one("numinlets", "long", kReadOnly, 0, M(jbox_attr_getnumports)).save().invisible();
    b.one("numoutlets", "long", kReadOnly, 0, M(jbox_attr_getnumports)).save().invisible();
    // 512 is the declared array size. The getter answers with as many symbols as the box has
    // outlets.
    b.array("outlettype", "symbol", 512, kReadOnly, 0, M(jbox_attr_getoutlettype))
        .save()
        .invisible();
}

void add_messages(mclass *c, t_atom_long flags)
{
    class_addmethod(c, M(jbox_message), "message", A_GIMME, 0);
    // One function answers three messages.
    class_addmethod(c, M(jbox_help), "help", A_GIMME, 0);
    class_addmethod(c, M(jbox_help), "reference", A_GIMME, 0);
    class_addmethod(c, M(jbox_help), "openquery", A_GIMME, 0);
    class_addmethod(c, M(jbox_subpatcher), "subpatcher", A_GIMMEBACK, 0);
    class_addmethod(c, M(jbox_understands), "understands", A_GIMMEBACK, 0);
    class_addmethod(c, M(jbox_bpupdate), "bpupdate", A_CANT, 0);
    class_addmethod(c, M(jbox_appendtodictionary), "appendtodictionary", A_CANT, 0);
    class_addmethod(c, M(jbox_orderafter), "orderafter", A_CANT, 0);
    class_addmethod(c, M(jbox_orderbefore), "orderbefore", A_CANT, 0);
    class_addmethod(c, M(jbox_orderincrement), "orderincrement", A_CANT, 0);
    class_addmethod(c, M(jbox_orderdecrement), "orderdecrement", A_CANT, 0);
    class_addmethod(c, M(jbox_bringtofront), "bringtofront", A_CANT, 0);
    class_addmethod(c, M(jbox_bringforward), "bringforward", A_CANT, 0);
    class_addmethod(c, M(jbox_sendtoback), "sendtoback", A_CANT, 0);
    class_addmethod(c, M(jbox_sendbackward), "sendbackward", A_CANT, 0);
    class_addmethod(c, M(jbox_canmoveforward), "canmoveforward", A_CANT, 0);
    class_addmethod(c, M(jbox_canmovebackward), "canmovebackward", A_CANT, 0);
    class_addmethod(c, M(jbox_boxdump), "boxdump", A_CANT, 0);
    class_addmethod(c, M(jbox_iosetup), "iosetup", A_CANT, 0);
    // The drag and drop messages come with drag and drop onto boxes.
    class_addmethod(c, M(jbox_notify), "notify", A_CANT, 0);
    // bfixwidth has three outcomes: with a text field and the fixed width flag it is
    // jbox_bfixwidth, with the flag alone it is jbox_defaultsize, and with a text field alone the
    // message is not added.
    if (flags & boxflag_textfield) {
        if (flags & boxflag_fixwidth)
            class_addmethod(c, M(jbox_bfixwidth), "bfixwidth", A_GIMME, 0);
        class_addmethod(c, M(jbox_reline), "reline", A_CANT, 0);
        class_addmethod(c, M(jbox_settext), "settext", A_CANT, 0);
        class_addmethod(c, M(jbox_bfont), "bfont", A_CANT, 0);
        class_addmethod(c, M(jbox_fontchanged), "fontchanged", A_CANT, 0);
        class_addmethod(c, M(jbox_measuretext), "measuretext", A_CANT, 0);
        class_addmethod(c, M(jbox_fontfixwidth), "fontfixwidth", A_CANT, 0);
    } else if (flags & boxflag_fixwidth) {
        class_addmethod(c, M(jbox_defaultsize), "bfixwidth", A_GIMME, 0);
    }
}

} // namespace

void jbox_initclass(mclass *c, t_atom_long flags)
{
    // A null class is passed over before the thread check, so a failed class_new needs no test by
    // the caller.
    if (!c)
        return;
    tyx::patcher::assert_main_thread("jbox_initclass");
    // A plain static without a lock, which relies on the main thread being the only caller.
    static bool s_symbols = false;
    if (!s_symbols) {
        // gensym is called only to enter the names in the symbol table, so the results are
        // dropped. Once is enough for all box classes.
        for (const char *s : {"ready", "save_frozen_text", "bold_italic", "prevfocus", "nextfocus",
                              "connectionaccept"})
            gensym(s);
        s_symbols = true;
    }
    class_set_ui(c);
    // Tells the class at which byte of the box record its obex pointer lies.
    class_obexoffset_set(c, FIELD(b_obex));
    // Both calls get the same flag word, so the font attributes and the text messages of a text
    // field class arrive together.
    add_attributes(c, flags);
    add_messages(c, flags);
}
