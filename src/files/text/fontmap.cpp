// The font map: two lists of {font, replacement, generic} records, one for
// reading patchers and one for writing them, both empty at start-up.
#include <vector>

#include "files/text/fontmap_internal.h"
#include "files/putback.h"
#include "platform/putback.h"

namespace {

// Keeps font replacements in two separate lists, searched in order by symbol pointer. Reading and
// writing patchers each use their own list, and a font without a record maps to itself.
struct fontmap_record {
    symbol *font;
    symbol *replacement;
    t_atom_long generic; // kept; the lookups do not read it
};

std::vector<fontmap_record> g_load;
std::vector<fontmap_record> g_save;

void add_load(symbol *font, symbol *replacement, t_atom_long generic)
{
    if (!font || !replacement)
        return;
    // A load font has one record, so a later replacement overrides the earlier one.
    for (fontmap_record &r : g_load) {
        if (r.font == font) {
            r.replacement = replacement;
            return;
        }
    }
    g_load.push_back({font, replacement, generic});
}

// Records are appended even for a font already listed. Since first() stops at the earliest match,
// A to B followed by A to C still gives B.
void add_save(symbol *font, symbol *replacement, t_atom_long generic)
{
    if (font && replacement)
        g_save.push_back({font, replacement, generic});
}

const fontmap_record *first(const std::vector<fontmap_record> &map, symbol *font)
{
    for (const fontmap_record &r : map)
        if (r.font == font)
            return &r;
    return nullptr;
}

} // namespace

extern "C" {

void fontmap_init(void)
{
    g_load.clear();
    g_save.clear();
}

void fontmap_add(void *, symbol *font, symbol *replacement) { add_load(font, replacement, 0); }

void fontmap_addgeneric(void *, symbol *font, symbol *replacement)
{
    add_load(font, replacement, 1);
}

void fontmap_addsave(void *, symbol *font, symbol *replacement) { add_save(font, replacement, 0); }

void fontmap_addsavegeneric(void *, symbol *font, symbol *replacement)
{
    add_save(font, replacement, 1);
}

// found may be null; it tells a font mapped to itself from one with no record.
symbol *fontmap_getmapping(symbol *font, char *found)
{
    const fontmap_record *r = first(g_load, font);
    if (found)
        *found = r ? 1 : 0;
    return r ? r->replacement : font;
}

symbol *fontmap_getsavemapping(symbol *font)
{
    const fontmap_record *r = first(g_save, font);
    return r ? r->replacement : font;
}

} // extern "C"

// Empties both lists, the state they have at start-up.
void fontmap_putback()
{
    g_load.clear();
    g_save.clear();
}
