// The names under start-up's folders, read at once or by a few threads.
#include "files/paths/foldernames_internal.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>
#include <system_error>

namespace tyx::files {

namespace {

// A link to a folder met in a listing: followed only the first time its
// folder is met, but its name noted every time (which folder is read first,
// a root or the link, depends on the order the folders are read in; a name
// noted too many only makes a look-up walk).
struct folder_link {
    std::string path;
    std::string name;
    std::pair<dev_t, ino_t> id;
};

// One folder's items into `into`; with `recursive`, its plain subfolders
// into `subs` (their names noted) and its links to folders into `links`.
void read_folder(const std::string &dir, bool recursive, folder_names &into,
                 std::vector<std::string> &subs, std::vector<folder_link> &links)
{
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    alignas(struct dirent64) char buf[32768];
    ssize_t n;
    while ((n = getdents64(fd, buf, sizeof buf)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const struct dirent64 *>(buf + at);
            at += e->d_reclen;
            if (e->d_name[0] == '.')
                continue;
            if (!foldernames_isascii(e->d_name))
                into.unicode = true;
            into.items.push_back(foldernames_lower(e->d_name));
            into.sorted = false;
            if (!recursive)
                continue;
            unsigned char type = e->d_type;
            struct stat sub;
            if (type == DT_UNKNOWN && fstatat(fd, e->d_name, &sub, AT_SYMLINK_NOFOLLOW) == 0)
                type = S_ISDIR(sub.st_mode) ? DT_DIR : S_ISLNK(sub.st_mode) ? DT_LNK : DT_REG;
            if (type == DT_DIR) {
                into.names.insert(e->d_name);
                subs.push_back(dir + "/" + e->d_name);
            } else if (type == DT_LNK && fstatat(fd, e->d_name, &sub, 0) == 0 &&
                       S_ISDIR(sub.st_mode)) {
                links.push_back({dir + "/" + e->d_name, e->d_name, {sub.st_dev, sub.st_ino}});
            }
        }
    }
    close(fd);
}

// The links of a listing: each name noted, and the folders not met before
// added to `subs`.
void follow_links(std::vector<folder_link> &links, folder_names &into,
                  std::set<std::pair<dev_t, ino_t>> &seen, std::vector<std::string> &subs)
{
    for (folder_link &l : links) {
        into.names.insert(l.name);
        if (seen.insert(l.id).second)
            subs.push_back(std::move(l.path));
    }
}

// Whether `root` is to be read: a recursive root once (loops need links: the
// roots and the folders reached through links are each read once; a plain
// subfolder has one parent).
bool root_first_time(const std::string &root, bool recursive,
                     std::set<std::pair<dev_t, ino_t>> &seen)
{
    struct stat info;
    if (stat(root.c_str(), &info) != 0)
        return false;
    return !recursive || seen.insert({info.st_dev, info.st_ino}).second;
}

} // namespace

bool foldernames_isascii(const char *name)
{
    for (const char *c = name; *c; ++c)
        if (static_cast<unsigned char>(*c) >= 0x80)
            return false;
    return true;
}

std::string foldernames_lower(const char *name)
{
    std::string s = name;
    for (char &c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

void foldernames_read(const std::string &root, bool recursive, folder_names &into)
{
    if (!root_first_time(root, recursive, into.seen))
        return;
    std::vector<std::string> todo{root}, subs;
    std::vector<folder_link> links;
    while (!todo.empty()) {
        std::string dir = std::move(todo.back());
        todo.pop_back();
        subs.clear();
        links.clear();
        read_folder(dir, recursive, into, subs, links);
        follow_links(links, into, into.seen, subs);
        std::move(subs.begin(), subs.end(), std::back_inserter(todo));
    }
}

void foldernames_sort(folder_names &f)
{
    if (f.sorted)
        return;
    std::sort(f.items.begin(), f.items.end());
    f.items.erase(std::unique(f.items.begin(), f.items.end()), f.items.end());
    f.sorted = true;
}

void foldernames_merge(folder_names &into, folder_names &&from)
{
    into.names.merge(from.names);
    if (into.items.empty()) {
        into.items = std::move(from.items);
        into.sorted = from.sorted;
    } else if (into.sorted && from.sorted) {
        std::vector<std::string> both;
        both.reserve(into.items.size() + from.items.size());
        std::merge(std::make_move_iterator(into.items.begin()),
                   std::make_move_iterator(into.items.end()),
                   std::make_move_iterator(from.items.begin()),
                   std::make_move_iterator(from.items.end()), std::back_inserter(both));
        both.erase(std::unique(both.begin(), both.end()), both.end());
        into.items = std::move(both);
    } else if (!from.items.empty()) {
        into.items.insert(into.items.end(), std::make_move_iterator(from.items.begin()),
                          std::make_move_iterator(from.items.end()));
        into.sorted = false;
    }
    into.seen.merge(from.seen);
    into.unicode = into.unicode || from.unicode;
}

bool foldernames_reader::start(const std::vector<std::pair<std::string, bool>> &roots)
{
    abandon();
    stop_.store(false, std::memory_order_relaxed);
    todo_.clear();
    seen_.clear();
    for (const auto &[root, recursive] : roots)
        if (root_first_time(root, recursive, seen_))
            todo_.emplace_back(root, recursive);
    if (todo_.empty())
        return true;
    // A few threads: the kernel reads different folders at once, and the
    // rest of start-up keeps a core of its own.
    unsigned cores = std::thread::hardware_concurrency();
    size_t count = std::clamp<size_t>(cores > 1 ? cores - 1 : 1, 1, 3);
    found_.assign(count, folder_names{});
    busy_ = 0;
    for (size_t k = 0; k < count; ++k) {
        try {
            threads_.emplace_back(&foldernames_reader::work, this, k);
        } catch (const std::system_error &) {
            break;
        }
    }
    if (threads_.empty()) {
        found_.clear();
        return false;
    }
    return true;
}

void foldernames_reader::work(size_t k)
{
    folder_names &mine = found_[k];
    std::vector<std::string> subs;
    std::vector<folder_link> links;
    std::unique_lock<std::mutex> held(lock_);
    for (;;) {
        changed_.wait(held, [this] {
            return !todo_.empty() || busy_ == 0 || stop_.load(std::memory_order_relaxed);
        });
        if (todo_.empty() || stop_.load(std::memory_order_relaxed))
            break;
        auto [dir, recursive] = std::move(todo_.back());
        todo_.pop_back();
        ++busy_;
        held.unlock();
        subs.clear();
        links.clear();
        read_folder(dir, recursive, mine, subs, links);
        held.lock();
        follow_links(links, mine, seen_, subs);
        for (std::string &s : subs)
            todo_.emplace_back(std::move(s), true);
        --busy_;
        if (!subs.empty() || busy_ == 0)
            changed_.notify_all();
    }
    changed_.notify_all();
    held.unlock();
    // Sorted here, off the thread that asks: the first file look-up would.
    if (!stop_.load(std::memory_order_relaxed))
        foldernames_sort(mine);
}

void foldernames_reader::join()
{
    for (std::thread &t : threads_)
        t.join();
    threads_.clear();
}

void foldernames_reader::finish(folder_names &into)
{
    join();
    for (folder_names &f : found_)
        foldernames_merge(into, std::move(f));
    found_.clear();
    into.seen.merge(seen_);
    seen_.clear();
}

void foldernames_reader::abandon()
{
    if (threads_.empty())
        return;
    {
        std::lock_guard<std::mutex> held(lock_);
        stop_.store(true, std::memory_order_relaxed);
    }
    changed_.notify_all();
    join();
    found_.clear();
    todo_.clear();
    seen_.clear();
}

} // namespace tyx::files
