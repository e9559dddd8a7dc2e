/*
 * Checks the program's permission catalogue, its resolved access table and the authority that
 * answers calls, and holds them against each other. One group of tests reads the tables as data:
 * it expands the core default set recursively, compares the result with the resolved table, and
 * checks names, counts and order in the catalogue. The other group sends commands through call
 * admission, using a fixture that supplies the test for a local page and the list of registered
 * families, and compares each answer as text. A changed grant can therefore need new expectations
 * in both groups.
 */
#include "context/access_tables.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "shell/base/url.hpp"
#include "shell/bridge/call_admission.hpp"

namespace {

using shell::PermissionCatalogue;
using shell::bridge::Admission;
using shell::bridge::Dispatch;
using shell::bridge::Rejected;
using talvesco::context::access_authority;
using talvesco::context::permission_catalogue;

// The argument is the window label pattern. The first test below expects it back as the single
// window pattern of each grant.
shell::ResolvedAccess program_resolved_access() {
    return talvesco::context::resolved_access(*shell::GlobPattern::compile("main"));
}

// Follows one "<catalogue key>:<identifier>" reference through the catalogue to command
// identifiers, the way a grant of `core:default` is resolved: a set expands to its members,
// an allow permission to "plugin:<family>|<command>".
void expand(const PermissionCatalogue& catalogue, std::string_view reference,
            std::vector<std::string>& commands) {
    // The split is at the last colon because catalogue keys hold colons themselves:
    // "core:window:default" gives the key "core:window" and the identifier "default", while
    // "core:default" gives the key "core".
    const auto colon = reference.rfind(':');
    // A failed ASSERT returns from the enclosing function, which must be void for that, so the
    // results leave through the commands parameter. A failure deep in the recursion ends only that
    // call; its callers go on and the list stays incomplete.
    ASSERT_NE(colon, std::string_view::npos) << reference;
    const std::string_view key = reference.substr(0, colon);
    const std::string_view identifier = reference.substr(colon + 1);
    const auto manifest = catalogue.find(key);
    ASSERT_NE(manifest, catalogue.end()) << reference;
    const shell::FamilyManifest& family = manifest->second;

    // "default" names the family's set, not a permission, so it has to be handled before the
    // lookup in permissions, where it would not be found.
    if (identifier == "default") {
        ASSERT_TRUE(family.default_permission_set) << reference;
        for (const std::string& member : family.default_permission_set->permissions) {
            // Members of a family's set are its own permissions; members of "core"'s set
            // are full references.
            const std::string next =
                member.find(':') == std::string::npos ? std::string(key) + ":" + member : member;
            // Two levels are enough in practice: "core:default" leads to "core:path:default", and
            // that leads to the allow permissions of "core:path", which end the recursion. Members
            // are visited in their stored order.
            expand(catalogue, next, commands);
        }
        return;
    }
    const auto permission = family.permissions.find(identifier);
    ASSERT_NE(permission, family.permissions.end()) << reference;
    // Only a key such as "core:window" can yield a command, so a permission of "log" would fail
    // here. The check also makes the cut below valid: "core:" is five characters long, which
    // leaves "window".
    ASSERT_TRUE(key.starts_with("core:")) << reference;
    const std::string_view family_name = key.substr(5);
    // Only the allowed commands are followed, so "core:app:allow-shell-version" gives
    // "plugin:app|shell_version". A deny permission would add nothing, because its allowed list is
    // empty.
    for (const std::string& command : permission->second.allowed_commands) {
        commands.push_back("plugin:" + std::string(family_name) + "|" + command);
    }
}

TEST(AccessTables, ExpandingCoreDefaultGivesExactlyTheResolvedTable) {
    const PermissionCatalogue catalogue = permission_catalogue();
    std::vector<std::string> expanded;
    expand(catalogue, "core:default", expanded);
    // 88 is the sum of the default sets in the order "core" lists them: 8 + 4 + 26 + 4 + 7 + 5 + 1
    // + 22 + 11. The "log" family is not a member of that set and adds nothing.
    ASSERT_EQ(expanded.size(), 88u);
    // The vector keeps repeats and the set drops them, so equal sizes prove that no command is
    // reached twice.
    const std::set<std::string> expanded_set(expanded.begin(), expanded.end());
    EXPECT_EQ(expanded_set.size(), 88u) << "duplicates in the expansion";

    const shell::ResolvedAccess access = program_resolved_access();
    std::set<std::string> resolved_keys;
    for (const auto& [command, grants] : access.allowed_commands) {
        resolved_keys.insert(command);
        // This check is fatal because front() needs a non-empty list. Exactly one grant also means
        // that no second, wider grant can go unseen behind the one examined here.
        ASSERT_EQ(grants.size(), 1u) << command;
        const shell::CommandGrant& grant = grants.front();
        EXPECT_TRUE(grant.context.is_local()) << command;
        ASSERT_EQ(grant.window_patterns.size(), 1u) << command;
        EXPECT_EQ(grant.window_patterns[0].text(), "main") << command;
        // With no webview pattern the grant rests on the window label alone. The admission cases
        // with the webview "some-webview" or an empty one depend on this.
        EXPECT_TRUE(grant.webview_patterns.empty()) << command;
        EXPECT_FALSE(grant.scope_id) << command;
    }
    // Comparing whole sets catches both kinds of drift: a command in the table that the default
    // set does not give, and one the set gives that the table lacks.
    EXPECT_EQ(resolved_keys, expanded_set);

    EXPECT_FALSE(access.has_app_manifest);
    EXPECT_TRUE(access.denied_commands.empty());
    EXPECT_TRUE(access.command_scopes.empty());
    EXPECT_TRUE(access.global_scopes.empty());
}

TEST(AccessTables, CatalogueHasElevenFamiliesWithOneAllowAndOneDenyPerCommand) {
    const PermissionCatalogue catalogue = permission_catalogue();
    struct Family {
        const char* key;
        std::size_t commands;
        std::size_t defaults;
    };
    // The rows must stand in the catalogue's iteration order, because the loop below walks both in
    // step. Each row holds the key, the number of commands and the size of the default set. "core"
    // has no commands of its own; its nine defaults refer to the sets of other families.
    const std::vector<Family> expected = {
        {"core", 0, 9},           {"core:app", 14, 7},   {"core:event", 4, 4},
        {"core:image", 5, 5},     {"core:menu", 22, 22}, {"core:path", 8, 8},
        {"core:resources", 1, 1}, {"core:tray", 11, 11}, {"core:webview", 18, 4},
        {"core:window", 76, 26},  {"log", 1, 1},
    };
    // The size check is fatal because the iterator advances once per expected row and must not run
    // past the end of the catalogue.
    ASSERT_EQ(catalogue.size(), expected.size());
    std::size_t total = 0;
    auto entry = catalogue.begin();
    for (const Family& family : expected) {
        ASSERT_EQ(entry->first, family.key);
        const shell::FamilyManifest& manifest = entry->second;
        // Each command has one allow and one deny permission, so "core:app" with 14 commands must
        // hold 28 entries.
        EXPECT_EQ(manifest.permissions.size(), 2 * family.commands) << family.key;
        total += manifest.permissions.size();
        EXPECT_TRUE(manifest.permission_sets.empty()) << family.key;
        EXPECT_FALSE(manifest.global_scope_schema) << family.key;

        ASSERT_TRUE(manifest.default_permission_set) << family.key;
        const shell::PermissionGroup& defaults = *manifest.default_permission_set;
        EXPECT_EQ(defaults.identifier, "default");
        EXPECT_EQ(defaults.description, "");
        EXPECT_EQ(defaults.permissions.size(), family.defaults) << family.key;

        std::set<std::string> allowed_commands;
        for (const auto& [identifier, permission] : manifest.permissions) {
            SCOPED_TRACE(std::string(family.key) + " " + identifier);
            EXPECT_EQ(permission.identifier, identifier);
            EXPECT_FALSE(permission.version);
            EXPECT_FALSE(permission.description);
            EXPECT_FALSE(permission.scope_allow);
            EXPECT_FALSE(permission.scope_deny);
            EXPECT_FALSE(permission.platforms);
            const bool allow = identifier.starts_with("allow-");
            ASSERT_TRUE(allow || identifier.starts_with("deny-"));
            // The prefix decides which list must hold the command and which must be empty, so the
            // same checks serve both kinds of permission.
            const auto& named = allow ? permission.allowed_commands : permission.denied_commands;
            const auto& other = allow ? permission.denied_commands : permission.allowed_commands;
            ASSERT_EQ(named.size(), 1u);
            EXPECT_TRUE(other.empty());
            std::string hyphenated = named[0];
            // Identifiers use hyphens where command names use underscores: "shell_version" becomes
            // "shell-version", and the identifier must then be "allow-shell-version".
            for (char& c : hyphenated) c = c == '_' ? '-' : c;
            EXPECT_EQ(identifier, (allow ? "allow-" : "deny-") + hyphenated);
            // Its counterpart names the same command.
            const std::string counterpart = (allow ? "deny-" : "allow-") + hyphenated;
            ASSERT_TRUE(manifest.permissions.contains(counterpart));
            // Only the allow entries are collected, since the deny twin names the same command.
            // The size check after the loop then shows that no two allow permissions share a
            // command.
            if (allow) allowed_commands.insert(named[0]);
        }
        EXPECT_EQ(allowed_commands.size(), family.commands) << family.key;
        ++entry;
    }
    // The expected rows add up to 160 commands (14 + 4 + 5 + 22 + 8 + 1 + 11 + 18 + 76 + 1), and
    // each counts twice.
    EXPECT_EQ(total, 320u);
}

TEST(AccessTables, DefaultSetsKeepTheirStoredOrder) {
    const PermissionCatalogue catalogue = permission_catalogue();
    using Names = std::vector<std::string>;
    // Vectors compare element by element, so a mere change of order fails here as well as a
    // missing or added member.
    EXPECT_EQ(catalogue.at("core").default_permission_set->permissions,
              (Names{"core:path:default", "core:event:default", "core:window:default",
                     "core:webview:default", "core:app:default", "core:image:default",
                     "core:resources:default", "core:menu:default", "core:tray:default"}));
    EXPECT_EQ(catalogue.at("core:app").default_permission_set->permissions,
              (Names{"allow-version", "allow-name", "allow-shell-version", "allow-identifier",
                     "allow-bundle-type", "allow-register-listener", "allow-remove-listener"}));
    EXPECT_EQ(catalogue.at("log").default_permission_set->permissions, Names{"allow-log"});
    EXPECT_EQ(catalogue.at("core:app").permissions.at("allow-shell-version").allowed_commands,
              Names{"shell_version"});
    // Every member of a family's default set is one of its "allow-" permissions.
    for (const auto& [key, manifest] : catalogue) {
        // "core" is left out because its members are references such as "core:path:default", which
        // do not start with "allow-" and are not among its own permissions.
        if (key == "core") continue;
        for (const std::string& member : manifest.default_permission_set->permissions) {
            EXPECT_TRUE(member.starts_with("allow-")) << key << " " << member;
            EXPECT_TRUE(manifest.permissions.contains(member)) << key << " " << member;
        }
    }
}

// The program's table seen through call admission: local pages are those of the development
// server; the families are the ones the shell registers.
class ProgramAdmission : public ::testing::Test {
protected:
    // GoogleTest creates a new fixture object for each test, so every test works on its own
    // authority, moved out of the temporary result.
    ProgramAdmission() : authority_(std::move(*access_authority())) {}

