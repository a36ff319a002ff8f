// The legacy font tables: old font numbers to names and back, old sizes
// scaled, and text in a font's old single-byte encoding converted to UTF-8
// through the character-set layer.
#include "graphics/text/fontinfo_internal.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <string>
#include <unordered_map>

#include "files/text/charset_internal.h"
#include "graphics/text/faces_internal.h"
#include "platform/putback.h"
#include "tyx/memory.h"
#include "tyx/post.h"
#include "tyx/symbols.h"

namespace {

// The names of numbers 128 to 315, in number order.
const char *const k_names_from_128[] = {
    "MS Serif",
    "Baskerville Old Face",
    "MS Serif",
    "MS Sans Serif",
    "MS Sans Serif",
    "MS Sans Serif",
    "Courier",
    "Modern",
    "Roman",
    "Script",
    "Terminal",
    "Arial",
    "Times New Roman",
    "Courier New",
    "@Arial Unicode MS",
    "@MS Mincho",
    "ADMUI3Lg",
    "ADMUI3Sm",
    "Agency FB",
    "Algerian",
    "Arial Black",
    "Arial Narrow",
    "Arial Rounded MT Bold",
    "Arial Unicode MS",
    "Baskerville Old Face",
    "Bauhaus 93",
    "Bell MT",
    "Berlin Sans FB",
    "Berlin Sans FB Demi",
    "Bernard MT Condensed",
    "Blackadder ITC",
    "Bodoni MT",
    "Bodoni MT Black",
    "Bodoni MT Condensed",
    "Bodoni MT Poster Compressed",
    "Book Antiqua",
    "Bookman Old Style",
    "Bookshelf Symbol 7",
    "Bradley Hand ITC",
    "Britannic Bold",
    "Broadway",
    "Brush Script MT",
    "Calibri",
    "Californian FB",
    "Calisto MT",
    "Cambria",
    "Cambria Math",
    "Candara",
    "Castellar",
    "Centaur",
    "Century",
    "Century Gothic",
    "Century Schoolbook",
    "Chiller",
    "Colonna MT",
    "Comic Sans MS",
    "Consolas",
    "Constantia",
    "Cooper Black",
    "Copperplate Gothic Bold",
    "Copperplate Gothic Light",
    "Corbel",
    "Curlz MT",
    "Edwardian Script ITC",
    "Elephant",
    "Engravers MT",
    "Eras Bold ITC",
    "Eras Demi ITC",
    "Eras Light ITC",
    "Eras Medium ITC",
    "Estrangelo Edessa",
    "Felix Titling",
    "Fixedsys",
    "Footlight MT Light",
    "Forte",
    "Franklin Gothic Book",
    "Franklin Gothic Demi",
    "Franklin Gothic Demi Cond",
    "Franklin Gothic Heavy",
    "Franklin Gothic Medium",
    "Franklin Gothic Medium Cond",
    "Freestyle Script",
    "French Script MT",
    "Garamond",
    "Gautami",
    "Georgia",
    "Gigi",
    "Gill Sans MT",
    "Gill Sans MT Condensed",
    "Gill Sans MT Ext Condensed Bold",
    "Gill Sans Ultra Bold",
    "Gill Sans Ultra Bold Condensed",
    "Gloucester MT Extra Condensed",
    "Goudy Old Style",
    "Goudy Stout",
    "Haettenschweiler",
    "Harlow Solid Italic",
    "Harrington",
    "High Tower Text",
    "Impact",
    "Imprint MT Shadow",
    "Informal Roman",
    "Jokerman",
    "Juice ITC",
    "Kartika",
    "Kristen ITC",
    "Kunstler Script",
    "Latha",
    "Lucida Bright",
    "Lucida Calligraphy",
    "Lucida Console",
    "Lucida Fax",
    "Lucida Handwriting",
    "Lucida Sans",
    "Lucida Sans Typewriter",
    "Lucida Sans Unicode",
    "Magneto",
    "Maiandra GD",
    "Mangal",
    "Marlett",
    "Matura MT Script Capitals",
    "Microsoft Sans Serif",
    "Mistral",
    "Modern No. 20",
    "Monotype Corsiva",
    "MS Mincho",
    "MS Outlook",
    "MS Reference Sans Serif",
    "MS Reference Specialty",
    "MT Extra",
    "MV Boli",
    "Myriad Condensed Web",
    "Myriad Web",
    "Myriad Web Pro",
    "Myriad Web Pro Condensed",
    "Niagara Engraved",
    "Niagara Solid",
    "OCR A Extended",
    "Old English Text MT",
    "Onyx",
    "Palace Script MT",
    "Palatino Linotype",
    "Papyrus",
    "Parchment",
    "Perpetua",
    "Perpetua Titling MT",
    "Playbill",
    "Poor Richard",
    "Pristina",
    "Raavi",
    "Rage Italic",
    "Ravie",
    "Rockwell",
    "Rockwell Condensed",
    "Rockwell Extra Bold",
    "Script MT Bold",
    "Segoe UI",
    "Showcard Gothic",
    "Shruti",
    "Small Fonts",
    "Snap ITC",
    "Stencil",
    "Sydnie",
    "Sylfaen",
    "System",
    "Tahoma",
    "Tempus Sans ITC",
    "Trebuchet MS",
    "Tunga",
    "Tw Cen MT",
    "Tw Cen MT Condensed",
    "Tw Cen MT Condensed Extra Bold",
    "Verdana",
    "Viner Hand ITC",
    "VisualUI",
    "Vivaldi",
    "Vladimir Script",
    "Vrinda",
    "Webdings",
    "Wide Latin",
    "Wingdings 2",
    "Wingdings 3",
    "WST_Czec",
    "WST_Engl",
    "WST_Fren",
    "WST_Germ",
    "WST_Ital",
    "WST_Span",
};
// build() reaches this table as n - 128 for n up to 315, so it needs 315 - 128 + 1 = 188 names. A
// name put in or taken out in the middle would shift the number of each one after it; the check
// catches a wrong count but not a wrong order.
static_assert(sizeof k_names_from_128 / sizeof *k_names_from_128 == 188, "numbers 128 to 315");

// Numbers the platform gives families not in the tables: the installed
// family's place in the list, from here.
constexpr int k_installed_base = 1024;

// Both maps point into `entries`. It is a deque because push_back there leaves the addresses of
// earlier elements alone, where a growing vector would move them and leave the maps dangling.
struct fontinfo_record {
    bool built = false;
    std::deque<t_fontinfo_entry> entries; // never freed while the tables stand
    std::unordered_map<int16_t, t_fontinfo_entry *> by_number;
    std::unordered_map<std::string, t_fontinfo_entry *> by_name;
    double importscale = 1.0;
    fontinfo_checkencoding_fn checkencoding = nullptr;
} g_fontinfo;

// The key form of `by_name`. Storing and looking up must both pass through here, or a name would
// miss its own entry. Lowering is done on decoded UTF-8, so letters outside ASCII can fold too; a
// null name becomes the empty string.
std::string lowered(const char *s)
{
    std::string out = s ? s : "";
    juce::String l = juce::String::fromUTF8(out.c_str()).toLowerCase();
    return l.toStdString();
}

// Names for the numbers 0 to 127, of which build() asks each one. Those without a case of their
// own read as Arial, so no number in that range is left without a name.
const char *builtin_name(int number)
{
    switch (number) {
    case 2:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 20:
        return "Times New Roman";
    case 4:
    case 22:
        return "Courier New";
    case 11:
    case 24:
        return "Wingdings";
    case 12:
        return "Baskerville Old Face";
    case 23:
        return "Symbol";
    default:
        return "Arial";
    }
}

// The last call wins in each map on its own. 4, 22 and 141 are all stored as "Courier New": each
// number gives the name, but after build() the name gives 141. A replaced entry stays in the
// deque, since the other map may still point to it.
void store(int16_t number, symbol *name)
{
    g_fontinfo.entries.push_back({name, number});
    t_fontinfo_entry *e = &g_fontinfo.entries.back();
    g_fontinfo.by_number[number] = e;
    g_fontinfo.by_name[lowered(name->s_name)] = e;
}

// The order of the stores decides the answers, because a later one replaces an earlier one under
// the same number or name.
void build()
{
    if (g_fontinfo.built)
        return;
    g_fontinfo.built = true;
    for (int n = 0; n < 128; ++n)
        store(static_cast<int16_t>(n), gensym(builtin_name(n)));
    for (int n = 128; n <= 315; ++n)
        store(static_cast<int16_t>(n), gensym(k_names_from_128[n - 128]));
    // "Arial Black" is already stored as 148. Coming after the loop, this makes the name answer
    // 12077, while 148 still gives the name.
    store(12077, gensym("Arial Black"));
    // The first loop gave 3 the default, Arial; stored before that loop, "Geneva" would be
    // overwritten.
    store(3, gensym("Geneva"));
}

// The converter's status when characters had to be replaced.
constexpr t_max_err k_fallback_used = -8783;

// The character-set layer's name of an old encoding, or null.
const char *encoding_name(t_atom_long encoding)
{
    // The codes are the ones fontinfo_getencoding answers. Any other code gives null, which
    // fontinfo_convert turns into an error.
    switch (encoding) {
    case 0:
        return "macroman";
    case 1:
        return "shift_jis";
    default:
        return nullptr;
    }
}

} // namespace

