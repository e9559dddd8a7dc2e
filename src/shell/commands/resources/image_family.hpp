#pragma once

#include "shell/commands/command_family.hpp"

namespace shell {

// "image": images made from RGBA bytes, kept in the calling web view's resource table.
class ImageFamily final : public CommandFamily {
public:
    ImageFamily() : CommandFamily("image") {}

private:
    Result<void> register_commands(const nlohmann::ordered_json* settings) override;
};

inline constexpr std::string_view kImageFromBytesUnsupported =
    "Building an image from encoded bytes needs the optional ICO or PNG image support, which "
    "this build does not contain.";
inline constexpr std::string_view kImageFromPathUnsupported =
    "Building an image from a file needs the optional ICO or PNG image support, which this "
    "build does not contain.";

}  // namespace shell
