/*
 * Checks which calls an authority admits and which grants it reports for them. One sample table of
 * allowed and denied commands is built by small helpers, and a call is then put to it as command,
 * window label, webview label and origin. The answer is either absent, meaning refused, or the
 * list of matching grants, which the tests reduce to scope ids for comparison. Further tests look
 * at the contents of a returned grant, at the catalogue and scopes kept beside the table, and at
 * the locked wrapper that answers the same question.
 */
#include "shell/bridge/access_authority.hpp"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace {

using shell::AccessAuthority;
using shell::CallOrigin;
using shell::CommandGrant;
using shell::GlobPattern;
using shell::GrantContext;
using shell::ResolvedAccess;
using shell::ScopeId;

// A pattern that does not compile is recorded as a failure, and the empty pattern stands in for it
// so that the table can still be built.
GlobPattern glob(const char* pattern) {
    auto compiled = GlobPattern::compile(pattern);
    EXPECT_TRUE(compiled) << pattern;
    return compiled ? *compiled : *GlobPattern::compile("");
}

// Keeps the order of the list. An empty list gives no patterns, which is not the same as one
// pattern that matches everything.
std::vector<GlobPattern> globs(std::initializer_list<const char*> patterns) {
    std::vector<GlobPattern> compiled;
    for (const char* pattern : patterns) compiled.push_back(glob(pattern));
    return compiled;
}

// Every grant carries a distinct scope id so that a result shows which grants matched.
CommandGrant grant(ScopeId id, GrantContext context, std::initializer_list<const char*> windows,
                   std::initializer_list<const char*> webviews = {}) {
    // Webviews default to none, so a grant made without them can be matched through the window
    // label alone.
    CommandGrant g;
    g.context = std::move(context);
    g.window_patterns = globs(windows);
    g.webview_patterns = globs(webviews);
    g.scope_id = id;
    return g;
}

AccessAuthority sample_authority() {
    ResolvedAccess access;
    // A reference into access, so the table has to be complete before access is moved into the
    // authority at the end.
    auto& allowed = access.allowed_commands;
    allowed["cmd:main"] = {grant(1, GrantContext::local(), {"main"})};
    allowed["cmd:webview"] = {grant(2, GrantContext::local(), {}, {"panel-*"})};
    allowed["cmd:both"] = {grant(3, GrantContext::local(), {"main"}, {"side"})};
    allowed["cmd:remote"] = {
        grant(4, GrantContext::remote(glob("https://app.example/*")), {"main"})};
    // The patterns overlap on purpose. "main" fits grants 5, 6 and 8, "maxn" fits "m*" and "ma?n"
    // and so 6 and 8, and "mxyz" fits 6 alone. Grant 7 accepts any window but needs a remote page.
    allowed["cmd:several"] = {
        grant(5, GrantContext::local(), {"main"}),
        grant(6, GrantContext::local(), {"m*"}),
        grant(7, GrantContext::remote(glob("https://app.example/*")), {"*"}),
        grant(8, GrantContext::local(), {"other", "ma?n"}),
    };
    allowed["cmd:denied"] = {grant(9, GrantContext::local(), {"*"}, {"*"})};
    access.denied_commands["cmd:denied"] = {grant(10, GrantContext::local(), {"main"})};
    // The grant admits any window, so a refusal of this command can come just from the denied
    // entry, although that entry lists no grants.
    allowed["cmd:denied-empty"] = {grant(11, GrantContext::local(), {"*"})};
    access.denied_commands["cmd:denied-empty"] = {};
    // A denial with no allowed entry at all.
    access.denied_commands["cmd:only-denied"] = {grant(12, GrantContext::local(), {"*"})};
    return AccessAuthority(shell::PermissionCatalogue{}, std::move(access));
}

std::optional<std::vector<ScopeId>> matched_ids(
    const std::optional<std::vector<CommandGrant>>& grants) {
    // Absence is passed on, so that a refusal stays distinct from an empty list of grants. A grant
    // without a scope id shows up as 0, a number the sample table does not use.
    if (!grants) return std::nullopt;
    std::vector<ScopeId> ids;
    for (const CommandGrant& g : *grants) ids.push_back(g.scope_id.value_or(0));
    return ids;
}

// Wraps the list in the same optional type that matched_ids returns, so that both sides compare
// directly and std::nullopt can stand for a refusal.
std::optional<std::vector<ScopeId>> ids(std::initializer_list<ScopeId> list) {
    return std::vector<ScopeId>(list);
}