    // The defaults describe a caller that holds the grants: the main window on a local page. Tests
    // override only what they examine. The name local_page can be used before its declaration
    // because default arguments are looked up in the complete class.
    Admission admit(std::string_view command, std::string_view window = "main",
                    std::string_view webview = "main", const char* page = local_page) {
        auto address = shell::Url::parse(page);
        EXPECT_TRUE(address) << page;
        const shell::bridge::CallToAdmit call{command, window, webview, *address};
        // A page is local only when its whole origin matches: scheme, host and port. The path
        // plays no part.
        return shell::bridge::decide_call_admission(
            call, [](const shell::Url& url) { return url.origin() == "http://localhost:3000"; },
            authority_,
            [](std::string_view family) {
                // Neither "tray" nor "log" is listed. A granted tray command passes the grant
                // check and fails on this lookup, while "plugin:log|log" is refused for its
                // missing grant, so that refusal takes precedence.
                for (std::string_view served :
                     {"path", "event", "window", "webview", "app", "resources", "image", "menu",
                      "__SHELL_CHANNEL__"}) {
                    if (family == served) return true;
                }
                return false;
            });
    }

    // Turns either result into one string, such as "dispatch window/title" or the exact refusal
    // message, so a table row needs a single expected text. If the admission holds neither
    // alternative, std::get throws.
    static std::string outcome(const Admission& admission) {
        if (const auto* dispatch = std::get_if<Dispatch>(&admission)) {
            return "dispatch " + dispatch->family + "/" + dispatch->command;
        }
        return std::get<Rejected>(admission).message;
    }

