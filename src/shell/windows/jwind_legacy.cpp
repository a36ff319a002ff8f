// The legacy "window" message of the thispatcher box, as its words reach the
// window object ("jw_" and the word), and the window's state written back in
// them when the box saves. Flags and a size are collected and applied
// together by "exec", with native-window recreation held back meanwhile so
// that several changes make one recreation.
#include <cmath>
#include <cstdio>
#include <vector>

#include "shell/windows/jwind_internal.h"
#include "shell/windows/toplevel_internal.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/binbuf.h"
#include "tyx/classes.h"
#include "tyx/dispatch.h"
#include "tyx/inout.h"
#include "tyx/patcherview.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using tyx::shell::jwind_toplevel;
using tyx::shell::TyxTopLevelWindow;

namespace {

// Turns the words of a "window" message into changes of the window, answers its "get" words and
// writes the state back as such messages. jwind_window puts "jw_" before the first word and calls
// the method of that name. Flag words and "size" only fill the pending fields of the window
// object, and jw_exec applies and clears them; "constrain" and the "get" words act at once.
// jwind_savewindow writes its lines in the same words and ends with "exec", so that replaying them
// restores the state.
symbol *sym(const char *s) { return gensym(s); }

void add_flag(t_jwind *x, symbol *s)
{
    // Words past the twentieth are dropped silently until "exec" empties the list.
    if (x->pendingflagcount < kJwindPendingFlags)
        x->pendingflags[x->pendingflagcount++] = s;
}

void jw_flags(t_jwind *x, symbol *, t_atom_long argc, atom *argv)
{
    // Stops at the first atom that is not a symbol: "grow 1 zoom" collects only "grow".
    for (t_atom_long i = 0; i < argc && argv[i].a_type == A_SYM; i++)
        add_flag(x, argv[i].a_w.w_sym);
}

void jw_title(t_jwind *x, symbol *, t_atom_long, atom *) { add_flag(x, sym("title")); }
void jw_notitle(t_jwind *x, symbol *, t_atom_long, atom *) { add_flag(x, sym("notitle")); }
void jw_menu(t_jwind *x, symbol *, t_atom_long, atom *) { add_flag(x, sym("menu")); }
void jw_nomenu(t_jwind *x, symbol *, t_atom_long, atom *) { add_flag(x, sym("nomenu")); }

void jw_zoom(t_jwind *x, symbol *, t_atom_long argc, atom *argv)
{
    // Queues the window's zoomed state, not its zoom button, which the flags "zoom" and "nozoom"
    // control. Without an argument it restores.
    add_flag(x, argc > 0 && atom_getlong(argv) != 0 ? sym("maximize") : sym("restore"));
}

void jw_size(t_jwind *x, symbol *, t_atom_long argc, atom *argv)
{
    if (argc != 4)
        return;
    x->pendingrect[0] = argv[0];
    x->pendingrect[1] = argv[1];
    // The word gives left, top, right, bottom, while "rect" wants width and height: 100 100 500
    // 400 is kept as 100 100 400 300. A second "size" before "exec" replaces the first.
    atom_setlong(x->pendingrect + 2, atom_getlong(argv + 2) - atom_getlong(argv));
    atom_setlong(x->pendingrect + 3, atom_getlong(argv + 3) - atom_getlong(argv + 1));
    x->sizepending = 1;
}

void jw_constrain(t_jwind *x, symbol *, t_atom_long argc, atom *argv)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (!w)
        return;
    // The arguments are minimum width, minimum height, maximum width, maximum height, and those
    // left out get a fallback: "constrain 300" sets 300, 2, 32768, 32768. A minimum of zero or
    // less becomes 1.
    auto arg = [&](int i, t_atom_long fallback) {
        return i < argc ? atom_getlong(argv + i) : fallback;
    };
    auto minimum = [](t_atom_long v) { return static_cast<int>(v <= 0 ? 1 : v); };
    w->setResizeLimits(minimum(arg(0, 2)), minimum(arg(1, 2)), static_cast<int>(arg(2, 32768)),
                       static_cast<int>(arg(3, 32768)));
}

// Goes through the window object's attributes, so each flag reaches the window, the owner or the
// object's own field as that attribute's setter decides.
void set(t_jwind *x, const char *attr, char v) { object_attr_setchar(x, sym(attr), v); }

