/*
 * Serves the page's path commands. A handler reads its arguments from the call body, answers with
 * a failure at the first one that does not fit, and otherwise passes the texts to path_text and
 * answers with the result. Two handlers depend on more than their arguments: resolve_directory
 * gets a base folder from the platform through base_folder, and resolve starts from the process's
 * current folder. The handlers keep no state between calls; register_commands ties them to the
 * names the page uses.
 */
#include "shell/commands/path/path_family.hpp"

#include <filesystem>
#include <system_error>

#include "shell/commands/answers.hpp"
#include "shell/commands/arguments.hpp"
#include "shell/commands/path/base_folders.hpp"
#include "shell/commands/path/path_text.hpp"

namespace shell {

namespace {

// Counts from 1, like the page's numbers: it names the entry at index 10 of kLinuxBaseFolders, the
// resources folder, and has to change with that table.
constexpr std::uint32_t kResourceFolder = 11;

// The base-folder number; any integer outside 1 to 23 names the valid ones in its failure.
Result<std::uint32_t> directory_number(const ArgumentReader& args) {
    auto value = args.required_value("directory");
    if (!value) return std::unexpected(value.error());
    if (!value->is_number_integer()) {
        return std::unexpected(args.invalid("directory", invalid_type_message(*value, "u16")));
    }
    // A negative integer is not stored as unsigned, so it falls through to the failure below. The
    // range is checked on 64 bits before narrowing: 4294967297 would otherwise be cut to 1 and
    // pass as a valid number.
    if (value->is_number_unsigned() && value->get<std::uint64_t>() >= 1 &&
        value->get<std::uint64_t>() <= kBaseFolderCount) {
        return static_cast<std::uint32_t>(value->get<std::uint64_t>());
    }
    // For 0 this gives "invalid value: 0, expected one of: 1, 2, 3" and so on up to 23.
    std::string detail = "invalid value: " + value->dump() + ", expected one of: ";
    for (std::uint32_t number = 1; number <= kBaseFolderCount; ++number) {
        if (number > 1) detail += ", ";
        detail += std::to_string(number);
    }
    return std::unexpected(args.invalid("directory", detail));
}

void resolve_directory(CommandInvocation call, ShellServices& shell) {
    const ArgumentReader args(call.call.body, call.command);
    auto number = directory_number(args);
    if (!number) return answer_failure(call, number.error());
    auto path = args.optional_text("path");
    if (!path) return answer_failure(call, path.error());
    // A number that passed directory_number can still fail here: 19, 22 and 23 have no folder in
    // kLinuxBaseFolders and end in "unknown path".
    auto folder = base_folder(*number, shell.identity().identifier, shell.platform());
    if (!folder) return answer_failure(call, folder.error());
    // `path` is a result that holds an optional: `*path` tells whether the page gave a path,
    // `**path` is its text. Without one the folder is answered as it is.
    if (!*path) return answer(call, *folder);
    // The resource folder is the page's own: a path given for it never leads outside.
    answer(call, *number == kResourceFolder ? path_text::append_contained(*folder, **path)
                                            : path_text::append(*folder, **path));
}

void resolve(CommandInvocation call, ShellServices&) {
    auto paths = ArgumentReader(call.call.body, call.command).text_list("paths");
    if (!paths) return answer_failure(call, paths.error());
    std::error_code error;
    // The error_code overload reports a current folder that cannot be read instead of throwing.
    // The folder is read before the paths are looked at, so the call fails even if an absolute
    // path would have replaced it.
    const auto current = std::filesystem::current_path(error);
    if (error) return answer_failure(call, "failed to read current dir: " + error.message());
    answer(call, path_text::resolve(current.string(), *paths));
}

void join(CommandInvocation call, ShellServices&) {
    auto paths = ArgumentReader(call.call.body, call.command).text_list("paths");
    if (!paths) return answer_failure(call, paths.error());
    answer(call, path_text::join(*paths));
}

// A command of one "path" text whose answer is absent when `failure` applies.
template <auto Operation>
CommandHandler path_query(const char* failure) {
    // The handler keeps the pointer and not a copy of the text, so `failure` must outlive the
    // registered command; the string literals passed below do.
    return [failure](CommandInvocation call, ShellServices&) {
        auto path = ArgumentReader(call.call.body, call.command).text("path");
        if (!path) return answer_failure(call, path.error());
        auto result = Operation(*path);
        if (!result) return answer_failure(call, failure);
        answer(call, *result);
    };
}

void normalize(CommandInvocation call, ShellServices&) {
    auto path = ArgumentReader(call.call.body, call.command).text("path");
    if (!path) return answer_failure(call, path.error());
    answer(call, path_text::normalize(*path));
}

void is_absolute(CommandInvocation call, ShellServices&) {
    auto path = ArgumentReader(call.call.body, call.command).text("path");
    if (!path) return answer_failure(call, path.error());
    answer(call, path_text::is_absolute(*path));
}

void basename(CommandInvocation call, ShellServices&) {
    const ArgumentReader args(call.call.body, call.command);
    auto path = args.text("path");
    if (!path) return answer_failure(call, path.error());
    auto ext = args.optional_text("ext");
    if (!ext) return answer_failure(call, ext.error());
    auto name = path_text::file_name(*path);
    if (!name) return answer_failure(call, "path does not have a basename");
    // The ending is compared as plain text, with no special meaning for a dot: "a.txt" becomes "a"
    // with ".txt" and "a." with "txt". An ending that does not match leaves the name whole.
    if (*ext && name->ends_with(**ext)) name->resize(name->size() - (*ext)->size());
    answer(call, *name);
}

}  // namespace

Result<void> PathFamily::register_commands(const nlohmann::ordered_json*) {
    const std::pair<const char*, CommandHandler> commands[] = {
        {"resolve_directory", resolve_directory},
        {"resolve", resolve},
        {"normalize", normalize},
        {"join", join},
        {"dirname", path_query<path_text::dirname>("path does not have a parent")},
        {"extname", path_query<path_text::extname>("path does not have an extension")},
        {"basename", basename},
        {"is_absolute", is_absolute},
    };
    for (const auto& [name, handler] : commands) {
        // The first name that cannot be added ends the registration with its error, and the names
        // after it are not tried.
        if (auto added = add(name, handler); !added) return added;
    }
    return {};
}

}  // namespace shell
