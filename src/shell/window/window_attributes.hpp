#pragma once

// What a window definition asks of the native window and its web view.

#include "shell/platform/webview.hpp"
#include "shell/platform/window.hpp"
#include "shell/window/window_definition.hpp"

namespace shell::window {

// The native window's attributes. The parent is left unset: it names a window by label, which
// only the shell's window registry can turn into a window id.
platform::WindowAttributes window_attributes_from(const WindowDefinition& definition);

// The two title-bar properties that a style sets.
platform::TitleBarProperties title_bar_properties(TitleBarStyle style);

// Copies the definition's web view settings into `attributes`. The address to load, the page
// scripts, the scheme handlers and the callbacks are set by whoever prepares the web view.
void fill_webview_attributes(const WindowDefinition& definition,
                             platform::WebViewAttributes& attributes);

}  // namespace shell::window