void jw_exec(t_jwind *x, symbol *, t_atom_long, atom *)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (x->sizepending) {
        // The rect goes to the owner's attribute, so a pending size is applied even without a
        // window.
        object_attr_setvalueof(x->assoc, sym("rect"), 4, x->pendingrect);
        x->sizepending = 0;
    }
    if (w)
        w->setRecreateDisabled(true);
    // Flags are applied in the order they came, so the later of two opposites wins; a word that
    // matches none is skipped.
    for (t_atom_long i = 0; i < x->pendingflagcount; i++) {
        symbol *f = x->pendingflags[i];
        if (f == sym("nogrow") || f == sym("grow")) {
            char v = f == sym("grow");
            set(x, "hasgrow", v);
            set(x, "hashorizscroll", v);
            set(x, "hasvertscroll", v);
        } else if (f == sym("nofloat") || f == sym("float")) {
            set(x, "floating", f == sym("float"));
        } else if (f == sym("notitle") || f == sym("title")) {
            set(x, "hastitlebar", f == sym("title"));
        } else if (f == sym("nozoom") || f == sym("zoom")) {
            set(x, "haszoom", f == sym("zoom"));
        } else if (f == sym("noclose") || f == sym("close")) {
            set(x, "hasclose", f == sym("close"));
        } else if (f == sym("nominimize") || f == sym("minimize")) {
            set(x, "hasminimize", f == sym("minimize"));
        } else if (f == sym("nomenu") || f == sym("menu")) {
            set(x, "hasmenu", f == sym("menu"));
        } else if (f == sym("maximize") || f == sym("restore")) {
            if (w)
                w->setMaximize(f == sym("maximize"));
        }
    }
    // Must pair with the call before the loop, or later button changes would find recreation still
    // disabled.
    if (w)
        w->setRecreateDisabled(false);
    // Emptied in every case, so that no word is applied again by the next "exec".
    x->pendingflagcount = 0;
}

// The "get" words answer out of the thispatcher box handling the message.
void *thispatcher_outlet() { return sym("g_thispatcher_out")->s_thing; }

void answer(const std::vector<atom> &atoms)
{
    // With no outlet set, the answer is dropped.
    if (void *out = thispatcher_outlet())
        outlet_anything(static_cast<outlet *>(out), sym("window"),
                        static_cast<int16_t>(atoms.size()), const_cast<atom *>(atoms.data()));
}

atom A(symbol *s)
{
    atom a;
    atom_setsym(&a, s);
    return a;
}

atom L(t_atom_long v)
{
    atom a;
    atom_setlong(&a, v);
    return a;
}

atom word(long style, long bit, const char *on, const char *off)
{
    // With a style of 0x90, JWIND_STYLE_GROW gives "grow" and JWIND_STYLE_ZOOM gives "nozoom".
    return A(sym((style & bit) ? on : off));
}

void jw_getflags(t_jwind *x, symbol *, t_atom_long, atom *)
{
    // Without a window the style is 0, and every flag is answered in its "no" form.
    long s = tyx::shell::jwind_style(x);
    answer({A(sym("flags")), word(s, JWIND_STYLE_GROW, "grow", "nogrow"),
            word(s, JWIND_STYLE_CLOSE, "close", "noclose"),
            word(s, JWIND_STYLE_ZOOM, "zoom", "nozoom"),
            word(s, JWIND_STYLE_FLOAT, "float", "nofloat"),
            word(s, JWIND_STYLE_MINIMIZE, "minimize", "nominimize")});
}

void jw_getsize(t_jwind *x, symbol *, t_atom_long, atom *)
{
    t_rect r = {0, 0, 0, 0};
    patcherview_get_rect(x->assoc, &r);
    // Each value is cut to a whole number before the edges are added up: x 10.6 and width 99.6
    // give a right edge of 10 + 99 = 109. The result is the corner form that jw_size takes.
    auto l = static_cast<t_atom_long>(r.x), t = static_cast<t_atom_long>(r.y);
    auto wd = static_cast<t_atom_long>(r.width), h = static_cast<t_atom_long>(r.height);
    answer({A(sym("size")), L(l), L(t), L(l + wd), L(t + h)});
}

void jw_gettitle(t_jwind *x, symbol *, t_atom_long, atom *)
{
    answer({A(sym((tyx::shell::jwind_style(x) & JWIND_STYLE_PLAIN) ? "notitle" : "title"))});
}

