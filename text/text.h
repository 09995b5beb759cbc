#pragma once

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kinovra {

// A text in code page 936 (GBK). It never holds a zero byte: every way of making one from bytes
// ends it before the first zero byte. An absent text and the empty text are the same value.
class Text
{
public:
    Text() = default;
    explicit Text(std::string_view bytes);
    // Takes over a string's bytes without copying them (a string rvalue only, so that a literal
    // or an lvalue still goes through string_view unambiguously). The constraint leaves the copy
    // and move constructors alone, which the check cannot see.
    template <typename String>
    requires std::same_as<String, std::string>
    // NOLINTNEXTLINE(bugprone-forwarding-reference-overload)
    explicit Text(String&& bytes)
        : bytes_(std::forward<String>(bytes))
    {
        EndAtZero();
    }

    // Views of the bytes, valid while the text lives unchanged. Named like the std::string
    // members they mirror.
    std::string_view bytes() const { return bytes_; }
    const std::string& str() const { return bytes_; }
    // The bytes from pos on, count of them at most (all to the end for npos); the empty text when
    // pos lies past the end. A piece of a text needs no look for a zero byte.
    Text Piece(std::size_t pos, std::size_t count = std::string::npos) const
    {
        Text piece;
        if (pos < bytes_.size())
            piece.bytes_ = std::string(bytes_, pos, count);
        return piece;
    }
    // The bytes, moved out; the text is left empty.
    std::string TakeBytes() &&
    {
        std::string taken = std::move(bytes_);
        bytes_.clear();
        return taken;
    }
    bool empty() const { return bytes_.empty(); }
    // In bytes.
    int length() const { return static_cast<int>(bytes_.size()); }

    friend bool operator==(const Text&, const Text&) = default;

private:
    void EndAtZero();

    std::string bytes_;
};

// A byte array with an explicit length; it may hold zero bytes.
using Bytes = std::vector<std::uint8_t>;

} // namespace kinovra
