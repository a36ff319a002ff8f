// The loaded framework's setters by interface name ("fset_" taken off), read
// from its dynamic symbol table in one pass.
#pragma once

#include <string_view>
#include <unordered_map>

namespace tyx::handover {

class setter_index {
public:
    // Reads the setters of the library loaded as handle; read() is false
    // when its symbol table cannot be read, and callers ask dlsym instead.
    explicit setter_index(void *handle);
    bool read() const { return read_; }
    // The setter of an interface function, or null when the framework has none.
    void *find(const char *name) const;

private:
    // The names point into the library's string table, kept while it is loaded.
    std::unordered_map<std::string_view, void *> setters_;
    bool read_ = false;
};

} // namespace tyx::handover
