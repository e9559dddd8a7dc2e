#pragma once

// The application as a whole: its standard folders and whether this start is its one
// instance.

namespace shell::platform {

// The user's and the session's standard folders, as the desktop configures them.
enum class StandardFolder {
    home,
    desktop,
    documents,
    downloads,
    music,
    pictures,
    public_share,
    videos,
    cache,
    config,
    data,
    state,
    temporary,
    executable_folder,  // the folder that holds the running program
    // The program's read-only resources: its folder under the install prefix's share folder
    // when it is installed there, else (a build tree) the folder that holds the program.
    resources,
};

// What a start of the program is: the one instance of the application, or a second start
// that handed over to the instance already running.
enum class InstanceRole { primary, handed_over };

}  // namespace shell::platform
