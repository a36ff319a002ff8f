// The registered functions of loader_hooks.h and the calls through them.
#include "files/loading/loader_hooks.h"

#include <atomic>

namespace tyx::loader {

namespace {

std::atomic<queue_fn> s_clear{nullptr};
std::atomic<queue_fn> s_run{nullptr};
std::atomic<patcherfolder_fn> s_folder{nullptr};
std::atomic<prototype_fn> s_prototype{nullptr};
std::atomic<opened_fn> s_opened{nullptr};
std::atomic<edittext_fn> s_edittext{nullptr};
std::atomic<editbinbuf_fn> s_editbinbuf{nullptr};
std::atomic<consent_fn> s_consent{nullptr};

template <typename F> F get(const std::atomic<F> &slot)
{
    return slot.load(std::memory_order_acquire);
}

} // namespace

void set_loadqueue(queue_fn clear, queue_fn run)
{
    s_clear.store(clear, std::memory_order_release);
    s_run.store(run, std::memory_order_release);
}

void loadqueue_clear()
{
    if (auto fn = get(s_clear))
        fn();
}

void loadqueue_run()
{
    if (auto fn = get(s_run))
        fn();
}

void set_patcherfolder(patcherfolder_fn fn) { s_folder.store(fn, std::memory_order_release); }

bool patcherfolder(void *patcher, char *out, size_t capacity)
{
    auto fn = get(s_folder);
    return fn && patcher && fn(patcher, out, capacity);
}

void set_prototype(prototype_fn fn) { s_prototype.store(fn, std::memory_order_release); }

void prototype(void *p)
{
    if (auto fn = get(s_prototype))
        fn(p);
}

void set_opened(opened_fn fn) { s_opened.store(fn, std::memory_order_release); }

void opened(const char *name, int16_t path, t_fourcc type)
{
    if (auto fn = get(s_opened))
        fn(name, path, type);
}

void set_editor(edittext_fn text, editbinbuf_fn binary)
{
    s_edittext.store(text, std::memory_order_release);
    s_editbinbuf.store(binary, std::memory_order_release);
}

void edit_text(const char *name, int16_t path)
{
    if (auto fn = get(s_edittext))
        fn(name, path);
}

void edit_binbuf(t_binbuf *atoms, const char *name, int16_t path)
{
    if (auto fn = get(s_editbinbuf))
        fn(atoms, name, path);
}

void set_consent(consent_fn fn) { s_consent.store(fn, std::memory_order_release); }

consent_answer consent(const char *collective, const char *plugin)
{
    auto fn = get(s_consent);
    if (!fn)
        return consent_answer::nobody;
    return fn(collective, plugin) ? consent_answer::given : consent_answer::refused;
}

} // namespace tyx::loader
