// Reading the palette files and the palette model through the patcher query:
// each box of a file that holds the required keys (in itself or in its
// instance attributes) becomes one entry. An entry whose action is no name
// would make no box and could not be searched, so it is left out.
#include "shell/palettes/palettefiles_internal.h"

#include <string>

#include "patcher/queries/patcher_queries.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/fileformat.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/path.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace tyx::shell {

namespace {

symbol *sym(const char *s) { return gensym(s); }

// The key tables, as symbol arrays ended by null.
struct keytable {
    // The query gets a bare pointer into this vector, so the table must outlive the call and not
    // grow during it.
    std::vector<symbol *> keys;
    explicit keytable(std::initializer_list<const char *> names)
    {
        for (const char *n : names)
            keys.push_back(sym(n));
        keys.push_back(nullptr);
    }
    symbol **data() { return keys.data(); }
};

// Each dictionary returned belongs to the caller, who must free it or hand it on; only the atom
// array around them is released here. A null file or a failed query gives an empty result.
std::vector<dictionary *> query(dictionary *file, keytable &required, keytable &extra)
{
    std::vector<dictionary *> out;
    t_atom_long n = 0;
    atom *av = nullptr;
    if (!file ||
        jpatcher_dictionary_query(file, nullptr, required.data(), extra.data(), &n, &av) != 0)
        return out;
    for (t_atom_long i = 0; i < n; ++i)
        if (auto *d = static_cast<dictionary *>(atom_getobj(av + i)))
            out.push_back(d);
    if (av)
        sysmem_freeptr(av);
    return out;
}

// The rectangle of a model entry's "patching_rect", when it holds four
// numbers.
bool rect_of(dictionary *d, t_rect *r)
{
    t_atom_long n = 0;
    atom *av = nullptr;
    // More than four values are accepted and the rest ignored. *r is written only after all four
    // have proved to be numbers, so a failure leaves it unchanged.
    if (dictionary_getatoms(d, sym("patching_rect"), &n, &av) != 0 || n < 4 || !av)
        return false;
    for (int i = 0; i < 4; ++i)
        if (av[i].a_type != A_LONG && av[i].a_type != A_FLOAT)
            return false;
    *r = {atom_getfloat(av), atom_getfloat(av + 1), atom_getfloat(av + 2), atom_getfloat(av + 3)};
    return true;
}

// The dictionary of a file, reported when it cannot be read.
dictionary *read_file(const char *name, int16_t folder)
{
    dictionary *d = nullptr;
    if (dictionary_read(name, folder, &d) != 0 || !d) {
        error("objectpalette: can't read %s", name);
        return nullptr;
    }
    return d;
}

} // namespace

std::vector<dictionary *> palettefile_entries(dictionary *file)
{
    // Both keys must be present for a box to count, so one without a picture yields no entry; the
    // extra keys are optional.
    keytable required{"palette_action", "pic"};
    keytable extra{"palette_category", "palette_caption", "palette_order",
                   "palette_numerical_order"};
    std::vector<dictionary *> out;
    for (dictionary *e : query(file, required, extra)) {
        symbol *action = nullptr;
        if (dictionary_getsym(e, sym("palette_action"), &action) == 0 && action &&
            action->s_name[0])
            out.push_back(e);
        else
            object_free(e);
    }
    return out;
}

// The first rectangle is the palette's, the second its spacing, of which the grid uses x and y.
palette_model palette_model_defaults() { return {{78, 289, 554, 256}, {12, 40, 60, 80}}; }

// A null model is allowed: the query then returns nothing and the defaults stand, which
// palette_model_fromfile relies on when its file can't be read.
palette_model palette_model_read(dictionary *model)
{
    palette_model m = palette_model_defaults();
    keytable required{"tyxclass"};
    keytable extra{"palette_size",
                   "palette_label_font",
                   "fontname",
                   "palette_label_fontsize",
                   "fontsize",
                   "palette_icon_dimensions",
                   "patching_rect",
                   "palette_icon_spacing",
                   "color",
                   "textcolor",
                   "palette_icon_labelmargin"};
    bool size = false, spacing = false;
    for (dictionary *e : query(model, required, extra)) {
        // The first entry with the key decides, even when its rectangle is unusable: the default
        // then holds and later entries with the key are not consulted. One entry may supply both
        // size and spacing.
        if (!size && dictionary_hasentry(e, sym("palette_size"))) {
            size = true;
            if (!rect_of(e, &m.rect))
                m.rect = palette_model_defaults().rect;
        }
        if (!spacing && dictionary_hasentry(e, sym("palette_icon_spacing"))) {
            spacing = true;
            if (!rect_of(e, &m.spacing))
                m.spacing = palette_model_defaults().spacing;
        }
        object_free(e);
    }
    return m;
}

// The callback takes over each entry it is given; nothing here frees them afterwards. A missing
// folder ends the reading silently.
void palettefiles_read(void (*entry)(void *data, dictionary *d), void *data)
{
    int16_t folder = 0;
    if (path_sysnameinpath("object-palettes", &folder) != 0)
        return;
    void *state = path_openfolder(folder);
    if (!state)
        return;
    // The names are copied and the folder closed before any file is read, since the name buffer is
    // overwritten at each step and the callback may do work of its own.
    std::vector<std::string> files;
    char name[TYX_PATH_CHARS];
    t_fourcc type = 0;
    while (path_foldernextfile(state, &type, name, PATH_FOLDER_SNIFF))
        if (type == TYX_TYPE_JSON)
            files.push_back(name);
    path_closefolder(state);
    for (const std::string &f : files) {
        dictionary *d = read_file(f.c_str(), folder);
        if (!d)
            continue;
        std::vector<dictionary *> entries = palettefile_entries(d);
        // The file's dictionary goes before its entries are handed on, so an entry must not depend
        // on it.
        object_free(d);
        // A file that was read but gave nothing is reported, and the remaining files are still
        // read.
        if (entries.empty())
            error("objectpalette: %s holds no palette entries", f.c_str());
        for (dictionary *e : entries)
            entry(data, e);
    }
}

palette_model palette_model_fromfile()
{
    int16_t folder = 0;
    if (path_sysnameinpath("models", &folder) != 0)
        return palette_model_defaults();
    void *state = path_openfolder(folder);
    if (!state)
        return palette_model_defaults();
    char name[TYX_PATH_CHARS];
    t_fourcc type = 0;
    bool found = false;
    while (!found && path_foldernextfile(state, &type, name, PATH_FOLDER_SNIFF))
        found = type == TYX_TYPE_JSON && std::string(name) == "palette-model.json";
    path_closefolder(state);
    if (!found)
        return palette_model_defaults();
    dictionary *d = read_file("palette-model.json", folder);
    // Here d may be null, after read_file has reported the failure; a file that isn't there at all
    // gives the defaults without a message.
    palette_model m = palette_model_read(d);
    if (d)
        object_free(d);
    return m;
}

} // namespace tyx::shell
