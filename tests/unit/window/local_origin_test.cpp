#include "shell/window/local_origin.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/window/frontend.hpp"

namespace shell::window {
namespace {

Url url(std::string_view text) {
    auto parsed = Url::parse(text);
    EXPECT_TRUE(parsed.has_value()) << text;
    return parsed.value_or(own_scheme_base());
}

platform::SchemeHandler noop_handler() {
    return [](platform::SchemeRequest, platform::SchemeResponder) {};
}

struct Case {
    std::string address;
    bool local;
};

void expect_cases(const Url& base, const CustomSchemeTable& schemes,
                  const std::vector<Case>& cases) {
    for (const auto& c : cases) {
        EXPECT_EQ(is_local_address(url(c.address), base, schemes), c.local)
            << c.address << " against " << base.href();
    }
}

TEST(IsLocalAddress, ReleaseBaseAcceptsOnlyItsOriginAndTheOwnScheme) {
    const CustomSchemeTable none;
    expect_cases(url("https://app.example.com/"), none,
                 {
                     {"https://app.example.com/", true},
                     {"https://app.example.com", true},
                     {"https://app.example.com/any/path?query=1#fragment", true},
                     {"https://user:secret@app.example.com/x", true},
                     {"https://app.example.com:443/", true},
                     {"https://APP.Example.com/", true},  // hosts are lower-cased by parsing
                     {"http://app.example.com/", false},
                     {"http://app.example.com:443/", false},
                     {"https://app.example.com:8443/", false},
                     {"https://sub.app.example.com/", false},
                     {"https://api.example.com/", false},
                     {"https://app.example.com.evil/", false},
                     {"wss://app.example.com/", false},
                     {"https://checkout.payments.example/", false},
                     {"shell://localhost", true},
                     {"shell://localhost/", true},
                     {"shell://localhost/anything/at/all?x=1#y", true},
                     {"shell://localhost:8080/", true},  // the port is not part of test 1
                     {"shell://localhost.evil/", false},
                     {"shell://localhostevil/", false},
                     {"shell://LOCALHOST/", false},  // opaque hosts keep their case
                     {"shell://127.0.0.1/", false},
                     {"shell://[::1]/", false},
                     {"http://localhost/", false},
                     {"http://127.0.0.1/", false},
                     {"data:text/html,x", false},
                 });
}

TEST(IsLocalAddress, IpHostsNeverCountAsTheLocalhostDomain) {
    // Even with "shell" registered nowhere and a base on another host, an IP host fails test 1.
    const CustomSchemeTable none;
    const Url base = url("https://app.example.com/");
    for (const char* address : {"shell://[::1]/", "shell://[::ffff:127.0.0.1]/x"}) {
        const Url u = url(address);
        EXPECT_TRUE(u.host_is_ip()) << address;
        EXPECT_FALSE(is_local_address(u, base, none)) << address;
    }
}

TEST(IsLocalAddress, DevelopmentBaseComparesSchemeHostAndPort) {
    const CustomSchemeTable none;
    expect_cases(url("http://localhost:3000/"), none,
                 {
                     {"http://localhost:3000/", true},
                     {"http://localhost:3000/page?x#y", true},
                     {"http://localhost:3001/", false},
                     {"http://localhost/", false},
                     {"https://localhost:3000/", false},
                     {"http://127.0.0.1:3000/", false},
                     {"https://app.example.com/", false},
                     {"shell://localhost/x", true},
                 });
}

TEST(IsLocalAddress, IpBaseMatchesTheSameIpAndPort) {
    const CustomSchemeTable none;
    expect_cases(url("http://[::1]:3000/"), none,
                 {
                     {"http://[0:0:0:0:0:0:0:1]:3000/x", true},
                     {"http://[::1]:3001/", false},
                 });
}

TEST(IsLocalAddress, OpaquePathBaseNeverMatchesByOrigin) {
    const Url base = url("mailto:team@example.com");
    ASSERT_TRUE(base.has_opaque_path());
    CustomSchemeTable schemes;
    expect_cases(base, schemes,
                 {
                     {"mailto:team@example.com", false},
                     {"mailto:other@example.com", false},
                     {"shell://localhost/", true},
                 });
    ASSERT_TRUE(schemes.insert("mailto", noop_handler()));
    expect_cases(base, schemes, {{"mailto:team@example.com", true}});
}

TEST(IsLocalAddress, RegisteredSchemesAreLocalWhateverTheirHost) {
    CustomSchemeTable schemes;
    ASSERT_TRUE(schemes.insert("myapp", noop_handler()));
    ASSERT_TRUE(schemes.insert("Cased", noop_handler()));
    expect_cases(url("https://app.example.com/"), schemes,
                 {
                     {"myapp://anything/path", true},
                     {"myapp:opaque", true},
                     {"MYAPP://x", true},   // parsing lower-cases the scheme
                     {"cased://x", false},  // entries match exactly, case as stored
                     {"myapp2://x", false},
                     {"https://other.example/", false},
                 });
}

TEST(CustomSchemeTable, KeepsTheFirstRegistrationInOrder) {
    CustomSchemeTable schemes;
    int calls = 0;
    EXPECT_TRUE(
        schemes.insert("b", [&](platform::SchemeRequest, platform::SchemeResponder) { ++calls; }));
    EXPECT_TRUE(schemes.insert("a", noop_handler()));
    EXPECT_FALSE(schemes.insert("b", noop_handler()));
    EXPECT_TRUE(schemes.contains("a"));
    EXPECT_FALSE(schemes.contains("c"));
    EXPECT_EQ(schemes.names(), (std::vector<std::string>{"b", "a"}));

    const auto attachments = schemes.attachments();
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(attachments[0].scheme, "b");
    attachments[0].handler({}, {});
    EXPECT_EQ(calls, 1);
}

TEST(LocalOriginRule, BindsBaseAndSchemes) {
    auto schemes = std::make_shared<CustomSchemeTable>();
    ASSERT_TRUE(schemes->insert("myapp", noop_handler()));
    const LocalOriginRule rule(url("https://app.example.com/"), schemes);
    EXPECT_TRUE(rule.is_local(url("https://app.example.com:443/x")));
    EXPECT_TRUE(rule.is_local(url("shell://localhost/")));
    EXPECT_TRUE(rule.is_local(url("myapp://x")));
    EXPECT_FALSE(rule.is_local(url("http://app.example.com/")));

    const LocalOriginRule without_table(own_scheme_base(), nullptr);
    EXPECT_TRUE(without_table.is_local(url("shell://localhost/x")));
    EXPECT_FALSE(without_table.is_local(url("myapp://x")));
}

}  // namespace
}  // namespace shell::window
