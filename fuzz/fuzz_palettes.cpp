// The object palette's readers of outside input. The first byte chooses one,
// the rest is a JSON file:
//   0  a palette file: its boxes queried into entries, each of which must
//      hold a named action and an icon;
//   1  the palette model: its rectangle and margins, which must come out
//      numbers;
//   2  both at once, as the palette reads them at its start: the file in
//      "object-palettes" and the model in "models", the palette made, its
//      categories switched with Tab, typed into, and freed.
// coverage: src/shell/palettes/palettefiles.cpp src/shell/palettes/objectpalette.cpp
// coverage: src/shell/palettes/objectpalette_model.cpp src/shell/palettes/objectpalette_patcher.cpp
// coverage: src/shell/palettes/objectpalette_keys.cpp
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_world.h"
#include "shell/palettes/holder.h"
#include "shell/palettes/objectpalette_internal.h"
#include "shell/palettes/palettefiles_internal.h"
#include "tyx/dictionary.h"
#include "tyx/obex.h"
#include "tyx/path.h"

namespace {

dictionary *read_json(const std::string &text)
{
    fuzz_writefile("palette.json", text.data(), text.size());
    static int16_t folder = fuzz_scratchpath();
    dictionary *d = nullptr;
    dictionary_read("palette.json", folder, &d);
    return d;
}

void entries(const std::string &text)
{
    dictionary *d = read_json(text);
    for (dictionary *e : tyx::shell::palettefile_entries(d)) {
        symbol *action = tyx::shell::palette_entry_action(e);
        if (!action || !action->s_name[0] || !dictionary_hasentry(e, gensym("pic")))
            __builtin_trap();
        object_free(e);
    }
    if (d)
        object_free(d);
}

void model(const std::string &text)
{
    dictionary *d = read_json(text);
    tyx::shell::palette_model m = tyx::shell::palette_model_read(d);
    for (double v : {m.rect.x, m.rect.y, m.rect.width, m.rect.height, m.spacing.x, m.spacing.y})
        if (std::isnan(v))
            __builtin_trap();
    if (d)
        object_free(d);
}

uint32_t s_now = 0;
uint32_t fuzz_now() { return s_now += 400; }

void whole(const std::string &text)
{
    static bool folders = [] {
        fuzz_scratchpath("palettes/object-palettes");
        fuzz_scratchpath("palettes/models");
        path_addpath(fuzz_scratchpath("palettes"), 1, 0);
        return true;
    }();
    (void)folders;
    // Each input types on the same clock (the putback forgets it).
    s_now = 0;
    tyx::shell::objectpalette_setclock(fuzz_now);
    fuzz_writefile("palettes/object-palettes/p.json", text.data(), text.size());
    fuzz_writefile("palettes/models/palette-model.json", text.data(), text.size());
    object *palette = nullptr;
    t_rect zero = {0, 0, 0, 0};
    if (!tyx::shell::objectpalette_startup(&palette, &zero))
        return;
    auto *x = reinterpret_cast<tyx::shell::t_objectpalette *>(palette);
    object *box = nullptr;
    for (t_atom_long key : {t_atom_long{'a'}, t_atom_long{'e'}, t_atom_long{-12}, t_atom_long{-10},
                            t_atom_long{-5}, t_atom_long{'m'}, t_atom_long{-9}, t_atom_long{-5}}) {
        atom k;
        atom_setlong(&k, key);
        atom a = tyx::shell::palettes::holder_ask(palette, "keyaction", nullptr, nullptr, box, &k);
        if (object *o = tyx::shell::palettes::answer_obj(a))
            box = o;
        if (box && x->shown && linklist_objptr2index(x->shown, box) < 0)
            box = nullptr; // the category changed under it
        tyx::shell::palettes::holder_ask(palette, "specialcount", nullptr, nullptr, box, nullptr);
        tyx::shell::palettes::holder_ask(palette, "caption", nullptr, nullptr, box, nullptr);
    }
    tyx::shell::palettes_putback();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    setenv("XDG_CONFIG_HOME", fuzz_scratch().c_str(), 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_start_world();
    if (size < 1 || size > 1 << 16)
        return 0;
    std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    switch (data[0] % 3) {
    case 0:
        entries(text);
        break;
    case 1:
        model(text);
        break;
    default:
        whole(text);
        break;
    }
    console_takerows();
    return 0;
}
