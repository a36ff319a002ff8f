// File watchers: a polled file is reported once per change of its date (one
// second resolution), a deleted or missing one never; a watched folder is
// reported when something is made in it; stopping leaves nothing behind; and
// a search folder follows its new subfolders through its watcher.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "files/fileops/filewatcher_internal.h"
#include "files/paths/path_internal.h"
#include "files/paths/searchpath_internal.h"
#include "files_fixture.h"
#include "sched/clocks_internal.h"
#include "sched/qelem_internal.h"
#include "sched/systimer_internal.h"
#include "support/console.h"
#include "support/perstart.h"
#include "tyx/classes.h"
#include "tyx/clocks.h"
#include "tyx/filewatcher.h"
#include "tyx/obex.h"
#include "tyx/path.h"

namespace {

struct watch_owner {
    object ob;
    std::vector<std::pair<std::string, int16_t>> *heard;
};

void owner_filechanged(watch_owner *x, const char *name, t_atom_long path)
{
    x->heard->emplace_back(name, static_cast<int16_t>(path));
}

mclass *owner_class()
{
    static tyxtest::PerStart<mclass *> made;
    mclass *c = made.get([] {
        mclass *k = class_new("watchtest_owner", nullptr, nullptr, sizeof(watch_owner), nullptr, 0);
        class_addmethod(k, reinterpret_cast<method>(owner_filechanged), "filechanged", A_CANT, 0);
        return k;
    });
    return c;
}

// Sets the item's modification time to the given second.
void set_mtime(const std::string &posix, time_t seconds)
{
    timespec t[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, posix.c_str(), t, 0), 0);
}

class Watcher : public ::testing::Test {
protected:
    void SetUp() override
    {
        tyx_test_start();
        ASSERT_FALSE(dir.path().empty());
        owner = static_cast<watch_owner *>(object_alloc(owner_class()));
        owner->heard = &heard;
        folder = tyx::files::path_registerposix(dir.path());
        ASSERT_NE(folder, 0);
        advance(0);
        console_takerows();
    }
    void TearDown() override
    {
        for (void *w : watchers)
            object_free(w);
        advance(0);
        object_free(owner);
    }

    void *watch(int16_t path, const char *name)
    {
        void *w = filewatcher_new(owner, path, name);
        EXPECT_NE(w, nullptr);
        if (w)
            watchers.push_back(w);
        return w;
    }

    // The scheduler's time moves on by ms; due clocks run, then the queue.
    void advance(double ms)
    {
        now += ms;
        systimer_settime(now);
        sched_poll();
        t_atom_long old = 0;
        sched_setqueuethrottle(10000, &old);
        sched_dequeue();
        sched_setqueuethrottle(old, nullptr);
    }

    // Lets the system's notices arrive: polls until the owner heard
    // something or the time runs out.
    bool wait_heard(int ms)
    {
        for (int waited = 0; waited < ms && heard.empty(); waited += 20) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            advance(1);
        }
        return !heard.empty();
    }

    ScratchDir dir;
    int16_t folder = 0;
    watch_owner *owner = nullptr;
    std::vector<std::pair<std::string, int16_t>> heard;
    std::vector<void *> watchers;
    double now = 1000000;
};

TEST_F(Watcher, ATouchedFileIsReportedOnceWithinThePeriod)
{
    std::string f = dir.write("a.txt", "one");
    set_mtime(f, 1000000000);
    void *w = watch(folder, "a.txt");
    filewatcher_start(w);
    advance(0); // the first check: nothing new
    EXPECT_TRUE(heard.empty());

    // Two changes within one second are one change.
    set_mtime(f, 1000000010);
    set_mtime(f, 1000000010);
    advance(1000);
    EXPECT_TRUE(heard.empty());
    advance(500);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, "a.txt");
    EXPECT_EQ(heard[0].second, folder);
    advance(1500);
    advance(1500);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(Watcher, ADeletedFileSendsNothing)
{
    std::string f = dir.write("gone.txt", "x");
    set_mtime(f, 1000000000);
    void *w = watch(folder, "gone.txt");
    filewatcher_start(w);
    advance(0);
    ASSERT_EQ(unlink(f.c_str()), 0);
    advance(1500);
    advance(1500);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Watcher, AMissingFileIsReportedAtStartAndNeverCallsTheOwner)
{
    void *w = watch(folder, "nothere.txt");
    filewatcher_start(w);
    auto texts = tyxtest::row_texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("filewatcher_start: file [", 0), 0u) << texts[0];
    EXPECT_NE(texts[0].find("nothere.txt] doesn't appear to exist"), std::string::npos);
    dir.write("nothere.txt", "late");
    advance(1500);
    advance(1500);
    EXPECT_TRUE(heard.empty());
}

TEST_F(Watcher, AFileMadeInAWatchedFolderIsReportedWithAnEmptyName)
{
    std::string sub = dir.mkdir("sub");
    set_mtime(sub, 1000000000);
    int16_t subid = 0;
    ASSERT_EQ(path_getpath(folder, "sub", &subid), 0);
    void *w = watch(folder, "sub"); // a folder named inside the path: that folder
    filewatcher_start(w);
    dir.write("sub/new.txt", "fresh"); // behind the file layer's back
    ASSERT_TRUE(wait_heard(3000));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].first, "");
    EXPECT_EQ(heard[0].second, subid);
}

