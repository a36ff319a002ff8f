// The locked-patcher window pattern every table window follows: a patcher
// made from an attribute text, locked and without scroll bars, heard by its
// owner, holding one client box that fills it; shown with its first view
// given to the owner, whose menu commands, saving and dropped files then go
// there; closed by hiding, the rectangle kept for the next showing. And
// what the client boxes and the window objects of every table window share:
// the client's methods for the patcher and its views, its attributes, the
// commands with their enablers.
#include <cstdio>

#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/jdataview.h"
#include "tyx/jgeometry.h"
#include "tyx/jpatcher.h"
#include "tyx/jrgba.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/preferences.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

// Turns a window_spec into two attribute texts: one becomes the dictionary a locked patcher is
// made from, the other the client box, sized from the patcher's rectangle. window_show asks the
// patcher to appear and only then hands its first view to the owner; window_disown takes that link
// back, and window_closed reads the view's rectangle when the window goes. The client_ functions
// are building blocks for box classes: class set-up, attributes and methods first, then for each
// box client_boxstart before client_newdataview. They reach a box's data view through its "dv"
// attribute, so they need no knowledge of the box's own struct.
symbol *sym(const char *s) { return gensym(s); }

// A word of an attribute text: quoted, with quotes and backslashes escaped.
std::string quoted(const std::string &s)
{
    // A title such as 5" wide comes out as "5\" wide", so the text parser still sees one word and
    // not the start of another attribute.
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string format(const char *fmt, double a, double b, double c, double d)
{
    // The format must use exactly four doubles; text too long for the buffer is cut, not written
    // past its end.
    char buf[256];
    std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
    return buf;
}

} // namespace

std::string window_patchertext(const window_spec &s)
{
    std::string t =
        format("@defrect %.6f %.6f %.6f %.6f", s.rect[0], s.rect[1], s.rect[2], s.rect[3]);
    t += " @title " + quoted(s.title);
    t += format(" @bgcolor %.6f %.6f %.6f %.6f", s.bgcolor[0], s.bgcolor[1], s.bgcolor[2],
                s.bgcolor[3]);
    t += " @presentation 0 @toolbarid " + quoted(s.toolbarid);
    // An empty name leaves the attribute out altogether instead of passing an empty word;
    // window_clienttext does the same with varname.
    if (!s.focusbox.empty())
        t += " @defaultfocusbox " + quoted(s.focusbox);
    return t;
}

std::string window_clienttext(const window_spec &s, double width, double height)
{
    std::string t = "@tyxclass " + quoted(s.clientclass);
    t += format(" @patching_rect %.6f %.6f %.6f %.6f", 0, 0, width, height);
    char buf[128];
    // A font size of 14 and a row height of 18 give "@fontsize 14.00 @rowheight 18". The names are
    // joined as strings outside this buffer, so their length cannot overflow it.
    std::snprintf(buf, sizeof buf, " \t\t@fontsize %.2f @rowheight %ld", s.fontsize,
                  static_cast<long>(s.rowheight));
    t += " @fontname " + quoted(s.fontname) + buf;
    if (!s.varname.empty())
        t += " @varname " + quoted(s.varname);
    return t;
}

// Takes over the dictionary: it is freed whether or not the patcher could be made, so the caller
// must not use or free it afterwards.
object *window_lockedpatcher(object *owner, dictionary *d)
{
    atom a;
    atom_setobj(&a, d);
    auto *p = static_cast<object *>(object_new_typed(sym("nobox"), sym("jpatcher"), 1, &a));
    object_free(d);
    if (!p)
        return nullptr;
    object_attr_setlong(p, sym("locked"), 1);
    object_attr_setlong(p, sym("enablehscroll"), 0);
    object_attr_setlong(p, sym("enablevscroll"), 0);
    // The owner hears the patcher's "free"; a patcher with no name yet is
    // registered under a unique one first.
    if (owner && object_attach_byptr(owner, p) != TYX_ERR_NONE)
        object_attach_byptr_register(owner, p, sym("nobox"));
    return p;
}

