#pragma once

// The build machine's glibc iconv, asked about one character at a time: what the code page 936
// table's generator reads and what its test checks the compiled table against. Neither the
// program nor its libraries include this; only they do.
#include <iconv.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

namespace kinovra::detail::cp936 {

struct IconvCloser
{
    void operator()(iconv_t descriptor) const { iconv_close(descriptor); }
};
using IconvHandle = std::unique_ptr<std::remove_pointer_t<iconv_t>, IconvCloser>;

// A converter from source to target, or nothing when iconv has no such conversion.
inline IconvHandle OpenIconv(const char* target, const char* source)
{
    iconv_t descriptor = iconv_open(target, source);
    // iconv_open's failure value is the descriptor (iconv_t) -1.
    // NOLINTNEXTLINE(performance-no-int-to-ptr)
    if (descriptor == reinterpret_cast<iconv_t>(static_cast<std::intptr_t>(-1)))
        return nullptr;
    return IconvHandle{ descriptor };
}

// The whole input, one character, converted from the converter's first state; the empty text
// when iconv stops anywhere in it.
inline std::string ConvertWhole(iconv_t descriptor, std::string_view input)
{
    iconv(descriptor, nullptr, nullptr, nullptr, nullptr);
    char out[8];
    // iconv's interface takes char** but never writes through the input.
    char* in = const_cast<char*>(input.data());
    std::size_t inLeft = input.size();
    char* at = out;
    std::size_t outLeft = sizeof out;
    if (iconv(descriptor, &in, &inLeft, &at, &outLeft) == static_cast<std::size_t>(-1)
        || inLeft != 0)
        return {};
    return { out, sizeof out - outLeft };
}

} // namespace kinovra::detail::cp936
