/*
 * Formats the number into the text once, so what() can return a stored string.
 */
#include "asset/data_exception.h"

namespace VelmorAsset {

DataException::DataException(int number, const std::string& text)
    : std::runtime_error(std::string()),
      m_number(number),
      m_message(text + " (" + std::to_string(number) + ")") {}

}  // namespace VelmorAsset
