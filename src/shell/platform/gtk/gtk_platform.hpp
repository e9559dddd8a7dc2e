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
};

// Initialises GTK and returns the backend. Call it on the thread that will run the event loop.
// Fails when no display can be opened.
Result<std::unique_ptr<Platform>> make_gtk_platform(const GtkPlatformOptions& options);

}  // namespace shell::platform::gtk
