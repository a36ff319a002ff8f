// What the resources read of SVG documents.
#pragma once

#include <string>

#include "tyx/jsvg.h"

// The deepest nesting of elements a document may have.
constexpr int k_max_svg_depth = 200;
// The most dashes a document may ask of its longest path.
constexpr double k_max_svg_dashes = 20000;

// A document from its text, or null; refused documents are reported under
// the caller's name.
t_jsvg *jsvg_from_text(const std::string &text, const char *caller);
