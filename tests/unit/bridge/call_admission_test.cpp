#include "shell/bridge/call_admission.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <variant>
#include <vector>

namespace {

using shell::AccessAuthority;
using shell::CommandGrant;
using shell::GlobPattern;
using shell::GrantContext;
using shell::ResolvedAccess;
using shell::Url;
using shell::bridge::Admission;
using shell::bridge::CallToAdmit;
using shell::bridge::decide_call_admission;
using shell::bridge::Dispatch;
using shell::bridge::LockedAuthority;
using shell::bridge::Rejected;

constexpr const char* local_page = "https://app.example/home";

GlobPattern glob(const char* pattern) {
    return *GlobPattern::compile(pattern);
}

CommandGrant main_window_grant(GrantContext context = GrantContext::local()) {
    CommandGrant grant;
    grant.context = std::move(context);
    grant.window_patterns.push_back(glob("main"));
    return grant;
}

// A small table shaped like the program's: local grants for the window "main", one granted
// family that nobody serves, one remote grant, a denial, and odd identifiers that only a
// hand-made table would hold, to show how identifiers are split.
ResolvedAccess sample_access(bool app_manifest) {
    ResolvedAccess access;
    access.has_app_manifest = app_manifest;
    for (const char* command :
         {"plugin:window|title", "plugin:tray|new", "plugin:window|a|b", "plugin:window",
          "plugin:window|", "plugin:window|set_title", "app_command"}) {
        access.allowed_commands[command] = {main_window_grant()};
    }
    access.allowed_commands["plugin:window|remote_ok"] = {
        main_window_grant(GrantContext::remote(glob("https://partner.example/page?x=1")))};
    access.denied_commands["plugin:window|set_title"] = {};
    return access;
}

struct Harness {
    explicit Harness(bool app_manifest = false)
        : authority(AccessAuthority(shell::PermissionCatalogue{}, sample_access(app_manifest))) {}

    Admission admit(const char* command, const char* page = local_page, const char* window = "main",
                    const char* webview = "main") {
        auto address = Url::parse(page);
        EXPECT_TRUE(address) << page;
        const CallToAdmit call{command, window, webview, *address};
        return decide_call_admission(
            call,
            [&](const Url& url) {
                seen_addresses.push_back(url.href());
                return url.href().starts_with("https://app.example/");
            },
            authority,
            [&](std::string_view family) {
                families_asked.emplace_back(family);
                return registered.contains(std::string(family));
            });
    }

