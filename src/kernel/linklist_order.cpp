// Reordering a linked list: swapping, reversing, rotating, shuffling and
// sorting (a merge sort). Items move between elements or elements are
// relinked in place; nothing is allocated or freed.
#include "kernel/linklist_internal.h"
#include "tyx/random.h"

using namespace tyx::lists;

// Only the item pointers trade places; the elements keep their links, so a visit record naming
// either element keeps its position in the list. An index out of range, or the same index twice,
// changes nothing.
void linklist_swap(linklist *x, t_atom_long a, t_atom_long b)
{
    if (!x)
        return;
    Lock l(x);
    llelem *ea = index_elem(x, a);
    llelem *eb = index_elem(x, b);
    if (!ea || !eb || ea == eb)
        return;
    void *t = ea->thing;
    ea->thing = eb->thing;
    eb->thing = t;
}

void linklist_reverse(linklist *x)
{
    if (!x)
        return;
    Lock l(x);
    for (llelem *e = x->l_head; e;) {
        // The successor is saved first, because the next line overwrites the link the walk needs.
        llelem *next = e->next;
        e->next = e->prev;
        e->prev = next;
        e = next;
    }
    llelem *h = x->l_head;
    x->l_head = x->l_tail;
    x->l_tail = h;
}

void linklist_rotate(linklist *x, t_atom_long n)
{
    if (!x || n == 0)
        return;
    Lock l(x);
    // a rotation needs a head with a successor
    if (x->l_count < 2 || !x->l_head || !x->l_head->next)
        return;
    // whole turns change nothing, so only the remainder is done
    int64_t k = static_cast<int64_t>(n) % x->l_count;
    // The remainder keeps the sign of n: with 5 items, 7 gives two steps here, while -7 gives -2
    // and runs the loop below.
    for (; k > 0; --k) { // tail to head
        llelem *t = x->l_tail;
        x->l_tail = t->prev;
        x->l_tail->next = nullptr;
        t->prev = nullptr;
        t->next = x->l_head;
        x->l_head->prev = t;
        x->l_head = t;
    }
    for (; k < 0; ++k) { // head to tail
        llelem *h = x->l_head;
        x->l_head = h->next;
        x->l_head->prev = nullptr;
        h->next = nullptr;
        h->prev = x->l_tail;
        x->l_tail->next = h;
        x->l_tail = h;
    }
}

void linklist_shuffle(linklist *x)
{
    if (!x)
        return;
    t_atom_long count = x->l_count;
    if (count <= 0)
        return;
    // Each swap takes the lock for itself, so the list may change in between; an index past the
    // end by then is ignored by linklist_swap.
    for (t_atom_long i = 0; i < count; ++i)
        linklist_swap(x, i, static_cast<t_atom_long>(rerand() % count));
}

// Bottom-up merge sort: each pass merges neighbouring runs of k elements, then k doubles. With a
// less-than cmp, 3 1 2 becomes 1 3 2 at k = 1 and 1 2 3 at k = 2. cmp runs with the list's lock
// held unless the list is read-only.
void linklist_sort(linklist *x, linklist_compare cmp)
{
    if (!x || !cmp || !x->l_head || x->l_count == 0)
        return;
    Lock l(x);
    for (int32_t k = 1;; k *= 2) {
        llelem *in = x->l_head;
        llelem *head = nullptr, *tail = nullptr;
        int merges = 0;
        while (in) {
            ++merges;
            llelem *left = in;
            int32_t nl = 0;
            llelem *right = in;
            // Finds the start of the second run; nl ends below k when the list runs out first.
            while (right && nl < k) {
                right = right->next;
                ++nl;
            }
            int32_t nr = k;
            while (nl > 0 || (nr > 0 && right)) {
                llelem *take;
                if (nl == 0) {
                    take = right;
                    right = right->next;
                    --nr;
                } else if (nr == 0 || !right) {
                    take = left;
                    left = left->next;
                    // A nonzero cmp takes from the left run, zero from the right.
                    --nl;
                } else if (cmp(left->thing, right->thing)) {
                    take = left;
                    left = left->next;
                    --nl;
                } else {
                    take = right;
                    right = right->next;
                    --nr;
                }
                take->prev = tail;
                if (tail)
                    tail->next = take;
                else
                    head = take;
                tail = take;
            }
            in = right;
        }
        // The last element taken may still point at its old successor: sorting 2 1 would otherwise
        // leave a cycle.
        tail->next = nullptr;
        x->l_head = head;
        x->l_tail = tail;
        // A single merge spanned the whole list, so it is sorted.
        if (merges <= 1)
            break;
    }
}
