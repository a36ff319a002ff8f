// Drag and drop onto a patcher: whether a drag is accepted, the drop actions
// offered by the drag's role, and what each action makes. Every patcher of
// this edition runs locked, so every drag is refused; the actions stay
// patcher messages that can be sent directly.
//
// The drag object is the patcher view's ("jdrag", not here yet); the
// patcher talks to it by message: "matchdragrole" role -> 1, "add" message
// description [word], "getitemstring" index -> symbol, "createobject"
// dictionary, "createnewobj" class text, "process_drop" patcher view
// selector x y. What a dropped name becomes is built as typed values (a
// dictionary entry, one argument) and never as text to be read again, so a
// name holding quotes, at signs, semicolons, commas or dollars stays one
// name.
#include "patcher/windows/patcher_drag.h"

#include <string>
#include <vector>

#include "kernel/objects/classes_internal.h"
#include "patcher/editing/controller_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/record/patcher_parts.h"
#include "tyx/atoms.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/dictionary.h"
#include "tyx/dispatch.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

symbol *sym(const char *s) { return gensym(s); }

// A message to the drag object, which may answer in rv.
void ask(object *drag, const char *msg, t_atom_long argc, atom *argv)
{
    atom rv;
    atom_setlong(&rv, 0);
    object_method_typed(drag, sym(msg), argc, argv, &rv);
}

struct action {
    const char *message;
    const char *description; // %s: the item string
    const char *word;        // the message box's command, or null
};

struct role_table {
    const char *roles[2];
    action actions[5];
};

const role_table k_roles[] = {
    {{"attribute", nullptr},
     {{"drag_attr_dollarargs", "Create a message box with this attribute", nullptr},
      {"drag_attr_values", "Create a message box with this attribute's current values", nullptr}}},
    {{"patcher", "helpfile"},
     {{"drag_patcher_abstraction", "Create an instance of %s as an abstraction", nullptr},
      {"drag_patcher_subpatcher", "Create a subpatcher with the contents of %s", nullptr},
      {"drag_patcher_insert", "Insert the contents of %s into the patcher", nullptr},
      {"drag_patcher_bpatcher", "Create a bpatcher with the contents of %s", nullptr},
      {"drag_patcher_open", "Open %s in a new window", nullptr}}},
    {{"object", nullptr}, {{"drag_object_new", "Create a new instance of %s", nullptr}}},
    {{"prototype", nullptr},
     {{"drag_prototype", "Create a new instance of the %s prototype", nullptr}}},
    {{"clipping", nullptr},
     {{"drag_clipping_patcher", "Insert the contents of %s into the patcher", nullptr},
      {"drag_clipping_bpatcher", "Create a bpatcher with the contents of %s", nullptr},
      {"drag_clipping_open", "Open %s in a new window", nullptr}}},
    {{"imagefile", nullptr},
     {{"drag_file_message", "Create a message box with 'read %s'", "read"},
      {"drag_image_fpic", "Create an fpic object that loads %s", nullptr},
      {"drag_image_embedded", "Create an embedded image from %s", nullptr}}},
    {{"audiofile", nullptr},
     {{"drag_file_message", "Create a message box with 'open %s'", "open"},
      {"drag_audiofile_sfplay", "Create an sfplay~ object with %s", nullptr},
      {"drag_audiofile_buffer", "Create a buffer~ object with %s", nullptr}}},
    {{"audioplugin", nullptr},
     {{"drag_file_message", "Create a message box with 'plug %s'", "plug"},
      {"drag_audioplugin_vst", "Create a vst~ object with %s", nullptr}}},
    {{"moviefile", nullptr},
     {{"drag_file_message", "Create a message box with 'read %s'", "read"},
      {"drag_movie_imovie", "Create an imovie object with %s", nullptr},
      {"drag_movie_qtmovie", "Create an kro.qt.movie object that loads %s", nullptr}}},
    {{"javascript", nullptr},
     {{"drag_javascript_jsui", "Create a jsui object that loads %s", nullptr},
      {"drag_javascript_js", "Create a js object that loads %s", nullptr}}},
    {{"textfile", nullptr},
     {{"drag_file_message", "Create a message box with 'read %s'", "read"},
      {"drag_text_text", "Create a text object that loads %s", nullptr}}},
    {{"shader", nullptr},
     {{"drag_file_message", "Create a message box with 'read %s'", "read"},
      {"drag_shader_shader", "Create a kro.gl.shader object that loads %s", nullptr},
      {"drag_shader_slab", "Create a kro.gl.slab object that loads %s", nullptr}}},
    {{"webpage", nullptr},
     {{"drag_webpage_jweb", "Create a web browser object that loads %s", nullptr}}},
    {{"folder", nullptr},
     {{"drag_folder_umenu", "Create a umenu object populated with the contents of %s", nullptr},
      {"drag_folder_folder", "Create a folder object that loads %s", nullptr}}},
    {{"file", nullptr}, {{"drag_file_message", "Create a message box with 'read %s'", "read"}}},
};

