// The toolkit's list of font files, read again in the same steps: where the
// toolkit looks, what it takes, how it names and orders what it finds.
#include "graphics/text/fontfiles_internal.h"
#include "graphics/text/fontcache_internal.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "platform/putback.h"

namespace tyx::graphics::text {

namespace {

struct fontfiles_record {
    bool read = false;
    std::shared_ptr<FT_LibraryRec_> library;
    std::vector<font_file> files;
};

std::mutex g_mutex;
fontfiles_record g_list;

// The folders: JUCE_FONT_PATH, else the <dir> entries of the first
// fonts.conf that reads ("xdg" ones under the data home), else the old X11
// folder.
juce::StringArray font_folders()
{
    juce::StringArray folders;
    folders.addTokens(juce::String(juce::CharPointer_UTF8(std::getenv("JUCE_FONT_PATH"))), ";,",
                      "");
    folders.removeEmptyStrings(true);
    if (folders.isEmpty()) {
        std::unique_ptr<juce::XmlElement> conf;
        for (const char *path :
             {"/etc/fonts/fonts.conf", "/usr/share/fonts/fonts.conf",
              "/usr/local/etc/fonts/fonts.conf", "/usr/share/defaults/fonts/fonts.conf"})
            if ((conf = juce::parseXML(juce::File(path))))
                break;
        if (conf) {
            for (auto *e : conf->getChildWithTagNameIterator("dir")) {
                juce::String folder = e->getAllSubText().trim();
                if (folder.isEmpty())
                    continue;
                if (e->getStringAttribute("prefix") == "xdg") {
                    juce::String home =
                        juce::SystemStats::getEnvironmentVariable("XDG_DATA_HOME", {});
                    if (home.trimStart().isEmpty())
                        home = "~/.local/share";
                    folder = juce::File(home).getChildFile(folder).getFullPathName();
                }
                folders.add(folder);
            }
        }
    }
    if (folders.isEmpty())
        folders.add("/usr/X11R6/lib/X11/fonts");
    folders.removeDuplicates(false);
    return folders;
}

void walk_into(const juce::String &folder, const font_walk_fun &fn, int depth)
{
    // A link back up is followed as the toolkit follows it, until the path
    // grows too long to open; the depth only keeps the stack bounded.
    if (depth > 2048)
        return;
    juce::String parent = juce::File::addTrailingSeparator(folder);
    DIR *dir = opendir(folder.toRawUTF8());
    if (!dir)
        return;
    while (struct dirent *de = readdir(dir)) {
        juce::String name = juce::CharPointer_UTF8(de->d_name);
        if (name.containsOnly("."))
            continue;
        juce::String path = parent + name;
        struct stat st;
        bool found = ::stat(path.toRawUTF8(), &st) == 0;
        // The toolkit's test of a folder: the folder bit alone (a socket or
        // a block device has it too, and is opened as a folder in vain).
        if (found && (st.st_mode & S_IFDIR) != 0)
            walk_into(path, fn, depth + 1);
        else
            fn(path, found ? &st : nullptr);
    }
    closedir(dir);
}

bool sans_serif_name(const juce::String &family)
{
    for (const char *name : {"Sans", "Verdana", "Arial", "Ubuntu"})
        if (family.containsIgnoreCase(name))
            return true;
    return false;
}

void read_file(FT_Library library, const juce::String &path, std::vector<font_file> &out)
{
    int index = 0, faces = 0;
    do {
        FT_Face face = nullptr;
        if (FT_New_Face(library, path.toRawUTF8(), index, &face) != 0)
            face = nullptr;
        if (face) {
            if (index == 0)
                faces = static_cast<int>(face->num_faces);
            if (face->face_flags & FT_FACE_FLAG_SCALABLE) {
                font_file f;
                f.path = path;
                f.index = index;
                // Named as the toolkit names them, byte by byte.
                f.family = juce::String(face->family_name);
                f.style = juce::String(face->style_name);
                f.monospaced = (face->face_flags & FT_FACE_FLAG_FIXED_WIDTH) != 0;
                f.sans_serif = sans_serif_name(f.family);
                out.push_back(std::move(f));
            }
            FT_Done_Face(face);
        }
        ++index;
    } while (index < faces);
}

int style_rank(const juce::String &style)
{
    if (style == "Regular")
        return 0;
    if (style == "Roman")
        return 1;
    if (style == "Book")
        return 2;
    if (style.containsIgnoreCase("Bold"))
        return 3;
    if (style.containsIgnoreCase("Italic"))
        return 4;
    return 5;
}

void read_list()
{
    g_list.read = true;
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0 || !library)
        return;
    g_list.library = std::shared_ptr<FT_LibraryRec_>(library, FT_Done_FreeType);
    std::vector<font_file> &files = g_list.files;
    // The faces of the files read before are kept for the system's own
    // folders; a list of folders of the caller's (JUCE_FONT_PATH) is read
    // whole each time, so that it does not take the system's list's place.
    const char *own_path = std::getenv("JUCE_FONT_PATH");
    bool cached = !own_path || !*own_path;
    juce::File cache_file = cached ? fontcache_file() : juce::File();
    fontcache before = cached ? fontcache_read(cache_file) : fontcache{};
    // The kept files by their paths' bytes, found without comparing paths
    // as text; and the files found now, made into a cache only to be kept.
    std::unordered_map<std::string_view, const cached_font_file *> kept;
    kept.reserve(before.size());
    for (const auto &[path, entry] : before)
        kept.emplace(std::string_view(path.toRawUTF8()), &entry);
    struct found {
        juce::String path;
        font_identity id;
        size_t first, last;
    };
    std::vector<found> now;
    bool changed = false;
    // Whether a family reads as a sans-serif one, asked once a family.
    std::unordered_map<std::string, bool> sans_of;
    juce::String family;
    bool sans = false;
    for (const juce::String &folder : font_folders())
        font_folder_walk(
            juce::File::getCurrentWorkingDirectory().getChildFile(folder).getFullPathName(),
            [&](const juce::String &path, const struct stat *st) {
                if (!font_suffix(path))
                    return;
                font_identity id;
                bool known = cached && (st ? (font_identity_from(*st, id), true)
                                           : font_identity_of(path, id));
                auto was = known ? kept.find(std::string_view(path.toRawUTF8())) : kept.end();
                size_t first = files.size();
                if (was != kept.end() && was->second->id == id) {
                    for (font_file f : was->second->faces) {
                        // A file's faces mostly share their family.
                        if (f.family != family || family.isEmpty()) {
                            family = f.family;
                            auto [it, added] = sans_of.try_emplace(family.toStdString(), false);
                            if (added)
                                it->second = sans_serif_name(family);
                            sans = it->second;
                        }
                        f.sans_serif = sans;
                        files.push_back(std::move(f));
                    }
                } else {
                    read_file(library, path, files);
                    changed = true;
                }
                if (known)
                    now.push_back({path, id, first, files.size()});
            });
    // A path the walk gives twice is kept once, as its last reading.
    size_t kept_now = now.size();
    if (cached && !changed) {
        std::unordered_set<std::string_view> seen;
        for (const found &f : now)
            seen.insert(std::string_view(f.path.toRawUTF8()));
        kept_now = seen.size();
    }
    if (cached && (changed || kept_now != before.size())) {
        fontcache write;
        for (const found &f : now)
            write[f.path] = {f.id,
                             std::vector<font_file>(files.begin() + static_cast<long>(f.first),
                                                    files.begin() + static_cast<long>(f.last))};
        fontcache_write(cache_file, write);
    }
    // Paths compare as the toolkit's files do here, letter case counting.
    std::vector<std::pair<int, size_t>> ranks;
    for (size_t i = 0; i < files.size(); ++i)
        ranks.emplace_back(style_rank(files[i].style), i);
    std::sort(ranks.begin(), ranks.end(), [&](const auto &x, const auto &y) {
        const font_file &a = files[x.second], &b = files[y.second];
        return std::tie(a.family, x.first, a.style, a.sans_serif, a.monospaced, a.index, a.path) <
               std::tie(b.family, y.first, b.style, b.sans_serif, b.monospaced, b.index, b.path);
    });
    std::vector<font_file> sorted;
    sorted.reserve(files.size());
    for (const auto &r : ranks)
        sorted.push_back(std::move(files[r.second]));
    files = std::move(sorted);
}

const fontfiles_record &list()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_list.read)
        read_list();
    return g_list;
}

} // namespace

