// Help files, reference pages and queries. This edition opens no help file;
// the help name is still worked out. A reference page is shown by the
// documentation (the hook it registers), and a query goes to the
// application's file browser with the text as one symbol, so that nothing in
// the text can add settings of its own.
#include "tyx/helpfiles.h"

#include <string>

#include "kernel/objects/nametab_internal.h"
#include "patcher/accessors_internal.h"
#include "patcher/patcher_hooks.h"
#include "kernel/objects/classes_internal.h"
#include "tyx/jbox.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/nametab.h"
#include "tyx/symbols.h"

namespace {

symbol *help_name(const char *classname)
{
    char name[NAMETAB_NAME_CHARS] = "";
    if (!classname || !nametab_helpname(name, gensym(classname)) || !name[0])
        return gensym(classname ? classname : "");
    return gensym(name);
}

} // namespace

extern "C" {

void object_openhelp(object *) {}

// The page of the object's class; for a box, of the object it holds.
void object_openrefpage(object *x)
{
    if (!x)
        return;
    object *o = x;
    if (class_is_box(object_class(x)))
        if (object *held = jbox_get_object(reinterpret_cast<t_jbox *>(x)))
            o = held;
    if (symbol *name = object_classname(o))
        classname_openrefpage(name->s_name);
}

void object_openquery(object *) {}

void classname_openhelp(const char *classname) { (void)help_name(classname); }

// Reference pages are named by the documentation name of their class.
void classname_openrefpage(const char *classname)
{
    if (classname)
        tyx::patcher::refpage_open(classname);
}

void classname_openquery(const char *text)
{
    static symbol *const s_browser = gensym("newfilebrowser");
    object *options = gensym("tyx")->s_thing;
    if (!options || !my_object_getmethod(options, s_browser))
        return;
    std::string query = std::string("ezquery text contains ") + (text ? text : "");
    atom a[2];
    atom_setsym(a, gensym("@default_query"));
    atom_setsym(a + 1, gensym(query.c_str()));
    object_method_typed(options, s_browser, 2, a, nullptr);
}

} // extern "C"
