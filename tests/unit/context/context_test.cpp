/*
 * Builds the application context and compares it with fixed expectations, from identity and
 * version to icon pixels, the main window and the frontend addresses. Every test reads the same
 * constant object through context(), so the order of the tests does not matter. A failed build
 * surfaces as an exception in the test that asked for the object.
 */
#include "context/context_builder.hpp"

#include <gtest/gtest.h>

#include <regex>

#include "context/identity.hpp"

namespace {

using talvesco::context::build_context;

const shell::ApplicationContext& context() {
    // The static is initialised on the first call and shared afterwards. If the lambda throws, it
    // stays uninitialised and the next call builds again, so each test reports the failure itself.
    static const auto built = [] {
        auto result = build_context();
        if (!result) throw std::runtime_error(result.error().message);
        return std::move(*result);
    }();
    return built;
}

TEST(ApplicationContext, IdentityValues) {
    const auto& c = context();
    EXPECT_EQ(c.settings.product_name, "TALVESCO");
    EXPECT_EQ(c.settings.version, "1.0.0");
    // regex_match must cover the whole text, so exactly one part of lower-case letters and digits
    // may stand between "com." and ".talvesco".
    EXPECT_TRUE(std::regex_match(c.settings.identifier,
                                 std::regex("com\\.[a-z0-9]+\\.talvesco")))
        << c.settings.identifier;
    EXPECT_EQ(c.package_info.name, "TALVESCO");
    EXPECT_EQ(c.package_info.authors, "Orsolane");
    EXPECT_EQ(c.package_info.package_name, "talvesco");
    // The dash is U+2014 as three UTF-8 bytes, with one blank on each side.
    EXPECT_EQ(c.package_info.description,
              "TALVESCO \xE2\x80\x94 Facturacion Electronica DTE para El Salvador");
}

TEST(ApplicationContext, VersionIsOneZeroZeroWithoutExtras) {
    const auto& version = context().package_info.version;
    EXPECT_EQ(version.major, 1u);
    EXPECT_EQ(version.minor, 0u);
    EXPECT_EQ(version.patch, 0u);
    EXPECT_TRUE(version.pre_release.empty());
    EXPECT_TRUE(version.build.empty());
    EXPECT_EQ(version.to_string(), "1.0.0");
}

TEST(ApplicationContext, DefaultWindowIconIsA32By32RoundedSquare) {
    const auto& icon = context().default_window_icon;
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32u);
    EXPECT_EQ(icon->height, 32u);
    // 32 by 32 pixels at four bytes each make 4096 bytes. The check is fatal because the reads
    // below index into the buffer.
    ASSERT_EQ(icon->pixels.size(), 4096u);
    // Pixels are stored row by row with alpha as the last of four bytes, so (16, 2) reads byte (2
    // * 32 + 16) * 4 + 3 = 323.
    auto alpha = [&](int x, int y) { return icon->pixels[static_cast<std::size_t>((y * 32 + x) * 4 + 3)]; };
    EXPECT_EQ(alpha(0, 0), 0);    // transparent margin
    EXPECT_EQ(alpha(2, 2), 0);    // rounded corner
    EXPECT_EQ(alpha(16, 16), 255);  // opaque body
    EXPECT_EQ(alpha(16, 2), 255);   // the square reaches the margin between corners
    EXPECT_FALSE(context().app_icon);
}

TEST(ApplicationContext, SectionsHoldTheirFixedValues) {
    const auto& c = context();
    ASSERT_EQ(c.settings.app.windows.size(), 1u);
    EXPECT_EQ(c.settings.app.windows[0].label, "main");
    EXPECT_TRUE(c.settings.plugins.empty());
    EXPECT_TRUE(c.assets.documents.empty());
    EXPECT_FALSE(c.plugin_global_scripts);
    EXPECT_TRUE(std::holds_alternative<shell::window::BrownfieldPattern>(c.pattern));
    EXPECT_FALSE(c.settings.app.tray_icon);
    EXPECT_FALSE(c.settings.app.with_global_object);
    EXPECT_EQ(c.settings.bundle.icon_files,
              (std::vector<std::string>{"icons/32x32.png", "icons/128x128.png",
                                        "icons/128x128@2x.png", "icons/icon.icns",
                                        "icons/icon.ico"}));
    EXPECT_FALSE(c.settings.bundle.copyright);
    EXPECT_FALSE(c.settings.bundle.publisher);
}

TEST(ApplicationContext, MainWindowDefinition) {
    const auto& w = context().settings.app.windows.at(0);
    EXPECT_TRUE(w.create);
    // The window names a path within the frontend, not a full address, so the address it loads
    // depends on the frontend base.
    EXPECT_EQ(w.url, shell::window::WebviewUrl(shell::window::AppPath{"index.html"}));
    EXPECT_EQ(w.title, "TALVESCO");
    EXPECT_EQ(std::pair(w.width, w.height), std::pair(1280.0, 800.0));
    EXPECT_EQ(w.min_width, 900.0);
    EXPECT_EQ(w.min_height, 600.0);
    EXPECT_FALSE(w.max_width);
    EXPECT_FALSE(w.max_height);
    EXPECT_FALSE(w.x);
    EXPECT_FALSE(w.y);
    EXPECT_TRUE(w.center);
    EXPECT_TRUE(w.resizable && w.visible && w.focus && w.decorations && w.closable);
    EXPECT_FALSE(w.fullscreen || w.maximized || w.transparent || w.always_on_top);
    EXPECT_EQ(w.title_bar_style, shell::window::TitleBarStyle::visible);
    EXPECT_FALSE(w.theme);
}

TEST(ApplicationContext, FrontendAddressesPrintWithATrailingSlash) {
    const auto& build = context().settings.build;
    ASSERT_TRUE(build.development_server);
    EXPECT_EQ(build.development_server->href(), "http://localhost:3000/");
    ASSERT_TRUE(build.production);
    // The production location can hold other alternatives than a URL; get_if gives null for those,
    // and the next check stops the test before the pointer is used.
    const auto* production = std::get_if<shell::Url>(&*build.production);
    ASSERT_NE(production, nullptr);
    EXPECT_EQ(production->scheme(), "https");
    // An https address written without a port reports none, not the default 443.
    EXPECT_FALSE(production->port());
    EXPECT_EQ(production->pathname(), "/");
}

}  // namespace
