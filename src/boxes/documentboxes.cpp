// picture, active and opened: boxes that tie a patcher to what lies around
// it (the old text's pictures, its window, the documents the application is
// asked to open).
#include "boxes/documentboxes_internal.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "boxes/boxsupport_internal.h"
#include "boxes/putback.h"
#include "patcher/builtins_internal.h"
#include "tyx/atoms.h"
#include "tyx/classes.h"
#include "tyx/fileformat.h"
#include "tyx/inout.h"
#include "tyx/loader.h"
#include "tyx/lockout.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/qelem.h"
#include "tyx/symbols.h"

using namespace tyx::boxes;

namespace {

// Holds an old picture's words for whoever asks by getpictdata. The box owns the handle: replace
// makes one of the wanted size, set fills it, and free gives it back.
struct qpicture {
    object ob;
    t_handle data;     // null until "replace"
    t_atom_long words; // 32-bit words in it
};

struct activebox {
    object ob;
};

// The three symbols keep the last document taken from opened_load, so a bang can report it again.
struct openedbox {
    object ob;
    qelem *report;
    symbol *pathname;
    symbol *filename;
    symbol *typetext;
    outlet *typeout;
    outlet *nameout;
    outlet *pathout;
    t_fourcc accepts; // "----": any type
    symbol *patcher;
    openedbox *next;
};

constexpr t_fourcc kAnyType = TYX_FOURCC('-', '-', '-', '-');

// The classes, made on the first box, and the list of opened boxes, newest
// first; the built-in classes' shut-down puts them back.
struct document_state {
    mclass *picture = nullptr;
    mclass *active = nullptr;
    mclass *opened = nullptr;
    openedbox *first = nullptr;
};
document_state s_doc;

// ---- picture

void qpicture_free(qpicture *x)
{
    if (x->data)
        sysmem_freehandle(x->data);
    x->data = nullptr;
}

void qpicture_replace(qpicture *x, t_atom_long n)
{
    // The limit of 1 << 24 words, which is 16777216, keeps n * 4 at 64 MB or less. Zero is allowed
    // and gives a picture without words.
    if (n < 0 || n > (1 << 24)) {
        error("picture: %ld words: out of range", static_cast<long>(n));
        return;
    }
    // The new handle is made before the old one goes, so when memory runs out the box keeps its
    // old picture and word count.
    t_handle h = sysmem_newhandleclear(n * 4);
    if (!h)
        return;
    if (x->data)
        sysmem_freehandle(x->data);
    x->data = h;
    x->words = n;
}

uint32_t swapped(uint32_t w)
{
    // 0x11223344 becomes 0x44332211: the terms give 0x11, 0x2200, 0x330000 and 0x44000000.
    return (w >> 24) | ((w >> 8) & 0xff00u) | ((w << 8) & 0xff0000u) | (w << 24);
}

// The words come in the file's big-endian order: once the last one is set,
// every word is turned round.
void qpicture_set(qpicture *x, symbol *, t_atom_long argc, atom *argv)
{
    if (!x->data || argc < 1 || !argv)
        return;
    t_atom_long offset = atom_getlong(argv);
    if (offset < 0)
        return;
    auto *w = reinterpret_cast<uint32_t *>(*x->data);
    for (t_atom_long i = 1; i < argc && offset + i - 1 < x->words; ++i)
        w[offset + i - 1] = static_cast<uint32_t>(atom_getlong(argv + i));
    // With 4 words, "set 0 a b c" gives 0 + 4 - 1 = 3 and waits, while "set 3 d" gives 3 + 2 - 1 =
    // 4 and turns all four. Nothing marks a picture as turned, so the last word has to come last
    // and only once.
    if (offset + argc - 1 >= x->words)
        for (t_atom_long i = 0; i < x->words; ++i)
            w[i] = swapped(w[i]);
}

void qpicture_getpictdata(qpicture *x, t_handle *h, t_atom_long *size)
{
    // Hands out the box's own handle, not a copy, so it is good only until the next replace or
    // until the box is freed. The size counts words, not bytes.
    if (h)
        *h = x->data;
    if (size)
        *size = x->words;
}

// Drawing an old picture needs the platform's picture drawing, which this
// platform does not have: no surface is made.
void *qpicture_getpictsurface(qpicture *, void **surface)
{
    if (surface)
        *surface = nullptr;
    return nullptr;
}

mclass *picture_setup()
{
    mclass *c = class_new("picture", TYX_METHOD(qpicture_new), TYX_METHOD(qpicture_free),
                          sizeof(qpicture), nullptr, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(qpicture_replace), "replace", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(qpicture_set), "set", A_GIMME, 0);
    class_addmethod(c, TYX_METHOD(qpicture_getpictdata), "getpictdata", A_CANT, 0);
    class_addmethod(c, TYX_METHOD(qpicture_getpictsurface), "getpictsurface", A_CANT, 0);
    // On failure the class is freed and null returned, so s_doc.picture stays null and the next
    // qpicture_new tries again.
    if (class_register(gensym("nobox"), c) != 0) {
        class_free(c);
        return nullptr;
    }
    return c;
}

// ---- active

void active_int(activebox *x, t_atom_long n) { outlet_int(x->ob.o_outlet, n ? 1 : 0); }

void active_assist(activebox *, void *, t_atom_long, t_atom_long, char *text)
{
    assist_text(text, "%s", " 1 When Window Active, O When Window Inactive");
}

mclass *active_setup()
{
    mclass *c = class_new("active", TYX_METHOD(active_new), nullptr, sizeof(activebox), nullptr, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(active_int), "int", A_LONG, 0);
    class_addmethod(c, TYX_METHOD(active_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

// ---- opened

void opened_report(openedbox *x)
{
    atom a;
    atom_setsym(&a, x->typetext);
    // Sent right to left, type, file name, then pathname, so the left outlet's message comes last,
    // when the other two have already gone out.
    outlet_anything(x->typeout, gensym("symbol"), 1, &a);
    atom_setsym(&a, x->filename);
    outlet_anything(x->nameout, gensym("symbol"), 1, &a);
    atom_setsym(&a, x->pathname);
    outlet_anything(x->pathout, gensym("symbol"), 1, &a);
}

void opened_queued(openedbox *x)
{
    // The earlier state is put back and not simply 0, so a lockout that was already on stays on.
    int16_t was = lockout_set(1);
    opened_report(x);
    lockout_set(was);
}

void opened_exec(openedbox *x, const char *name, int16_t path, t_fourcc type)
{
    x->filename = gensym(name);
    char full[TYX_PATH_CHARS];
    x->pathname = path_topathname(path, name, full) == 0 ? gensym(full) : gensym(name);
    // The code is unpacked from the high byte down and closed with a 0: 0x54455854 gives "TEXT".
    char text[5] = {static_cast<char>((type >> 24) & 0xff), static_cast<char>((type >> 16) & 0xff),
                    static_cast<char>((type >> 8) & 0xff), static_cast<char>(type & 0xff), 0};
    x->typetext = gensym(text);
    if (x->patcher && x->patcher->s_name[0]) {
        // The search works on a local copy, as a symbol's text is shared by all who use that name
        // and must not be written to.
        char file[TYX_PATH_CHARS];
        std::snprintf(file, sizeof file, "%s", x->patcher->s_name);
        const t_fourcc types[2] = {TYX_FOURCC('t', 'y', 'x', 'b'), TYX_FOURCC('T', 'E', 'X', 'T')};
        int16_t found = 0;
        t_fourcc ftype = 0;
        if (locatefile_extended(file, &found, &ftype, types, 2) != 0) {
            object_error(&x->ob, "can't open %s", x->patcher->s_name);
        } else if (void *o = fileload(file, found)) {
            if (zgetfn(o, gensym("front")))
                object_method(o, gensym("front"));
        }
    }
    // The report is queued even when the patcher could not be opened. It reads the fields when it
    // runs, so a second document taken before then replaces the first in the report.
    if (x->report)
        qelem_set(x->report);
}

void opened_assist(openedbox *, void *, t_atom_long io, t_atom_long index, char *text)
{
    if (io == ASSIST_INLET)
        assist_text(text, "%s", " bang Reports Opened Filename and Type");
    else if (index == 0)
        assist_text(text, "%s", " Pathname");
    else if (index == 1)
        assist_text(text, "%s", " Filename");
    else
        assist_text(text, "%s", " Four-character Type Code");
}

void opened_free(openedbox *x)
{
    // Walks the links and not the boxes, so taking out the first box needs no case of its own.
    // After this opened_load can no longer reach the box.
    for (openedbox **at = &s_doc.first; *at; at = &(*at)->next)
        if (*at == x) {
            *at = x->next;
            break;
        }
    if (x->report)
        qelem_free(x->report);
    x->report = nullptr;
}

mclass *opened_setup()
{
    mclass *c = class_new("opened", TYX_METHOD(opened_new), TYX_METHOD(opened_free),
                          sizeof(openedbox), nullptr, A_DEFSYM, A_DEFSYM, 0);
    if (!c)
        return nullptr;
    class_addmethod(c, TYX_METHOD(opened_report), "bang", 0);
    class_addmethod(c, TYX_METHOD(opened_assist), "assist", A_CANT, 0);
    register_box_class(c);
    return c;
}

// Fits opened_load to the loader's hook, which takes no result, so whether a box took the document
// is not passed on.
void opened_hook(const char *name, int16_t path, t_fourcc type) { opened_load(name, path, type); }

// The argument types repeat those given to class_new in the set-up functions and have to agree
// with the constructors' parameters.
const registry_entry k_entries[] = {
    {"picture", TYX_METHOD(qpicture_new), {0}},
    {"active", TYX_METHOD(active_new), {0}},
    {"opened", TYX_METHOD(opened_new), {A_DEFSYM, A_DEFSYM, 0}},
};

} // namespace

extern "C" {

void *qpicture_new(void)
{
    if (!s_doc.picture && !(s_doc.picture = picture_setup()))
        return nullptr;
    auto *x = static_cast<qpicture *>(object_alloc(s_doc.picture));
    if (!x)
        return nullptr;
    x->data = nullptr;
    x->words = 0;
    // The old text's following lines reach it.
    gensym("#K")->s_thing = &x->ob;
    return x;
}

void *active_new(void)
{
    auto *x = static_cast<activebox *>(new_box(&s_doc.active, active_setup));
    if (!x)
        return nullptr;
    intout(x);
    return finish_box(x, 1, 1);
}

void *opened_new(symbol *type, symbol *patcher)
{
    auto *x = static_cast<openedbox *>(new_box(&s_doc.opened, opened_setup));
    if (!x)
        return nullptr;
    x->report = qelem_new(x, TYX_METHOD(opened_queued));
    x->pathname = x->filename = x->typetext = gensym("");
    // Outlets are added from right to left, so the last one made, pathout, is the left one and
    // matches index 0 in opened_assist.
    x->typeout = outlet_new(x, nullptr);
    x->nameout = outlet_new(x, nullptr);
    x->pathout = outlet_new(x, nullptr);
    const char *t = type ? type->s_name : "";
    if (!t[0]) {
        x->accepts = kAnyType;
    } else {
        // Short type texts are filled up with blanks and long ones cut after four characters:
        // "abc" becomes 'a', 'b', 'c', ' '.
        unsigned char c[4] = {' ', ' ', ' ', ' '};
        for (int i = 0; i < 4 && t[i]; ++i)
            c[i] = static_cast<unsigned char>(t[i]);
        x->accepts = TYX_FOURCC(c[0], c[1], c[2], c[3]);
    }
    x->patcher = patcher ? patcher : gensym("");
    x->next = s_doc.first;
    s_doc.first = x;
    return finish_box(x, 3, 1);
}

t_atom_long opened_load(const char *name, int16_t path, t_fourcc type)
{
    if (!name)
        return 0;
    t_atom_long taken = 0;
    // A box made by a patcher that opened_exec loads goes to the head of the list, behind the
    // walk, and is not offered this document.
    for (openedbox *x = s_doc.first; x; x = x->next)
        if (x->accepts == type || x->accepts == kAnyType) {
            opened_exec(x, name, path, type);
            taken = 1;
        }
    return taken;
}

} // extern "C"

namespace tyx::boxes {

const registry_entry *documentboxes_registry_entries(size_t *count)
{
    if (count)
        *count = sizeof k_entries / sizeof k_entries[0];
    return k_entries;
}

void documentboxes_register_hooks() { tyx::loader::set_opened(opened_hook); }

} // namespace tyx::boxes

// One call covers the three class pointers and the list head, because they share one struct.
void documentboxes_putback() { tyx::putback(s_doc); }
