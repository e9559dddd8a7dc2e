#include "shell/commands/path/base_folders.hpp"

#include "shell/commands/path/path_text.hpp"

namespace shell {

using platform::StandardFolder;

// macOS keeps configuration and data in one folder; Linux separates them, so 3 and 13 follow
// the configuration folder and 4, 5, 14 and 15 the data folder. Logs go under the XDG state
// folder; fonts under the data folder, where fontconfig looks for the user's own.
const std::array<LinuxBaseFolder, kBaseFolderCount> kLinuxBaseFolders = {{
    {StandardFolder::music, false, ""},
    {StandardFolder::cache, false, ""},
    {StandardFolder::config, false, ""},
    {StandardFolder::data, false, ""},
    {StandardFolder::data, false, ""},
    {StandardFolder::documents, false, ""},
    {StandardFolder::downloads, false, ""},
    {StandardFolder::pictures, false, ""},
    {StandardFolder::public_share, false, ""},
    {StandardFolder::videos, false, ""},
    {StandardFolder::resources, false, ""},
    {StandardFolder::temporary, false, ""},
    {StandardFolder::config, true, ""},
    {StandardFolder::data, true, ""},
    {StandardFolder::data, true, ""},
    {StandardFolder::cache, true, ""},
    {StandardFolder::state, true, "logs"},
    {StandardFolder::desktop, false, ""},
    {std::nullopt, false, ""},
    {StandardFolder::data, false, "fonts"},
    {StandardFolder::home, false, ""},
    {std::nullopt, false, ""},
    {std::nullopt, false, ""},
}};

Result<std::string> base_folder(std::uint32_t number, std::string_view identifier,
                                platform::Platform& platform) {
    if (number < 1 || number > kBaseFolderCount) return fail(std::string(kUnknownPath));
    const auto& rule = kLinuxBaseFolders[number - 1];
    if (!rule.folder) return fail(std::string(kUnknownPath));
    auto folder = platform.standard_folder(*rule.folder);
    if (!folder) return fail(std::string(kUnknownPath));
    // Appended as names, never as absolute paths: an identifier cannot leave the folder.
    auto text = std::move(*folder);
    if (rule.with_identifier) text = path_text::append_contained(text, identifier);
    if (!rule.tail.empty()) text = path_text::append(text, rule.tail);
    return text;
}

}  // namespace shell
