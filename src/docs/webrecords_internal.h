// The application's side of the records it exchanges with the web-view
// program (docs/webprotocol.h): the reader of what the program sends, which
// takes any bytes, and the writer of commands.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "docs/webprotocol.h"

namespace tyx::docs {

// One record of the program, its fields checked against its kind: texts
// hold UTF-8, numbers are set in order.
struct web_record {
    char kind = 0;
    std::vector<std::string> texts;
    std::vector<int32_t> numbers;
};

class web_record_reader {
public:
    // Adds bytes as they came from the pipe.
    void feed(const char *bytes, size_t count);
    // Takes out every whole record. A record whose fields are not those of its
    // kind, or whose texts are not UTF-8, is left out and its fault added to
    // problems. A length beyond TYXWEB_RECORD_MAX leaves the stream with no
    // way back to the next record: the reader is then broken, keeps nothing
    // more and takes nothing more.
    std::vector<web_record> take(std::vector<std::string> &problems);
    bool broken() const { return broken_; }
    // Bytes held for a record not yet whole.
    size_t pending() const { return buffer_.size() - start_; }

private:
    std::string buffer_;
    size_t start_ = 0;
    bool broken_ = false;
};

// A command as the bytes to write.
class web_command {
public:
    explicit web_command(char kind);
    web_command &text(const std::string &t);
    web_command &number(int32_t n);
    const std::string &bytes();

private:
    std::string bytes_;
};

} // namespace tyx::docs
