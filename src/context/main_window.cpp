#include "context/main_window.hpp"

#include "context/identity.hpp"

namespace talvesco::context {

shell::window::WindowDefinition main_window() {
    shell::window::WindowDefinition window;
    window.label = "main";
    window.create = true;
    window.url = shell::window::AppPath{"index.html"};
    window.title = std::string(kWindowTitle);
    window.width = 1280;
    window.height = 800;
    window.min_width = 900;
    window.min_height = 600;
    window.center = true;
    // Everything else keeps the definition's defaults: resizable, visible, focused, decorated,
    // no maximum size, no position, the system's theme and the visible title-bar style.
    return window;
}

}  // namespace talvesco::context