object *window_make(object *owner, const window_spec &spec, object **client)
{
    // Cleared first, so that a caller sees null after every early return below.
    if (client)
        *client = nullptr;
    // The text goes in as an argument and not as the format, so a percent sign in a title is not
    // read as a conversion.
    dictionary *d = dictionary_sprintf("%s", window_patchertext(spec).c_str());
    if (!d)
        return nullptr;
    object *p = window_lockedpatcher(owner, d);
    if (!p)
        return nullptr;
    t_rect r = {0, 0, spec.rect[2], spec.rect[3]};
    // The box is sized from the rectangle the patcher reports, which may differ from the one asked
    // for. If the call fails, the size is set from the spec again, in case r was partly written.
    if (jpatcher_get_rect(p, &r) != TYX_ERR_NONE) {
        r.width = spec.rect[2];
        r.height = spec.rect[3];
    }
    std::string text = window_clienttext(spec, r.width, r.height);
    // The box can be null while the patcher is still returned; window_makeclient reports that
    // case.
    auto *box = static_cast<object *>(newobject_sprintf(p, "%s", text.c_str()));
    if (client)
        *client = box;
    return p;
}

object *window_show(object *owner, object *patcher)
{
    if (!patcher)
        return nullptr;
    // This has to come before the view is looked up, since a patcher that is not showing may have
    // no view to give.
    object_method(patcher, sym("vis"));
    return window_giveview(owner, patcher);
}

object *window_giveview(object *owner, object *patcher)
{
    // Headless "vis" makes no view, and nothing shows.
    object *view = patcher ? jpatcher_get_firstview(patcher) : nullptr;
    if (!view)
        return nullptr;
    object_attr_setobj(view, sym("owner"), owner);
    object_attr_setlong(view, sym("listwindow"), 0);
    return view;
}

object *window_view(object *patcher) { return patcher ? jpatcher_get_firstview(patcher) : nullptr; }

// Clears the link only while the view still names this owner, so a view that has since been given
// to another object keeps its new one.
void window_disown(object *owner, object *patcher)
{
    object *view = window_view(patcher);
    if (view && owner && object_attr_getobj(view, sym("owner")) == owner)
        object_attr_setobj(view, sym("owner"), nullptr);
}

// Returns false with rect untouched when there is no view or it gives fewer than four numbers.
// With a null patcher the rectangle is only read; otherwise it also becomes the patcher's
// "defrect", used for its next opening.
bool window_closed(object *patcher, object *view, double rect[4])
{
    if (!view)
        return false;
    float r[4];
    if (object_attr_getfloat_array(view, sym("rect"), 4, r) < 4)
        return false;
    atom a[4];
    for (int i = 0; i < 4; i++) {
        rect[i] = r[i];
        atom_setfloat(a + i, r[i]);
    }
    if (patcher)
        object_attr_setvalueof(patcher, sym("defrect"), 4, a);
    return true;
}

// ---- the client boxes

namespace {

// Reads the attribute that client_dvattr adds, which makes one function serve client structs of
// different layouts. The result is null until the box has stored its data view, so the view
// methods below do nothing before then.
object *client_dataview(t_jbox *x)
{
    return x ? static_cast<object *>(object_attr_getobj(x, sym("dv"))) : nullptr;
}

} // namespace

t_max_err client_notify(t_jbox *x, symbol *s, symbol *msg, void *sender, void *data)
{
    return jbox_notify(x, s, msg, sender, data);
}

// Tells the data view that a patcher view has appeared; client_freepatcherview makes the matching
// call when that view goes, so the two must stay paired.
void client_newpatcherview(t_jbox *x, object *view)
{
    if (object *dv = client_dataview(x))
        jdataview_patchervis(dv, view);
}

void client_freepatcherview(t_jbox *x, object *view)
{
    if (object *dv = client_dataview(x))
        jdataview_patcherinvis(dv, view);
}

// Stretches the box from its own corner to the container's far edges and ignores the autosize
// flags. In a 400 by 300 container, a box at 0, 0 becomes 400 by 300 and one at 10, 20 becomes 390
// by 280. Null width or height pointers are skipped.
t_atom_long client_fillcontainer(t_jbox *x, double cw, double ch, double *width, double *height,
                                 t_atom_long, t_atom_long)
{
    t_rect r = {0, 0, 0, 0};
    jbox_get_patching_rect(x, &r);
    t_size s = {cw - r.x, ch - r.y};
    if (width)
        *width = s.width;
    if (height)
        *height = s.height;
    jbox_set_patching_size(x, &s);
    return 1;
}

// Leaves the sizing to the data view, which gets the flags that client_fillcontainer ignores.
t_atom_long client_autosizecontainer(t_jbox *x, double cw, double ch, double *width, double *height,
                                     t_atom_long autosizeright, t_atom_long autosizebottom)
{
    return jdataview_containersizechange(&x->b_ob, cw, ch, width, height, autosizeright,
                                         autosizebottom);
}

