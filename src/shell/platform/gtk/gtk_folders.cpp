// The standard folders as the Linux desktop configures them: the XDG user folders from the
// user's user-dirs.dirs, the XDG base folders, and the folders of the running program.

#include <filesystem>
#include <system_error>

#include "shell/platform/gtk/gtk_backend.hpp"

namespace shell::platform::gtk {

namespace {

std::optional<std::string> known(const char* folder) {
    if (folder == nullptr || *folder == '\0') return std::nullopt;
    return std::string(folder);
}

std::optional<std::string> user_folder(GUserDirectory directory) {
    // GLib reads user-dirs.dirs once; reloading lets a folder the user moved meanwhile show.
    g_reload_user_special_dirs_cache();
    return known(g_get_user_special_dir(directory));
}

std::optional<std::string> executable_folder() {
    std::error_code error;
    const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error || !program.has_parent_path()) return std::nullopt;
    return program.parent_path().string();
}

// An installed program finds its share folder at the same place relative to its own folder
// as the install layout put it (the build says where: "../share" for <prefix>/bin), so a
// package installed under any prefix or root finds its resources. A program run from a build
// tree has no such folder and reads its resources beside itself.
std::optional<std::string> resource_folder(const std::string& name) {
    auto program = executable_folder();
    if (!program || name.empty()) return program;
#ifdef SHELL_DATADIR_FROM_BINDIR
    const std::filesystem::path installed =
        (std::filesystem::path(*program) / SHELL_DATADIR_FROM_BINDIR / name).lexically_normal();
    std::error_code error;
    if (std::filesystem::is_directory(installed, error)) return installed.string();
#endif
    return program;
}

}  // namespace

std::optional<std::string> GtkBackend::standard_folder_impl(StandardFolder folder) {
    switch (folder) {
        case StandardFolder::home: return known(g_get_home_dir());
        case StandardFolder::desktop: return user_folder(G_USER_DIRECTORY_DESKTOP);
        case StandardFolder::documents: return user_folder(G_USER_DIRECTORY_DOCUMENTS);
        case StandardFolder::downloads: return user_folder(G_USER_DIRECTORY_DOWNLOAD);
        case StandardFolder::music: return user_folder(G_USER_DIRECTORY_MUSIC);
        case StandardFolder::pictures: return user_folder(G_USER_DIRECTORY_PICTURES);
        case StandardFolder::public_share: return user_folder(G_USER_DIRECTORY_PUBLIC_SHARE);
        case StandardFolder::videos: return user_folder(G_USER_DIRECTORY_VIDEOS);
        case StandardFolder::cache: return known(g_get_user_cache_dir());
        case StandardFolder::config: return known(g_get_user_config_dir());
        case StandardFolder::data: return known(g_get_user_data_dir());
        case StandardFolder::state: return known(g_get_user_state_dir());
        case StandardFolder::temporary: return known(g_get_tmp_dir());
        case StandardFolder::executable_folder: return executable_folder();
        case StandardFolder::resources: return resource_folder(options_.resource_folder_name);
    }
    return std::nullopt;
}

}  // namespace shell::platform::gtk
