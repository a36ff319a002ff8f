// The class-name table: class name -> {class, file, help name} and file name
// -> the entries of that file in registration order. Made on the first
// registration, kept to the end of the process; entries are never removed.
// Main thread only, like class installation.
#include <cstring>
#include <string>

#include "kernel/objects/classes_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "kernel/objects/install_internal.h"
#include "kernel/objects/nametab_internal.h"
#include "kernel/objects/putback.h"
#include "platform/putback.h"
#include "tyx/hashtab.h"
#include "tyx/linklist.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/strutil.h"
#include "tyx/symbols.h"

namespace {

struct nametab_entry {
    symbol *classname;
    symbol *filename;
    symbol *helpname;
};

// The two tables, made with the first entry; the kernel's shut-down puts them
// back.
struct nametab_tables {
    hashtab *byclass = nullptr; // class name -> entry (data)
    hashtab *byfile = nullptr;  // file name -> linklist of entries (data)
};
nametab_tables s_nametab;

bool make_tables()
{
    if (s_nametab.byclass && s_nametab.byfile)
        return true;
    hashtab *byclass = hashtab_new(0);
    hashtab *byfile = hashtab_new(0);
    if (!byclass || !byfile) {
        if (byclass)
            object_free(byclass);
        if (byfile)
            object_free(byfile);
        return false;
    }
    hashtab_flags(byclass, OBJ_FLAG_DATA);
    s_nametab.byclass = byclass;
    s_nametab.byfile = byfile;
    return true;
}

nametab_entry *entry_of(symbol *classname)
{
    void *e = nullptr;
    if (s_nametab.byclass && classname)
        hashtab_lookup(s_nametab.byclass, classname, &e);
    return static_cast<nametab_entry *>(e);
}

constexpr t_fourcc fourcc(const char (&c)[5])
{
    return (t_fourcc(uint8_t(c[0])) << 24) | (t_fourcc(uint8_t(c[1])) << 16) |
           (t_fourcc(uint8_t(c[2])) << 8) | t_fourcc(uint8_t(c[3]));
}

// The file name without the suffix of a loadable file: no type, the two
// plug-in types, and binary and text patchers.
std::string stripped(const char *filename)
{
    static const t_fourcc kTypes[] = {fourcc("????"), fourcc("iLaF"), fourcc("tyxb"),
                                      fourcc("TEXT"), fourcc("iLaX")};
    std::string name = filename ? filename : "";
    name.push_back('\0');
    tyx::hooks::strip_suffix(name.data(), kTypes, 5);
    name.resize(std::strlen(name.c_str()));
    return name;
}

// The classes registered for the file, looked up by its stripped name, else
// by the name as given; null when none.
linklist *classes_of(const char *filename)
{
    if (!s_nametab.byfile || !filename)
        return nullptr;
    void *l = nullptr;
    hashtab_lookup(s_nametab.byfile, gensym(stripped(filename).c_str()), &l);
    if (!l)
        hashtab_lookup(s_nametab.byfile, gensym(filename), &l);
    return static_cast<linklist *>(l);
}

void copy_out(char *out, const char *text) { strncpy_zero(out, text, NAMETAB_NAME_CHARS); }

} // namespace

extern "C" {

void nametab_add(symbol *classname, symbol *filename, symbol *helpname)
{
    if (!classname || !filename || !make_tables())
        return;
    auto *e = static_cast<nametab_entry *>(sysmem_newptr(sizeof(nametab_entry)));
    if (!e)
        return;
    e->classname = classname;
    e->filename = filename;
    e->helpname = (helpname && helpname->s_name[0]) ? helpname : filename;
    void *l = nullptr;
    hashtab_lookup(s_nametab.byfile, filename, &l);
    auto *list = static_cast<linklist *>(l);
    if (!list) {
        list = linklist_new();
        if (!list) {
            sysmem_freeptr(e);
            return;
        }
        linklist_flags(list, OBJ_FLAG_DATA);
        hashtab_store(s_nametab.byfile, filename, list);
    }
    if (linklist_append(list, e) < 0) {
        sysmem_freeptr(e);
        return;
    }
    hashtab_storeflags(s_nametab.byclass, classname, e, OBJ_FLAG_DATA);
}

t_atom_long nametab_filename(char *out, symbol *classname)
{
    if (!out || !classname)
        return 0;
    if (nametab_entry *e = entry_of(classname)) {
        copy_out(out, e->filename->s_name);
        return 1;
    }
    copy_out(out, classname->s_name);
    return 0;
}

t_atom_long nametab_helpname(char *out, symbol *classname)
{
    if (!out)
        return 0;
    if (nametab_entry *e = entry_of(classname)) {
        copy_out(out, e->helpname->s_name);
        return 1;
    }
    out[0] = 0;
    return 0;
}

t_atom_long nametab_objectname(const char *filename, symbol **classname)
{
    return nametab_objectname_index(filename, 0, classname);
}

t_atom_long nametab_objectcount(const char *filename)
{
    linklist *l = classes_of(filename);
    return (l ? linklist_getsize(l) : 0) + 1;
}

t_atom_long nametab_objectname_index(const char *filename, t_atom_long index, symbol **classname)
{
    linklist *l = classes_of(filename);
    t_atom_long count = l ? linklist_getsize(l) : 0;
    if (index >= 0 && index < count) {
        auto *e = static_cast<nametab_entry *>(linklist_getindex(l, index));
        if (classname)
            *classname = e->classname;
        return 1;
    }
    if (classname)
        *classname = gensym(stripped(filename).c_str());
    return count && index == count ? 1 : 0;
}

t_max_err nametab_makealiases(const char *filename)
{
    linklist *l = classes_of(filename);
    t_atom_long count = l ? linklist_getsize(l) : 0;
    symbol *box = gensym("box");
    for (t_atom_long i = 0; i < count; ++i) {
        auto *e = static_cast<nametab_entry *>(linklist_getindex(l, i));
        if (e && !class_getifloaded_casefree(box, e->classname))
            alias(e->classname->s_name);
    }
    return TYX_ERR_NONE;
}

} // extern "C"

// Each entry lies in the list of its file: the lists free them with
// themselves.
void nametab_putback(void)
{
    if (s_nametab.byfile) {
        hashtab_funall(
            s_nametab.byfile,
            [](hashtab_entry *e, void *) -> t_atom_long {
                if (e && e->value)
                    linklist_flags(static_cast<linklist *>(e->value), OBJ_FLAG_MEMORY);
                return 0;
            },
            nullptr);
        object_free(s_nametab.byfile);
    }
    if (s_nametab.byclass)
        object_free(s_nametab.byclass);
    tyx::putback(s_nametab);
}
