// Reordering a linked list: swapping, reversing, rotating, shuffling and
// sorting (a merge sort). Items move between elements or elements are
// relinked in place; nothing is allocated or freed.
#include "kernel/containers/linklist_internal.h"
#include "tyx/random.h"

using namespace tyx::lists;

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
    for (t_atom_long i = 0; i < count; ++i)
        linklist_swap(x, i, static_cast<t_atom_long>(rerand() % count));
}

namespace {

// Merges two chains linked through next, the left one holding the earlier
// elements: the left element is taken when the compare accepts the pair, the
// right one otherwise.
llelem *merge(llelem *left, llelem *right, linklist_compare cmp)
{
    llelem head{};
    llelem *tail = &head;
    while (left && right) {
        if (cmp(left->thing, right->thing)) {
            tail->next = left;
            left = left->next;
        } else {
            tail->next = right;
            right = right->next;
        }
        tail = tail->next;
    }
    tail->next = left ? left : right;
    return head.next;
}

} // namespace

// The bottom-up merge sort: runs of 1, 2, 4 and so on elements from the head,
// each merged with the run after it, the last runs of each length with what
// is left after them. The runs are merged in the same pairs as pass after
// pass over the list would merge them, but as the elements come, so that
// each merge works on elements still in the cache: the run of 2^i elements
// waits in bin i until the next one of that length is complete.
void linklist_sort(linklist *x, linklist_compare cmp)
{
    if (!x || !cmp || !x->l_head || x->l_count == 0)
        return;
    Lock l(x);
    constexpr int kBins = 64;
    llelem *bins[kBins] = {};
    int used = 0;
    for (llelem *in = x->l_head; in;) {
        llelem *run = in;
        in = in->next;
        run->next = nullptr;
        int i = 0;
        for (; i < kBins - 1 && bins[i]; ++i) {
            run = merge(bins[i], run, cmp);
            bins[i] = nullptr;
        }
        bins[i] = bins[i] ? merge(bins[i], run, cmp) : run;
        if (i + 1 > used)
            used = i + 1;
    }
    // The runs left over, shortest (last) first, each after the longer ones
    // before it.
    llelem *sorted = nullptr;
    for (int i = 0; i < used; ++i)
        if (bins[i])
            sorted = sorted ? merge(bins[i], sorted, cmp) : bins[i];
    llelem *prev = nullptr;
    for (llelem *e = sorted; e; e = e->next) {
        e->prev = prev;
        prev = e;
    }
    x->l_head = sorted;
    x->l_tail = prev;
}
