// Quit tasks run newest first, each once, including one installed while they
// run; removal takes the newest match only.
#include "sched_support.h"
#include "sched/quittasks_internal.h"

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
