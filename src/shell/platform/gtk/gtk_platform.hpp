#pragma once

// The GTK 3 + WebKitGTK 4.1 backend of the platform interface. This header names no toolkit
// type, so the program can create the backend without seeing GTK.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/base/error.hpp"
#include "shell/platform/platform.hpp"

namespace shell::platform::gtk {

// An image as rows of RGBA bytes, top row first.
struct IconImage {
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
    std::uint32_t width = 0, height = 0;
};

// What a WebDriver session reports as the browser it drives ("browserName", "browserVersion").
struct AutomationIdentity {
    std::string name;
    std::uint64_t major = 0, minor = 0, micro = 0;
};

// How WebKit runs page content: the settings that trade memory against speed. An empty field
// keeps WebKit's own default.
struct WebContentTuning {
    enum class CacheModel { document_viewer, document_browser, web_browser };
    enum class Acceleration { on_demand, always, never };
    // WebKit's watch of each content process's memory, measured every `poll_seconds`: above
    // `conservative` x `limit_mib` the process releases what it can spare (caches), above
    // `strict` x `limit_mib` also what it keeps for speed; at `kill` x `limit_mib` (0: never)
    // it is ended. 0 < conservative < strict < 1, and kill is 0 or above strict.
    struct MemoryPressure {
        unsigned limit_mib = 0;
        double conservative = 0.33;
        double strict = 0.5;
        double kill = 0;
        double poll_seconds = 30;
    };
    std::optional<CacheModel> cache_model;
    std::optional<Acceleration> acceleration;
    std::optional<MemoryPressure> memory_pressure;
};

// The shell's own choice of the settings above (see gtk_web_content.cpp for why).
WebContentTuning shell_web_content_tuning();

struct GtkPlatformOptions {
    // The name people see (About dialog, question dialogs); also GLib's application name.
    std::string application_name;
    // Names the per-user website data folders: $XDG_DATA_HOME/<id>/webview and
    // $XDG_CACHE_HOME/<id>/webview.
    std::string application_id;
    // Names the installed resource folder: <prefix>/share/<name>.
    std::string resource_folder_name;
    // Gives web views fake camera and microphone devices (for tests on machines without any).
    bool mock_capture_devices = false;
    // The icon of every window (and the About dialog's logo); none: the toolkit's default.
    std::optional<IconImage> icon;
    // WebKit's remote inspector, which WebKit opens on its own when WEBKIT_INSPECTOR_SERVER or
    // WEBKIT_INSPECTOR_HTTP_SERVER is set and which gives whoever connects the pages' scripts.
    // False: both are cleared before WebKit starts, so no port opens.
    bool remote_inspector = false;
    // A WebDriver session (through WebKitWebDriver and the remote inspector) drives the first
    // web view made; none: automation is never allowed.
    std::optional<AutomationIdentity> automation;
    // How page content runs; none: the shell's own choice, shell_web_content_tuning(). Set by
    // the benchmarks that compare settings.
    std::optional<WebContentTuning> web_content;
};

// Initialises GTK and returns the backend. Call it on the thread that will run the event loop.
// Fails when no display can be opened.
Result<std::unique_ptr<Platform>> make_gtk_platform(const GtkPlatformOptions& options);

}  // namespace shell::platform::gtk