extern "C" {

void fontinfo_init(void) { build(); }

t_max_err fontinfo_add(void *, t_atom_long number, symbol *name)
{
    // The tables are built first so that a later fontinfo_init finds them standing and does not
    // store the built-in names over this addition.
    build();
    if (!name)
        return 0;
    store(static_cast<int16_t>(number), name);
    return 0;
}

t_max_err fontinfo_makefile(void *, symbol *) { return 0; }
t_max_err fontinfo_makecode(void *, symbol *) { return 0; }

symbol *fontinfo_getname_altura(short number)
{
    const juce::StringArray &families = tyx::graphics::text::installed_families();
    // Number 1024 is the first installed family and 1026 the third. Outside the list the answer is
    // the empty symbol and not null, so fontinfo_getname can test its first character straight
    // away.
    int i = number - k_installed_base;
    if (i < 0 || i >= families.size())
        return gensym("");
    return gensym(families[i].toRawUTF8());
}

short fontinfo_getnumber_altura(symbol *name)
{
    const juce::StringArray &families = tyx::graphics::text::installed_families();
    int i = name ? families.indexOf(juce::String::fromUTF8(name->s_name), true) : -1;
    // The result must fit a short, so the last place that gets a number is 32767 - 1024 = 31743. A
    // family beyond it answers 0, as does an unknown or null name.
    return static_cast<short>(i >= 0 && k_installed_base + i <= 32767 ? k_installed_base + i : 0);
}

// Asks the tables, then the installed list, then settles for Arial, so callers can use the result
// without a null test. Number 400, if not added, is in neither (400 - 1024 is negative) and gives
// "Arial". A number added at 1024 or above hides the installed family of that place. Before the
// tables are built they are passed over, not built here.
symbol *fontinfo_getname(short number)
{
    if (g_fontinfo.built) {
        auto found = g_fontinfo.by_number.find(static_cast<int16_t>(number));
        if (found != g_fontinfo.by_number.end() && found->second->name->s_name[0])
            return found->second->name;
    }
    symbol *platform = fontinfo_getname_altura(number);
    if (platform->s_name[0])
        return platform;
    return gensym("Arial");
}

// The reverse lookup, in the same order: tables, then installed families. An unknown name ends as
// 0, which the built-in table names Arial, the same name fontinfo_getname falls back to.
short fontinfo_getnumber(symbol *name)
{
    if (!name)
        return 0;
    if (g_fontinfo.built) {
        auto found = g_fontinfo.by_name.find(lowered(name->s_name));
        // -1 marks an entry without a number, so such a name goes on to the installed list.
        if (found != g_fontinfo.by_name.end() && found->second->number != -1)
            return found->second->number;
    }
    return fontinfo_getnumber_altura(name);
}

// Size 12 at a scale of 1.5 gives 18.0; the scale multiplies without rounding.
double fontinfo_getsize(short size) { return static_cast<int16_t>(size) * g_fontinfo.importscale; }

void fontinfo_setimportfontscale(double scale) { g_fontinfo.importscale = scale; }
double fontinfo_getimportfontscale(void) { return g_fontinfo.importscale; }

t_atom_long fontinfo_getencoding(short number)
{
    if (number == 0)
        return 0;
    // The only old multi-byte fonts the tables name are the Japanese ones.
    juce::String name = juce::String::fromUTF8(fontinfo_getname(number)->s_name);
    // With the built-in tables, 143 is "@MS Mincho" and gives 1, read as shift_jis by
    // encoding_name; a name without "Mincho" gives 0, macroman.
    return name.containsIgnoreCase("Mincho") ? 1 : 0;
}

// On success `*result` is a new block ending in a 0 byte, which the caller frees with
// sysmem_freeptr. k_fallback_used comes with a result as well, so a status other than 0 does not
// by itself mean there is no text. When -1 is returned, `*result` has not been written.
t_max_err fontinfo_convert(void *x, const char *text, t_atom_long length, t_atom_long encoding,
                           char **result)
{
    const char *from = encoding_name(encoding);
    const char *converter = from ? charset_encoding_sym2enc(gensym(from)) : nullptr;
    // The converter is opened only for text it can take, so that every
    // failure leaves none open.
    iconv_t cd = converter && text && length >= 0 ? iconv_open("UTF-8", converter)
                                                  : reinterpret_cast<iconv_t>(-1);
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        object_error(static_cast<object *>(x), "error %ld converting text", static_cast<long>(-1));
        return -1;
    }
    // What no character of the encoding starts with becomes a question mark,
    // and the answer says so; a cut character at the end likewise.
    std::string utf8;
    t_max_err status = 0;
    char *in = const_cast<char *>(text);
    size_t left = static_cast<size_t>(length);
    char buffer[256];
    while (left > 0) {
        char *out = buffer;
        size_t room = sizeof buffer;
        size_t r = iconv(cd, &in, &left, &out, &room);
        // Appended before the error is looked at: iconv may have converted good characters ahead
        // of the bad one, and they must stand before its question mark.
        utf8.append(buffer, static_cast<size_t>(out - buffer));
        // E2BIG only means the buffer is full; the next pass goes on from where `in` stands. Any
        // other error skips one byte, so the loop moves forward. The shift_jis bytes 41 82 convert
        // the 41, stop at the cut pair, and end as "A?".
        if (r == static_cast<size_t>(-1) && errno != E2BIG) {
            utf8 += '?';
            ++in;
            --left;
            status = k_fallback_used;
            // Puts the converter back in its starting state, so that nothing of the broken
            // sequence carries over to the next byte.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    char *copy = static_cast<char *>(sysmem_newptr(static_cast<t_atom_long>(utf8.size()) + 1));
    if (!copy)
        return -1;
    std::memcpy(copy, utf8.data(), utf8.size());
    copy[utf8.size()] = 0;
    if (result)
        *result = copy;
    else
        sysmem_freeptr(copy);
    return status;
}

// Mends text whose old bytes were taken for MacRoman: going back to MacRoman recovers the bytes,
// which are then read in the encoding given. The bytes 82 A0, misread as a C with cedilla and a
// dagger, come back and convert as the hiragana letter a.
t_max_err fontinfo_reconvert(void *x, const char *text, t_atom_long length, t_atom_long encoding,
                             char **result)
{
    if (!text)
        return -1;
    t_ptr_size romanbytes = 0;
    char *roman = charset_utf8tomacroman(text, static_cast<t_ptr_size>(length), &romanbytes);
    if (!roman)
        return -1;
    // The layer's count holds the closing 0 byte when it was asked to.
    t_atom_long n = static_cast<t_atom_long>(strnlen(roman, romanbytes));
    t_max_err err = fontinfo_convert(x, roman, n, encoding, result);
    // The result is a block of its own, so the MacRoman bytes can go whatever the status was.
    sysmem_freeptr(roman);
    return err;
}

t_max_err fontinfo_reconverthandle(void *x, t_handle h, t_atom_long encoding)
{
    if (!h || !*h)
        return -1;
    // Its text runs to its first 0 byte or its end; an empty one holds
    // nothing to convert (a length of 0 would be read as "to the 0 byte",
    // past the block).
    t_atom_long length = static_cast<t_atom_long>(strnlen(*h, sysmem_handlesize(h)));
    if (length == 0)
        return 0;
    sysmem_lockhandle(h, 1);
    char *result = nullptr;
    t_max_err err = fontinfo_reconvert(x, *h, length, encoding, &result);
    sysmem_lockhandle(h, 0);
    // A fallback status still carries text, so the handle is rewritten for it too; on other errors
    // its text stays as it was.
    if ((err == 0 || err == k_fallback_used) && result) {
        size_t n = std::strlen(result);
        // The size has room for the closing 0 byte. `*h` is read again after the resize because
        // the block may have moved.
        if (sysmem_resizehandle(h, static_cast<t_ptr_size>(n) + 1) == 0)
            std::memcpy(*h, result, n + 1);
        sysmem_freeptr(result);
    }
    return err;
}

t_atom_long fontinfo_prefcheckencoding(void)
{
    return g_fontinfo.checkencoding ? g_fontinfo.checkencoding() : 1;
}

void fontinfo_setcheckencoding(fontinfo_checkencoding_fn fn) { g_fontinfo.checkencoding = fn; }

// Lowers as the name table's keys are lowered; null gives the empty symbol.
symbol *fontinfo_lowersym(symbol *s) { return gensym(lowered(s ? s->s_name : "").c_str()); }

} // extern "C"

// All state this code changes is in g_fontinfo, so handing over the one record covers the tables,
// the scale and the hook.
void fontinfo_putback() { tyx::putback(g_fontinfo); }