bool matches(object *drag, const char *role)
{
    atom a, rv;
    atom_setsym(&a, sym(role));
    atom_setlong(&rv, 0);
    return object_method_typed(drag, sym("matchdragrole"), 1, &a, &rv) == 0 && atom_getlong(&rv);
}

symbol *item_string(object *drag, t_atom_long index)
{
    atom a, rv;
    atom_setlong(&a, index);
    atom_setsym(&rv, sym(""));
    object_method_typed(drag, sym("getitemstring"), 1, &a, &rv);
    return rv.a_type == A_SYM ? rv.a_w.w_sym : sym("");
}

std::string described(const char *format, symbol *item)
{
    std::string s = format;
    size_t at = s.find("%s");
    if (at != std::string::npos)
        s.replace(at, 2, item->s_name);
    return s;
}

// A box dictionary handed to the drag object, which places it at the drop.
void create(object *drag, dictionary *d)
{
    if (!d)
        return;
    atom a;
    atom_setobj(&a, d);
    ask(drag, "createobject", 1, &a);
    object_free(d);
}

dictionary *of_class(const char *cls)
{
    dictionary *d = dictionary_new();
    if (d)
        dictionary_appendsym(d, sym("tyxclass"), sym(cls));
    return d;
}

// An object box of the class with these arguments, each one atom.
void create_newobj(object *drag, const char *cls, std::initializer_list<atom> args = {})
{
    std::vector<atom> av;
    atom a;
    atom_setsym(&a, sym(cls));
    av.push_back(a);
    av.insert(av.end(), args);
    ask(drag, "createnewobj", static_cast<t_atom_long>(av.size()), av.data());
}

atom A(symbol *s)
{
    atom a;
    atom_setsym(&a, s);
    return a;
}

atom A(const char *s) { return A(sym(s)); }

// A message box holding these atoms.
void create_message(object *drag, std::vector<atom> atoms)
{
    dictionary *d = of_class("message");
    if (!d)
        return;
    dictionary_appendatoms(d, sym("text"), static_cast<t_atom_long>(atoms.size()), atoms.data());
    create(drag, d);
}

t_jpatchercontroller *controller_of(t_jpatcher *x)
{
    return reinterpret_cast<t_jpatchercontroller *>(x->controller);
}

void send_view(object *view, t_atom_long active)
{
    if (view && zgetfn(view, sym("dragactive")))
        object_method(view, sym("dragactive"),
                      reinterpret_cast<void *>(static_cast<intptr_t>(active)));
}

