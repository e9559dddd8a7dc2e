// The standard folders (gtk/gtk_folders.cpp implements them).

#include "shell/platform/platform.hpp"

namespace shell::platform {

std::optional<std::string> Platform::standard_folder(StandardFolder folder) {
    require_main_thread("standard_folder");
    return standard_folder_impl(folder);
}

}  // namespace shell::platform