void insert(void *b, std::vector<atom> atoms)
{
    binbuf_insert(static_cast<t_binbuf *>(b), nullptr, static_cast<t_atom_long>(atoms.size()),
                  atoms.data());
}

atom onoff(t_jwind *x, const char *attr, const char *on, const char *off)
{
    // Reads the attribute rather than the style word, which also covers "hasmenu", a field of the
    // object with no style bit.
    return A(sym(object_attr_getchar(x, sym(attr)) ? on : off));
}

} // namespace

namespace tyx::shell {

void jwind_addlegacymethods(mclass *c)
{
    // jwind_window finds a word only by its entry here, so a new one needs its row, named "jw_"
    // and the word. Each is added as A_GIMME, since the functions share the symbol, count and
    // atoms signature.
    struct {
        const char *name;
        method fn;
    } const words[] = {
        {"jw_flags", TYX_METHOD(jw_flags)},     {"jw_title", TYX_METHOD(jw_title)},
        {"jw_notitle", TYX_METHOD(jw_notitle)}, {"jw_zoom", TYX_METHOD(jw_zoom)},
        {"jw_menu", TYX_METHOD(jw_menu)},       {"jw_nomenu", TYX_METHOD(jw_nomenu)},
        {"jw_size", TYX_METHOD(jw_size)},       {"jw_constrain", TYX_METHOD(jw_constrain)},
        {"jw_exec", TYX_METHOD(jw_exec)},       {"jw_getflags", TYX_METHOD(jw_getflags)},
        {"jw_getsize", TYX_METHOD(jw_getsize)}, {"jw_gettitle", TYX_METHOD(jw_gettitle)},
    };
    for (const auto &w : words)
        class_addmethod(c, w.fn, w.name, A_GIMME, 0);
}

void jwind_window(t_jwind *x, symbol *, t_atom_long argc, atom *argv)
{
    // Without a window the whole message is ignored, before its arguments are looked at.
    if (!jwind_toplevel(x))
        return;
    if (argc <= 0 || !argv || argv[0].a_type != A_SYM) {
        error("patcher: window: bad arguments");
        return;
    }
    char selector[256];
    // Three characters of prefix, at most 252 of the word and the ending zero fill the 256 bytes
    // exactly; a longer word is cut.
    std::snprintf(selector, sizeof selector, "jw_%.252s", argv[0].a_w.w_sym->s_name);
    symbol *s = gensym(selector);
    // A word that names no sub-message does nothing, and says nothing.
    if (!class_mess(object_class(x), s))
        return;
    // The word itself is taken off: "flags grow zoom" calls jw_flags with two atoms.
    object_method_typed(x, s, argc - 1, argv + 1, nullptr);
}

void jwind_savewindow(t_jwind *x, void *b, symbol *name)
{
    TyxTopLevelWindow *w = jwind_toplevel(x);
    if (!w || !b || !name)
        return;
    symbol *window = sym("window");
    insert(b, {A(name), A(window), A(sym("flags")), onoff(x, "hasgrow", "grow", "nogrow"),
               onoff(x, "hasclose", "close", "noclose"), onoff(x, "haszoom", "zoom", "nozoom"),
               onoff(x, "floating", "float", "nofloat"), onoff(x, "hasmenu", "menu", "nomenu"),
               onoff(x, "hasminimize", "minimize", "nominimize")});
    // Written in the argument order jw_constrain reads, and left out when the window has no
    // constrainer.
    if (juce::ComponentBoundsConstrainer *c = w->getConstrainer())
        insert(b, {A(name), A(window), A(sym("constrain")), L(c->getMinimumWidth()),
                   L(c->getMinimumHeight()), L(c->getMaximumWidth()), L(c->getMaximumHeight())});
    juce::Rectangle<int> r = w->getOwnerRect();
    t_atom_long l = r.getX(), t = r.getY();
    // Width and height become right and bottom again, as jw_size expects: 400 by 300 at 50, 60 is
    // written as 50 60 450 360.
    insert(b, {A(name), A(window), A(sym("size")), L(l), L(t), L(l + r.getWidth()),
               L(t + r.getHeight())});
    insert(b, {A(name), A(window), onoff(x, "hastitlebar", "title", "notitle")});
    // Has to come last: on replay the flags, size and title written above stay pending until this
    // word.
    insert(b, {A(name), A(window), A(sym("exec"))});
}

} // namespace tyx::shell
