// The locked-patcher window pattern every table window follows: a patcher
// made from an attribute text, locked and without scroll bars, heard by its
// owner, holding one client box that fills it; shown with its first view
// given to the owner, whose menu commands, saving and dropped files then go
// there; closed by hiding, the rectangle kept for the next showing.
#include <cstdio>

#include "tablewindows/tablewindows_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/dictionary.h"
#include "tyx/jpatcher.h"
#include "tyx/obex.h"
#include "tyx/registry.h"
#include "tyx/symbols.h"

namespace tyx::tablewindows {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// A word of an attribute text: quoted, with quotes and backslashes escaped.
std::string quoted(const std::string &s)
{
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
    if (!s.focusbox.empty())
        t += " @defaultfocusbox " + quoted(s.focusbox);
    return t;
}

std::string window_clienttext(const window_spec &s, double width, double height)
{
    std::string t = "@tyxclass " + quoted(s.clientclass);
    t += format(" @patching_rect %.6f %.6f %.6f %.6f", 0, 0, width, height);
    char buf[128];
    std::snprintf(buf, sizeof buf, " \t\t@fontsize %.2f @rowheight %ld", s.fontsize,
                  static_cast<long>(s.rowheight));
    t += " @fontname " + quoted(s.fontname) + buf;
    if (!s.varname.empty())
        t += " @varname " + quoted(s.varname);
    return t;
}

object *window_make(object *owner, const window_spec &spec, object **client)
{
    if (client)
        *client = nullptr;
    dictionary *d = dictionary_sprintf("%s", window_patchertext(spec).c_str());
    if (!d)
        return nullptr;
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
    t_rect r = {0, 0, spec.rect[2], spec.rect[3]};
    if (jpatcher_get_rect(p, &r) != TYX_ERR_NONE) {
        r.width = spec.rect[2];
        r.height = spec.rect[3];
    }
    std::string text = window_clienttext(spec, r.width, r.height);
    auto *box = static_cast<object *>(newobject_sprintf(p, "%s", text.c_str()));
    if (client)
        *client = box;
    return p;
}

object *window_show(object *owner, object *patcher)
{
    if (!patcher)
        return nullptr;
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

} // namespace tyx::tablewindows
