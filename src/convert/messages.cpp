#include "convert/messages.h"

#include <cstring>

#include "scan/report.h"

namespace zade::convert {

const char* text_of(const MessageTexts& texts, const SjisText& t) {
    // A text added without its English form is still written, in Japanese.
    if (texts.english && t.english != nullptr) return t.english;
    return japanese_text_of(texts, t);
}

const char* japanese_text_of(const MessageTexts& texts, const SjisText& t) { return t.form(texts.utf8); }

std::string format_message(const char* format, const char* name, long long number) {
    // Filled in by hand rather than by printf: the number may pass the
    // range of %d. A "%" is never the second byte of a Shift-JIS
    // character, so every "%" of a format is one of its own.
    std::string text;
    for (const char* f = format; *f != '\0'; ++f) {
        if (f[0] == '%' && f[1] == 's') {
            text += name;
            ++f;
        } else if (f[0] == '%' && f[1] == 'd') {
            text += std::to_string(number);
            ++f;
        } else if (f[0] == '%' && f[1] == '%') {
            text += '%';
            ++f;
        } else {
            text += *f;
        }
    }
    return text;
}

std::string message_text(const MessageTexts& texts, int code, std::string_view text,
                         const std::string& input_name, long long line_number) {
    if (code == MSG_NO_FILES || code == MSG_INTERRUPTED) return text_of(texts, MESSAGES[code]);
    // The messages about a file or an argument name it.
    if (code == MSG_OPEN_FAILED || (code >= MSG_UNKNOWN_OPTION && code <= MSG_INTERRUPTED)) {
        const std::string name(text);
        return format_message(text_of(texts, MESSAGES[code]), name.c_str(), 0);
    }
    if (code > 0 && code < MESSAGE_COUNT)
        return format_message(text_of(texts, MESSAGES[code]), input_name.c_str(), line_number);
    return UNKNOWN_ERROR;
}

std::string calls_differ_text(const MessageTexts& texts, const std::string& input_name, long long line_number,
                              std::string_view function, int defined, int called) {
    // Each %s and %d takes the next of its kind: the input, then the
    // function; the line, then the two counts.
    const std::string names[] = {input_name, std::string(function)};
    const long long numbers[] = {line_number, defined, called};
    std::size_t next_name = 0, next_number = 0;
    std::string text;
    for (const char* f = text_of(texts, MESSAGES[MSG_CALLS_DIFFER]); *f != '\0'; ++f) {
        if (f[0] == '%' && f[1] == 's' && next_name < 2) {
            text += names[next_name++];
            ++f;
        } else if (f[0] == '%' && f[1] == 'd' && next_number < 3) {
            text += std::to_string(numbers[next_number++]);
            ++f;
        } else {
            text += *f;
        }
    }
    return text;
}

std::string reason_of(int error) { return error == 0 ? std::string() : std::strerror(error); }

std::string open_failed_text(const MessageTexts& texts, std::string_view name, std::string_view reason) {
    std::string text = message_text(texts, MSG_OPEN_FAILED, name, std::string(), 0);
    // The reason goes after the name, before the line's end.
    if (!reason.empty() && !text.empty() && text.back() == '\n') {
        text.pop_back();
        text.append(": ").append(reason).push_back('\n');
    }
    return text;
}

}  // namespace zade::convert
