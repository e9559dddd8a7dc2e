#pragma once

#include <string>
#include <string_view>

namespace shell {

// A packager rewrites the 27 bytes of the marker in the executable to say how it packaged the
// program; the values it may write:
inline constexpr std::string_view kPackagingMarkerDeb = "__SHELL_BUNDLE_TYPE_VAR_DEB";
inline constexpr std::string_view kPackagingMarkerRpm = "__SHELL_BUNDLE_TYPE_VAR_RPM";
inline constexpr std::string_view kPackagingMarkerAppImage = "__SHELL_BUNDLE_TYPE_VAR_APP";
inline constexpr std::string_view kPackagingMarkerMsi = "__SHELL_BUNDLE_TYPE_VAR_MSI";
inline constexpr std::string_view kPackagingMarkerNsis = "__SHELL_BUNDLE_TYPE_VAR_NSS";

// The marker as this executable carries it (read at run time, so a patched binary is seen).
std::string packaging_marker();

}  // namespace shell