void attr_message(object *drag, bool values)
{
    // The attribute being dragged is the drag's first item's object.
    atom a, rv;
    atom_setlong(&a, 0);
    atom_setobj(&rv, nullptr);
    object_method_typed(drag, sym("getitemobject"), 1, &a, &rv);
    auto *attr = static_cast<object *>(atom_getobj(&rv));
    if (!attr)
        return;
    std::vector<atom> text;
    if (object_method(attr, sym("sendboxattr")))
        text.push_back(A("sendbox"));
    auto *name = static_cast<symbol *>(object_method(attr, sym(values ? "getname" : "getmsgname")));
    if (!name)
        return;
    text.push_back(A(name));
    t_atom_long n = 0;
    atom *av = nullptr;
    object_method(attr, sym(values ? "getcurrentvalue" : "getformat"), &n, &av);
    for (t_atom_long i = 0; i < n && av; ++i)
        text.push_back(av[i]);
    if (av)
        sysmem_freeptr(av);
    create_message(drag, text);
}

void patcher_open(symbol *item)
{
    object *app = sym("tyx")->s_thing;
    if (!app)
        return;
    atom av[2] = {A(symbol_unique()), A(item)};
    object_method_typed(app, sym("openfile"), 2, av, nullptr);
}

void bpatcher_of(object *drag, symbol *item)
{
    dictionary *d = of_class("bpatcher");
    if (!d)
        return;
    dictionary_appendlong(d, sym("embed"), 1);
    dictionary_appendsym(d, sym("name"), item);
    create(drag, d);
}

void file_message(object *drag, symbol *item, const char *word)
{
    create_message(drag, {A(word), A(item)});
}

// The word of a "drag_file_message" comes from the role the drag matches.
const char *file_word(object *drag)
{
    for (const role_table &t : k_roles)
        for (const char *r : t.roles)
            if (r && matches(drag, r))
                for (const action &a : t.actions)
                    if (a.message && a.word && std::string(a.message) == "drag_file_message")
                        return a.word;
    return "read";
}

void dictionary_with(object *drag, const char *cls,
                     std::initializer_list<std::pair<const char *, symbol *>> syms,
                     std::initializer_list<std::pair<const char *, t_atom_long>> longs = {})
{
    dictionary *d = of_class(cls);
    if (!d)
        return;
    for (const auto &l : longs)
        dictionary_appendlong(d, sym(l.first), l.second);
    for (const auto &s : syms)
        dictionary_appendsym(d, sym(s.first), s.second);
    create(drag, d);
}