TEST_F(Watcher, ANoticeThatLeavesTheFolderDateAloneSendsNothing)
{
    std::string sub = dir.mkdir("quiet");
    std::string f = dir.write("quiet/a.txt", "x");
    set_mtime(sub, 1000000000);
    int16_t subid = 0;
    ASSERT_EQ(path_getpath(folder, "quiet", &subid), 0);
    void *w = watch(subid, "");
    filewatcher_start(w);
    ASSERT_EQ(chmod(f.c_str(), 0600), 0); // a notice, the folder's date unchanged
    EXPECT_FALSE(wait_heard(400));
}

TEST_F(Watcher, StoppingLeavesNoSubscriptionAndNoClockBehind)
{
    std::string sub = dir.mkdir("stop");
    set_mtime(sub, 1000000000);
    int16_t subid = 0;
    ASSERT_EQ(path_getpath(folder, "stop", &subid), 0);
    int before = tyx::files::filewatcher_subscriptions();
    void *w = watch(subid, "");
    filewatcher_start(w);
    EXPECT_EQ(tyx::files::filewatcher_subscriptions(), before + 1);
    filewatcher_stop(w);
    EXPECT_EQ(tyx::files::filewatcher_subscriptions(), before);
    dir.write("stop/new.txt", "x");
    EXPECT_FALSE(wait_heard(300));

    // A polled file stopped and freed leaves no clock to run.
    std::string f = dir.write("b.txt", "x");
    set_mtime(f, 1000000000);
    void *fw = filewatcher_new(owner, folder, "b.txt");
    filewatcher_start(fw);
    advance(0);
    filewatcher_stop(fw);
    object_free(fw);
    set_mtime(f, 1000000100);
    advance(1500);
    advance(1500);
    EXPECT_TRUE(heard.empty());

    // Started again, the folder's watcher works again.
    filewatcher_start(w);
    EXPECT_EQ(tyx::files::filewatcher_subscriptions(), before + 1);
}

// When the process is ending the system's notices stop: the reader closes
// their instance beside the shut-down, a watcher started after that
// subscribes nothing and hears nothing, and watchers are stopped and freed as
// ever. In a process of its own, since the notices never start again in one.
TEST_F(Watcher, WhenTheProcessEndsTheNoticesCloseAndWatchersStillGo)
{
    dir.mkdir("ending");
    int16_t subid = 0;
    ASSERT_EQ(path_getpath(folder, "ending", &subid), 0);
    void *w = watch(subid, "");
    filewatcher_start(w);
    ASSERT_GE(tyx::files::filewatcher_subscriptions(), 1);
    auto ending = [&]() -> int {
        tyx::files::filewatcher_processending();
        for (int i = 0; i < 1500 && tyx::files::filewatcher_subscriptions() != 0; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        if (tyx::files::filewatcher_subscriptions() != 0)
            return 1;
        void *late = filewatcher_new(owner, subid, "");
        filewatcher_start(late);
        if (tyx::files::filewatcher_subscriptions() != 0)
            return 2;
        dir.write("ending/new.txt", "x");
        if (wait_heard(300))
            return 3;
        filewatcher_stop(w);
        object_free(late);
        return 0;
    };
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(ending()), testing::ExitedWithCode(0), "");
}

TEST_F(Watcher, AFolderChangedThroughTheFileLayerIsCheckedAtOnce)
{
    std::string sub = dir.mkdir("own");
    set_mtime(sub, 1000000000);
    int16_t subid = 0;
    ASSERT_EQ(path_getpath(folder, "own", &subid), 0);
    void *w = watch(subid, "");
    filewatcher_start(w);
    int16_t made = 0;
    ASSERT_EQ(path_createfolder(subid, "inner", &made), 0);
    ASSERT_TRUE(wait_heard(3000));
    EXPECT_EQ(heard[0].second, subid);
}

TEST_F(Watcher, ACollectiveVolumeIsNeverWatched)
{
    void *w = watch(12, "x.txt");
    filewatcher_start(w);
    advance(1500);
    EXPECT_TRUE(tyxtest::row_texts().empty());
    EXPECT_TRUE(heard.empty());
}

// A search folder's watcher brings a subfolder made on disk into the list.
TEST_F(Watcher, ANewSubfolderOfASearchFolderJoinsTheSearchList)
{
    std::string root = dir.mkdir("search");
    set_mtime(root, 1000000000);
    int16_t rootid = tyx::files::path_registerposix(root);
    path_addpath(rootid, 1, 0);
    dir.mkdir("search/later");
    int16_t laterid = 0;
    bool joined = false;
    for (int waited = 0; waited < 3000 && !joined; waited += 20) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        advance(1);
        joined = path_getpath(rootid, "later", &laterid) == 0 &&
                 tyx::files::pathlist_find(tyx::files::pathlist_first(tyx::files::LIST_SEARCH),
                                           laterid) != nullptr;
    }
    path_removepath(rootid);
    EXPECT_TRUE(joined);
}

} // namespace
