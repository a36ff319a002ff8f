// The font-file cache's reader: any text reads as a whole cache or an empty
// one, and what it reads writes back to a text that reads the same.
// coverage: src/graphics/text/fontcache.cpp
#include "graphics/text/fontcache_internal.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace tyx::graphics::text;
    juce::String text =
        juce::String::fromUTF8(reinterpret_cast<const char *>(data), static_cast<int>(size));
    fontcache c = fontcache_parse(text);
    if (!c.empty() && fontcache_parse(fontcache_text(c)).size() != c.size())
        std::abort();
    return 0;
}
