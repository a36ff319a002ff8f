// The jargon dictionary: one dictionary for the whole application, made on
// the first definition, from term symbols to their definitions as string
// objects; "clear" is never a term. The clue window keeps its own copies of
// what it shows, so the dictionary may go while a definition is shown.
#include "shell/services/jargon_internal.h"

#include "platform/putback.h"
#include "shell/options_internal.h"
#include "tyx/atoms.h"
#include "tyx/dictionary.h"
#include "tyx/memory.h"
#include "tyx/obex.h"
#include "tyx/post.h"
#include "tyx/symbols.h"
#include "tyx/typedcalls.h"

namespace {

// The dictionary and the clue window's writer; the shell's shut-down frees
// the one and forgets the other.
struct jargon_record {
    dictionary *terms = nullptr;
    tyx::shell::cluewrite_fn clue = nullptr;
};
jargon_record s_jargon;

symbol *term_of(t_atom_long argc, const atom *argv)
{
    return argc > 0 && argv && argv[0].a_type == A_SYM ? argv[0].a_w.w_sym : nullptr;
}

void write_clue(const char *headline, const char *text)
{
    if (s_jargon.clue)
        s_jargon.clue(headline, text, -1);
}

} // namespace

namespace tyx::shell {

cluewrite_fn jargon_setcluewriter(cluewrite_fn fn)
{
    cluewrite_fn old = s_jargon.clue;
    s_jargon.clue = fn;
    return old;
}

void jargon_define(t_atom_long argc, const atom *argv)
{
    symbol *term = term_of(argc, argv);
    if (argc < 2 || !term || term == gensym("clear"))
        return;
    char *text = nullptr;
    t_atom_long size = 0;
    if (atom_gettext(argc - 1, argv + 1, &size, &text, ATOM_TEXT_PLAIN_SYMBOLS) != 0 || !text)
        return;
    if (text[0]) {
        if (!s_jargon.terms)
            s_jargon.terms = dictionary_new();
        if (!s_jargon.terms) {
            error("could not initialize jargon dictionary");
        } else {
            // A later definition replaces the earlier one.
            if (dictionary_hasentry(s_jargon.terms, term))
                dictionary_deleteentry(s_jargon.terms, term);
            dictionary_appendstring(s_jargon.terms, term, text);
        }
    }
    sysmem_freeptr(text);
}

void jargon_show(t_atom_long argc, const atom *argv)
{
    if (argc < 1 || !argv)
        return;
    symbol *term = term_of(argc, argv);
    if (!term || term == gensym("clear")) {
        write_clue("", "");
        return;
    }
    const char *text = nullptr;
    if (!s_jargon.terms || !dictionary_entryisstring(s_jargon.terms, term) ||
        dictionary_getstring(s_jargon.terms, term, &text) != 0 || !text)
        return;
    write_clue(term->s_name, text);
}

void jargon_kill()
{
    if (s_jargon.terms)
        object_free(s_jargon.terms);
    s_jargon.terms = nullptr;
}

void jargon_putback()
{
    jargon_kill();
    tyx::putback(s_jargon);
}

} // namespace tyx::shell
