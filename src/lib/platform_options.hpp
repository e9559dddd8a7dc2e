#pragma once

// The options of the GTK backend for this program.

#include "shell/platform/gtk/gtk_platform.hpp"
#include "shell/runtime/application_context.hpp"
#include "shell/window/frontend.hpp"

namespace app_lib {

// Name, identifier, resource folder and icon from the context. WebKit's remote inspector stays
// closed in a release build; a development build keeps it, and drives its main window's web
// view from a WebDriver session when `automation` asks for it.
shell::platform::gtk::GtkPlatformOptions platform_options(const shell::ApplicationContext& context,
                                                          shell::window::BuildKind build,
                                                          bool automation);

}  // namespace app_lib
