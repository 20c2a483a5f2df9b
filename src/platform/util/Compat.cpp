#include "platform/util/Compat.h"

#include <cctype>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

namespace engine::detail {

namespace {

// strtod's grammar is wider than from_chars's: it skips blanks, takes a '+'
// and hexadecimal. Those are refused before it sees the text. Its decimal
// point follows the locale: a point becomes the locale's own, and the
// locale's own stops the number, as from_chars would.
template <class T, class Parse>
std::from_chars_result ParseWith(const char* first, const char* last, T& value, Parse parse) {
    const std::from_chars_result invalid{first, std::errc::invalid_argument};
    if (first == last || std::isspace(static_cast<unsigned char>(*first)) || *first == '+') return invalid;
    std::string text(first, last);
    const std::size_t digits = text[0] == '-' ? 1 : 0;
    if (text.size() > digits + 1 && text[digits] == '0' && (text[digits + 1] == 'x' || text[digits + 1] == 'X'))
        text.resize(digits + 1);  // from_chars reads "0x1" as the 0 before the x
    const char point = *std::localeconv()->decimal_point;
    if (point != '.')
        for (char& c : text) c = c == '.' ? point : c == point ? '\x01' : c;
    errno = 0;
    char* end = nullptr;
    const T parsed = parse(text.c_str(), &end);
    const auto used = static_cast<std::size_t>(end - text.c_str());
    if (used == 0) return invalid;
    const char* stop = first + used;
    if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

}  // namespace

std::from_chars_result FromCharsFallback(const char* first, const char* last, double& value) {
    return ParseWith(first, last, value, [](const char* s, char** end) { return std::strtod(s, end); });
}

std::from_chars_result FromCharsFallback(const char* first, const char* last, float& value) {
    return ParseWith(first, last, value, [](const char* s, char** end) { return std::strtof(s, end); });
}

}  // namespace engine::detail
