// The class "history": the fixed ring of atoms a watchpoint keeps. Every
// atom of every recorded message goes in on its own; once the ring is full
// the oldest is overwritten, so recording never allocates or moves it.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "kernel/objects/classes_internal.h"
#include "tablewindows/jed_internal.h"
#include "tablewindows/wiretap_internal.h"
#include "tyx/attr.h"
#include "tyx/classes.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace tyx::tablewindows {

namespace {

// Holds recorded atoms in one fixed block, where start marks the oldest and count says how many
// are valid. Appending fills the block from the front and moves start only once it is full, so a
// nonzero start implies a full ring. The readers count from the oldest atom and undo the wrap
// themselves, either atom by atom or as two runs of text. The rest turns that text into an editor
// window.
constexpr t_atom_long kDefaultCapacity = 2048;
// Also the size of the array on the stack in history_textrecent, so the clamp there must use the
// same constant.
constexpr t_atom_long kMostRecent = 16;

mclass *history_class() { return class_getifloaded(gensym("nobox"), gensym("history")); }

void history_free(t_history *h)
{
    // Also runs for a history whose block could not be allocated, hence the null test.
    if (h->atoms)
        sysmem_freeptr(h->atoms);
    h->atoms = nullptr;
    h->count = h->start = 0;
}

// The text of a run of atoms with the kernel's conversion.
std::string run_text(const atom *atoms, t_atom_long n, t_atom_long flags)
{
    if (n <= 0)
        return {};
    t_atom_long size = 0;
    char *text = nullptr;
    // Size 0 and a null pointer ask atom_gettext to allocate the text, which is why it is freed
    // here after the copy.
    if (atom_gettext(n, atoms, &size, &text, flags) != 0 || !text)
        return {};
    std::string s(text);
    sysmem_freeptr(text);
    return s;
}

} // namespace

void history_initclass()
{
    if (history_class())
        return;
    mclass *c = class_new("history", nullptr, TYX_METHOD(history_free),
                          static_cast<t_atom_long>(sizeof(t_history)), nullptr, 0);
    if (c && class_register(gensym("nobox"), c) != 0)
        class_free(c);
}

t_history *history_new(t_atom_long capacity)
{
    mclass *c = history_class();
    if (!c)
        return nullptr;
    auto *h = static_cast<t_history *>(object_alloc(c));
    if (!h)
        return nullptr;
    // Zero or a negative capacity falls back to 2048 atoms.
    h->capacity = capacity > 0 ? capacity : kDefaultCapacity;
    h->start = h->count = 0;
    h->atoms = static_cast<atom *>(
        sysmem_newptrclear(static_cast<t_ptr_size>(h->capacity) * sizeof(atom)));
    if (!h->atoms) {
        object_free(h);
        return nullptr;
    }
    return h;
}

t_atom_long history_getcount(t_history *h) { return h ? h->count : 0; }

void history_clear(t_history *h)
{
    // Only the marks are reset; the block stays allocated and the old atoms become unreachable.
    if (h)
        h->count = h->start = 0;
}

void history_appendatom(t_history *h, const atom *a)
{
    if (!h || !a || !h->atoms)
        return;
    // With a capacity of 4, atoms one to four fill places 0 to 3. The fifth finds 0 + 4 >= 4,
    // replaces place 0 and moves start to 1, where the second atom is now the oldest. count stays
    // at 4.
    if (h->start + h->count >= h->capacity) {
        h->atoms[h->start] = *a;
        if (++h->start >= h->capacity)
            h->start = 0;
    } else {
        h->atoms[h->count++] = *a;
    }
}

void history_append(t_history *h, t_atom_long argc, const atom *argv)
{
    for (t_atom_long i = 0; argv && i < argc; i++)
        history_appendatom(h, argv + i);
}

t_max_err history_getatom(t_history *h, t_atom_long index, atom *out)
{
    if (!h || !out || index < 0 || index >= h->count)
        return -1;
    // Index 0 is the oldest atom. With capacity 4, start 1 and count 4, index 3 gives place 4,
    // which wraps to 0, the newest. One subtraction is enough, as start and index are both below
    // the capacity.
    t_atom_long at = h->start + index;
    if (at >= h->capacity)
        at -= h->capacity;
    *out = h->atoms[at];
    return 0;
}

void history_textrecent(t_history *h, t_atom_long n, t_atom_long size, char *text)
{
    if (!text || size <= 0)
        return;
    text[0] = '\0';
    // The newest atom is left out of this text, so a history of one atom has nothing to show.
    if (!h || h->count <= 1)
        return;
    if (n <= 0)
        n = 3;
    if (n > kMostRecent)
        n = kMostRecent;
    // With 10 atoms and n = 3 the indexes are 8, 7 and 6, newest first; with 3 atoms only 1 and 0
    // remain.
    const t_atom_long m = n < h->count - 1 ? n : h->count - 1;
    atom recent[kMostRecent];
    for (t_atom_long i = 0; i < m; i++)
        history_getatom(h, h->count - 2 - i, recent + i);
    t_atom_long room = size;
    char *out = text;
    atom_gettext(m, recent, &room, &out, 1);
}

t_max_err history_totext(t_history *h, t_atom_long flags, t_atom_long *size, char **text)
{
    if (!h || !size || !text)
        return -1;
    std::string all;
    // The atoms lie in order from place 0 both while the ring is filling and when it is full but
    // start is 0.
    if (h->count < h->capacity || h->start == 0) {
        all = run_text(h->atoms, h->count, flags + 1);
    } else {
        // Once wrapped, the older run from start to the end comes first, then the newer one from
        // the front, joined by a space.
        all = run_text(h->atoms + h->start, h->capacity - h->start, flags + 1) + " " +
              run_text(h->atoms, h->start, flags + 1);
    }
    // A caller's buffer is used as it is and longer text is cut silently: a size of 8 leaves at
    // most 7 characters and the null. Otherwise a block is allocated that the caller must free
    // with sysmem_freeptr, and size then counts the null as well.
    if (*size > 0 && *text) {
        const size_t n = std::min(all.size(), static_cast<size_t>(*size - 1));
        std::memcpy(*text, all.data(), n);
        (*text)[n] = '\0';
        return 0;
    }
    auto *block = static_cast<char *>(sysmem_newptr(static_cast<t_ptr_size>(all.size() + 1)));
    if (!block)
        return -1;
    std::memcpy(block, all.c_str(), all.size() + 1);
    *text = block;
    *size = static_cast<t_atom_long>(all.size() + 1);
    return 0;
}

void history_showtext(const char *text, symbol *title)
{
    if (!text)
        return;
    // The editor is not kept here, so each call opens another one.
    t_jed *ed = jed_new(nullptr, 0);
    if (!ed)
        return;
    jed_settext(ed, text, gensym("utf-8"));
    char name[512];
    std::snprintf(name, sizeof name, "Wiretap History (%s)",
                  title && title->s_name ? title->s_name : "");
    object_attr_setsym(ed, gensym("title"), gensym(name));
}

void history_open(t_history *h, symbol *title)
{
    // Size 0 makes history_totext allocate the block that is freed below.
    t_atom_long size = 0;
    char *text = nullptr;
    if (history_totext(h, 0, &size, &text) != 0 || !text)
        return;
    history_showtext(text, title);
    sysmem_freeptr(text);
}

} // namespace tyx::tablewindows
