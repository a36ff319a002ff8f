// The text editor's charset rule: any bytes opened as a text file (valid
// UTF-8 taken as it is, anything else read as Mac Roman), and the same bytes
// given to "settext" with no charset. Either way the editor holds valid
// UTF-8, and text that was valid UTF-8 comes back unchanged, but for the
// overlong three-byte forms the check lets through, which come back as U+FFFD.
// coverage: src/tablewindows/jed.cpp src/tablewindows/jed_text.cpp
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/startup_internal.h"
#include "fuzz_support.h"
#include "tablewindows/jed_internal.h"
#include "tyx/charset.h"
#include "tyx/obex.h"
#include "tyx/symbols.h"

namespace {

void start()
{
    static const bool started = [] {
        juce::MessageManager::getInstance();
        // The toolkit's list of what goes at shut-down, and its look and its font caches,
        // are made before the handler below is registered, so that they are
        // still there when the handler runs.
        juce::Desktop::getInstance();
        {
            juce::TextEditor probe;
            probe.setText("x", false);
            probe.getTextWidth();
        }
        tyx_startup_subsystems();
        // What start-up made goes before the toolkit counts what is left.
        std::atexit([] {
            tyx_shutdown();
            juce::DeletedAtShutdown::deleteAll();
            juce::MessageManager::deleteInstance();
        });
        return true;
    }();
    (void)started;
}

bool valid(const std::string &s) { return charset_isvalidutf8(s.data(), s.size(), nullptr) != 0; }

std::string overlongs_replaced(const std::string &s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); i++) {
        const auto c = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
        if (i + 2 < s.size() && c(i) == 0xE0 && c(i + 1) < 0xA0 && (c(i + 2) & 0xC0) == 0x80) {
            out += "\xEF\xBF\xBD";
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    start();
    if (size > 1 << 16)
        return 0;
    using namespace tyx::tablewindows;
    const std::string bytes(reinterpret_cast<const char *>(data), size);
    const int16_t folder = fuzz_scratchpath();
    fuzz_writefile("any.txt", bytes.data(), bytes.size());
    if (t_jed *x = jed_openfile("any.txt", folder)) {
        if (!valid(jed_text(x)))
            __builtin_trap();
        object_free(x);
    }
    // settext takes a C string: the bytes up to the first zero.
    const std::string text(bytes.c_str());
    if (t_jed *x = jed_new(nullptr, 2)) {
        if (jed_settext(x, text.c_str(), nullptr) == 0) {
            std::string held = jed_text(x);
            if (!valid(held) || (valid(text) && held != overlongs_replaced(text)))
                __builtin_trap();
        }
        object_free(x);
    }
    console_takerows();
    return 0;
}