// The toolkit's test of a list of suffixes took longer than reading the
// cache itself.
bool font_suffix(const juce::String &path)
{
    const char *p = path.toRawUTF8();
    size_t n = std::strlen(p);
    if (n < 4 || p[n - 4] != '.')
        return false;
    char ext[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        char c = p[n - 3 + static_cast<size_t>(i)];
        ext[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    for (const char *known : {"ttf", "pfb", "pcf", "otf"})
        if (std::strcmp(ext, known) == 0)
            return true;
    return false;
}

void font_folder_walk(const juce::String &folder, const font_walk_fun &fn)
{
    walk_into(folder, fn, 0);
}

const std::vector<font_file> &font_files() { return list().files; }

juce::StringArray font_file_families()
{
    std::set<juce::String> names;
    for (const font_file &f : font_files())
        names.insert(f.family);
    juce::StringArray out;
    for (const juce::String &n : names)
        out.add(n);
    return out;
}

juce::StringArray font_file_styles(const juce::String &family)
{
    juce::StringArray out;
    for (const font_file &f : font_files())
        if (f.family == family)
            out.addIfNotAlreadyThere(f.style);
    return out;
}

const font_file *font_file_for(const juce::String &family, const juce::String &style)
{
    for (const font_file &f : font_files())
        if (f.family == family && f.style.equalsIgnoreCase(style))
            return &f;
    return nullptr;
}

std::shared_ptr<FT_LibraryRec_> font_library() { return list().library; }

void fontfiles_putback()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    tyx::putback(g_list);
}

} // namespace tyx::graphics::text
