// The clipboard object (class "clipboard" in "nobox", clipboard.cpp): patcher
// content, attribute sets and plain text between the system and the
// clipboard's backend, told apart by their form. The backend holds UTF-8
// text only: the system clipboard's (registered by the application shell)
// or, until one is registered, an in-memory one, which tests use. No
// picture flavour exists on this platform: type 8 is never present.
#pragma once

#include <string>

#include "tyx/types.h"

namespace tyx::patcher {

// The data types, by bit.
enum : t_atom_long {
    clipboard_text = 1,        // plain text
    clipboard_oldtext = 2,     // "tyx v2;", "#P" or "#N" first
    clipboard_patcher = 4,     // "{" first and the key "boxes", or compressed
    clipboard_picture = 8,     // never present here
    clipboard_attributes = 16, // "{" first, no "boxes", the key "attributes"
    clipboard_none = 256       // a text of none of the forms
};

struct ClipboardBackend {
    bool (*get)(std::string &text); // false when the clipboard holds no text
    void (*set)(const std::string &text);
    void (*clear)();
};
// Registers the backend (null: the in-memory one again); the previous one.
const ClipboardBackend *set_clipboard_backend(const ClipboardBackend *backend);

// The type of a text by its form: 2, 4, 16, else 256.
t_atom_long clipboard_texttype(const std::string &text);

} // namespace tyx::patcher

void clipboard_initclass();
void clipboard_putback();
