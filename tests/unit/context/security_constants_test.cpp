/*
 * Pins the release content security policy, the security settings that carry it and the frontend
 * addresses. The policy is checked first as exact text and then through the parser, so both a
 * typing slip and a change in how it is understood show up. The addresses are followed from their
 * parsed form through the base chosen for a build kind to the main window's address, and finally
 * to the decision whether a page counts as local.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "context/frontend_addresses.hpp"
#include "context/security_policy.hpp"
#include "shell/window/content_security_policy.hpp"
#include "shell/window/frontend.hpp"
#include "shell/window/local_origin.hpp"

namespace talvesco::context {
namespace {

using shell::window::BuildKind;
using Sources = std::vector<std::string>;

TEST(ReleasePolicy, IsStoredAsSixDirectivesInOrder) {
    // The compiler joins these literals into one text, so the blank at the end of a piece belongs
    // to the policy. Without it two sources or directives would run together.
    EXPECT_EQ(kReleasePolicy,
              "default-src 'self' https://app.talvesco.com https://api.talvesco.com "
              "https://api-failover.talvesco.com https://talvescoprod.supabase.co "
              "https://*.stripe.com; "
              "script-src 'self' 'unsafe-inline' 'unsafe-eval' https://app.talvesco.com; "
              "style-src 'self' 'unsafe-inline' https://app.talvesco.com "
              "https://fonts.googleapis.com; "
              "font-src https://fonts.gstatic.com; "
              "img-src 'self' data: https: blob:; "
              "connect-src 'self' https: wss:");
    EXPECT_FALSE(kReleasePolicy.starts_with(' '));
    EXPECT_FALSE(kReleasePolicy.ends_with(' '));
    EXPECT_FALSE(kReleasePolicy.ends_with(';'));
    // "https:" does not contain "http:", because the "s" comes before the colon, so this search
    // finds only plain http sources.
    EXPECT_EQ(kReleasePolicy.find("http:"), std::string_view::npos);
}

TEST(ReleasePolicy, ParsesIntoSixDirectives) {
    const auto table = shell::window::parse_policy(kReleasePolicy);
    // Together with the six lookups below, the count shows that the parser yields no further
    // directive.
    EXPECT_EQ(table.size(), 6u);
    EXPECT_EQ(table.at("default-src"),
              (Sources{"'self'", "https://app.talvesco.com", "https://api.talvesco.com",
                       "https://api-failover.talvesco.com", "https://talvescoprod.supabase.co",
                       "https://*.stripe.com"}));
    EXPECT_EQ(table.at("script-src"),
              (Sources{"'self'", "'unsafe-inline'", "'unsafe-eval'", "https://app.talvesco.com"}));
    EXPECT_EQ(table.at("style-src"),
              (Sources{"'self'", "'unsafe-inline'", "https://app.talvesco.com",
                       "https://fonts.googleapis.com"}));
    EXPECT_EQ(table.at("font-src"), (Sources{"https://fonts.gstatic.com"}));
    EXPECT_EQ(table.at("img-src"), (Sources{"'self'", "data:", "https:", "blob:"}));
    EXPECT_EQ(table.at("connect-src"), (Sources{"'self'", "https:", "wss:"}));
    // Host sources are bare https origins: no port, path or trailing slash.
    for (const auto& [name, sources] : table) {
        for (const auto& source : sources) {
            // Keywords such as 'self' and bare schemes such as "https:" are not hosts and are
            // passed over.
            if (!source.starts_with("https://")) continue;
            EXPECT_EQ(source.find_first_of("/:", 8), std::string::npos) << source;
        }
    }
}

TEST(SecuritySettings, CarryTheReleasePolicyAndEverySwitchOff) {
    const auto settings = security_settings();
    ASSERT_TRUE(settings.release_policy.has_value());
    EXPECT_EQ(std::get<std::string>(*settings.release_policy), kReleasePolicy);
    EXPECT_FALSE(settings.development_policy.has_value());
    EXPECT_FALSE(settings.freeze_prototype);
    // The switch is a variant, and std::get throws on the wrong alternative, so the type is
    // asserted before the value is read.
    ASSERT_TRUE(std::holds_alternative<bool>(settings.policy_modification_switch));
    EXPECT_FALSE(std::get<bool>(settings.policy_modification_switch));
    EXPECT_FALSE(settings.asset.enabled);
    EXPECT_TRUE(settings.asset.scope.empty());
    EXPECT_TRUE(std::holds_alternative<shell::window::BrownfieldPattern>(settings.pattern));
    EXPECT_TRUE(settings.capabilities.empty());
    EXPECT_FALSE(settings.extra_headers.has_value());
}

TEST(FrontendAddresses, ParseToTheDevelopmentServerAndProductionOrigin) {
    auto locations = frontend_locations();
    ASSERT_TRUE(locations.has_value()) << locations.error().message;
    ASSERT_TRUE(locations->development_server.has_value());
    EXPECT_EQ(locations->development_server->href(), "http://localhost:3000/");
    ASSERT_TRUE(locations->production.has_value());
    const auto* production = std::get_if<shell::Url>(&*locations->production);
    ASSERT_NE(production, nullptr);
    EXPECT_EQ(production->href(), "https://app.talvesco.com/");
    EXPECT_FALSE(production->port().has_value());

    // Both calls get the same locations; the build kind alone selects the production or the
    // development address.
    EXPECT_EQ(shell::window::frontend_base(*locations, BuildKind::release).href(),
              "https://app.talvesco.com/");
    EXPECT_EQ(shell::window::frontend_base(*locations, BuildKind::development).href(),
              "http://localhost:3000/");
}

TEST(FrontendAddresses, MainWindowLoadsTheProductionRoot) {
    const auto locations = frontend_locations().value();
    const auto base = shell::window::frontend_base(locations, BuildKind::release);
    // "index.html" resolves to the root of the base, without the file name. The origin text
    // derived from it then loses the trailing slash as well.
    const auto address =
        shell::window::resolve_window_address(shell::window::AppPath{"index.html"}, base);
    ASSERT_TRUE(address.has_value());
    EXPECT_EQ(*address, "https://app.talvesco.com/");
    EXPECT_EQ(shell::window::window_origin_text(*address), "https://app.talvesco.com");
}

TEST(FrontendAddresses, OnlyTheProductionOriginIsLocalInRelease) {
    const auto base =
        shell::window::frontend_base(frontend_locations().value(), BuildKind::release);
    const shell::window::CustomSchemeTable none;
    const std::vector<std::pair<std::string, bool>> cases = {
        {"https://app.talvesco.com/facturas?id=7", true},
        {"https://app.talvesco.com:443/", true},
        {"http://app.talvesco.com/", false},
        {"https://app.talvesco.com:8443/", false},
        {"https://api.talvesco.com/", false},
        {"https://www.app.talvesco.com/", false},
        {"https://checkout.stripe.com/pay", false},
        {"http://localhost:3000/", false},
        {"shell://localhost/index.html", true},
    };
    for (const auto& [text, local] : cases) {
        auto url = shell::Url::parse(text);
        ASSERT_TRUE(url.has_value()) << text;
        EXPECT_EQ(shell::window::is_local_address(*url, base, none), local) << text;
    }
}

}  // namespace
}  // namespace talvesco::context
