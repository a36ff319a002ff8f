// The hint window's writer the view's pieces share.
#include "view/clue_internal.h"

#include "platform/putback.h"
#include "shell/clue/clue_internal.h"

namespace {

struct clue_state {
    tyx::view::clue_writer_fn writer = nullptr;
    tyx::view::class_reference_fn reference = nullptr;
};
clue_state g_clue;

} // namespace

namespace tyx::view {

clue_writer_fn set_clue_writer(clue_writer_fn fn)
{
    clue_writer_fn was = g_clue.writer;
    g_clue.writer = fn;
    return was;
}

void clue_write(t_atom_long usertext, const char *headline, const char *text)
{
    // Unless a test writes elsewhere, hints go to the shell's hint store.
    clue_writer_fn fn = g_clue.writer ? g_clue.writer : jclue_writetext;
    fn(usertext, headline ? headline : "", text ? text : "");
}

void clue_writemessage(const char *category, const char *name)
{
    if (g_clue.writer)
        g_clue.writer(-2, category ? category : "", name ? name : "");
    else
        jclue_writemessage(category ? category : "", name ? name : "");
}

void clue_clear()
{
    // A test's writer hears a clearing as an empty headline and text.
    if (g_clue.writer)
        g_clue.writer(-1, "", "");
    else
        jclue_clear();
}

void set_class_reference(class_reference_fn fn) { g_clue.reference = fn; }

dictionary *clue_class_reference(symbol *classname)
{
    return g_clue.reference && classname ? g_clue.reference(classname) : nullptr;
}

void clue_putback() { tyx::putback(g_clue); }

} // namespace tyx::view
