// The options object's messages about search folders: setting a search or
// help folder, telling an object the application folder, and a path test.
#include <cstring>
#include <string>

#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "tyx/dispatch.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

using namespace tyx::files;

namespace {

// Symbols are interned, so this placeholder can be compared by pointer, also with the one the
// preference slots use.
symbol *none() { return gensym("<none>"); }

symbol *sym_arg(t_atom_long argc, atom *argv, t_atom_long i)
{
    // A missing argument, one of another type and a null symbol all read as the placeholder.
    return i < argc && argv[i].a_type == A_SYM && argv[i].a_w.w_sym ? argv[i].a_w.w_sym : none();
}

} // namespace

extern "C" {

void path_setsearchpath(void *x, symbol *s, t_atom_long argc, atom *argv)
{
    (void)x;
    bool recursive = !(s && strcmp(s->s_name, "setsearchpath_nonrecursive") == 0);
    // Without a number the slot stays -1, and path_setprefstring then takes the first slot with no
    // folder, growing the list if all are taken.
    t_atom_long slot = -1;
    if (argc > 0 && argv && argv[0].a_type == A_LONG)
        slot = argv[0].a_w.w_long;
    else if (argc > 0 && argv && argv[0].a_type == A_FLOAT)
        slot = (t_atom_long)argv[0].a_w.w_float;
    symbol *folder = sym_arg(argc, argv, 1);
    symbol *label = sym_arg(argc, argv, 2);
    if (folder != none())
        path_addnamed(PATH_LIST_SEARCH, folder->s_name, recursive ? 1 : 0);
    // Runs for the placeholder too, which empties a positive slot but takes no folder off the
    // search list; slot 0 stores nothing.
    path_setprefstring(PATH_LIST_SEARCH, (int16_t)slot, folder, recursive ? 1 : 0, label);
}

void path_sethelppath(void *x, symbol *s)
{
    (void)x;
    if (!s || !s->s_name[0])
        s = none();
    if (s != none())
        path_addnamed(PATH_LIST_HELP, s->s_name, 1);
    // For the help kind only the name is stored, so the placeholder clears the old one; slot,
    // flags and label are ignored.
    path_setprefstring(PATH_LIST_HELP, 0, s, 0, none());
}

void path_setactionpath(void *x, symbol *s)
{
    (void)x;
    (void)s;
}

void path_sendapppath(void *x, symbol *s)
{
    (void)x;
    if (!s || !s->s_thing)
        return;
    char buf[TYX_PATH_CHARS];
    if (path_topathname(path_getapppath(), nullptr, buf) != 0)
        return;
    path_finalseparator(buf, PATH_STYLE_SLASH);
    // The path travels as the message name itself, without arguments.
    typedmess(s->s_thing, gensym(buf), 0, nullptr);
}

void path_test(void *x, symbol *s, t_atom_long n)
{
    (void)x;
    (void)n;
    char buf[TYX_PATH_CHARS];
    // This is 0 while the default list is empty.
    int16_t path = path_getdefault();
    int16_t r = path_topathname(path, s ? s->s_name : "", buf);
    post("result is %d", (int)r);
    if (r == 0)
        post("filename is %s and vol is %d", buf, (int)path);
}

} // extern "C"
