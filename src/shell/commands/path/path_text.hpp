#pragma once

// Lexical operations on path texts for the "path" family: nothing here touches the file
// system. The separator is "/"; every other byte is part of a component.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell::path_text {

// Collapses separators, drops "." and applies ".." to what came before (a ".." with nothing
// before it, or only the root, is dropped).
std::string normalize_lexically(std::string_view path);
std::string normalize(std::string_view path);
std::string join(const std::vector<std::string>& paths);
// `paths` applied in turn to `current_folder`: an absolute one replaces what came before.
std::string resolve(std::string_view current_folder, const std::vector<std::string>& paths);
// `path` appended to `base`; an absolute path replaces it.
std::string append(std::string_view base, std::string_view path);
// `path` appended to `base` so that the result stays inside it: the root becomes "_root_" and
// ".." becomes "_up_".
std::string append_contained(std::string_view base, std::string_view path);

// Absent when the path has no parent, file name or extension.
std::optional<std::string> dirname(std::string_view path);
std::optional<std::string> file_name(std::string_view path);
std::optional<std::string> extname(std::string_view path);
bool is_absolute(std::string_view path);

}  // namespace shell::path_text
