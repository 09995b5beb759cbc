#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Plain models of the text rules that the fuzz targets hold the text library to: 1-based byte
// positions, -1 for "not found", a byte of 0x80 or above taken with the byte after it as one
// character, and case folding of the 26 ASCII letters only. Written for clarity, not speed, and
// left out of the coverage the fuzzer steers by: the library code they model is measured already.
#pragma clang attribute push(__attribute__((no_sanitize("coverage"))), apply_to = function)
namespace kinovra::fuzz::reference {

inline bool IsLead(char byte)
{
    return static_cast<unsigned char>(byte) >= 0x80;
}

inline char Lower(char byte)
{
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// Whether sought lies at byte pos (0-based) of text.
inline bool OccursAt(std::string_view text, std::size_t pos, std::string_view sought, bool fold)
{
    if (pos > text.size() || text.size() - pos < sought.size())
        return false;
    for (std::size_t i = 0; i < sought.size(); ++i) {
        const char a = text[pos + i];
        const char b = sought[i];
        if (fold ? Lower(a) != Lower(b) : a != b)
            return false;
    }
    return true;
}

// The 0-based start of the character behind the one at pos.
inline std::size_t NextCharacter(std::string_view text, std::size_t pos)
{
    return pos + (IsLead(text[pos]) ? 2 : 1);
}

inline int Find(std::string_view text, std::string_view sought, int start, bool ignoreCase)
{
    const std::size_t from = start < 1 ? 0 : static_cast<std::size_t>(start) - 1;
    if (from >= text.size())
        return -1;
    if (sought.empty())
        return 1;
    for (std::size_t pos = from; pos < text.size(); pos = NextCharacter(text, pos)) {
        if (OccursAt(text, pos, sought, ignoreCase))
            return static_cast<int>(pos) + 1;
    }
    return -1;
}

// Every 0-based start of sought at a character start, overlapping ones included.
inline std::vector<std::size_t> Occurrences(
    std::string_view text, std::string_view sought, bool ignoreCase)
{
    std::vector<std::size_t> found;
    for (std::size_t pos = 0; pos < text.size() && !sought.empty();
         pos = NextCharacter(text, pos)) {
        if (OccursAt(text, pos, sought, ignoreCase))
            found.push_back(pos);
    }
    return found;
}

inline std::string Mid(std::string_view text, int start, int count)
{
    if (start < 1 || static_cast<std::size_t>(start) > text.size() || count < 1)
        return {};
    return std::string(
        text.substr(static_cast<std::size_t>(start) - 1, static_cast<std::size_t>(count)));
}

struct Replaced
{
    std::string text;
    // Offsets in text where a replacement was put in: where it begins and where it ends.
    std::vector<std::size_t> seams;
};

inline Replaced Replace(std::string_view text, std::string_view sought,
    std::string_view replacement, bool caseSensitive)
{
    Replaced out;
    if (text.empty() || sought.empty()) {
        out.text = text;
        return out;
    }
    std::size_t pos = 0;
    while (text.size() - pos >= sought.size()) {
        if (OccursAt(text, pos, sought, !caseSensitive)) {
            out.seams.push_back(out.text.size());
            out.text += replacement;
            out.seams.push_back(out.text.size());
            pos += sought.size();
            continue;
        }
        const std::size_t width = IsLead(text[pos]) && pos + 1 < text.size() ? 2 : 1;
        out.text += text.substr(pos, width);
        pos += width;
    }
    out.text += text.substr(pos);
    return out;
}

inline std::string Upper(std::string_view text)
{
    std::string out;
    for (std::size_t pos = 0; pos < text.size(); ++pos) {
        if (IsLead(text[pos])) {
            out += text.substr(pos, 2);
            ++pos;
        } else {
            const char c = text[pos];
            out += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
    }
    return out;
}

// The piece behind the first start marker up to the next end marker, by the steps the text
// library documents, the open case (no start marker) included.
inline std::string Between(
    std::string_view text, std::string_view startMarker, std::string_view endMarker)
{
    const int at = Find(text, startMarker, 1, false);
    const std::string rest =
        Mid(text, at + static_cast<int>(startMarker.size()), static_cast<int>(text.size()));
    const int end = Find(rest, endMarker, 1, false);
    return Mid(rest, 1, end - 1);
}

} // namespace kinovra::fuzz::reference
#pragma clang attribute pop
