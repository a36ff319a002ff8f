// The names under a folder, read without a walk's watchers and file cache:
// what the search list's look-ups ask of start-up's folders while their
// builds wait. A reader reads them on threads of its own meanwhile.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

namespace tyx::files {

// Every folder's name, and every item's name in ASCII lower case, but for
// items whose names begin with ".", which neither a build nor the file cache
// takes.
struct folder_names {
    std::unordered_set<std::string> names;
    std::vector<std::string> items;         // sorted when asked
    bool sorted = true;                     // and each once
    std::set<std::pair<dev_t, ino_t>> seen; // the folders read whole
    bool unicode = false;                   // an item's name is not ASCII
};

bool foldernames_isascii(const char *name);
// `name` with its ASCII capitals made small, the form items are kept in.
std::string foldernames_lower(const char *name);

// What is in `root`, and with `recursive` in its subfolders at any depth;
// links to folders followed, each root and each folder reached through a
// link read once across every call with the same `into` (a build of a folder
// already on the list adds nothing), a link's name noted either way. Names
// only: no file is opened.
void foldernames_read(const std::string &root, bool recursive, folder_names &into);

// The items sorted, each once.
void foldernames_sort(folder_names &f);
// `from` added to `into` (in order when both are sorted).
void foldernames_merge(folder_names &into, folder_names &&from);

// A start-up folder's names read by a few threads while the rest of start-up
// runs, so that a large application folder (a build tree) costs the first
// look-up no more than a small one. `finish` waits for them and hands over
// what they read; `abandon` stops them at the next folder and drops it.
class foldernames_reader {
public:
    foldernames_reader() = default;
    foldernames_reader(const foldernames_reader &) = delete;
    foldernames_reader &operator=(const foldernames_reader &) = delete;
    ~foldernames_reader() { abandon(); }

    // False when no thread could be had: nothing is read.
    bool start(const std::vector<std::pair<std::string, bool>> &roots);
    bool running() const { return !threads_.empty(); }
    void finish(folder_names &into);
    void abandon();

private:
    void work(size_t k);
    void join();

    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<std::pair<std::string, bool>> todo_; // folder, recursive
    size_t busy_ = 0;
    std::atomic<bool> stop_{false};
    std::set<std::pair<dev_t, ino_t>> seen_; // under lock_
    std::vector<folder_names> found_;        // one for each thread
    std::vector<std::thread> threads_;
};

} // namespace tyx::files
