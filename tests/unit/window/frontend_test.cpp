#include "shell/window/frontend.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/window/text_decoding.hpp"

namespace shell::window {
namespace {

Url url(std::string_view text) {
    auto parsed = Url::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(own_scheme_base());
}

TEST(FrontendBase, PicksTheAddressByBuildAndKind) {
    const Url production = url("https://app.example.com/");
    const Url development = url("http://localhost:3000/");
    struct Case {
        const char* name;
        FrontendLocations locations;
        BuildKind build;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"release takes the production URL",
         {development, production},
         BuildKind::release,
         "https://app.example.com/"},
        {"release never reads the development server",
         {development, std::nullopt},
         BuildKind::release,
         "shell://localhost"},
        {"release with a local folder",
         {std::nullopt, LocalFolder{"dist"}},
         BuildKind::release,
         "shell://localhost"},
        {"release with local files",
         {std::nullopt, LocalFiles{{"a.html", "b.js"}}},
         BuildKind::release,
         "shell://localhost"},
        {"development takes the development server",
         {development, production},
         BuildKind::development,
         "http://localhost:3000/"},
        {"development without a server does not fall back to production",
         {std::nullopt, production},
         BuildKind::development,
         "shell://localhost"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(frontend_base(c.locations, c.build).href(), c.expected) << c.name;
    }
}

TEST(OwnSchemeBase, IsTheShellLocalhostAddress) {
    const Url& base = own_scheme_base();
    EXPECT_EQ(base.href(), "shell://localhost");
    EXPECT_EQ(base.scheme(), "shell");
    EXPECT_EQ(base.host(), "localhost");
    EXPECT_FALSE(base.port().has_value());
    EXPECT_EQ(base.pathname(), "");
}

TEST(ResolveWindowAddress, ResolvesEachKind) {
    const Url app = url("https://app.example.com/");
    const Url nested = url("https://app.example.com/app/");
    const Url own = own_scheme_base();
    struct Case {
        const char* name;
        WebviewUrl address;
        const Url* base;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"index.html is the base itself", AppPath{"index.html"}, &app, "https://app.example.com/"},
        {"index.html keeps a base path unchanged", AppPath{"index.html"}, &nested,
         "https://app.example.com/app/"},
        {"index.html on the own scheme", AppPath{"index.html"}, &own, "shell://localhost"},
        {"a leading slash is not the special case", AppPath{"/index.html"}, &app,
         "https://app.example.com/index.html"},
        {"a query is not the special case", AppPath{"index.html?x=1"}, &app,
         "https://app.example.com/index.html?x=1"},
        {"a fragment is not the special case", AppPath{"index.html#top"}, &app,
         "https://app.example.com/index.html#top"},
        {"other paths resolve relative to the base path", AppPath{"page.html"}, &nested,
         "https://app.example.com/app/page.html"},
        {"dot segments are resolved", AppPath{"../up/x.html"}, &nested,
         "https://app.example.com/up/x.html"},
        {"paths on the own scheme", AppPath{"about.html"}, &own, "shell://localhost/about.html"},
        {"invalid UTF-8 becomes U+FFFD before resolving",
         AppPath{"a\xFF"
                 "b"},
         &app, "https://app.example.com/a%EF%BF%BDb"},
        {"an absolute text in a path wins over the base", AppPath{"https://other.example/x"}, &app,
         "https://other.example/x"},
        {"external addresses are used unchanged",
         ExternalUrl{url("http://other.example:8080/p?q#f")}, &app,
         "http://other.example:8080/p?q#f"},
        {"custom-protocol addresses are used unchanged", CustomProtocolUrl{url("myapp://x/y")},
         &app, "myapp://x/y"},
    };
    for (const auto& c : cases) {
        auto resolved = resolve_window_address(c.address, *c.base);
        ASSERT_TRUE(resolved.has_value()) << c.name << ": " << resolved.error().message;
        EXPECT_EQ(*resolved, c.expected) << c.name;
    }
}

TEST(ResolveWindowAddress, RefusesDataAndUnresolvablePaths) {
    const Url app = url("https://app.example.com/");
    struct Case {
        const char* name;
        WebviewUrl address;
    };
    const std::vector<Case> cases = {
        {"a path that resolves to a data address", AppPath{"data:text/html,hi"}},
        {"a data custom-protocol address", CustomProtocolUrl{url("data:text/plain,x")}},
        {"a path that does not parse", AppPath{"http://[::1"}},
        {"a path with a bad port", AppPath{"https://h.example:99999/"}},
    };
    for (const auto& c : cases) {
        auto resolved = resolve_window_address(c.address, app);
        ASSERT_FALSE(resolved.has_value()) << c.name << " gave " << *resolved;
        EXPECT_TRUE(resolved.error().message.starts_with("invalid window address")) << c.name;
    }
}

TEST(WindowOriginText, IsSchemeHostAndExplicitPort) {
    struct Case {
        std::string address;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"https://app.example.com/", "https://app.example.com"},
        {"https://app.example.com/deep/page?q=1#f", "https://app.example.com"},
        {"https://app.example.com:443/", "https://app.example.com"},
        {"https://app.example.com:8443/x", "https://app.example.com:8443"},
        {"http://localhost:3000/", "http://localhost:3000"},
        {"http://[::1]:3000/", "http://[::1]:3000"},
        {"http://user:pw@h.example/", "http://h.example"},
        {"shell://localhost", "shell://localhost"},
        {"myapp://thing:77/p", "myapp://thing:77"},
        {"data:text/html,hello", "null"},
        {"mailto:someone@example.com", "null"},
        {"file:///tmp/page.html", "null"},
        {"not an address", "null"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(window_origin_text(c.address), c.expected) << c.address;
    }
}

TEST(Utf8Lossy, ReplacesEachMaximalIllFormedSubpart) {
    struct Case {
        std::string bytes;
        std::string expected;
    };
    const std::string r = "\xEF\xBF\xBD";
    const std::vector<Case> cases = {
        {"plain", "plain"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"a\xFF"
         "b",
         "a" + r + "b"},
        {"\xC0\x80", r + r},                  // overlong lead bytes are never valid
        {"\xE0\x80\x80", r + r + r},          // E0 needs A0..BF next
        {"\xED\xA0\x80", r + r + r},          // surrogates
        {"\xF4\x90\x80\x80", r + r + r + r},  // above U+10FFFF
        {"\xF0\x9F\x98", r},                  // a truncated sequence is one subpart
        {"\xE2\x82"
         "A",
         r + "A"},  // the breaking byte starts afresh
        {std::string("\0x", 2), std::string("\0x", 2)},
    };
    for (const auto& c : cases) EXPECT_EQ(utf8_lossy(c.bytes), c.expected);
}

}  // namespace
}  // namespace shell::window