void run(t_jpatcher *x, const char *message, object *drag, t_atom_long index, object *view)
{
    (void)view;
    if (!x || !drag)
        return;
    std::string m = message;
    if (m == "drag_attr_dollarargs" || m == "drag_attr_values") {
        attr_message(drag, m == "drag_attr_values");
        return;
    }
    symbol *item = item_string(drag, index);
    if (!item->s_name[0])
        return;
    t_jpatchercontroller *ctrl = controller_of(x);
    if (m == "drag_patcher_abstraction") {
        dictionary *d = of_class("newobj");
        if (d) {
            dictionary_appendatoms(d, sym("text"), 1, std::vector<atom>{A(item)}.data());
            create(drag, d);
        }
    } else if (m == "drag_patcher_subpatcher") {
        create_newobj(drag, "p", {A(item)});
        if (ctrl)
            if (object *newest =
                    x->newestbox ? reinterpret_cast<t_jbox *>(x->newestbox)->b_object : nullptr)
                jpatchercontroller_pastefileintoobject(ctrl, newest, item);
    } else if (m == "drag_patcher_insert" || m == "drag_clipping_patcher") {
        if (ctrl)
            jpatchercontroller_pastefileat(ctrl, item, 0, 0);
    } else if (m == "drag_patcher_bpatcher" || m == "drag_clipping_bpatcher" ||
               m == "drag_cliping_bpatcher") {
        bpatcher_of(drag, item);
    } else if (m == "drag_patcher_open" || m == "drag_clipping_open") {
        patcher_open(item);
    } else if (m == "drag_object_new") {
        mclass *c = class_findbyname(sym("box"), item);
        if (c && class_is_ui(c))
            dictionary_with(drag, item->s_name, {});
        else
            create_newobj(drag, item->s_name, {});
    } else if (m == "drag_prototype") {
        dictionary_with(drag, "newobj", {{"prototypename", item}});
    } else if (m == "drag_file_message") {
        file_message(drag, item, file_word(drag));
    } else if (m == "drag_image_fpic") {
        dictionary_with(drag, "fpic", {{"pic", item}});
    } else if (m == "drag_image_embedded") {
        dictionary_with(drag, "fpic", {{"pic", item}}, {{"embed", 1}});
    } else if (m == "drag_audiofile_sfplay") {
        atom two;
        atom_setlong(&two, 2);
        create_newobj(drag, "sfplay~", {two});
        if (x->newestbox)
            if (object *o = reinterpret_cast<t_jbox *>(x->newestbox)->b_object)
                if (object_classname(o) == sym("sfplay~"))
                    object_method(o, sym("open"), item);
    } else if (m == "drag_audiofile_buffer") {
        atom minus;
        atom_setlong(&minus, -1);
        create_newobj(drag, "buffer~", {A(item), A(item), minus});
    } else if (m == "drag_audioplugin_vst") {
        create_newobj(drag, "vst~", {A(item)});
    } else if (m == "drag_movie_imovie") {
        dictionary_with(drag, "imovie", {{"name", item}});
    } else if (m == "drag_movie_qtmovie") {
        create_newobj(drag, "kro.qt.movie", {A("@moviename"), A(item)});
    } else if (m == "drag_javascript_jsui") {
        dictionary_with(drag, "jsui", {{"filename", item}});
    } else if (m == "drag_javascript_js") {
        create_newobj(drag, "js", {A(item)});
    } else if (m == "drag_text_text") {
        create_newobj(drag, "text", {A(item)});
    } else if (m == "drag_shader_shader") {
        create_newobj(drag, "kro.gl.shader",
                      {A("foo"), A("@name"), A("new_shader"), A("@file"), A(item)});
    } else if (m == "drag_shader_slab") {
        create_newobj(drag, "kro.gl.slab", {A("foo"), A("@file"), A(item)});
    } else if (m == "drag_webpage_jweb") {
        dictionary_with(drag, "jweb", {{"url", item}});
    } else if (m == "drag_folder_umenu") {
        dictionary_with(drag, "umenu", {{"prefix", item}}, {{"autopopulate", 1}, {"depth", 1}});
    } else if (m == "drag_folder_folder") {
        create_newobj(drag, "folder", {A(item)});
    }
}

} // namespace

t_atom_long jpatcher_acceptsdrag(t_jpatcher *x, object *drag, object *view)
{
    (void)view;
    if (!x || !drag)
        return 0;
    // Every patcher and view of this edition is locked, and a locked one
    // refuses: the offer below is never made from a view.
    return 0;
}

t_atom_long jpatcher_offerdrag(t_jpatcher *x, object *drag)
{
    if (!x || !drag)
        return 0;
    for (const role_table &t : k_roles) {
        bool hit = false;
        for (const char *r : t.roles)
            hit = hit || (r && matches(drag, r));
        if (!hit)
            continue;
        symbol *item = item_string(drag, 0);
        for (const action &a : t.actions) {
            if (!a.message)
                break;
            std::vector<atom> av = {A(a.message), A(described(a.description, item).c_str())};
            if (a.word)
                av.push_back(A(a.word));
            ask(drag, "add", static_cast<t_atom_long>(av.size()), av.data());
        }
        return 1;
    }
    return 0;
}

void jpatcher_dragdrop_action(t_jpatcher *x, const char *message, object *drag, t_atom_long index,
                              object *view)
{
    run(x, message, drag, index, view);
}

