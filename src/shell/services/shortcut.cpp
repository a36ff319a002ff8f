// The shortcut registry, on the main thread.
#include "shell/services/shortcut_internal.h"

#include <vector>

#include "kernel/atoms/atoms_internal.h"
#include "platform/putback.h"
#include "tyx/atoms.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace {

struct shortcut_entry {
    atom key;
    symbol *message;
};

// The entries in the order they came; the shell's shut-down empties them.
struct shortcut_record {
    bool made = false;
    std::vector<shortcut_entry> entries;
};
shortcut_record s_shortcuts;

constexpr t_atom_long kTextBytes = 1024;
constexpr t_atom_long kAtoms = 256;

} // namespace

extern "C" {

void shortcut_init(void) { s_shortcuts.made = true; }

void shortcut_addentry(const atom *key, int16_t count, const atom *message)
{
    if (!key)
        return;
    if (!s_shortcuts.made)
        shortcut_init();
    char buf[kTextBytes] = {};
    char *text = buf;
    t_atom_long size = kTextBytes;
    if (count > 0 && message)
        atom_gettext(count, message, &size, &text, ATOM_TEXT_PLAIN_SYMBOLS);
    s_shortcuts.entries.push_back({*key, gensym(buf)});
}

t_atom_long shortcut_interrogate(const char *text, symbol **message)
{
    if (!text || !message)
        return 0;
    atom atoms[kAtoms];
    t_atom_long count = 0;
    if (text_toatoms_bounded(text, kAtoms, &count, atoms) != 0 || count < 1)
        return 0;
    for (const shortcut_entry &e : s_shortcuts.entries) {
        if (atom_equal(&e.key, &atoms[0])) {
            *message = e.message;
            return 1;
        }
    }
    return 0;
}

} // extern "C"

namespace tyx::shell {

void shortcut_putback() { tyx::putback(s_shortcuts); }

} // namespace tyx::shell
