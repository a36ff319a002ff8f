// Quit tasks run newest first, each once, including one installed while they
// run; removal takes the newest match only.
#include "sched_support.h"
#include "sched/quittasks_internal.h"
#include "tyx/attr.h"
#include "tyx/obex.h"
#include "tyx/quit.h"
#include "tyx/symbols.h"

#include <cstddef>

#include <string>

namespace {

std::string g_ran;

void task(void *arg) { g_ran += static_cast<const char *>(arg); }

void installs_another(void *)
{
    g_ran += "i";
    quittask_install(reinterpret_cast<method>(task), const_cast<char *>("late"));
}

method as_method(void (*f)(void *)) { return reinterpret_cast<method>(f); }

class QuitTasks : public schedtest::Sched {
protected:
    void SetUp() override
    {
        Sched::SetUp();
        quittask_exec(); // whatever start-up installed
        g_ran.clear();
    }
};

} // namespace

TEST_F(QuitTasks, RunNewestFirstAndATaskInstalledMeanwhileRunsToo)
{
    quittask_install(as_method(task), const_cast<char *>("a"));
    quittask_install(as_method(installs_another), nullptr);
    quittask_install(as_method(task), const_cast<char *>("c"));
    EXPECT_EQ(quittask_count(), 3);
    quittask_exec();
    EXPECT_EQ(g_ran, "cilatea");
    EXPECT_EQ(quittask_count(), 0);
    quittask_exec();
    EXPECT_EQ(g_ran, "cilatea") << "each task runs once";
}

TEST_F(QuitTasks, RemoveTakesTheNewestMatchOnly)
{
    char a[] = "a", b[] = "b", c[] = "c";
    quittask_install(as_method(task), a);
    quittask_install(as_method(task), b);
    quittask_install(as_method(task), c);
    quittask_install(as_method(installs_another), nullptr);
    quittask_remove(as_method(task));     // c
    quittask_remove2(as_method(task), a); // a
    quittask_remove2(as_method(task), c); // gone already: nothing
    quittask_remove(as_method(nullptr));  // no such task: nothing
    quittask_remove(as_method(installs_another));
    EXPECT_EQ(quittask_count(), 1);
    quittask_exec();
    EXPECT_EQ(g_ran, "b");
}

// Marking a window's patcher clean: the window's "patcher" attribute names
// the patcher, whose "dirty" attribute goes to 0; anything else is left
// alone.
namespace {

struct fakepatcher {
    object ob;
    t_atom_long dirty;
};
struct fakewindow {
    object ob;
    object *patcher;
};

mclass *fake_class(const char *name, size_t size, const char *attr, const char *type, size_t offset)
{
    mclass *c = class_new(name, nullptr, nullptr, static_cast<t_atom_long>(size), nullptr, 0);
    class_addattr(c, attr_offset_new(attr, gensym(type), 0, nullptr, nullptr,
                                     static_cast<t_atom_long>(offset)));
    return c;
}

} // namespace

TEST_F(QuitTasks, WindCleanClearsTheDirtyFlagOfTheWindowsPatcherOnly)
{
    // Not registered: the names are those of the patcher and window classes.
    mclass *pc =
        fake_class("jpatcher", sizeof(fakepatcher), "dirty", "long", offsetof(fakepatcher, dirty));
    mclass *oc = fake_class("notapatcher", sizeof(fakepatcher), "dirty", "long",
                            offsetof(fakepatcher, dirty));
    mclass *wc =
        fake_class("jwind", sizeof(fakewindow), "patcher", "object", offsetof(fakewindow, patcher));
    auto *p = static_cast<fakepatcher *>(object_alloc(pc));
    auto *other = static_cast<fakepatcher *>(object_alloc(oc));
    auto *w = static_cast<fakewindow *>(object_alloc(wc));
    p->dirty = other->dirty = 1;

    w->patcher = &other->ob;
    wind_clean(w);
    EXPECT_EQ(other->dirty, 1) << "not a patcher";
    w->patcher = &p->ob;
    wind_clean(w);
    EXPECT_EQ(p->dirty, 0);
    wind_clean(nullptr);

    object_free(w);
    object_free(other);
    object_free(p);
    class_free(wc);
    class_free(oc);
    class_free(pc);
}
