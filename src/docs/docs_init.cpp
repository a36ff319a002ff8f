// The documentation and web layer's start-up step: what it registers into the
// patcher model, whose class set-up then makes its classes in its order, and
// into the kernel's quick reference.
#include "docs/docs_internal.h"

#include <string>

#include "docs/docwindow_internal.h"
#include "docs/jweb_internal.h"
#include "docs/refpage_internal.h"
#include "patcher/patcher_hooks.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

// A class's reference page, shown in the documentation window.
void open_refpage(const char *classname)
{
    std::string name = std::string(classname).substr(0, 511);
    symbol *doc = object_refpage_objname2objname(gensym(name.c_str()));
    if (!doc)
        return;
    std::string page = std::string(doc->s_name) + ".tyxref.xml";
    object_new(gensym("nobox"), gensym("docwindow"), gensym(page.c_str()), gensym("reference"),
               static_cast<t_atom_long>(0));
}

} // namespace

void docs_init()
{
    // The model's shut-down takes the set-ups and hooks back, so each
    // start-up registers them again.
    // The web box and the documentation window are made when first asked
    // for; the window's styles stay at start-up, as their preferences must
    // be defined before the preferences file is read.
    using tyx::patcher::class_name;
    using tyx::patcher::class_setup;
    static const class_name k_web[] = {{"box", "jweb"}, {"nobox", "jweb_history"}};
    static const class_name k_window[] = {{"nobox", "docwindow"},
                                          {"box", "searchentry"},
                                          {"nobox", "sqlite"},
                                          {"nobox", "sqlite_result"}};
    tyx::patcher::set_class_deferred(class_setup::jweb, {jweb_initclass, k_web, 2});
    tyx::patcher::set_class_setup(class_setup::docwindow, tyx::docs::docstyles_init);
    tyx::patcher::set_class_deferred(class_setup::docwindow, {docwindow_initclass, k_window, 4});
    tyx::patcher::set_refpage_open(open_refpage);
    tyx::docs::refpage_init();
}
