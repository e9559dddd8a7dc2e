#include "shell/window/own_scheme.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "shell/window/content_security_policy.hpp"

namespace shell::window {
namespace {

constexpr std::string_view kOrigin = "https://app.example.com";
constexpr std::string_view kPolicy =
    "default-src 'self' https://app.example.com; script-src 'self' 'unsafe-inline'; "
    "img-src 'self' data:";

std::vector<std::uint8_t> bytes(std::string_view text) {
    return {text.begin(), text.end()};
}
std::string text(const std::vector<std::uint8_t>& body) {
    return {body.begin(), body.end()};
}

std::optional<std::string> header(const platform::SchemeResponse& response, std::string_view name) {
    for (const auto& h : response.headers) {
        if (h.name == name) return h.value;
    }
    return std::nullopt;
}

// Nonces 1001, 1002, ... so that expected bodies can be written out.
NonceSource counting_nonces() {
    auto next = std::make_shared<std::uint64_t>(1000);
    return [next]() -> Result<std::uint64_t> { return ++*next; };
}

platform::SchemeRequest get(std::string uri) {
    platform::SchemeRequest request;
    request.method = "GET";
    request.uri = std::move(uri);
    return request;
}

class OwnSchemeTest : public ::testing::Test {
protected:
    OwnSchemeTest() {
        security.release_policy = Policy(std::string(kPolicy));
        context.documents = &documents;
        context.security = &security;
        context.origin_text = std::string(kOrigin);
        context.nonces = counting_nonces();
    }

    platform::SchemeResponse serve(std::string uri) {
        return handle_own_scheme_request(get(std::move(uri)), context);
    }

    void add(std::string key, std::string_view body) {
        documents.documents[std::move(key)] = Document{bytes(body), {}, {}};
    }

    DocumentTable documents;
    SecuritySettings security;
    OwnSchemeContext context;
};

TEST_F(OwnSchemeTest, MissingDocumentsAnswer500WithTheNormalisedPath) {
    struct Case {
        std::string uri;
        std::string path;
    };
    const std::vector<Case> cases = {
        {"shell://localhost/app.js?v=2", "app.js"},
        {"shell://localhost/", "index.html"},
        {"shell://localhost", "index.html"},
        {"shell://localhost?x=1", "index.html"},
        {"shell://localhost/a%20b/", "a b"},
        {"shell://localhost/x#frag?not-a-query", "x"},
        {"shell://localhost/x?q#f/", "x"},
        {"shell://localhost/dir/page//", "dir/page/"},  // only one trailing "/" goes
        {"shell://localhost//", ""},                    // "/" decodes to "/", then goes
        {"shell://localhost/%2F", "/"},                 // decoding happens after the cut
        {"shell://localhost/%FF%41",
         "\xEF\xBF\xBD"
         "A"},
        {"shell://localhost/%zz", "%zz"},
        {"shell://localhost/deep/asset.css", "deep/asset.css"},
        {"shell://other/app.js", "index.html"},  // not under shell://localhost: no path
        {"", "index.html"},
    };
    for (const auto& c : cases) {
        const auto response = serve(c.uri);
        EXPECT_EQ(response.status, 500) << c.uri;
        EXPECT_EQ(text(response.body), "asset not found: " + c.path) << c.uri;
        EXPECT_EQ(response.headers, (std::vector<platform::Header>{
                                        {"Content-Type", "text/plain"},
                                        {"Access-Control-Allow-Origin", std::string(kOrigin)}}))
            << c.uri;
    }
}

TEST_F(OwnSchemeTest, WithoutATableEveryRequestIsMissing) {
    context.documents = nullptr;
    const auto response = serve("shell://localhost/index.html");
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(text(response.body), "asset not found: index.html");
}

TEST_F(OwnSchemeTest, LooksUpPathThenHtmlThenFolderIndexThenIndex) {
    struct Case {
        std::vector<std::string> keys;
        std::string uri;
        std::string served_key;
    };
    const std::vector<Case> cases = {
        {{"a", "a.html", "a/index.html", "index.html"}, "shell://localhost/a", "a"},
        {{"a.html", "a/index.html", "index.html"}, "shell://localhost/a", "a.html"},
        {{"a/index.html", "index.html"}, "shell://localhost/a/", "a/index.html"},
        {{"index.html"}, "shell://localhost/a", "index.html"},
        {{"index.html", "b.html"}, "shell://localhost/", "index.html"},
        {{"x y.html"}, "shell://localhost/x%20y", "x y.html"},
    };
    security.release_policy.reset();  // bodies then come back unchanged
    for (const auto& c : cases) {
        documents.documents.clear();
        for (const auto& key : c.keys) add(key, "doc:" + key);
        const auto response = serve(c.uri);
        EXPECT_EQ(response.status, 200) << c.uri;
        EXPECT_EQ(text(response.body), "doc:" + c.served_key) << c.uri;
    }
}

TEST_F(OwnSchemeTest, NonHtmlDocumentsAreServedUnchangedWithoutPolicy) {
    add("app.js", "console.log('__SHELL_SCRIPT_NONCE__')");
    const auto response = serve("shell://localhost/app.js?v=2");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(text(response.body), "console.log('__SHELL_SCRIPT_NONCE__')");
    EXPECT_EQ(response.headers,
              (std::vector<platform::Header>{{"Access-Control-Allow-Origin", std::string(kOrigin)},
                                             {"Content-Type", "text/javascript"}}));
}

TEST_F(OwnSchemeTest, HtmlDocumentsGetOneFreshNoncePerPlaceholder) {
    add("index.html",
        "<script nonce=\"__SHELL_SCRIPT_NONCE__\">a()</script>"
        "<script nonce=\"__SHELL_SCRIPT_NONCE__\">b()</script>");
    const auto response = serve("shell://localhost/");
    ASSERT_EQ(response.status, 200);
    EXPECT_EQ(text(response.body),
              "<script nonce=\"1001\">a()</script><script nonce=\"1002\">b()</script>");
    EXPECT_EQ(header(response, "Content-Type"), "text/html");
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), kOrigin);
    const auto csp = header(response, "Content-Security-Policy");
    ASSERT_TRUE(csp.has_value());
    const DirectiveTable table = parse_policy(std::string_view(*csp));
    EXPECT_EQ(table.at("script-src"), (std::vector<std::string>{"'self'", "'unsafe-inline'",
                                                                "'nonce-1001'", "'nonce-1002'"}));
    EXPECT_EQ(table.at("default-src"),
              (std::vector<std::string>{"'self'", "https://app.example.com"}));
    EXPECT_EQ(table.size(), 3u);
}

