#include "text/cp936_table.h"

// The tables themselves are defined in the source that make_cp936_table writes at build time.
namespace kinovra::detail::cp936 {

std::size_t Encode(char16_t unit, char* out)
{
    const std::uint16_t code = kEncoded[unit];
    if (code == 0 && unit != 0) {
        out[0] = '?';
        return 1;
    }
    if (code < 0x100) {
        out[0] = static_cast<char>(code);
        return 1;
    }
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code & 0xFF);
    return 2;
}

} // namespace kinovra::detail::cp936
