// Image surfaces from encoded data, from files and shared by file name, and
// images written as PNG and JPEG to files and to memory.
#include "graphics/images/images_internal.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <string>
#include <unistd.h>

#include "graphics/objects/surface_internal.h"
#include "kernel/memory/failpoints.h"
#include "tyx/memory.h"
#include "tyx/path.h"
#include "tyx/post.h"

using namespace tyx::graphics;

namespace {

// Image files larger than this are not read at all.
constexpr size_t k_max_file_bytes = size_t(1) << 30;

// The platform's absolute name of a file in a folder; the file must exist
// unless `potential`.
bool posix_name(int16_t path, const char *name, bool potential, std::string &out)
{
    char full[TYX_PATH_CHARS], posix[TYX_PATH_CHARS];
    int16_t err =
        potential ? path_topotentialname(path, name, full, 0) : path_topathname(path, name, full);
    if (err || path_nameconform(full, posix, PATH_STYLE_SLASH, PATH_TYPE_POSIX))
        return false;
    out = posix;
    return true;
}

// Loads the file as from_file does, once its folder is an ordinary one.
t_jsurface *load_file(const char *name, int16_t path)
{
    static const char *const me = "jgraphics_image_surface_create_from_file";
    std::string posix;
    if (!posix_name(path, name, false, posix)) {
        error("%s: can't get pathname", me);
        return nullptr;
    }
    juce::MemoryBlock bytes;
    if (!read_whole_file(posix, bytes, k_max_file_bytes)) {
        error("%s: error %d opening %s", me, errno, name);
        return nullptr;
    }
    if (image_claim(bytes.getData(), bytes.getSize()).kind == imagekind::none)
        // Not a kind the toolkit reads: the importer's.
        return jgraphics_image_surface_create_from_qtfile(name, path);
    juce::Image image = decode_image(bytes.getData(), bytes.getSize(), me);
    if (!image.isValid())
        return nullptr;
    // A file's surface always has an alpha channel.
    if (!image.hasAlphaChannel())
        image = image.convertedToFormat(juce::Image::ARGB);
    return jgraphics_image_surface_create_from_juce_image(image);
}

// Encodes the image: 0 PNG, 1 JPEG at the best quality; false for another
// type or a failed encode.
bool encode(const juce::Image &image, long type, juce::MemoryOutputStream &out)
{
    // The toolkit's writers cannot recover from their library's refusal of
    // an empty image.
    if (image.getWidth() < 1 || image.getHeight() < 1)
        return false;
    if (type == 0) {
        juce::PNGImageFormat png;
        return png.writeImageToStream(image, out);
    }
    if (type == 1) {
        juce::JPEGImageFormat jpeg;
        jpeg.setQuality(1.0f);
        return jpeg.writeImageToStream(image, out);
    }
    return false;
}

// Writes the encoded image next to the file under a name of its own and
// renames it over the file: until the rename the old file is untouched.
long write_file(t_jsurface *s, const char *name, int16_t path, long type)
{
    if (!s || !s->image.isValid() || !name || !name[0])
        return -1;
    std::string posix;
    if (!posix_name(path, name, true, posix))
        return -1;
    juce::MemoryOutputStream encoded(32768);
    if (!encode(s->image, type, encoded))
        return -1;
    std::string temp = posix + ".XXXXXX";
    int fd = mkstemp(temp.data());
    if (fd < 0)
        return -1;
    const char *p = static_cast<const char *>(encoded.getData());
    size_t left = encoded.getDataSize();
    bool ok = true;
    while (ok && left) {
        ssize_t n = tyx::failpoints::fail(tyx::failpoints::site::file_write) ? (errno = EIO, -1)
                                                                             : ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        ok = n > 0;
        if (ok) {
            p += n;
            left -= size_t(n);
        }
    }
    // A file made by mkstemp is the owner's only: give it the usual mode.
    mode_t mask = umask(0);
    umask(mask);
    ok = ok && fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(temp.c_str(), posix.c_str()) != 0) {
        ::unlink(temp.c_str());
        return -1;
    }
    return 0;
}

} // namespace

extern "C" {

t_jsurface *jgraphics_image_surface_create_from_filedata(const void *data, unsigned long datalen)
{
    if (!data || !datalen)
        return nullptr;
    return jgraphics_image_surface_create_from_juce_image(
        decode_image(data, datalen, "jgraphics_image_surface_create_from_filedata"));
}

t_jsurface *jgraphics_image_surface_create_from_file(const char *filename, int16_t path)
{
    if (!filename || !filename[0])
        return nullptr;
    std::string name = filename;
    if (path <= 0)
        return load_file(name.c_str(), path);
    // A file inside a collective is read through a temporary copy.
    int16_t temppath = 0;
    char tempname[TYX_FILENAME_CHARS] = "";
    if (path_copytotempfile(path, name.c_str(), &temppath, tempname) != 0) {
        post("jgraphics_image_surface_create_from_file: unable to write temp file");
        return nullptr;
    }
    t_jsurface *s = load_file(tempname, temppath);
    path_deletefile(tempname, temppath);
    return s;
}

t_jsurface *jgraphics_image_surface_create_referenced(const char *filename, int16_t path)
{
    if (!filename || !filename[0])
        return nullptr;
    symbol *key = jsurface_cache_key(filename, path);
    if (t_jsurface *s = jsurface_cache_lookup(key))
        return jgraphics_surface_reference(s);
    t_jsurface *s = jgraphics_image_surface_create_from_file(filename, path);
    if (s)
        jsurface_cache_store(s, key);
    return s;
}

void jgraphics_write_image_surface_to_filedata(t_jsurface *s, long fmt, void **data, long *size)
{
    if (size)
        *size = 0;
    if (data)
        *data = nullptr;
    if (!s || !s->image.isValid() || !data || !size)
        return;
    juce::MemoryOutputStream out(1024);
    if (!encode(s->image, fmt, out) || out.getDataSize() == 0)
        return;
    void *copy = sysmem_newptr(t_atom_long(out.getDataSize()));
    if (!copy)
        return;
    std::memcpy(copy, out.getData(), out.getDataSize());
    *data = copy;
    *size = long(out.getDataSize());
}

} // extern "C"

long jgraphics_image_surface_writepng(t_jsurface *s, const char *filename, int16_t path)
{
    return write_file(s, filename, path, 0);
}

long jgraphics_image_surface_writejpeg(t_jsurface *s, const char *filename, int16_t path)
{
    return write_file(s, filename, path, 1);
}