// Copies the font from the box, so the box's attributes must be processed first. The row height
// loses its fraction: 18.6 becomes 18. The caller stores the result, which is null if the data
// view could not be made.
object *client_newdataview(t_jbox *x, double rowheight)
{
    object *dv = jdataview_new();
    if (!dv)
        return nullptr;
    jdataview_setclient(dv, &x->b_ob);
    jdataview_setautosizeright(dv, 1);
    jdataview_setautosizebottom(dv, 1);
    jdataview_setfontname(dv, jbox_get_fontname(x));
    jdataview_setfontsize(dv, jbox_get_fontsize(x));
    jdataview_setheight(dv, static_cast<t_atom_long>(rowheight));
    return dv;
}

// The column's name is also the key the data view knows it by; the painted, clued, numeric,
// hideable, edited and styled settings are applied only where the description sets them.
void client_addcolumn(object *dv, const client_column &d)
{
    object *c = jdataview_addcolumn(dv, sym(d.name), nullptr, 0);
    if (!c)
        return;
    jcolumn_setlabel(c, sym(d.label));
    jcolumn_setmaxwidth(c, d.maxwidth);
    jcolumn_setminwidth(c, d.minwidth);
    jcolumn_setwidth(c, d.width);
    if (d.painted)
        jcolumn_setcustompaint(c, sym(d.painted));
    if (d.clued)
        jcolumn_setcellcluemsg(c, sym("cellclue"));
    if (d.numeric)
        jcolumn_setnumeric(c, 1);
    if (d.hideable)
        jcolumn_sethideable(c, 1);
    // One prefix names two messages: "value" gives "value_rowcomponent" and "value_setvalue".
    // Methods under both names have to exist for the column to be edited, and a prefix too long
    // for the 64 characters would be cut.
    if (d.edited) {
        char msg[64];
        std::snprintf(msg, sizeof msg, "%s_rowcomponent", d.edited);
        jcolumn_setrowcomponentmsg(c, sym(msg));
        std::snprintf(msg, sizeof msg, "%s_setvalue", d.edited);
        jcolumn_setvaluemsg(c, sym(msg), nullptr, nullptr);
    }
    if (d.styled)
        jcolumn_setcelltextstylemsg(c, sym("textstyle"));
}

// Makes the class but does not register it: the caller adds its methods and attributes to the
// result, then passes it to client_register. Null means the class could not be made.
mclass *client_newclass(const char *name, method mnew, method mfree, size_t size,
                        t_atom_long boxflags)
{
    mclass *c = class_new(name, mnew, mfree, static_cast<t_atom_long>(size), nullptr, A_GIMME, 0);
    if (!c)
        return nullptr;
    c->c_flags |= CLASS_FLAG_NEWDICTIONARY;
    jbox_initclass(c, boxflags);
    return c;
}

// A class that cannot be registered is freed here, so the caller must not touch the pointer after
// this call. Null is accepted.
void client_register(mclass *c)
{
    if (c && class_register(sym("box"), c) != 0)
        class_free(c);
}

// On false the box has already been freed, and the caller must return without using x. On true the
// attributes from the text, such as the font, are in place, so client_newdataview can read them.
bool client_boxstart(t_jbox *x, t_atom_long boxflags, t_atom_long argc, atom *argv, dictionary *d)
{
    if (jbox_new(x, boxflags, argc, argv) != 0) {
        jbox_free(x);
        object_free(x);
        return false;
    }
    // The box stands as its own object, and this is set before the attributes are processed.
    x->b_object = &x->b_ob;
    attr_dictionary_process(x, d);
    return true;
}

// Row objects go in the "nobox" name space and have no creation method or arguments. "notify" is
// A_CANT because it takes raw pointers, not atoms.
void client_rowclass(const char *name, method mfree, method notify, size_t size)
{
    mclass *c = class_new(name, nullptr, mfree, static_cast<t_atom_long>(size), nullptr, 0);
    if (!c)
        return;
    class_addmethod(c, notify, "notify", A_CANT, 0);
    if (class_register(sym("nobox"), c) != 0)
        class_free(c);
}

void client_freerow(object *dv, void *row)
{
    // The row leaves the data view before it is freed, so the view is not left holding a dead
    // pointer.
    if (dv)
        jdataview_deleterow(dv, row);
    object_free(row);
}

t_jrgba client_rgba(const double c[4]) { return {c[0], c[1], c[2], c[3]}; }

void client_setrgba(double c[4], double r, double g, double b, double a)
{
    c[0] = r;
    c[1] = g;
    c[2] = b;
    c[3] = a;
}

