// Messages as the subsystems raise them: a code, and the run that owns
// the conversion writes it with the input's name and line.
#pragma once

#include <string_view>

namespace zade {

// Message codes; their texts live in convert/messages.h.
enum MsgCode : int {
    MSG_OPEN_FAILED = 0,
    MSG_UNDECIDABLE = 1,
    MSG_NO_MEMORY = 2,
    MSG_TOO_MANY_PARAMS = 3,
    MSG_NESTING_TOO_DEEP = 4,
    MSG_COMMENT_TOO_LONG = 5,
    MSG_LINE_TOO_LONG = 6,
    MSG_NO_FILES = 7,
    MSG_UNKNOWN_OPTION = 8,
    MSG_BAD_OPTION_VALUE = 9,
    MSG_TOO_MANY_ARGUMENTS = 10,
    MSG_BINARY_FILE = 11,
    MSG_FILE_CHANGED = 12,
    MSG_INTERRUPTED = 13,
    // A note: the run's status and its files stay as they would be.
    MSG_CALLS_DIFFER = 14,
};

// The exit status of a run that a wrong command line ended before it read
// or wrote anything, and of -n and --diff after a message.
inline constexpr int STATUS_USAGE = 2;

// Thrown by a fatal message: unwinds a conversion to the driver that
// started it, which flushes the streams and keeps the status.
struct RunEnded {
    int status;
};

class Reporter {
public:
    // Writes one numbered message; `text` is the file name of message 0.
    virtual void report(int code, std::string_view text = {}) = 0;
    // Reports message `code` and ends the conversion with status 1.
    [[noreturn]] virtual void fatal(int code, std::string_view text = {}) = 0;

protected:
    ~Reporter() = default;
};

}  // namespace zade
