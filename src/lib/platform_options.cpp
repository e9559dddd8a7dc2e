/*
 * Translates the application context into the GTK backend's options. The build kind alone decides
 * the remote inspector, while the WebDriver identity needs both a development build and the
 * automation flag, so a release build leaves it unset whatever the caller passes.
 */
#include "lib/platform_options.hpp"

#include <string>

namespace app_lib {

shell::platform::gtk::GtkPlatformOptions platform_options(const shell::ApplicationContext& context,
                                                          shell::window::BuildKind build,
                                                          bool automation) {
    using namespace shell::platform::gtk;
    const bool development = build == shell::window::BuildKind::development;
    GtkPlatformOptions options{
        .application_name = context.settings.product_name.value_or(context.package_info.name),
        .application_id = context.settings.identifier,
        .resource_folder_name = std::string(context.package_info.package_name),
        .remote_inspector = development,
    };
    if (const auto& icon = context.default_window_icon) {
        options.icon =
            IconImage{{icon->pixels.begin(), icon->pixels.end()}, icon->width, icon->height};
    }
    if (development && automation) {
        const auto& version = context.package_info.version;
        // Reuses the name resolved above, so a session sees the product name, or the package name
        // where there is none. Only the three core version numbers go along.
        options.automation = AutomationIdentity{options.application_name, version.major,
                                                version.minor, version.patch};
    }
    return options;
}

}  // namespace app_lib
