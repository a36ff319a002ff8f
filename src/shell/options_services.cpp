// The options object's messages of the small shell services: the jargon
// dictionary and the browser.
#include "shell/options_internal.h"

#include "shell/services/browser_internal.h"
#include "shell/services/jargon_internal.h"

namespace {

// The selector is dropped, since the jargon functions work from the arguments alone.
void tyx_definejargon(t_tyx *, symbol *, t_atom_long argc, atom *argv)
{
    tyx::shell::jargon_define(argc, argv);
}

void tyx_jargon(t_tyx *, symbol *, t_atom_long argc, atom *argv)
{
    tyx::shell::jargon_show(argc, argv);
}

void tyx_killjargon(t_tyx *) { tyx::shell::jargon_kill(); }

// The object and selector are handed on with the arguments. Two spellings lead here, so s may be
// either "launchbrowser" or "launch_browser".
void tyx_launchbrowser(t_tyx *x, symbol *s, t_atom_long argc, atom *argv)
{
    tyx::shell::browser_launch(x, s, argc, argv);
}

void tyx_htmlref(t_tyx *x, symbol *s, t_atom_long argc, atom *argv)
{
    tyx::shell::browser_htmlref(x, s, argc, argv);
}

// The spellings with an underscore share the function of the plain ones and differ only in being
// marked undocumented. A change to one function therefore affects both of its messages.
const shell_method k_methods[] = {
    {"definejargon", TYX_METHOD(tyx_definejargon), {A_GIMME}, false},
    {"jargon", TYX_METHOD(tyx_jargon), {A_GIMME}, false},
    {"killjargon", TYX_METHOD(tyx_killjargon), {}, false},
    {"launchbrowser", TYX_METHOD(tyx_launchbrowser), {A_GIMME}, true},
    {"launch_browser", TYX_METHOD(tyx_launchbrowser), {A_GIMME}, false},
    {"htmlref", TYX_METHOD(tyx_htmlref), {A_GIMME}, true},
    {"html_ref", TYX_METHOD(tyx_htmlref), {A_GIMME}, false},
};

} // namespace

shell_methods options_servicemethods() { return shell_table(k_methods); }