TEST(AccessAuthority, CheckCallKeepsMatchingGrantsInTableOrder) {
    const AccessAuthority authority = sample_authority();
    const CallOrigin local = CallOrigin::local();
    const CallOrigin app_page = CallOrigin::remote("https://app.example/invoices?id=3");
    const CallOrigin other_page = CallOrigin::remote("https://evil.example/");
    using Ids = std::optional<std::vector<ScopeId>>;
    struct Case {
        const char* command;
        const char* window;
        const char* webview;
        // A reference, so the origins are named variables declared before the table and outlive
        // it.
        const CallOrigin& origin;
        Ids expected;
    };
    // Labels and command names are matched whole and with case: "Main", "main2" and "cmd:mai" are
    // refused. The two labels are not interchangeable: for "cmd:both", window "side" with webview
    // "main" fails, although each name appears in the grant on the other side.
    const Case cases[] = {
        {"cmd:main", "main", "main", local, ids({1})},
        {"cmd:main", "main", "anything", local, ids({1})},
        {"cmd:main", "Main", "main", local, std::nullopt},
        {"cmd:main", "main2", "main", local, std::nullopt},
        {"cmd:main", "main", "main", app_page, std::nullopt},
        {"CMD:MAIN", "main", "main", local, std::nullopt},
        {"cmd:main|x", "main", "main", local, std::nullopt},
        {"cmd:mai", "main", "main", local, std::nullopt},
        {"unknown", "main", "main", local, std::nullopt},
        // Webview patterns alone can admit a call, whatever the window label.
        {"cmd:webview", "any-window", "panel-left", local, ids({2})},
        {"cmd:webview", "panel-left", "main", local, std::nullopt},
        // Either label suffices.
        {"cmd:both", "main", "nope", local, ids({3})},
        {"cmd:both", "nope", "side", local, ids({3})},
        {"cmd:both", "side", "main", local, std::nullopt},
        // A remote grant covers remote pages whose address matches its pattern, never local
        // ones.
        {"cmd:remote", "main", "main", app_page, ids({4})},
        {"cmd:remote", "main", "main", other_page, std::nullopt},
        {"cmd:remote", "main", "main", local, std::nullopt},
        {"cmd:remote", "other", "main", app_page, std::nullopt},
        // Only the grants that match are copied, in table order.
        {"cmd:several", "main", "w", local, ids({5, 6, 8})},
        {"cmd:several", "mxyz", "w", local, ids({6})},
        {"cmd:several", "maxn", "w", local, ids({6, 8})},
        {"cmd:several", "other", "w", local, ids({8})},
        {"cmd:several", "zzz", "w", app_page, ids({7})},
        {"cmd:several", "zzz", "w", local, std::nullopt},
        // A denial refuses whatever the grants say, even an entry with no grants.
        {"cmd:denied", "main", "main", local, std::nullopt},
        {"cmd:denied-empty", "main", "main", local, std::nullopt},
        {"cmd:only-denied", "main", "main", local, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(matched_ids(authority.check_call(c.command, c.window, c.webview, c.origin)),
                  c.expected)
            << c.command << " window=" << c.window << " webview=" << c.webview
            << " origin=" << c.origin.remote_url().value_or("local");
    }
}

TEST(AccessAuthority, ReturnedGrantsAreCompleteCopies) {
    const AccessAuthority authority = sample_authority();
    auto grants = authority.check_call("cmd:remote", "main", "main",
                                       CallOrigin::remote("https://app.example/"));
    ASSERT_TRUE(grants);
    ASSERT_EQ(grants->size(), 1u);
    const CommandGrant& g = grants->front();
    // Confirms that the context is remote before its pattern is dereferenced in the next check.
    ASSERT_FALSE(g.context.is_local());
    EXPECT_EQ(g.context.url_pattern()->text(), "https://app.example/*");
    ASSERT_EQ(g.window_patterns.size(), 1u);
    EXPECT_EQ(g.window_patterns[0].text(), "main");
    EXPECT_TRUE(g.webview_patterns.empty());
    // Compared with an optional, so a scope id lost on the way fails here as well.
    EXPECT_EQ(g.scope_id, ScopeId{4});
}

TEST(AccessAuthority, KeepsCatalogueFlagAndScopes) {
    shell::PermissionCatalogue catalogue;
    // operator[] creates the missing catalogue entry and permission as they are named.
    catalogue["core:thing"].permissions["allow-go"].allowed_commands = {"go"};
    ResolvedAccess access;
    access.has_app_manifest = true;
    // The inner braces form a JSON object with the key "path", not an array, and the at("path")
    // lookup further down depends on that.
    access.command_scopes[7].allow = {nlohmann::ordered_json{{"path", "/tmp"}}};
    access.global_scopes["core:thing"].deny = {nlohmann::ordered_json("x")};
    // Both inputs are moved from here, so later checks read through the authority alone.
    const AccessAuthority authority(std::move(catalogue), std::move(access));

    EXPECT_TRUE(authority.has_app_manifest());
    EXPECT_EQ(authority.catalogue().at("core:thing").permissions.at("allow-go").allowed_commands,
              std::vector<std::string>{"go"});
    // The scope lookup returns a pointer, asserted before it is followed. An id or key that was
    // not stored must give null and not an empty scope, as the checks for 8 and "core:other" show.
    ASSERT_NE(authority.scopes().command_scope(7), nullptr);
    EXPECT_EQ(authority.scopes().command_scope(7)->allow.at(0).at("path"), "/tmp");
    EXPECT_EQ(authority.scopes().command_scope(8), nullptr);
    ASSERT_NE(authority.scopes().global_scope("core:thing"), nullptr);
    EXPECT_EQ(authority.scopes().global_scope("core:other"), nullptr);
}

TEST(LockedAuthority, AnswersLikeTheAuthorityAndReportsTheFlag) {
    // Takes over an authority built from the same sample table, so its answers can be compared
    // with the ones above. Its answer carries the manifest flag next to the grants, which lets a
    // caller read both from one call.
    const shell::bridge::LockedAuthority locked(sample_authority());
    auto allowed = locked.check_call("cmd:main", "main", "main", CallOrigin::local());
    EXPECT_EQ(matched_ids(allowed.grants), (std::vector<ScopeId>{1}));
    EXPECT_FALSE(allowed.has_app_manifest);
    // The labels fit, but the command has just a local grant, so a call from a remote origin is
    // refused whatever its address.
    auto refused = locked.check_call("cmd:main", "main", "main", CallOrigin::remote("x:"));
    EXPECT_FALSE(refused.grants);
}

}  // namespace
