// The application's palette of 56 swatches: the default colours, the swatch
// file (a dictionary with "swatches", an array of 56 dictionaries whose
// "color" holds red, green, blue and alpha) read and written through the
// dictionary files, its place in the preferences folder, and the picker
// whose swatches it is.
#include "view/colour/colourselector_internal.h"

#include <algorithm>
#include <cmath>

#include "graphics/images/images_internal.h"
#include "graphics/values/colour_internal.h"
#include "platform/putback.h"
#include "tyx/atomarray.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/textprefs.h"

namespace tyx::view {

namespace {

// Red, green and blue per row, from 0 to 1; the palette's constructor adds an alpha of 1. A row's
// position is its swatch index, and the file's entries go by position too, so moving a row changes
// which default an entry replaces. A row left out would be zeros, which is black.
const float k_defaults[kSwatches][3] = {
    {0, 0, 0},
    {1, 1, 1},
    {0.858824f, 0.858824f, 0.858824f},
    {0.827451f, 0.827451f, 0.827451f},
    {0.694118f, 0.694118f, 0.694118f},
    {0.537255f, 0.537255f, 0.537255f},
    {0.360784f, 0.360784f, 0.360784f},
    {0.258824f, 0.258824f, 0.258824f},
    {0.811765f, 0.372549f, 0.372549f},
    {0.827451f, 0.364706f, 0.541176f},
    {0.592157f, 0.278431f, 0.486275f},
    {0.87451f, 0.25098f, 0.717647f},
    {0.929412f, 0.360784f, 0.866667f},
    {0.756863f, 0.329412f, 0.843137f},
    {0.145098f, 0.07451f, 0.376471f},
    {0.615686f, 0.552941f, 0.827451f},
    {0.403922f, 0.109804f, 0.701961f},
    {0.321569f, 0.184314f, 0.454902f},
    {0.082353f, 0.25098f, 0.431373f},
    {0.082353f, 0.431373f, 0.411765f},
    {0.501961f, 0.717647f, 0.764706f},
    {0.047059f, 0.913725f, 0.913725f},
    {0.239216f, 0.643137f, 0.709804f},
    {0.678431f, 0.819608f, 0.819608f},
    {0.533333f, 0.74902f, 0.533333f},
    {0.545098f, 0.85098f, 0.592157f},
    {0.317647f, 0.709804f, 0.321569f},
    {0.478431f, 0.709804f, 0.317647f},
    {0.67451f, 0.819608f, 0.572549f},
    {0.764706f, 0.819608f, 0.572549f},
    {0.835294f, 0.858824f, 0.541176f},
    {0.917647f, 0.937255f, 0.670588f},
    {0.843137f, 0.741176f, 0.431373f},
    {0.501961f, 0.360784f, 0.262745f},
    {0.415686f, 0.239216f, 0.109804f},
    {0.407843f, 0.360784f, 0.043137f},
    {0.470588f, 0.113725f, 0.545098f},
    {0.392157f, 0.278431f, 0.376471f},
    {0.584314f, 0.403922f, 0.533333f},
    {0.513726f, 0.435294f, 0.490196f},
    {0.419608f, 0.435294f, 0.521569f},
    {0.419608f, 0.521569f, 0.521569f},
    {0.372549f, 0.439216f, 0.352941f},
    {0.141176f, 0.25098f, 0.109804f},
    {0.494118f, 0.423529f, 0.505882f},
    {0.929412f, 0.584314f, 1},
    {0.352941f, 0.337255f, 0.521569f},
    {0.945098f, 0.913725f, 0.407843f},
    {1, 0.337255f, 0.619608f},
    {0.211765f, 0.066667f, 0.12549f},
    {0.192157f, 0.282353f, 0.098039f},
    {0.211765f, 0.133333f, 0.066667f},
    {0.96f, 0.44f, 0.48f},
    {0.28f, 0.92f, 0.64f},
    {0.827451f, 0.737255f, 0.835294f},
    {0.741176f, 0.184314f, 0.756863f},
};

// The state that the functions below share. `initialised` keeps the files from being read twice,
// and `changed` decides whether shut-down writes anything.
struct palette {
    t_jrgba colours[kSwatches];
    bool changed = false;
    bool initialised = false;
    // The defaults go in before any file is read, so a missing file, a short one or a bad entry
    // leaves usable colours behind.
    palette()
    {
        for (int i = 0; i < kSwatches; ++i)
            colours[i] = {k_defaults[i][0], k_defaults[i][1], k_defaults[i][2], 1};
    }
};
palette g_palette;

// The name that is written, and the first one tried when reading. The old name below is a fallback
// for reading and is never written.
const char *const k_file = "swatches.tyxswatches";
const char *const k_oldfile = "swatches.tyxpref";

symbol *sym(const char *s) { return gensym(s); }

// A channel as a colour has it: 0 to 1, a number that is none as 0 (a file
// may hold anything, and what is read is written again at shut-down).
double channel(const atom *a)
{
    // NaN compares false with both bounds, so clamp alone would hand it through; hence the test
    // for finite values first. For example 1.5 gives 1, -0.2 gives 0, plus infinity gives 1, and
    // minus infinity and NaN give 0.
    double v = atom_getfloat(a);
    return std::isfinite(v) ? std::clamp(v, 0.0, 1.0) : (std::isnan(v) ? 0.0 : (v > 0 ? 1.0 : 0.0));
}

} // namespace

// Gives 0 once a non-empty "swatches" array is found, even if none of its entries could be used,
// and -1 otherwise. The palette does not count as changed by a read.
t_atom_long swatches_read(const char *name, int16_t folder)
{
    dictionary *d = nullptr;
    if (!name || dictionary_read(name, folder, &d) != 0 || !d)
        return -1;
    object *arr = nullptr;
    t_atom_long count = 0;
    atom *elements = nullptr;
    t_atom_long result = -1;
    if (dictionary_getatomarray(d, sym("swatches"), &arr) == 0 &&
        atomarray_getatoms(reinterpret_cast<atomarray *>(arr), &count, &elements) == 0 &&
        count > 0) {
        // A file of 10 entries sets swatches 0 to 9 and leaves 10 and up as they were; entries
        // beyond the palette are ignored.
        for (t_atom_long i = 0; i < count && i < kSwatches; ++i) {
            // A skipped entry keeps its place: the swatch at that index stays as it is and the
            // next entry still goes to the next index.
            if (!atomisdictionary(elements + i))
                continue;
            auto *e = reinterpret_cast<dictionary *>(atom_getobj(elements + i));
            t_atom_long n = 0;
            atom *v = nullptr;
            // All four channels are required, so a colour without alpha is passed over. Values
            // after the fourth are ignored.
            if (dictionary_getatoms(e, sym("color"), &n, &v) != 0 || n <= 3 || !v)
                continue;
            g_palette.colours[i] = {channel(v), channel(v + 1), channel(v + 2), channel(v + 3)};
        }
        result = 0;
    }
    // The array and its atoms are reached through the dictionary, so it is freed after the last of
    // them is read. The palette holds plain numbers and keeps nothing of it.
    object_free(d);
    return result;
}

// Writes the palette as it stands, defaults included, and gives 0 or -1. It leaves `changed` as it
// was.
t_atom_long swatches_write(const char *name, int16_t folder)
{
    dictionary *d = dictionary_new();
    atomarray *arr = atomarray_new(0, nullptr);
    // Either of the two may have failed, so the one that was made is freed before giving up.
    if (!d || !arr) {
        if (d)
            object_free(d);
        if (arr)
            object_free(arr);
        return -1;
    }
    for (const t_jrgba &c : g_palette.colours) {
        dictionary *e = dictionary_new();
        if (!e)
            continue;
        atom v[4];
        atom_setfloat(v, c.red);
        atom_setfloat(v + 1, c.green);
        atom_setfloat(v + 2, c.blue);
        atom_setfloat(v + 3, c.alpha);
        dictionary_appendatoms(e, sym("color"), 4, v);
        atom a;
        atom_setobj(&a, e);
        atomarray_appendatom(arr, &a);
    }
    // From here the array belongs to the dictionary: freeing the dictionary is the one release on
    // this path, and freeing the array as well would release it twice.
    dictionary_appendatomarray(d, sym("swatches"), reinterpret_cast<object *>(arr));
    t_max_err err = dictionary_write(d, name, folder);
    object_free(d);
    return err == 0 ? 0 : -1;
}

void swatches_init()
{
    if (g_palette.initialised)
        return;
    // Set before the reads, so a missing folder or an unreadable file is not tried again on later
    // calls.
    g_palette.initialised = true;
    int16_t folder = 0;
    if (preferences_path(nullptr, 1, &folder) != 0)
        return;
    // The old file is tried when the new one gives -1. A new file whose entries are all unusable
    // still gives 0, and then the defaults stand.
    if (swatches_read(k_file, folder) != 0)
        swatches_read(k_oldfile, folder);
}

// The write comes before the put-back, since it needs the colours and the flag as the session left
// them. A failed write is not reported.
void swatches_shutdown()
{
    int16_t folder = 0;
    if (g_palette.changed && preferences_path(nullptr, 1, &folder) == 0)
        swatches_write(k_file, folder);
    swatches_putback();
}

// An index out of range gives opaque black. Nothing is loaded here, so before swatches_init the
// answer is the default colour.
t_jrgba swatches_get(int index)
{
    return index >= 0 && index < kSwatches ? g_palette.colours[index] : t_jrgba{0, 0, 0, 1};
}

// The colour is stored as given, without the clamping that a read applies, and the palette counts
// as changed even if the colour is the same as before.
void swatches_set(int index, const t_jrgba &c)
{
    if (index < 0 || index >= kSwatches)
        return;
    g_palette.colours[index] = c;
    g_palette.changed = true;
}

bool swatches_changed() { return g_palette.changed; }

void swatches_markchanged() { g_palette.changed = true; }

void swatches_putback() { tyx::putback(g_palette); }

// ---- the picker with the palette

ColourSelectorWithSwatches::ColourSelectorWithSwatches(int flags, int edgeGap,
                                                       int gapAroundColourSpace)
    : JColourSelector(flags, edgeGap, gapAroundColourSpace)
{
    setOpaque(true);
    setWantsKeyboardFocus(true);
    setBroughtToFrontOnMouseClick(true);
    setMouseClickGrabsKeyboardFocus(true);
    setName("Colour");
    setSize(300, 420);
}

// Asking for the count is what loads the palette, on the first call; a colour fetched earlier
// would be a default.
int ColourSelectorWithSwatches::getNumSwatches()
{
    swatches_init();
    return kSwatches;
}

juce::Colour ColourSelectorWithSwatches::getSwatchColour(int index)
{
    t_jrgba c = swatches_get(index);
    return juce_color_from_jrgba(&c);
}

void ColourSelectorWithSwatches::setSwatchColour(int index, const juce::Colour &c)
{
    swatches_set(index, jrgba_from_juce_color(c));
}

} // namespace tyx::view
