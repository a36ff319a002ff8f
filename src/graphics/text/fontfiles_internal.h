// The font files of the toolkit's own list, read as the toolkit reads them:
// the folders JUCE_FONT_PATH or the first fonts.conf found names, searched
// through, each scalable face of every ".ttf", ".pfb", ".pcf" and ".otf"
// file, in the toolkit's order (family, the regular styles first, style,
// then face index and file). The system's typefaces open the face the
// toolkit's lookup would open for a family and style from here, and the
// installed families come from it without the toolkit making its list too.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <vector>

struct FT_LibraryRec_;

namespace tyx::graphics::text {

struct font_file {
    juce::String path;
    int index = 0;
    juce::String family, style;
    bool monospaced = false, sans_serif = false;
};

// The list, made at the first call of any of these and kept until the
// layer shuts down.
const std::vector<font_file> &font_files();
// The families, sorted, once each.
juce::StringArray font_file_families();
// A family's styles in the list's order (the regular styles first).
juce::StringArray font_file_styles(const juce::String &family);
// The first face of the family (its name exactly) whose style is the one
// given, letter case ignored; null when there is none.
const font_file *font_file_for(const juce::String &family, const juce::String &style);

// The FreeType library the list was read with; the typefaces open their
// faces in it and keep it alive as long as they are.
std::shared_ptr<FT_LibraryRec_> font_library();

// Every item below a folder that is not a folder, at any depth, as the
// toolkit's recursive file search finds them: in the order the folders list
// them, each folder's items where it stands, names of dots alone passed
// over, links followed, and named as the search names them (the folder, a
// separator, the names below). `st` is the item's status, null when it
// cannot be read (a dangling link).
using font_walk_fun = std::function<void(const juce::String &path, const struct stat *st)>;
void font_folder_walk(const juce::String &folder, const font_walk_fun &fn);

// Whether a path ends in ".ttf", ".pfb", ".pcf" or ".otf", letter case
// ignored: the files the toolkit's list takes.
bool font_suffix(const juce::String &path);

void fontfiles_putback();

} // namespace tyx::graphics::text
