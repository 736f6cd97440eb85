// Reads the readable audio sources: lines of whitespace-separated words,
// '#' comments, "quoted text" as one word, and (when asked) indented lines
// joined to the statement above them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SourceLine {
    int32_t lineNo = 0;              // line in the file where the statement starts
    std::vector<std::string> words;  // quoted words keep their text without quotes
};

// Fills lines from the file; false (with a message on stderr) when the file
// cannot be read or holds an unterminated quote. joinIndented: a line that
// starts with a space or tab continues the previous statement.
bool readSourceLines(const std::string& path, bool joinIndented, std::vector<SourceLine>& lines);

// Prints "path:line: message" on stderr; returns false so callers can
// `return sourceError(...)`.
bool sourceError(const std::string& path, int32_t lineNo, const std::string& message);

// Number parsing with range checks; false when the word is not a number in
// [lo, hi].
bool parseNumber(const std::string& word, double lo, double hi, double& out);
bool parseInteger(const std::string& word, int64_t lo, int64_t hi, int64_t& out);
