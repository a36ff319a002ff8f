// The faces read from each font file, kept between runs: opening every
// installed font with FreeType took most of a launch (some 140 files, the
// Type 1 ones slowest). A file whose path, size, modification time and inode
// are as they were gives back the faces read from it last time; any other is
// read again. A cache that does not read as one is ignored whole.
#include "graphics/text/fontcache_internal.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace tyx::graphics::text {

namespace {

constexpr int kCacheVersion = 1;

bool read_int(const juce::var &v, juce::int64 &out)
{
    if (!v.isInt() && !v.isInt64())
        return false;
    out = static_cast<juce::int64>(v);
    return true;
}

bool read_face(const juce::var &v, const juce::String &path, font_file &f)
{
    juce::int64 index = 0;
    const juce::var &family = v["family"], &style = v["style"], &mono = v["monospaced"];
    if (!v.isObject() || !read_int(v["index"], index) || index < 0 || index > 0xffff ||
        !family.isString() || !style.isString() || !mono.isBool())
        return false;
    f.path = path;
    f.index = static_cast<int>(index);
    f.family = family.toString();
    f.style = style.toString();
    f.monospaced = static_cast<bool>(mono);
    return true;
}

bool read_entry(const juce::var &v, fontcache &out)
{
    const juce::var &path = v["path"], &faces = v["faces"];
    cached_font_file entry;
    if (!v.isObject() || !path.isString() || !faces.isArray() ||
        !read_int(v["size"], entry.id.size) || !read_int(v["modified"], entry.id.modified) ||
        !read_int(v["inode"], entry.id.inode))
        return false;
    for (const juce::var &face : *faces.getArray()) {
        font_file f;
        if (!read_face(face, path.toString(), f))
            return false;
        entry.faces.push_back(std::move(f));
    }
    out[path.toString()] = std::move(entry);
    return true;
}

} // namespace

bool font_identity_of(const juce::String &path, font_identity &id)
{
    struct stat st;
    if (::stat(path.toRawUTF8(), &st) != 0)
        return false;
    id.size = static_cast<juce::int64>(st.st_size);
    id.modified = static_cast<juce::int64>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    id.inode = static_cast<juce::int64>(st.st_ino);
    return true;
}

fontcache fontcache_parse(const juce::String &text)
{
    fontcache out;
    juce::var root;
    if (!juce::JSON::parse(text, root).wasOk() || !root.isObject())
        return {};
    juce::int64 version = 0;
    const juce::var &files = root["files"];
    if (!read_int(root["version"], version) || version != kCacheVersion || !files.isArray())
        return {};
    for (const juce::var &entry : *files.getArray())
        if (!read_entry(entry, out))
            return {};
    return out;
}

juce::String fontcache_text(const fontcache &cache)
{
    juce::Array<juce::var> files;
    for (const auto &[path, entry] : cache) {
        juce::Array<juce::var> faces;
        for (const font_file &f : entry.faces) {
            auto *face = new juce::DynamicObject();
            face->setProperty("index", f.index);
            face->setProperty("family", f.family);
            face->setProperty("style", f.style);
            face->setProperty("monospaced", f.monospaced);
            faces.add(juce::var(face));
        }
        auto *file = new juce::DynamicObject();
        file->setProperty("path", path);
        file->setProperty("size", entry.id.size);
        file->setProperty("modified", entry.id.modified);
        file->setProperty("inode", entry.id.inode);
        file->setProperty("faces", faces);
        files.add(juce::var(file));
    }
    auto *root = new juce::DynamicObject();
    root->setProperty("version", kCacheVersion);
    root->setProperty("files", files);
    return juce::JSON::toString(juce::var(root), true);
}

juce::File fontcache_file()
{
    juce::String home = juce::String(juce::CharPointer_UTF8(std::getenv("XDG_CACHE_HOME")));
    if (home.trim().isEmpty() || !juce::File::isAbsolutePath(home)) {
        const char *h = std::getenv("HOME");
        if (!h || !*h)
            return {};
        home = juce::String(juce::CharPointer_UTF8(h)) + "/.cache";
    }
    return juce::File(home).getChildFile("Tyx Folder").getChildFile("fontfiles.json");
}

fontcache fontcache_read(const juce::File &file)
{
    if (file == juce::File() || !file.existsAsFile() || file.getSize() > (64 << 20))
        return {};
    return fontcache_parse(file.loadFileAsString());
}

void fontcache_write(const juce::File &file, const fontcache &cache)
{
    if (file == juce::File() || !file.getParentDirectory().createDirectory())
        return;
    // Written beside and moved over, so that a launch reading it meanwhile
    // finds the old one or the new one whole.
    juce::File temp = file.getSiblingFile(file.getFileName() + "." +
                                          juce::String(static_cast<int>(getpid())) + ".tmp");
    if (temp.replaceWithText(fontcache_text(cache), false, false, "\n") && !temp.moveFileTo(file))
        temp.deleteFile();
}

} // namespace tyx::graphics::text