namespace {

void patcher_dragenter(t_jpatcher *, object *, object *view) { send_view(view, 1); }
void patcher_dragexit(t_jpatcher *, object *, object *view) { send_view(view, 0); }
void patcher_dragmove(t_jpatcher *, object *, object *) {}

void patcher_dragdrop(t_jpatcher *x, object *drag, object *view, double px, double py)
{
    if (drag) {
        atom av[5];
        atom_setobj(av, x);
        atom_setobj(av + 1, view);
        atom_setsym(av + 2, sym("dropaction"));
        atom_setfloat(av + 3, px);
        atom_setfloat(av + 4, py);
        ask(drag, "process_drop", 5, av);
    }
    send_view(view, 0);
}

#define DROP_HANDLER(name)                                                                         \
    void name(t_jpatcher *x, object *drag, t_atom_long index, object *view)                        \
    {                                                                                              \
        run(x, #name, drag, index, view);                                                          \
    }
DROP_HANDLER(drag_attr_dollarargs)
DROP_HANDLER(drag_attr_values)
DROP_HANDLER(drag_patcher_abstraction)
DROP_HANDLER(drag_patcher_subpatcher)
DROP_HANDLER(drag_patcher_insert)
DROP_HANDLER(drag_patcher_bpatcher)
DROP_HANDLER(drag_patcher_open)
DROP_HANDLER(drag_object_new)
DROP_HANDLER(drag_prototype)
DROP_HANDLER(drag_clipping_patcher)
DROP_HANDLER(drag_clipping_bpatcher)
DROP_HANDLER(drag_clipping_open)
DROP_HANDLER(drag_file_message)
DROP_HANDLER(drag_image_fpic)
DROP_HANDLER(drag_image_embedded)
DROP_HANDLER(drag_audiofile_sfplay)
DROP_HANDLER(drag_audiofile_buffer)
DROP_HANDLER(drag_audioplugin_vst)
DROP_HANDLER(drag_movie_imovie)
DROP_HANDLER(drag_movie_qtmovie)
DROP_HANDLER(drag_javascript_jsui)
DROP_HANDLER(drag_javascript_js)
DROP_HANDLER(drag_text_text)
DROP_HANDLER(drag_shader_shader)
DROP_HANDLER(drag_shader_slab)
DROP_HANDLER(drag_webpage_jweb)
DROP_HANDLER(drag_folder_umenu)
DROP_HANDLER(drag_folder_folder)
#undef DROP_HANDLER

} // namespace

void jpatcher_adddragmessages(mclass *c)
{
    undocumented_messages u(c);
    class_addmethod(c, TYX_METHOD(jpatcher_acceptsdrag), "acceptsdrag", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_dragenter), "dragenter", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_dragmove), "dragmove", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_dragexit), "dragexit", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(patcher_dragdrop), "dragdrop", A_CANT, 0);
#define ADD(name) class_addmethod(c, TYX_METHOD(name), #name, A_CANT, 0)
    ADD(drag_attr_dollarargs);
    ADD(drag_attr_values);
    ADD(drag_patcher_abstraction);
    ADD(drag_patcher_subpatcher);
    ADD(drag_patcher_insert);
    ADD(drag_patcher_bpatcher);
    ADD(drag_patcher_open);
    ADD(drag_object_new);
    ADD(drag_prototype);
    ADD(drag_clipping_patcher);
    // Registered under both spellings: the table offers the second.
    class_addmethod(c, TYX_METHOD(drag_clipping_bpatcher), "drag_cliping_bpatcher", A_CANT, 0);
    ADD(drag_clipping_bpatcher);
    ADD(drag_clipping_open);
    ADD(drag_file_message);
    ADD(drag_image_fpic);
    ADD(drag_image_embedded);
    ADD(drag_audiofile_sfplay);
    ADD(drag_audiofile_buffer);
    ADD(drag_audioplugin_vst);
    ADD(drag_movie_imovie);
    ADD(drag_movie_qtmovie);
    ADD(drag_javascript_jsui);
    ADD(drag_javascript_js);
    ADD(drag_text_text);
    ADD(drag_shader_shader);
    ADD(drag_shader_slab);
    ADD(drag_webpage_jweb);
    ADD(drag_folder_umenu);
    ADD(drag_folder_folder);
#undef ADD
}
