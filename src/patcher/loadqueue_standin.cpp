// Stand-in for the load-time queue of the built-in classes, which replace it:
// the patchers finished during a load, in the order they finished (so a
// subpatcher comes before the patcher that holds it), each sent "loadbang"
// and then "clean" when the outermost load ends.
#include <algorithm>
#include <vector>

#include "patcher/loadqueue_standin.h"
#include "tyx/dispatch.h"
#include "tyx/symbols.h"

namespace tyx::patcher {

namespace {

std::vector<object *> g_queue;
std::vector<object *> g_gone; // freed while the queue runs
bool g_running = false;

void send(object *o, symbol *s)
{
    if (zgetfn(o, s))
        object_method(o, s);
}

} // namespace

void loadqueue_standin_add(object *o)
{
    if (o)
        g_queue.push_back(o);
}

void loadqueue_standin_remove(object *o)
{
    g_queue.erase(std::remove(g_queue.begin(), g_queue.end(), o), g_queue.end());
    if (g_running)
        g_gone.push_back(o);
}

void loadqueue_standin_clear()
{
    if (!g_running)
        g_queue.clear();
}

void loadqueue_standin_run()
{
    if (g_running)
        return;
    g_running = true;
    static symbol *const s_loadbang = gensym("loadbang");
    static symbol *const s_clean = gensym("clean");
    // An object freed meanwhile has left the queue, and gets nothing more.
    while (!g_queue.empty()) {
        object *o = g_queue.front();
        g_queue.erase(g_queue.begin());
        send(o, s_loadbang);
        if (std::find(g_gone.begin(), g_gone.end(), o) == g_gone.end())
            send(o, s_clean);
    }
    g_gone.clear();
    g_running = false;
}

} // namespace tyx::patcher
