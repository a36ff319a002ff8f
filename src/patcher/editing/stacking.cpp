// The controller's edits of the drawing order: "setzorder", which puts each
// box directly behind a named one, and the moves to the front, the back,
// one step, and into or out of the background group.
#include <vector>

#include "patcher/editing/controller_internal.h"
#include "patcher/jbox_internal.h"
#include "patcher/jpatcher_internal.h"
#include "patcher/cords/patcher_cords.h"
#include "patcher/contents/patcher_marks.h"
#include "patcher/queries/patcher_queries.h"
#include "tyx/atoms.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

using tyx::patcher::controller_box;
using tyx::patcher::edit_answer;
using tyx::patcher::Transaction;

namespace {

symbol *sym(const char *s) { return gensym(s); }

t_jbox *in_front_of(t_jpatcher *p, t_jbox *b)
{
    void *next = nullptr;
    if (linklist_next(p->boxes, b, &next) == 0 && next)
        return static_cast<t_jbox *>(next);
    return nullptr;
}

} // namespace

t_max_err jpatchercontroller_dosetzorder(t_jpatchercontroller *x, symbol *, t_atom_long argc,
                                         atom *argv, atom *rv)
{
    if (!x || argc < 0 || (argc % 2) != 0 || (argc > 0 && !argv))
        return edit_answer(rv, -1);
    Transaction t(x, jpatchercontroller_localized(sym("changezorder")));
    t_atom_long pairs = argc / 2;
    if (t_jundo_commandgroup *nested = jundo_commandgroup_new("Set z-order")) {
        std::vector<atom> firsts;
        for (t_atom_long i = 0; i < pairs; ++i)
            firsts.push_back(argv[2 * i]);
        jpatchercontroller_savezorders(x, nested, pairs, firsts.data());
        jundo_commandgroup_push(t.group(), &nested->ob);
    }
    // Pairs that cannot all hold at once (two boxes named in front of the
    // same box) would move boxes for ever: the passes stop after one more
    // than there are pairs, enough for any order that can hold.
    for (t_atom_long pass = 0; pass <= pairs; ++pass) {
        bool sent = false;
        for (t_atom_long i = 0; i < pairs; ++i) {
            t_jbox *b = controller_box(x, argv + 2 * i);
            if (!b)
                continue;
            const atom *second = argv + 2 * i + 1;
            t_jbox *front = second->a_type == A_SYM && !atom_getsym(second)->s_name[0]
                                ? nullptr
                                : controller_box(x, second);
            if (front == b || in_front_of(x->patcher, b) == front)
                continue;
            if (front) {
                jbox_orderbefore(b, front);
            } else {
                // No box in front: the box goes to the very end of the list,
                // where it was recorded, also when it is a background box
                // (a move to the front would stop at its group's front).
                void *last = nullptr;
                linklist_last(x->patcher->boxes, &last);
                if (last && last != b)
                    jbox_orderafter(b, static_cast<t_jbox *>(last));
            }
            sent = true;
        }
        if (!sent)
            break;
    }
    return edit_answer(rv, 0);
}

t_max_err jpatchercontroller_doorder(t_jpatchercontroller *x, symbol *s, t_atom_long argc,
                                     atom *argv, atom *rv)
{
    struct move {
        const char *message;
        const char *command;
        t_max_err (*fn)(t_jpatcher *, symbol *, t_atom_long, atom *);
        bool background; // the background flag is recorded too
    };
    static const move moves[] = {
        {"bringtofront", "bfront", jpatcher_bringtofront, false},
        {"sendtoback", "back", jpatcher_sendtoback, false},
        {"bringforward", "forward", jpatcher_bringforward, false},
        {"sendbackward", "backward", jpatcher_sendbackward, false},
        {"includebg", "includebg", jpatcher_includebg, true},
        {"excludebg", "excludebg", jpatcher_excludebg, true},
    };
    if (!x || !s || argc < 1 || !argv)
        return edit_answer(rv, -1);
    for (const move &m : moves) {
        if (s != sym(m.message))
            continue;
        Transaction t(x, jpatchercontroller_commandlabel(sym(m.command)));
        // Undo puts the flag back first (which moves the box to its
        // group's back), then the order.
        jpatchercontroller_savezorders(x, t.group(), argc, argv);
        if (m.background)
            jpatchercontroller_saveattr(x, t.group(), argc, argv, sym("background"));
        return edit_answer(rv, m.fn(x->patcher, s, argc, argv));
    }
    return edit_answer(rv, -1);
}
