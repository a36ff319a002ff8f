// The shell services' readers of outside input. The first byte chooses one,
// the rest is its input:
//   0  the box colour file: its lines applied as "tyx boxcolor ..." messages
//      (a line may save the table: the configuration folder is the scratch
//      folder), then entries read back;
//   1  shortcut definitions and lookups: the first line as a "shortcut"
//      message, every further line looked up;
//   2  an interface strings file (JSON), then lookups of its own keys;
//   3  dates: the text read in the database form, then formatted both ways;
//   4  URLs: encoded, made file URLs, checked by the launcher's allow-list
//      and launched through a recorder (nothing is spawned).
// coverage: src/shell/services/boxcolor.cpp src/shell/services/shortcut.cpp
// coverage: src/shell/services/localize.cpp src/shell/services/dateformat.cpp
// coverage: src/shell/services/urlencode.cpp src/shell/services/launcher.cpp
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/text/textprefs_internal.h"
#include "kernel/atoms/atoms_internal.h"
#include "fuzz_world.h"
#include "shell/services/boxcolor_internal.h"
#include "shell/services/dateformat_internal.h"
#include "shell/services/launcher_internal.h"
#include "shell/services/localize_internal.h"
#include "shell/services/shortcut_internal.h"
#include "shell/services/urlencode_internal.h"
#include "tyx/dispatch.h"

namespace {

int no_launch(const std::vector<std::string> &argv)
{
    if (argv.size() != 2 || argv[0] != "xdg-open")
        __builtin_trap();
    // What is launched is an allowed scheme with no blank or control byte.
    for (unsigned char c : argv[1])
        if (c <= 32 || c == 127)
            __builtin_trap();
    return 0;
}

void boxcolor_file(const std::string &text)
{
    object *filter = gensym("tyx")->s_thing;
    gensym("tyx")->s_thing = fuzz_detail::options_object();
    const char *const selectors[] = {"boxcolor"};
    tyx::files::textpreferences_apply("fuzzcolors.txt", text.data(),
                                      static_cast<t_atom_long>(text.size()), selectors, 1);
    gensym("tyx")->s_thing = filter;
    for (int16_t i = -1; i <= 16; i++) {
        t_rgbcolor c = {};
        box_getcolor(nullptr, i, &c);
        if (i == 0 && (c.red != 0xAAAA || c.green != 0xAAAA || c.blue != 0xAAAA))
            __builtin_trap(); // entry 0 never changes
        palette_getcolor(nullptr, static_cast<int16_t>(i * 3), &c);
        boxcolor_rgb2index(&c);
    }
}

void shortcuts(const std::string &text)
{
    size_t eol = text.find('\n');
    std::string first = text.substr(0, eol);
    t_atom_long count = 0;
    atom atoms[64];
    if (text_toatoms_bounded(first.c_str(), 64, &count, atoms) == 0 && count >= 2)
        typedmess(fuzz_detail::options_object(), gensym("shortcut"), static_cast<int16_t>(count),
                  atoms);
    size_t at = eol == std::string::npos ? text.size() : eol + 1;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
        symbol *message = nullptr;
        if (shortcut_interrogate(line.c_str(), &message) && !message)
            __builtin_trap();
        at = end == std::string::npos ? text.size() : end + 1;
    }
}

void strings_file(const std::string &text)
{
    fuzz_writefile("strings.json", text.data(), text.size());
    static int16_t folder = fuzz_scratchpath();
    localize_interface_fromfile("strings.json", folder);
    for (const char *cls : {"transactions", "dialogs", "dataview", ""})
        for (const char *key : {"Paste", "Cut", "Save", "Open", ""}) {
            const char *out = nullptr;
            localize_lookupstring(gensym(cls), gensym(key), &out);
            if (!out)
                __builtin_trap();
        }
}

void dates(const std::string &text)
{
    t_datetime d = {};
    sysdateformat_strftimetodatetime(text.c_str(), &d);
    char out[64];
    for (t_atom_long flags : {t_atom_long(0), t_atom_long(SYSDATEFORMAT_RELATIVE)})
        for (t_atom_long size : {t_atom_long(1), t_atom_long(8), t_atom_long(64)}) {
            std::memset(out, 'x', sizeof out);
            sysdateformat_formatdatetime(&d, flags, 0, out, size);
            if (std::memchr(out, '\0', static_cast<size_t>(size)) == nullptr)
                __builtin_trap();
        }
}

void urls(const std::string &text)
{
    std::vector<char> out(text.size() * 3 + 9);
    tyx_urlencode(text.c_str(), out.data());
    tyx_localpath2url(text.c_str(), out.data());
    tyx::shell::url_fromposixpath(text);
    tyx::shell::launch_url(text.c_str());
    tyx::shell::launch_htmlfile(text);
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
    static bool set = [] {
        tyx::shell::launcher_set(no_launch);
        return true;
    }();
    (void)set;
    if (size < 1 || size > 1 << 16)
        return 0;
    std::string text(reinterpret_cast<const char *>(data) + 1, size - 1);
    std::string line = text.substr(0, text.find('\0'));
    switch (data[0] % 5) {
    case 0:
        boxcolor_file(text);
        break;
    case 1:
        shortcuts(line);
        break;
    case 2:
        strings_file(text);
        break;
    case 3:
        dates(line);
        break;
    default:
        urls(line);
        break;
    }
    console_takerows();
    return 0;
}
