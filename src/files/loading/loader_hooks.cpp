// The registered functions of loader_hooks.h and the calls through them.
#include "files/loading/loader_hooks.h"

#include <atomic>

#include "files/loading/putback.h"
#include "platform/putback.h"

namespace tyx::loader {

namespace {

// What the layers above registered; the loader's shut-down puts it back.
struct loader_hook_table {
    std::atomic<queue_fn> clear{nullptr};
    std::atomic<queue_fn> run{nullptr};
    std::atomic<patcherfolder_fn> folder{nullptr};
    std::atomic<prototype_fn> prototype{nullptr};
    std::atomic<opened_fn> opened{nullptr};
    std::atomic<edittext_fn> edittext{nullptr};
    std::atomic<editbinbuf_fn> editbinbuf{nullptr};
    std::atomic<consent_fn> consent{nullptr};
};
loader_hook_table s_loaderhooks;

template <typename F> F get(const std::atomic<F> &slot)
{
    // Acquire here pairs with the release store in each setter: a thread that sees a registered
    // function also sees what the registering thread wrote before it.
    return slot.load(std::memory_order_acquire);
}

} // namespace

// The two slots are stored one after the other, not as one step. A null in either turns off just
// that half.
void set_loadqueue(queue_fn clear, queue_fn run)
{
    s_loaderhooks.clear.store(clear, std::memory_order_release);
    s_loaderhooks.run.store(run, std::memory_order_release);
}

void loadqueue_clear()
{
    // The slot is read once into fn, so the test and the call use the same function even if
    // another is registered in between.
    if (auto fn = get(s_loaderhooks.clear))
        fn();
}

// lowload_postload has already zeroed g_loader_inlowload when it calls this, so a load begun by
// the hook counts as outermost and, unless suspended, calls loadqueue_clear first.
void loadqueue_run()
{
    if (auto fn = get(s_loaderhooks.run))
        fn();
}

void set_patcherfolder(patcherfolder_fn fn)
{
    s_loaderhooks.folder.store(fn, std::memory_order_release);
}

bool patcherfolder(void *patcher, char *out, size_t capacity)
{
    auto fn = get(s_loaderhooks.folder);
    // A null patcher gives false without reaching the hook, and out is then left unwritten, so
    // callers read it only after true.
    return fn && patcher && fn(patcher, out, capacity);
}

void set_prototype(prototype_fn fn)
{
    s_loaderhooks.prototype.store(fn, std::memory_order_release);
}

void prototype(void *p)
{
    if (auto fn = get(s_loaderhooks.prototype))
        fn(p);
}

void set_opened(opened_fn fn) { s_loaderhooks.opened.store(fn, std::memory_order_release); }

void opened(const char *name, int16_t path, t_fourcc type)
{
    if (auto fn = get(s_loaderhooks.opened))
        fn(name, path, type);
}

void set_editor(edittext_fn text, editbinbuf_fn binary)
{
    s_loaderhooks.edittext.store(text, std::memory_order_release);
    s_loaderhooks.editbinbuf.store(binary, std::memory_order_release);
}

void edit_text(const char *name, int16_t path)
{
    if (auto fn = get(s_loaderhooks.edittext))
        fn(name, path);
}

// The atoms are lent: lowload_type passes its binbuf to freeobject after this returns.
void edit_binbuf(t_binbuf *atoms, const char *name, int16_t path)
{
    if (auto fn = get(s_loaderhooks.editbinbuf))
        fn(atoms, name, path);
}

void set_consent(consent_fn fn) { s_loaderhooks.consent.store(fn, std::memory_order_release); }

consent_answer consent(const char *collective, const char *plugin)
{
    auto fn = get(s_loaderhooks.consent);
    // No hook is kept apart from a refusal, so the caller can tell "no one to ask" from "the user
    // said no".
    if (!fn)
        return consent_answer::nobody;
    return fn(collective, plugin) ? consent_answer::given : consent_answer::refused;
}

} // namespace tyx::loader

void loaderhooks_putback() { tyx::putback(tyx::loader::s_loaderhooks); }
