/*
 * Assembles the application context from constants and from the helpers of the neighbouring files.
 * build_context() fills the settings, then goes through the steps that can fail (addresses,
 * version, access authority) and returns the first error it meets. inner() wraps it for start-up
 * and turns an error into a fatal report.
 */
#include "context/context_builder.hpp"

#include "context/access_tables.hpp"
#include "context/frontend_addresses.hpp"
#include "context/identity.hpp"
#include "context/main_window.hpp"
#include "context/security_policy.hpp"
#include "context/window_icon.hpp"
#include "shell/base/fatal_report.hpp"

namespace talvesco::context {

namespace {

shell::BundleSettings bundle_settings() {
    shell::BundleSettings bundle;
    bundle.active = true;
    bundle.targets = shell::BundleTargets::all;
    bundle.icon_files = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                         "icons/icon.icns", "icons/icon.ico"};
    return bundle;
}

}  // namespace

shell::Result<shell::ApplicationContext> build_context() {
    // 1-2: identity texts, the window definitions and the security section.
    shell::AppSettings settings;
    settings.product_name = std::string(kProductName);
    settings.version = std::string(kVersionText);
    settings.identifier = std::string(kIdentifier);
    // The label set by main_window() has to match the pattern compiled in access_authority(), or
    // the grants would not cover this window.
    settings.app.windows.push_back(main_window());
    settings.app.security = security_settings();

    // 3: the frontend addresses, development server first.
    auto frontend = frontend_locations();
    if (!frontend) return std::unexpected(frontend.error());
    settings.build = std::move(*frontend);

    // 4: packaging metadata.
    settings.bundle = bundle_settings();

    // 5: the package identity.
    auto version = shell::SemanticVersion::parse(kVersionText);
    // The settings keep the version as text and the package keeps it parsed. Both come from
    // kVersionText, so they cannot disagree.
    if (!version) return std::unexpected(version.error());
    shell::PackageIdentity package{std::string(kProductName), std::move(*version), kAuthors,
                                   kDescription, kPackageName};

    // 6: the access-control tables and their authority.
    auto authority = access_authority();
    // The last check before the record. From here on settings, package and authority are moved
    // from and must not be read again.
    if (!authority) return std::unexpected(authority.error());

    // 7: the record.
    return shell::ApplicationContext(
        std::move(settings), shell::window::DocumentTable{},
        shell::IconImage{kIconSize, kIconSize, kWindowIconPixels}, std::nullopt,
        std::move(package), shell::window::BrownfieldPattern{}, std::move(*authority), std::nullopt);
}

std::optional<shell::ApplicationContext> inner() {
    auto context = build_context();
    if (!context) {
        // Only the message is passed on; the caller learns no more than that there is no context.
        shell::report_fatal(context.error().message);
        return std::nullopt;
    }
    return std::move(*context);
}

}  // namespace talvesco::context
