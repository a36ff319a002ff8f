// Resource files of a plug-in's bundle: <bundle>/Contents/Resources/<name>
// with each extension in turn, then the bare name; images and SVG documents
// made from them.
#include "graphics/images/resources_internal.h"

#include <dlfcn.h>
#include <link.h>

#include <cstring>

#include "graphics/images/images_internal.h"
#include "graphics/images/svg_internal.h"
#include "tyx/memory.h"
#include "tyx/post.h"

using namespace tyx::graphics;

namespace {

// Finds the folder a plug-in's module was loaded from, reads a named file below it into a block
// from sysmem_newptr, and builds surfaces or SVG documents from such blocks. The C functions at
// the end only resolve the bundle's folder and pass it on. A handle that gives no folder becomes
// an empty string, which resource_read refuses. resource_read leaves the block to its caller;
// resource_image and resource_svg free it themselves.
constexpr size_t k_max_resource_bytes = size_t(256) << 20;

// A resource name names a file of the folder itself: no folders, no way up.
bool plain_name(const char *name)
{
    // Without a slash, ".." can climb only as the whole name, so whole comparisons are enough:
    // "..a" still passes as an ordinary file name.
    return name && name[0] && !std::strchr(name, '/') && std::strcmp(name, ".") != 0 &&
           std::strcmp(name, "..") != 0;
}

} // namespace

std::string resource_bundle_folder(const void *bundle)
{
    if (!bundle)
        return {};
    struct link_map *map = nullptr;
    if (dlinfo(const_cast<void *>(bundle), RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name)
        return {};
    std::string file = map->l_name;
    // The last "Contents" folder on the way: a bundle may stand inside a
    // folder that happens to have that name too.
    size_t at = file.rfind("/Contents/");
    // For "/p/Contents/a/Contents/x/a.so" this gives "/p/Contents/a".
    return at == std::string::npos || at == 0 ? std::string() : file.substr(0, at);
}

bool resource_read(const std::string &folder, const char *name, long next, const atom *exts,
                   void **data, unsigned long *size)
{
    if (folder.empty() || !plain_name(name) || !data || !size)
        return false;
    const std::string base = folder + "/Contents/Resources/" + name;
    std::vector<std::string> tries;
    // A null exts or a count of 0 or less leaves just the bare name to try.
    for (long i = 0; exts && i < next; i++) {
        symbol *s = atom_getsym(&exts[i]);
        if (s && s->s_name[0] && !std::strchr(s->s_name, '/'))
            tries.push_back(base + "." + s->s_name);
    }
    // With "logo" and png, jpg the order is logo.png, logo.jpg, logo. A name that already carries
    // its extension is found here.
    tries.push_back(base);
    for (const std::string &file : tries) {
        juce::MemoryBlock bytes;
        // A file that is too large or can't be read doesn't end the search; the next candidate is
        // tried.
        if (!juce::File(file).existsAsFile() || !read_whole_file(file, bytes, k_max_resource_bytes))
            continue;
        // The kernel gives no block for 0 bytes.
        void *copy = bytes.getSize() ? sysmem_newptr(t_atom_long(bytes.getSize())) : nullptr;
        // An empty file still counts as found, with null data and size 0, so callers check data as
        // well as the result.
        if (copy)
            std::memcpy(copy, bytes.getData(), bytes.getSize());
        *data = copy;
        *size = (unsigned long)(copy ? bytes.getSize() : 0);
        return true;
    }
    return false;
}

t_jsurface *resource_image(const std::string &folder, const char *name)
{
    atom exts[2];
    atom_setsym(&exts[0], gensym("png"));
    atom_setsym(&exts[1], gensym("jpg"));
    void *data = nullptr;
    unsigned long size = 0;
    if (!resource_read(folder, name, 2, exts, &data, &size) || !data)
        return nullptr;
    t_jsurface *s = size ? jgraphics_image_surface_create_from_filedata(data, size) : nullptr;
    sysmem_freeptr(data);
    return s;
}

t_jsvg *resource_svg(const std::string &folder, const char *name)
{
    atom ext;
    atom_setsym(&ext, gensym("svg"));
    void *data = nullptr;
    unsigned long size = 0;
    if (!resource_read(folder, name, 1, &ext, &data, &size) || !data)
        return nullptr;
    // The block holds the file's bytes with no terminating zero, so the text is built by length.
    std::string text(static_cast<const char *>(data), size);
    sysmem_freeptr(data);
    return size ? jsvg_from_text(text, "jsvg_create_from_resource") : nullptr;
}

extern "C" {

// The result is 0 whether or not a file was found. A miss leaves data and datasize as they were,
// so a caller tells it by setting them beforehand.
long jgraphics_get_resource_data(const void *bundle, const char *name, long nextensions,
                                 atom *extensions, void **data, unsigned long *datasize)
{
    resource_read(resource_bundle_folder(bundle), name, nextensions, extensions, data, datasize);
    return 0;
}

t_jsurface *jgraphics_image_surface_create_from_resource(const void *bundle,
                                                         const char *resource_name)
{
    return resource_image(resource_bundle_folder(bundle), resource_name);
}

t_jsvg *jsvg_create_from_resource(const void *bundle, const char *resource_name)
{
    return resource_svg(resource_bundle_folder(bundle), resource_name);
}

} // extern "C"