TEST_F(OwnSchemeTest, TheOsRandomSourceDrawsSeparateDecimalNonces) {
    context.nonces = os_nonce_source();
    add("index.html", "__SHELL_SCRIPT_NONCE__ __SHELL_SCRIPT_NONCE__");
    const auto response = serve("shell://localhost/");
    const std::string body = text(response.body);
    std::smatch match;
    ASSERT_TRUE(std::regex_match(body, match, std::regex("(0|[1-9][0-9]*) (0|[1-9][0-9]*)")))
        << body;
    EXPECT_NE(match[1].str(), match[2].str());
    const auto csp = header(response, "Content-Security-Policy");
    ASSERT_TRUE(csp.has_value());
    const auto sources = parse_policy(std::string_view(*csp)).at("script-src");
    ASSERT_EQ(sources.size(), 4u);
    EXPECT_EQ(sources[2], "'nonce-" + match[1].str() + "'");
    EXPECT_EQ(sources[3], "'nonce-" + match[2].str() + "'");
}

TEST_F(OwnSchemeTest, StyleNonceCreatesAMissingStyleDirective) {
    add("page.html", "<style nonce=\"__SHELL_STYLE_NONCE__\"></style>");
    const auto response = serve("shell://localhost/page");
    EXPECT_EQ(text(response.body), "<style nonce=\"1001\"></style>");
    const auto table = parse_policy(std::string_view(*header(response, "Content-Security-Policy")));
    EXPECT_EQ(table.at("style-src"), (std::vector<std::string>{"'self'", "'nonce-1001'"}));
    EXPECT_EQ(table.at("script-src"), (std::vector<std::string>{"'self'", "'unsafe-inline'"}));
}

TEST_F(OwnSchemeTest, HashesFollowNoncesGlobalOnesFirst) {
    documents.global_script_hashes = {"'sha256-global'"};
    documents.global_style_hashes = {"'sha256-gstyle'"};
    documents.documents["index.html"] =
        Document{bytes("__SHELL_SCRIPT_NONCE__"), {"'sha256-own'"}, {"'sha384-ownstyle'"}};
    const auto response = serve("shell://localhost/");
    const auto table = parse_policy(std::string_view(*header(response, "Content-Security-Policy")));
    EXPECT_EQ(table.at("script-src"),
              (std::vector<std::string>{"'self'", "'unsafe-inline'", "'nonce-1001'",
                                        "'sha256-global'", "'sha256-own'"}));
    EXPECT_EQ(table.at("style-src"),
              (std::vector<std::string>{"'self'", "'sha256-gstyle'", "'sha384-ownstyle'"}));
}

TEST_F(OwnSchemeTest, WithoutPlaceholdersOrHashesTheHeaderIsThePolicy) {
    add("index.html", "<p>plain</p>");
    const auto response = serve("shell://localhost/");
    EXPECT_EQ(text(response.body), "<p>plain</p>");
    EXPECT_EQ(parse_policy(std::string_view(*header(response, "Content-Security-Policy"))),
              parse_policy(kPolicy));
}

