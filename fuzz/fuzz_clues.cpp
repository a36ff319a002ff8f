// The clue store's and the font panel's readers of outside input. The first
// byte chooses one, the rest is its input:
//   0  a hint file ("tyxclues.json"): read into the store, then hints of its
//      classes and elements looked up, written and cleared;
//   1  the recent font list, and 2 the favourite one (".tyxfonts"): read
//      when the font panel is made, added to, and written again.
// coverage: src/shell/clue/clues.cpp src/shell/fontpanel/fontpanel.cpp
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz_world.h"
#include "shell/clue/clue_internal.h"
#include "shell/fontpanel/fontpanel_internal.h"
#include "tyx/dictionary.h"

namespace {

void hint_file(const std::string &text)
{
    fuzz_writefile("tyxclues.json", text.data(), text.size());
    static int16_t folder = fuzz_scratchpath();
    jclue_interface_fromfile("tyxclues.json", folder);
    for (const char *cls : {"commands", "jpatcher", "a", ""})
        for (const char *element : {"open", "allowmodwarning", "id", ""}) {
            const char *head = nullptr, *body = nullptr;
            jclue_getmessage(cls, element, &head, &body);
            if ((head == nullptr) != (body == nullptr))
                __builtin_trap(); // both found, or neither
            jclue_writemessage(cls, element);
        }
    jclue_clear();
}

void font_list(const std::string &bytes, const char *file)
{
    fuzz_scratchpath("Tyx Folder");
    fuzz_writefile(std::string("Tyx Folder/") + file, bytes.data(), bytes.size());
    tyx::shell::fontpanel_putback();
    if (!fontpanel_getinstance())
        __builtin_trap();
    dictionary *recent = fontpanel_getrecent(), *favorites = fontpanel_getfavorites();
    if (!recent || !favorites)
        __builtin_trap();
    fontpanel_addrecent(gensym("Liberation Sans"));
    fontpanel_addfavorite(gensym("DejaVu Sans"));
    if (!dictionary_hasentry(recent, gensym("Liberation Sans")))
        __builtin_trap();
    fontpanel_shutdown();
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
        hint_file(text);
        break;
    case 1:
        font_list(text, "recentfonts.tyxfonts");
        break;
    default:
        font_list(text, "favoritefonts.tyxfonts");
        break;
    }
    console_takerows();
    return 0;
}
