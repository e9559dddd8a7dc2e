#pragma once

// TALVESCO's identity values, constants of the program.

#include <string_view>

namespace talvesco::context {

inline constexpr std::string_view kProductName = "TALVESCO";
inline constexpr std::string_view kVersionText = "1.0.0";
// Reverse-domain identifier: the maker's domain (orsolane.com) reversed, then the product word.
inline constexpr std::string_view kIdentifier = "com.orsolane.talvesco";
inline constexpr std::string_view kAuthors = "Orsolane";
inline constexpr std::string_view kDescription =
    "TALVESCO \u2014 Facturacion Electronica DTE para El Salvador";
inline constexpr std::string_view kPackageName = "talvesco";
inline constexpr std::string_view kWindowTitle = "TALVESCO";

}  // namespace talvesco::context
