/*
 * The string_view constructor cuts its bytes before copying them, and EndAtZero cuts a string that
 * was moved in.
 */
#include "text/text.h"

namespace kinovra {

Text::Text(std::string_view bytes)
    : bytes_(bytes.substr(0, bytes.find('\0')))
{ }

void Text::EndAtZero()
{
    if (const auto zero = bytes_.find('\0'); zero != std::string::npos)
        bytes_.resize(zero);
}

} // namespace kinovra