    LockedAuthority authority;
    std::set<std::string> registered = {"window", "app", "__SHELL_CHANNEL__"};
    std::vector<std::string> seen_addresses;
    std::vector<std::string> families_asked;
};

std::string rejection(const Admission& admission) {
    const auto* rejected = std::get_if<Rejected>(&admission);
    return rejected ? rejected->message : "(dispatched)";
}

TEST(CallAdmission, RejectsOrDispatchesWithTheExactTexts) {
    struct Case {
        const char* command;
        const char* page;
        const char* window;
        const char* expected;  // a rejection text, or "family/command" for a dispatch
    };
    const Case cases[] = {
        {"plugin:window|title", local_page, "main", "window/title"},
        {"plugin:window|title", "https://elsewhere.example/", "main",
         "Command plugin:window|title not allowed by ACL"},
        {"plugin:window|title", local_page, "Main",
         "Command plugin:window|title not allowed by ACL"},
        {"plugin:window|TITLE", local_page, "main",
         "Command plugin:window|TITLE not allowed by ACL"},
        {"plugin:window|title|extra", local_page, "main",
         "Command plugin:window|title|extra not allowed by ACL"},
        // A denial wins over the grant.
        {"plugin:window|set_title", local_page, "main",
         "Command plugin:window|set_title not allowed by ACL"},
        // The check refuses before any family is looked up.
        {"plugin:nobody|thing", local_page, "main",
         "Command plugin:nobody|thing not allowed by ACL"},
        // Granted, but no family of that name is registered.
        {"plugin:tray|new", local_page, "main", "plugin tray not found"},
        // Splitting: the second piece is the command, further pieces are ignored, and no "|"
        // gives an empty command name.
        {"plugin:window|a|b", local_page, "main", "window/a"},
        {"plugin:window", local_page, "main", "window/"},
        {"plugin:window|", local_page, "main", "window/"},
        // A remote grant matches the calling page's full address.
        {"plugin:window|remote_ok", "https://partner.example/page?x=1", "main", "window/remote_ok"},
        {"plugin:window|remote_ok", "https://partner.example/page?x=2", "main",
         "Command plugin:window|remote_ok not allowed by ACL"},
        {"plugin:window|remote_ok", local_page, "main",
         "Command plugin:window|remote_ok not allowed by ACL"},
        // Without "plugin:" the check does not decide (no app manifest) and no application
        // command handler exists.
        {"app_command", local_page, "main", "Command app_command not found"},
        {"not_granted", "https://elsewhere.example/", "other", "Command not_granted not found"},
        {"", local_page, "main", "Command  not found"},
        // The channel fetch command is exempt from the check, from any page and window.
        {"plugin:__SHELL_CHANNEL__|fetch", local_page, "main", "__SHELL_CHANNEL__/fetch"},
        {"plugin:__SHELL_CHANNEL__|fetch", "https://elsewhere.example/", "other",
         "__SHELL_CHANNEL__/fetch"},
        // ... but only that exact identifier.
        {"plugin:__SHELL_CHANNEL__|fetch|x", local_page, "main",
         "Command plugin:__SHELL_CHANNEL__|fetch|x not allowed by ACL"},
        {"plugin:__SHELL_CHANNEL__|Fetch", local_page, "main",
         "Command plugin:__SHELL_CHANNEL__|Fetch not allowed by ACL"},
    };
    for (const Case& c : cases) {
        Harness harness;
        const Admission admission = harness.admit(c.command, c.page, c.window);
        std::string outcome = rejection(admission);
        if (const auto* dispatch = std::get_if<Dispatch>(&admission)) {
            outcome = dispatch->family + "/" + dispatch->command;
        }
        EXPECT_EQ(outcome, c.expected) << c.command << " from " << c.page << " in " << c.window;
        // The local-origin rule saw the page's address.
        ASSERT_EQ(harness.seen_addresses.size(), 1u);
        EXPECT_EQ(harness.seen_addresses[0], Url::parse(c.page)->href());
    }
}

TEST(CallAdmission, DispatchCarriesTheGrantsThatAdmittedTheCall) {
    Harness harness;
    const Admission admission = harness.admit("plugin:window|title");
    const auto* dispatch = std::get_if<Dispatch>(&admission);
    ASSERT_NE(dispatch, nullptr);
    ASSERT_TRUE(dispatch->grants);
    ASSERT_EQ(dispatch->grants->size(), 1u);
    EXPECT_EQ(dispatch->grants->front().window_patterns.at(0).text(), "main");
    EXPECT_EQ(harness.families_asked, std::vector<std::string>{"window"});
}

TEST(CallAdmission, ChannelFetchIsDispatchedWithoutGrantsAndNeedsItsFamily) {
    Harness harness;
    const Admission admission =
        harness.admit("plugin:__SHELL_CHANNEL__|fetch", "https://elsewhere.example/");
    const auto* dispatch = std::get_if<Dispatch>(&admission);
    ASSERT_NE(dispatch, nullptr);
    EXPECT_FALSE(dispatch->grants);

    harness.registered.clear();
    EXPECT_EQ(rejection(harness.admit("plugin:__SHELL_CHANNEL__|fetch")),
              "plugin __SHELL_CHANNEL__ not found");
}

TEST(CallAdmission, AppManifestMakesTheCheckDecideForApplicationCommands) {
    Harness harness(/*app_manifest=*/true);
    EXPECT_EQ(rejection(harness.admit("not_granted")), "Command not_granted not allowed by ACL");
    EXPECT_EQ(rejection(harness.admit("app_command")), "Command app_command not found");
    EXPECT_EQ(rejection(harness.admit("app_command", local_page, "other")),
              "Command app_command not allowed by ACL");
    // The exemption holds with the flag set too.
    const Admission fetch =
        harness.admit("plugin:__SHELL_CHANNEL__|fetch", "https://elsewhere.example/");
    EXPECT_TRUE(std::holds_alternative<Dispatch>(fetch));
}

}  // namespace
