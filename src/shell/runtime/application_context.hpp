#pragma once

// The immutable record that tells the shell everything about the application it hosts. A
// program builds one from constants, moves it into the shell, and nothing changes it after.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "shell/base/semver.hpp"
#include "shell/bridge/access_authority.hpp"
#include "shell/window/frontend.hpp"
#include "shell/window/own_scheme.hpp"
#include "shell/window/security_settings.hpp"
#include "shell/window/window_definition.hpp"

namespace shell {

// Tray icons are not supported by this shell; the slot exists so a context can say "none".
struct TrayIconSettings {};

struct AppSection {
    std::vector<window::WindowDefinition> windows;
    window::SecuritySettings security;
    std::optional<TrayIconSettings> tray_icon;
    bool macos_private_api = false;
    bool with_global_object = false;  // the optional page-global programming object
    bool enable_gtk_app_id = false;
};

enum class BundleTargets { all };

// Packaging metadata; nothing at run time reads it except the default menu (copyright,
// publisher).
struct BundleSettings {
    bool active = true;
    BundleTargets targets = BundleTargets::all;
    std::vector<std::string> icon_files;
    std::optional<std::string> publisher;
    std::optional<std::string> homepage;
    std::optional<std::string> copyright;
    std::optional<std::string> license;
    std::optional<std::string> license_file;
    std::optional<std::string> category;
    std::optional<std::string> short_description;
    std::optional<std::string> long_description;
    bool create_updater_artifacts = false;
    bool use_local_tools_dir = false;
    std::uint32_t android_min_sdk_version = 24;
};

struct AppSettings {
    std::optional<std::string> schema;
    std::optional<std::string> product_name;
    std::optional<std::string> main_binary_name;
    std::optional<std::string> version;
    std::string identifier;
    AppSection app;
    window::FrontendLocations build;
    BundleSettings bundle;
    std::map<std::string, nlohmann::ordered_json> plugins;  // family name -> its settings section
};

struct PackageIdentity {
    std::string name;
    SemanticVersion version;
    std::string_view authors;
    std::string_view description;
    std::string_view package_name;
};

struct IconImage {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::span<const std::uint8_t> pixels;  // RGBA rows from the top; refers to a constant
};

struct ApplicationContext {
    AppSettings settings;
    window::DocumentTable assets;
    std::optional<IconImage> default_window_icon;
    std::optional<std::vector<std::uint8_t>> app_icon;
    PackageIdentity package_info;
    window::PagePattern pattern = window::BrownfieldPattern{};
    AccessAuthority authority;
    std::optional<std::vector<std::string>> plugin_global_scripts;

    // Moved, never copied: one record per process.
    ApplicationContext(AppSettings app_settings, window::DocumentTable asset_table,
                       std::optional<IconImage> window_icon,
                       std::optional<std::vector<std::uint8_t>> application_icon,
                       PackageIdentity package, window::PagePattern page_pattern,
                       AccessAuthority access_authority,
                       std::optional<std::vector<std::string>> global_scripts)
        : settings(std::move(app_settings)),
          assets(std::move(asset_table)),
          default_window_icon(window_icon),
          app_icon(std::move(application_icon)),
          package_info(std::move(package)),
          pattern(page_pattern),
          authority(std::move(access_authority)),
          plugin_global_scripts(std::move(global_scripts)) {}
    ApplicationContext(const ApplicationContext&) = delete;
    ApplicationContext& operator=(const ApplicationContext&) = delete;
    ApplicationContext(ApplicationContext&&) = default;
    ApplicationContext& operator=(ApplicationContext&&) = default;
};

}  // namespace shell
