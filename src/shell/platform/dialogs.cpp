// The platform's own dialogs (gtk/gtk_dialogs.cpp implements them).

#include "shell/platform/platform.hpp"

namespace shell::platform {

void Platform::show_about(const menu::AboutMetadata& about) {
    require_main_thread("show_about");
    show_about_impl(about);
}

}  // namespace shell::platform
