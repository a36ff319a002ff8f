// The object palette's keys: Return chooses, the arrows move the highlight
// in the grid, Tab steps through the categories, Escape closes, and typed
// letters highlight the best match of what was typed, a pause of more than
// a second starting the typing again.
#include <cctype>
#include <cstring>

#include "shell/clue/clue_internal.h"
#include "shell/palettes/objectpalette_internal.h"
#include "tyx/atoms.h"
#include "tyx/dispatch.h"
#include "tyx/jkeyboard.h"
#include "tyx/symbols.h"

namespace tyx::shell {

namespace {

enum : t_atom_long {
    key_escape = -3,
    key_return = -4,
    key_tab = -5,
    key_up = -9,
    key_down = -10,
    key_left = -11,
    key_right = -12,
};

constexpr uint32_t kRestartMs = 1000;

bool printable(t_atom_long key)
{
    // The range is checked first: isprint is defined only for unsigned char values and EOF, and
    // the special keys are negative.
    return key >= 1 && key <= 255 && std::isprint(static_cast<int>(key));
}

void typing_state(t_objectpalette *x, t_atom_long key)
{
    if (key >= 0 && key <= 255 && printable(key)) {
        uint32_t now = palette_now();
        // The unsigned difference stays right when the clock wraps: from 0xFFFFFF00 to 0x64 is 356
        // ms, so the typing goes on. Exactly 1000 ms still continues it; 1001 starts again.
        x->restart = static_cast<uint32_t>(now - x->lasttyped) > kRestartMs ? 1 : 0;
        x->lasttyped = now;
    } else {
        x->restart = 1;
        // With the last time at 0, the next letter measures its pause from the clock's start, so
        // it begins a new search once the clock is past 1000.
        x->lasttyped = 0;
    }
}

atom long_answer(t_atom_long v)
{
    atom a;
    atom_setlong(&a, v);
    return a;
}

atom obj_answer(object *o)
{
    atom a;
    atom_setobj(&a, o);
    return a;
}

// Whether the candidate's caption replaces the best's for the typed text.
bool better(const char *best, const char *candidate, const char *typed)
{
    // The first place where the captions differ decides. For the typed "bu", "button" replaces
    // "ball" because its second letter matches. If neither matches, the nearer letter on the same
    // side wins: for "m", "n" replaces "p". On opposite sides the best so far stays.
    size_t lb = std::strlen(best), lc = std::strlen(candidate);
    for (size_t j = 0, n = std::strlen(typed); j < n; ++j) {
        if (j >= lb)
            return true;
        if (j >= lc)
            return false;
        auto b = static_cast<signed char>(best[j]), c = static_cast<signed char>(candidate[j]),
             t = static_cast<signed char>(typed[j]);
        if (b == c)
            continue;
        if (b == t)
            return false;
        if (c == t)
            return true;
        if (b > t && c > t)
            return c < b;
        if (b < t && c < t)
            return c > b;
        return false;
    }
    return false;
}

} // namespace

object *palette_adjacent(t_objectpalette *x, object *box, t_atom_long step)
{
    if (!x->shown)
        return nullptr;
    t_atom_long n = linklist_getsize(x->shown), i = 0;
    if (box)
        i = linklist_objptr2index(x->shown, box) + step;
    else
        i = step > 0 ? 0 : n - 1;
    // With 12 boxes in 5 columns, down from index 9 gives 14, so the highlight stays at 9.
    if (i < 0 || i >= n)
        return box;
    return static_cast<object *>(linklist_getindex(x->shown, i));
}

object *palette_search(t_objectpalette *x, const char *typed)
{
    if (!x->shown || !typed || !typed[0])
        return nullptr;
    object *best = nullptr;
    symbol *bestcaption = nullptr;
    for (t_atom_long i = 0, n = linklist_getsize(x->shown); i < n; ++i) {
        auto *b = static_cast<object *>(linklist_getindex(x->shown, i));
        symbol *caption = palette_caption(x, b);
        if (!caption)
            continue;
        if (!best || better(bestcaption->s_name, caption->s_name, typed)) {
            best = b;
            bestcaption = caption;
        }
    }
    // The nearest caption may not match at all, so it counts only if its first letter is the one
    // typed.
    return best && bestcaption->s_name[0] == typed[0] ? best : nullptr;
}

atom palette_keyaction(t_objectpalette *x, object *targetview, object *box, t_atom_long key)
{
    // Runs for every key, so an arrow, Tab or Return also ends the typing in progress.
    typing_state(x, key);
    switch (key) {
    case key_return: {
        symbol *action = palette_box_sym(box, "palette_action");
        if (!action)
            return long_answer(0);
        palette_add_recent(x, action);
        palette_create(x, targetview, action, palette_box_long(box, "isproto"));
        jclue_clear();
        return long_answer(1);
    }
    case key_up:
        return obj_answer(palette_adjacent(x, box, -x->grid.columns));
    case key_down:
        return obj_answer(palette_adjacent(x, box, x->grid.columns));
    case key_left:
        return obj_answer(palette_adjacent(x, box, -1));
    case key_right:
        return obj_answer(palette_adjacent(x, box, 1));
    case key_tab:
        // Only the tab is moved here; notify switches the category when the tab reports the
        // change.
        if (x->tab)
            object_method(x->tab, gensym(palette_modifiers() & JMOD_SHIFT ? "prev" : "next"));
        return long_answer(0);
    case key_escape:
        return long_answer(1);
    default:
        break;
    }
    if (!printable(key))
        return long_answer(0);
    // typed holds 128 characters: at most 127 letters and the closing zero. The letter after the
    // 127th begins a new text.
    if (x->restart || x->typedlen >= 127)
        x->typedlen = 0;
    x->typed[x->typedlen++] = static_cast<char>(std::tolower(static_cast<int>(key)));
    x->typed[x->typedlen] = 0;
    return obj_answer(palette_search(x, x->typed));
}

} // namespace tyx::shell