TEST_F(OwnSchemeTest, ModificationSwitchKeepsDocumentAndPolicyAsTheyAre) {
    const std::string body = "__SHELL_SCRIPT_NONCE__|__SHELL_STYLE_NONCE__";
    add("index.html", body);
    documents.global_script_hashes = {"'sha256-x'"};
    security.policy_modification_switch = true;
    auto response = serve("shell://localhost/");
    EXPECT_EQ(text(response.body), body);
    EXPECT_EQ(parse_policy(std::string_view(*header(response, "Content-Security-Policy"))),
              parse_policy(kPolicy));

    security.policy_modification_switch = std::vector<std::string>{"script-src"};
    response = serve("shell://localhost/");
    EXPECT_EQ(text(response.body), "__SHELL_SCRIPT_NONCE__|1001");
    const auto table = parse_policy(std::string_view(*header(response, "Content-Security-Policy")));
    EXPECT_EQ(table.at("script-src"), (std::vector<std::string>{"'self'", "'unsafe-inline'"}));
    EXPECT_EQ(table.at("style-src"), (std::vector<std::string>{"'self'", "'nonce-1001'"}));
}

TEST_F(OwnSchemeTest, WithoutPolicyHtmlIsServedByteForByte) {
    security.release_policy.reset();
    const std::string body = "__SHELL_SCRIPT_NONCE__ \xFF";
    add("index.html", body);
    const auto response = serve("shell://localhost/");
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(text(response.body), body);
    EXPECT_FALSE(header(response, "Content-Security-Policy").has_value());
}

TEST_F(OwnSchemeTest, PolicyStepReadsHtmlAsUtf8WithReplacement) {
    add("index.html",
        "a\xFF"
        "b");
    EXPECT_EQ(text(serve("shell://localhost/").body),
              "a\xEF\xBF\xBD"
              "b");
}

TEST_F(OwnSchemeTest, DevelopmentBuildPrefersTheDevelopmentPolicy) {
    add("index.html", "x");
    security.development_policy = Policy(DirectiveTable{{"default-src", {"'none'"}}});
    auto csp = header(serve("shell://localhost/"), "Content-Security-Policy");
    ASSERT_TRUE(csp.has_value());
    EXPECT_EQ(parse_policy(std::string_view(*csp)), parse_policy(kPolicy));

    context.build = BuildKind::development;
    csp = header(serve("shell://localhost/"), "Content-Security-Policy");
    EXPECT_EQ(csp, "default-src 'none'");
}

TEST_F(OwnSchemeTest, RandomFailureAnswers500WithoutPolicy) {
    add("index.html", "__SHELL_SCRIPT_NONCE__");
    context.nonces = []() -> Result<std::uint64_t> { return fail("entropy unavailable"); };
    const auto response = serve("shell://localhost/");
    EXPECT_EQ(response.status, 500);
    EXPECT_EQ(text(response.body), "failed to get random bytes");
    EXPECT_FALSE(header(response, "Content-Security-Policy").has_value());
    EXPECT_EQ(header(response, "Access-Control-Allow-Origin"), kOrigin);
}

TEST_F(OwnSchemeTest, ExtraHeadersFollowOnServedDocumentsOnly) {
    security.extra_headers = std::vector<platform::Header>{{"X-Frame-Options", "DENY"}};
    add("logo.svg", "<svg/>");
    auto response = serve("shell://localhost/logo.svg");
    EXPECT_EQ(response.headers.back(), (platform::Header{"X-Frame-Options", "DENY"}));
    response = serve("shell://localhost/missing.png");
    EXPECT_FALSE(header(response, "X-Frame-Options").has_value());
}

TEST_F(OwnSchemeTest, HandlerAnswersThroughTheResponder) {
    auto shared = std::make_shared<OwnSchemeContext>(context);
    const auto handler = make_own_scheme_handler(shared);
    std::optional<platform::SchemeResponse> answer;
    handler(get("shell://localhost/app.js"), [&](platform::SchemeResponse r) { answer = r; });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(text(answer->body), "asset not found: app.js");
    handler(get("shell://localhost/"), {});  // an empty responder is not called
}

TEST(DocumentContentType, ComesFromTheExtensionOrASniff) {
    struct Case {
        std::string path;
        std::string body;
        std::string type;
    };
    const std::vector<Case> cases = {
        {"index.html", "", "text/html"},
        {"a/b.HTM", "", "text/html"},
        {"app.js", "", "text/javascript"},
        {"style.css", "", "text/css"},
        {"data.json", "", "application/json"},
        {"icon.svg", "", "image/svg+xml"},
        {"font.woff2", "", "font/woff2"},
        {"mod.wasm", "", "application/wasm"},
        {"dir.v2/readme", "  <!DOCTYPE html><p>", "text/html"},
        {"page", "\xEF\xBB\xBF<HTML>", "text/html"},
        {"blob", "\x89PNG", "application/octet-stream"},
        {"x.unknown", "<html>", "text/html"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(document_content_type(c.path, bytes(c.body)), c.type) << c.path;
    }
}

}  // namespace
}  // namespace shell::window
