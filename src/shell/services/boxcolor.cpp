// The box colour table and the fixed palette. 8-bit values v are kept as
// v * 256 (shifted, not scaled), and the file holds the high byte of each
// component, so a table written and read again is the same table. Entry 0
// never changes, whatever a message or a file line says.
#include "shell/services/boxcolor_internal.h"

#include <algorithm>
#include <initializer_list>

#include "files/text/textprefs_internal.h"
#include "kernel/console/post_internal.h"
#include "patcher/patcher_hooks.h"
#include "platform/putback.h"
#include "shell/options_internal.h"
#include "tyx/atoms.h"
#include "tyx/symbols.h"
#include "tyx/textprefs.h"

namespace {

// Serves box colours from an editable table of 16 entries and fixed colours from a constant
// palette of 45. Messages and file lines both arrive in boxcolor_message, which widens 8-bit
// numbers to 16-bit components and passes them to boxcolor_setcolor, where the index is checked.
// Saving writes the whole table as lines that the same message can read back. boxcolor_init loads
// the file and gives the patcher model its palette lookup, and boxcolor_putback undoes both.
constexpr int kTable = 16;
constexpr int kPalette = 45;

constexpr t_rgbcolor k_initial[kTable] = {
    {0xAAAA, 0xAAAA, 0xAAAA}, {0xCCCC, 0x9C28, 0x6147}, {0xFFFF, 0xBD6F, 0x9C28},
    {0xCCCC, 0x8CCC, 0x8CCC}, {0xFFFF, 0x9C28, 0x9C28}, {0xFFFF, 0xE3D6, 0x170A},
    {0x28F5, 0xCCCC, 0x8CCC}, {0x4A3D, 0x9C28, 0x6147}, {0x6147, 0x9C28, 0x9C28},
    {0x9C28, 0xB332, 0xFFFF}, {0xC28E, 0xB5C1, 0xCF5B}, {0x9999, 0x9999, 0xFFFF},
    {0x6666, 0x6666, 0xCCCC}, {0x9999, 0x6666, 0x9999}, {0xFFFF, 0x5C28, 0xAE13},
    {0xFFFF, 0x8A3C, 0xD709},
};

constexpr t_rgbcolor k_palette[kPalette] = {
    {0xFFFF, 0xFFFF, 0xFFFF}, {0x0000, 0x0000, 0x0000}, {0xCE00, 0x9C00, 0x6300},
    {0xFFFF, 0x6666, 0x3333}, {0x2900, 0xCC00, 0x8D00}, {0x0000, 0xBBBB, 0x0000},
    {0x3100, 0x9C00, 0x6300}, {0x3333, 0x6666, 0x6666}, {0x9999, 0xFFFF, 0xFFFF},
    {0x0000, 0x9999, 0xFFFF}, {0x0000, 0x0000, 0xDDDD}, {0x3333, 0x0000, 0x9999},
    {0xC300, 0xB600, 0xD100}, {0x9999, 0x9999, 0xFFFF}, {0x6666, 0x6666, 0xCCCC},
    {0x3333, 0x3333, 0x6666}, {0xFFFF, 0x5D00, 0xD700}, {0x9999, 0x0000, 0x6666},
    {0x9999, 0x6666, 0x9999}, {0xFFFF, 0xFFFF, 0xCCCC}, {0xEEEE, 0xEEEE, 0xEEEE},
    {0xDDDD, 0xDDDD, 0xDDDD}, {0xCCCC, 0xCCCC, 0xCCCC}, {0xBBBB, 0xBBBB, 0xBBBB},
    {0xAAAA, 0xAAAA, 0xAAAA}, {0x8888, 0x8888, 0x8888}, {0x7777, 0x7777, 0x7777},
    {0x5555, 0x5555, 0x5555}, {0x4444, 0x4444, 0x4444}, {0x2222, 0x2222, 0x2222},
    {0x1111, 0x1111, 0x1111}, {0xFFFF, 0xBE00, 0x9D00}, {0xFFFF, 0xE500, 0x1800},
    {0xDDDD, 0x0000, 0x0000}, {0xFFFF, 0x9999, 0x9999}, {0x9C00, 0xB500, 0xFFFF},
    {0xFFFF, 0x8B00, 0xD700}, {0x6300, 0x9C00, 0x9C00}, {0xCE00, 0x8E00, 0x8E00},
    {0x7000, 0x1C69, 0x4D6B}, {0x8000, 0x3F6E, 0x394F}, {0x7657, 0x8DDD, 0x6C79},
    {0x534F, 0x5900, 0x2AB8}, {0x5586, 0x8653, 0x9000}, {0xD000, 0x8F22, 0x26B0},
};

// The selectors a line of the colour file may use; boxcolor_init both allows this one and limits
// the reading to it.
const char *const kSelectors[] = {"boxcolor"};

// The table as the process begins with it; the shell's shut-down puts it back.
struct boxcolor_record {
    t_rgbcolor table[kTable] = {
        k_initial[0],  k_initial[1],  k_initial[2],  k_initial[3],  k_initial[4],  k_initial[5],
        k_initial[6],  k_initial[7],  k_initial[8],  k_initial[9],  k_initial[10], k_initial[11],
        k_initial[12], k_initial[13], k_initial[14], k_initial[15],
    };
};
boxcolor_record s_boxcolor;

// Clamping comes before the shift, so a value out of range cannot wrap: 204 gives 0xCC00, 300
// becomes 255 and gives 0xFF00, and -5 gives 0.
uint16_t from8(t_atom_long v)
{
    return static_cast<uint16_t>(std::clamp<t_atom_long>(v, 0, 255) << 8);
}

// Drops the low byte: 0x9C28 and 0x9C00 both give 156.
t_atom_long to8(uint16_t v) { return v >> 8; }

// All 16 bits of each component count, so 0xCCCC and 0xCC00 are different colours here although
// both are written as 204.
bool same(const t_rgbcolor &a, const t_rgbcolor &b)
{
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// An argument that was not given reads as 0. A message with just 3 and 255 therefore sets entry 3
// to red 0xFF00 with no green or blue, and does not save.
t_atom_long arg(t_atom_long argc, const atom *argv, t_atom_long i)
{
    return i < argc ? atom_getlong(argv + i) : 0;
}

} // namespace

namespace tyx::shell {

void boxcolor_message(t_atom_long argc, const atom *argv)
{
    t_atom_long index = arg(argc, argv, 0);
    t_rgbcolor c = {from8(arg(argc, argv, 1)), from8(arg(argc, argv, 2)),
                    from8(arg(argc, argv, 3))};
    // The index goes on unchecked because boxcolor_setcolor refuses bad ones. Lines in the file
    // end in 0, so reading them does not start a save for each line.
    boxcolor_setcolor(index, &c, static_cast<int16_t>(arg(argc, argv, 4) != 0));
}

void boxcolor_reply(t_atom_long index, symbol *name)
{
    // Entry 0 can be asked for although it cannot be set. A bad index sends no reply at all.
    if (index < 0 || index >= kTable)
        return;
    const t_rgbcolor &c = s_boxcolor.table[index];
    const t_atom_long v[3] = {to8(c.red), to8(c.green), to8(c.blue)};
    options_replylist(name, v, 3);
}

void boxcolor_init()
{
    tyx::files::textpreferences_allow(BOXCOLOR_FILE, kSelectors[0]);
    tyx::files::textpreferences_readallowed(BOXCOLOR_FILE, 0, 0, kSelectors, 1);
    // The patcher model numbers its own 16 box colours from 1 and finds the
    // nearest of them; this table is not its palette, so its lookup stays
    // the model's own.
    tyx::patcher::set_palette_color([](t_atom_long index, t_rgbcolor *c) {
        // Returning false tells the model that there is no such colour, whereas palette_getcolor
        // answers black for the same index.
        if (index < 0 || index >= kPalette || !c)
            return false;
        *c = k_palette[index];
        return true;
    });
}

void boxcolor_putback()
{
    // The hook is removed as well as the table reset, so the model no longer calls into this code.
    tyx::patcher::set_palette_color(nullptr);
    tyx::putback(s_boxcolor);
}

} // namespace tyx::shell

extern "C" {

void boxcolor_setcolor(t_atom_long index, const t_rgbcolor *c, int16_t save)
{
    // The lower bound is 1, not 0: this test is what keeps entry 0 fixed for messages, file lines
    // and direct callers.
    if (index < 1 || index >= kTable || !c)
        return;
    // The full 16-bit components are stored, but a save keeps only their high bytes.
    s_boxcolor.table[index] = *c;
    if (save)
        boxcolor_saveprefs();
}

void boxcolor_saveprefs(void)
{
    int16_t prefs = 0;
    if (preferences_path(nullptr, 1, &prefs) != 0)
        return;
    t_binbuf *b = textpreferences_open();
    if (!b)
        return;
    // Entry 0 is written too, though its line changes nothing when read back.
    for (t_atom_long i = 0; i < kTable; i++) {
        const t_rgbcolor &c = s_boxcolor.table[i];
        // Entry 1 in its initial state gives "boxcolor 1 204 156 97 0", the last number being the
        // save flag. The arguments are variadic, so that zero is cast to the width that "l"
        // expects.
        textpreferences_add(b, "slllll", gensym("boxcolor"), i, to8(c.red), to8(c.green),
                            to8(c.blue), t_atom_long(0));
    }
    textpreferences_close(b, tyx::shell::BOXCOLOR_FILE, prefs);
}

// Finds exact matches only, not the nearest colour. When several entries hold the same colour the
// lowest index wins; null or no match gives -1.
t_atom_long boxcolor_rgb2index(const t_rgbcolor *c)
{
    if (!c)
        return -1;
    for (t_atom_long i = 0; i < kTable; i++)
        if (same(s_boxcolor.table[i], *c))
            return i;
    return -1;
}

void palette_getcolor(void *, int16_t index, t_rgbcolor *out)
{
    if (!out)
        return;
    *out = index >= 0 && index < kPalette ? k_palette[index] : t_rgbcolor{0, 0, 0};
}

void patcher_getcolor(void *ignored, int16_t index, t_rgbcolor *out)
{
    palette_getcolor(ignored, index, out);
}

void box_getcolor(void *, int16_t index, t_rgbcolor *out)
{
    // The message is posted on every call, even a valid one, and the colour is still delivered
    // below.
    bug("box_getcolor: we need a simple way to do this.");
    if (!out)
        return;
    *out = index >= 0 && index < kTable ? s_boxcolor.table[index] : t_rgbcolor{0, 0, 0};
}

void box_color(void *) { bug("box_color: not supported"); }
void forecolor(int16_t, int16_t) { bug("forecolor: not supported"); }
void backcolor(int16_t, int16_t) { bug("backcolor: not supported"); }
void colorinfo(void *) { bug("colorinfo: not supported"); }

t_atom_long patchline_color(void)
{
    bug("patchline_color: not supported");
    return 0;
}

int16_t usecolor(void *) { return 1; }

void box_savecolor(t_binbuf *b, t_atom_long index)
{
    if (b)
        binbuf_vinsert(b, "ssl", gensym("#B"), gensym("color"), index);
}

void color_getscreen(int16_t, int16_t, t_atom_long *r, t_atom_long *g, t_atom_long *b)
{
    // Each of the three outputs may be null and is then passed over.
    for (t_atom_long *v : {r, g, b})
        if (v)
            *v = 0;
}

} // extern "C"
