#pragma once

#include "program/shown_text.h"

#include <QString>

#include <string_view>

namespace kinovra {

// ShownUnits of a code page 936 text, as Qt draws it.
QString ShownText(std::string_view gbk);

} // namespace kinovra
