/*
 * Wraps ShownUnits of a code page 936 text in a QString.
 */
#include "qt/shown_text.h"

namespace kinovra {

QString ShownText(std::string_view gbk)
{
    return QString::fromStdU16String(ShownUnits(gbk));
}

} // namespace kinovra