    static constexpr const char* local_page = "http://localhost:3000/index.html";
    // Port and path equal those of local_page, but the host is written differently, so the origins
    // differ and this page counts as remote.
    static constexpr const char* remote_page = "http://127.0.0.1:3000/index.html";

    shell::bridge::LockedAuthority authority_;
};

TEST_F(ProgramAdmission, AnswersTheCallsAPageCanMake) {
    struct Case {
        const char* command;
        const char* window;
        const char* webview;
        const char* page;
        const char* expected;
    };
    // The message tells which step refused: "not allowed by ACL" is the grant check, "plugin tray
    // not found" the family lookup, and "Command ... not found" a name without the prefix. The
    // channel fetch is dispatched even for the window "other" and for remote origins, so the grant
    // check does not apply to it.
    const Case cases[] = {
        {"plugin:window|title", "main", "main", local_page, "dispatch window/title"},
        {"plugin:window|title", "main", "some-webview", local_page, "dispatch window/title"},
        {"plugin:window|title", "main", "", local_page, "dispatch window/title"},
        {"plugin:window|title", "main", "main", remote_page,
         "Command plugin:window|title not allowed by ACL"},
        {"plugin:window|title", "main", "main", "https://evil.example/",
         "Command plugin:window|title not allowed by ACL"},
        {"plugin:log|log", "main", "main", local_page, "Command plugin:log|log not allowed by ACL"},
        {"plugin:tray|new", "main", "main", local_page, "plugin tray not found"},
        {"plugin:window", "main", "main", local_page, "Command plugin:window not allowed by ACL"},
        {"plugin:window|", "main", "main", local_page, "Command plugin:window| not allowed by ACL"},
        {"plugin:window|title|extra", "main", "main", local_page,
         "Command plugin:window|title|extra not allowed by ACL"},
        {"plugin:window|Title", "main", "main", local_page,
         "Command plugin:window|Title not allowed by ACL"},
        {"plugin:Window|title", "main", "main", local_page,
         "Command plugin:Window|title not allowed by ACL"},
        // Without the exact "plugin:" prefix it is an application command, and there are none.
        {"Plugin:window|title", "main", "main", local_page,
         "Command Plugin:window|title not found"},
        {"get_invoices", "main", "main", local_page, "Command get_invoices not found"},
        {"get_invoices", "other", "other", remote_page, "Command get_invoices not found"},
        // Granted but not served by the family: the family answers at dispatch.
        {"plugin:app|register_listener", "main", "main", local_page,
         "dispatch app/register_listener"},
        {"plugin:__SHELL_CHANNEL__|fetch", "main", "main", local_page,
         "dispatch __SHELL_CHANNEL__/fetch"},
        {"plugin:__SHELL_CHANNEL__|fetch", "other", "other", remote_page,
         "dispatch __SHELL_CHANNEL__/fetch"},
        {"plugin:__SHELL_CHANNEL__|fetch", "main", "main", "https://evil.example/",
         "dispatch __SHELL_CHANNEL__/fetch"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(outcome(admit(c.command, c.window, c.webview, c.page)), c.expected)
            << c.command << " window=" << c.window << " webview=" << c.webview
            << " page=" << c.page;
    }
}

TEST_F(ProgramAdmission, RefusesUngrantedCommandsFromEveryWindowAndOrigin) {
    for (const char* command :
         {"plugin:window|set_title", "plugin:window|close", "plugin:webview|create_webview_window",
          "plugin:app|app_hide", "plugin:app|set_app_theme", "plugin:window|set_overlay_icon",
          "plugin:app|remove_data_store"}) {
        for (const char* window : {"main", "other", "Main"}) {
            for (const char* page : {local_page, remote_page}) {
                // The refusal must hold for "main" on the local page too, where granted commands
                // get through. That shows the missing grant decides, not the caller. Seven
                // commands, three labels and two pages make 42 calls.
                EXPECT_EQ(outcome(admit(command, window, window, page)),
                          "Command " + std::string(command) + " not allowed by ACL")
                    << window << " " << page;
            }
        }
    }
}

TEST_F(ProgramAdmission, GrantsEveryTableEntryToExactlyTheMainWindow) {
    // The command names come from the resolved table, but the answers come from authority_, which
    // access_authority() supplies, so this also checks that the two agree.
    const shell::ResolvedAccess access = program_resolved_access();
    for (const auto& [command, grants] : access.allowed_commands) {
        const std::string outcome_in_main = outcome(admit(command, "main", "anything"));
        // Tray commands hold a grant but have no registered family, so in the main window they get
        // past the grant check and stop at the family lookup.
        if (command.starts_with("plugin:tray|")) {
            EXPECT_EQ(outcome_in_main, "plugin tray not found");
        } else {
            EXPECT_TRUE(outcome_in_main.starts_with("dispatch ")) << command;
        }
        // These labels are near misses: other case, cut short, extended at either end, a trailing
        // blank, and empty. The pattern must match the whole label exactly. The webview stays
        // "main" to show that it cannot stand in for the window, and tray commands get the same
        // message because grants are checked first.
        for (const char* label : {"Main", "MAIN", "mai", "main2", "xmain", "main ", ""}) {
            EXPECT_EQ(outcome(admit(command, label, "main")),
                      "Command " + command + " not allowed by ACL")
                << command << " window=" << label;
        }
    }
}

TEST(AccessTables, AuthorityReportsNoAppManifestAndKeepsTheCatalogue) {
    auto authority = access_authority();
    // This check is fatal because the lines below dereference the result, which holds an error
    // instead of an authority when building fails.
    ASSERT_TRUE(authority) << authority.error().message;
    EXPECT_FALSE(authority->has_app_manifest());
    EXPECT_EQ(authority->catalogue().size(), 11u);
    EXPECT_TRUE(authority->catalogue().at("core").permissions.empty());
}

}  // namespace
