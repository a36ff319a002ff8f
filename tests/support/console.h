// The console rows a test looks at, taken out of the queue: all of them, one
// kind only, their texts, or whether one row was among them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "kernel/console/consolecapture.h"

namespace tyxtest {

enum { POST = 0, ERROR = 1, WARNING = 2, BUG = 3 };

// A row without its object column, comparable as a whole.
struct Row {
    int kind;
    std::string text;
    bool operator==(const Row &o) const { return kind == o.kind && text == o.text; }
};

inline void PrintTo(const Row &r, std::ostream *os)
{
    *os << "{" << r.kind << ", \"" << r.text << "\"}";
}

// The rows posted since the last take.
inline std::vector<Row> rows()
{
    std::vector<Row> out;
    for (const ConsoleRow &r : console_takerows())
        out.push_back({r.kind, r.text});
    return out;
}

// The rows of one kind posted since the last take; the others are dropped.
inline std::vector<ConsoleRow> rows_of_kind(int kind)
{
    std::vector<ConsoleRow> out;
    for (ConsoleRow &r : console_takerows())
        if (r.kind == kind)
            out.push_back(r);
    return out;
}

// The texts posted since the last take, of every kind or of one.
inline std::vector<std::string> row_texts(int kind = -1)
{
    std::vector<std::string> out;
    for (const ConsoleRow &r : console_takerows())
        if (kind < 0 || r.kind == kind)
            out.push_back(r.text);
    return out;
}

inline bool has_row(const std::vector<ConsoleRow> &rows, int kind, const std::string &text)
{
    for (const ConsoleRow &r : rows)
        if (r.kind == kind && r.text == text)
            return true;
    return false;
}

// Whether such a row was posted since the last take; every row is taken.
inline bool posted(int kind, const std::string &text)
{
    return has_row(console_takerows(), kind, text);
}

} // namespace tyxtest
