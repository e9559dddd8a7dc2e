/*
 * Registers the family's commands and answers those about identity, version, packaging and icon.
 * Registration adds the identity commands first, then the table from app_windowing_commands, then
 * the icon command, and returns the error of the first one that add refuses. The identity and icon
 * handlers read their data from the ShellServices given at call time, not at registration.
 */
#include "shell/commands/app/app_family.hpp"

#include <array>
#include <utility>

#include "shell/commands/answers.hpp"
#include "shell/commands/app/app_windowing.hpp"
#include "shell/commands/app/packaging_marker.hpp"
#include "shell/commands/image.hpp"

namespace shell {

std::string bundle_type_of(std::string_view marker) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kinds{{
        {kPackagingMarkerDeb, "deb"},
        {kPackagingMarkerRpm, "rpm"},
        {kPackagingMarkerAppImage, "appimage"},
        {kPackagingMarkerMsi, "msi"},
        {kPackagingMarkerNsis, "nsis"},
    }};
    // Only a full match counts: a marker ending in DEB gives "deb", while the plain build's
    // marker, ending in UNK, equals no row and falls through to "app".
    for (const auto& [value, kind] : kinds) {
        if (marker == value) return std::string(kind);
    }
    return "app";
}

namespace {

// Puts a copy of the default window icon into the calling web view's table; null without one.
void default_window_icon(CommandInvocation call, ShellServices& shell) {
    auto icon = shell.default_window_icon();
    if (!icon) return answer(call, nullptr);
    const auto table = shell.resources_of(call.webview_label).webview;
    if (!table) return answer_failure(call, "webview not found");
    // Taken before the move below, which empties the icon's pixel buffer.
    const std::size_t bytes = icon->rgba.size();
    auto rid = table->add_image(std::make_shared<const Image>(std::move(*icon)), bytes);
    if (!rid) return answer_failure(call, rid.error());
    // The page receives just the id of the table entry; the pixels stay on this side.
    answer(call, *rid);
}

}  // namespace

Result<void> AppFamily::register_commands(const nlohmann::ordered_json*) {
    const std::pair<const char*, CommandHandler> commands[] = {
        {"name", [](CommandInvocation call, ShellServices& shell) { answer(call, shell.identity().name); }},
        {"version", [](CommandInvocation call, ShellServices& shell) { answer(call, shell.identity().version); }},
        {"identifier", [](CommandInvocation call, ShellServices& shell) { answer(call, shell.identity().identifier); }},
        {"shell_version", [](CommandInvocation call, ShellServices&) { answer(call, std::string(kShellVersion)); }},
        {"bundle_type", [](CommandInvocation call, ShellServices&) { answer(call, bundle_type_of(packaging_marker())); }},
    };
    for (const auto& [name, handler] : commands) {
        if (auto added = add(name, handler); !added) return added;
    }
    // The returned vector lives until the loop ends, so each handler can be moved out of it.
    for (auto& [name, handler] : app_windowing_commands()) {
        if (auto added = add(name, std::move(handler)); !added) return added;
    }
    return add("default_window_icon", default_window_icon);
}

}  // namespace shell
