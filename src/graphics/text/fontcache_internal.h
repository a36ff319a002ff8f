// The font-file list's faces kept between runs, by file: a file found as it
// was when last read gives back its faces without FreeType opening it.
#pragma once

#include "graphics/text/fontfiles_internal.h"

#include <map>
#include <vector>

namespace tyx::graphics::text {

// What says a font file is the one read before.
struct font_identity {
    juce::int64 size = 0, modified = 0, inode = 0; // modified in nanoseconds
    bool operator==(const font_identity &o) const
    {
        return size == o.size && modified == o.modified && inode == o.inode;
    }
};

struct cached_font_file {
    font_identity id;
    std::vector<font_file> faces; // the scalable ones, in face order
};

// By the file's path, as the folder search names it.
using fontcache = std::map<juce::String, cached_font_file>;

// The file's identity; false when it cannot be read.
bool font_identity_of(const juce::String &path, font_identity &id);
void font_identity_from(const struct stat &st, font_identity &id);

// The cache's text and back: anything but a whole cache of this version
// reads as an empty one.
fontcache fontcache_parse(const juce::String &text);
fontcache fontcache_parse(const char *data, size_t size);
juce::String fontcache_text(const fontcache &cache);

// "$XDG_CACHE_HOME/Tyx Folder/fontfiles.list" (else under ~/.cache); none
// without a home folder.
juce::File fontcache_file();
fontcache fontcache_read(const juce::File &file);
void fontcache_write(const juce::File &file, const fontcache &cache);

} // namespace tyx::graphics::text
