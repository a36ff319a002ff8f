// Help files, reference pages and queries: this edition opens none of them.
// The help and reference names are still worked out, and a query goes to the
// application's file browser with the text as one symbol, so that nothing in
// the text can add settings of its own.
#include "tyx/helpfiles.h"

#include <string>

#include "kernel/objects/nametab_internal.h"
#include "patcher/accessors_internal.h"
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
void object_openrefpage(object *) {}
void object_openquery(object *) {}

void classname_openhelp(const char *classname) { (void)help_name(classname); }

// Reference pages are named by their class.
void classname_openrefpage(const char *classname) { (void)gensym(classname ? classname : ""); }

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
