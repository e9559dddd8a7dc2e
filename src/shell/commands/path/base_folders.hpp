#pragma once

// The numbered base folders of "path|resolve_directory": the macOS places they name, kept as
// reference, and the Linux folders this shell answers with.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "shell/base/error.hpp"
#include "shell/platform/platform.hpp"

namespace shell {

inline constexpr std::uint32_t kBaseFolderCount = 23;

// Where each number points on macOS: "~" is the home folder, "{id}" the application
// identifier, "{resources}" the application's resource folder, "{temp}" the temporary folder.
// Empty: no folder on that platform.
inline constexpr std::array<std::string_view, kBaseFolderCount> kMacBaseFolders = {
    "~/Music",
    "~/Library/Caches",
    "~/Library/Application Support",
    "~/Library/Application Support",
    "~/Library/Application Support",
    "~/Documents",
    "~/Downloads",
    "~/Pictures",
    "~/Public",
    "~/Movies",
    "{resources}",
    "{temp}",
    "~/Library/Application Support/{id}",
    "~/Library/Application Support/{id}",
    "~/Library/Application Support/{id}",
    "~/Library/Caches/{id}",
    "~/Library/Logs/{id}",
    "~/Desktop",
    "",
    "~/Library/Fonts",
    "~",
    "",
    "",
};

// The Linux twin of a number: a standard folder, then optionally the application identifier,
// then optionally a fixed tail. No folder: the number has no twin.
struct LinuxBaseFolder {
    std::optional<platform::StandardFolder> folder;
    bool with_identifier = false;
    std::string_view tail;
};

extern const std::array<LinuxBaseFolder, kBaseFolderCount> kLinuxBaseFolders;

inline constexpr std::string_view kUnknownPath = "unknown path";

// The folder for `number` (1 to kBaseFolderCount); fails with "unknown path". Main thread.
Result<std::string> base_folder(std::uint32_t number, std::string_view identifier,
                                platform::Platform& platform);

}  // namespace shell
