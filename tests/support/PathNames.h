// File names beyond ASCII, as paths (UTF-8, or bytes that are not UTF-8) and as the texts of
// the code page that show them.
#pragma once

#include <string>

namespace pcb::test {

// "Pruef_micro" with u-umlaut and the micro sign, both in the code page.
inline const std::string UmlautName = "Pr\xC3\xBC"
                                      "f_\xC2\xB5";
inline const std::string UmlautText = "Pr\xFC"
                                      "f_\xB5";
// The same name in ISO 8859-1, which is not UTF-8: its u-umlaut shows as '?'.
inline const std::string Latin1Name = "Pr\xFC"
                                      "f";
inline const std::string Latin1Text = "Pr?f";

} // namespace pcb::test
