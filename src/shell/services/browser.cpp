// Opening a URL or a reference page in the user's browser, through the safe
// launcher. Failures are ordinary console lines.
#include "shell/services/browser_internal.h"

#include <cstdio>
#include <cstring>

#include "shell/services/launcher_internal.h"
#include "tyx/defer.h"
#include "tyx/dispatch.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// Opens a web address or a local reference page in the user's browser. The public functions only
// queue the work through defer_medium; the deferred ones run later and take their target from the
// first argument. Here anything but a leading symbol gives null, on which they return without a
// message.
symbol *first_symbol(t_atom_long argc, const atom *argv)
{
    return argc > 0 && argv && argv[0].a_type == A_SYM ? argv[0].a_w.w_sym : nullptr;
}

void launch_now(void *, symbol *, int16_t argc, atom *argv)
{
    symbol *url = first_symbol(argc, argv);
    if (!url)
        return;
    int err = tyx::shell::launch_url(url->s_name);
    // The launcher's -1 means that the kind of address is refused, so it gets its own line; other
    // nonzero results are reported as numbers.
    if (err == -1)
        post("Tyx does not open %s: only http, https and mailto addresses are opened", url->s_name);
    else if (err != 0)
        post("Tyx could not launch URL. err = %d", err);
}

void not_located(const char *name)
{
    post("Tyx could not locate %s.html", name);
    post("Please make sure that the html object ");
    post("reference is in the Tyx search path.");
}

void htmlref_now(void *, symbol *, int16_t argc, atom *argv)
{
    symbol *page = first_symbol(argc, argv);
    if (!page)
        return;
    char name[TYX_PATH_CHARS] = {};
    int n = std::snprintf(name, sizeof name, "%s.html", page->s_name);
    int16_t path = 0;
    t_fourcc type = 0;
    char full[TYX_PATH_CHARS] = {};
    // snprintf returns the length it needed, so a result of sizeof name or more means the name was
    // cut. A cut name could match another file, so it is reported as not located before any
    // search.
    if (n < 0 || static_cast<size_t>(n) >= sizeof name ||
        locatefile_extended(name, &path, &type, nullptr, 0) != 0 ||
        path_topathname(path, name, full) != 0) {
        not_located(page->s_name);
        return;
    }
    t_fsref ref = {};
    // The launcher is given the path held in this reference, so a failed conversion has to stop
    // here.
    if (int16_t err = path_tofsref(path, name, &ref)) {
        post("Tyx could not launch URL. err = %d", err);
        return;
    }
    int err = tyx::shell::launch_htmlfile(ref.path);
    if (err != 0)
        post("Tyx could not launch URL. err = %d", err);
}

} // namespace

namespace tyx::shell {

void browser_launch(void *x, symbol *s, t_atom_long argc, atom *argv)
{
    defer_medium(x, TYX_METHOD(launch_now), s, static_cast<int16_t>(argc), argv);
}

void browser_htmlref(void *x, symbol *s, t_atom_long argc, atom *argv)
{
    defer_medium(x, TYX_METHOD(htmlref_now), s, static_cast<int16_t>(argc), argv);
}

} // namespace tyx::shell