void client_addmethods(mclass *c, const client_method *methods, size_t count)
{
    for (size_t i = 0; i < count; i++)
        class_addmethod(c, methods[i].m, methods[i].name, A_CANT, 0);
}

// With fill set the box takes the whole container; without it the data view works out the size.
// The other methods are the same for both kinds.
void client_addviewmethods(mclass *c, bool fill)
{
    const client_method methods[] = {
        {fill ? TYX_METHOD(client_fillcontainer) : TYX_METHOD(client_autosizecontainer),
         "containersizechange"},
        {TYX_METHOD(client_newpatcherview), "newpatcherview"},
        {TYX_METHOD(client_freepatcherview), "freepatcherview"},
        {TYX_METHOD(client_notify), "notify"},
    };
    client_addmethods(c, methods);
}

// The offset must be that of four doubles in a row in the struct. With checked set, values go
// through jgraphics_attr_setrgba; otherwise no custom setter is given.
void client_colourattr(mclass *c, const char *name, size_t offset, const char *dflt, bool checked)
{
    class_addattr(c, attr_offset_array_new(name, sym("float64"), 4, 0, nullptr,
                                           checked ? TYX_METHOD(jgraphics_attr_setrgba) : nullptr,
                                           0, static_cast<t_atom_long>(offset)));
    class_attr_addattr_parse(c, name, "style", sym("symbol"), 0, "rgba");
    class_attr_addattr_parse(c, name, "paint", sym("long"), 0, "1");
    class_attr_addattr_parse(c, name, "default", sym("atom"), 0, dflt);
}

// The flags make the attribute readable but not settable from outside; the box itself writes the
// field, and client_dataview reads it through this name.
void client_dvattr(mclass *c, size_t offset)
{
    class_addattr(c, attr_offset_new("dv", sym("object"), ATTR_FLAG_NOSET | ATTR_FLAG_USER_NOSET,
                                     nullptr, nullptr, static_cast<t_atom_long>(offset)));
}

// The field at this offset must be a double. "patching_rect" is not added here, so it has to be on
// the class already when its default is given.
void client_rowheightattr(mclass *c, size_t offset, const char *dflt)
{
    class_addattr(c, attr_offset_new("rowheight", sym("float64"), 0, nullptr, nullptr,
                                     static_cast<t_atom_long>(offset)));
    class_attr_addattr_parse(c, "rowheight", "default", sym("atom"), 0, dflt);
    class_attr_addattr_parse(c, "patching_rect", "default", sym("atom"), 0, "0. 0. 200. 200.");
}

// ---- the window objects' commands

void window_addcommands(mclass *c, const window_command *commands, size_t count, method dispatcher)
{
    // All commands share one dispatcher, while each brings its own handler and enabler.
    for (size_t i = 0; i < count; i++)
        class_addcommand(c, commands[i].handler, commands[i].enabler, dispatcher, commands[i].name);
}

void window_handled(atom *rv)
{
    if (rv)
        atom_setlong(rv, 1);
}

// The enabler for commands that are available whatever state the window is in.
t_atom_long window_always(object *, symbol *) { return 1; }

// Marks the question as answered in every case, then returns the state that the command's own
// enabler gives.
t_atom_long window_updatecommand(object *x, symbol *command, t_atom_long *done)
{
    if (done)
        *done = 1;
    return object_commandenabled(x, command);
}

void window_addupdatecommand(mclass *c)
{
    class_addmethod(c, TYX_METHOD(window_updatecommand), "updatecommand", A_CANT, 0);
}

// Fills in what system-styled windows share and leaves the remaining fields at the defaults of
// window_spec.
window_spec window_systemspec(const double rect[4], const char *title, const char *clientclass,
                              t_atom_long rowheight)
{
    window_spec spec;
    for (int i = 0; i < 4; i++)
        spec.rect[i] = rect[i];
    spec.title = title;
    spec.clientclass = clientclass;
    symbol *font = preferences_getsym("system_fontname");
    // A missing preference and an empty one both fall back to Arial.
    spec.fontname = font && font->s_name[0] ? font->s_name : "Arial";
    spec.fontsize = 14;
    spec.rowheight = rowheight;
    return spec;
}

// The window is returned even when its client failed, so callers have to check both results; the
// error is posted only when there is a patcher without a box.
object *window_makeclient(object *owner, const window_spec &spec, object **client)
{
    object *box = nullptr;
    object *p = window_make(owner, spec, &box);
    if (p && !box)
        error("could not make %s", spec.clientclass.c_str());
    if (client)
        *client = box;
    return p;
}

} // namespace tyx::tablewindows
