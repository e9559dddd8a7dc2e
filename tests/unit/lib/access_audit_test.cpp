// The access audit over the program's own tables: what it prints must be what the check does.

#include "lib/access_audit.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "context/access_tables.hpp"

namespace {

using app_lib::AccessReason;

// Each call audits the program's real authority and served families afresh; only the window label
// varies. The last argument is the remote page, and it yields the remote half of each row.
std::vector<app_lib::AccessAuditRow> audit(std::string_view window = "main") {
    auto authority = talvesco::context::access_authority();
    EXPECT_TRUE(authority.has_value());
    auto families = app_lib::served_families();
    EXPECT_TRUE(families.has_value());
    return app_lib::audit_access(*authority, *families, window, "https://example.com/");
}

// The returned reference points into the given vector, so the caller has to keep the rows alive
// while using it.
const app_lib::AccessAuditRow& row(const std::vector<app_lib::AccessAuditRow>& rows,
                                   const std::string& command) {
    auto found = std::ranges::find(rows, command, &app_lib::AccessAuditRow::command);
    EXPECT_NE(found, rows.end()) << command;
    return *found;
}

TEST(AccessAudit, MainWindowGetsTheDefaultSetFromLocalPagesOnly) {
    const auto rows = audit();
    const auto local = std::ranges::count_if(rows, [](const auto& r) { return r.local.allowed; });
    const auto remote = std::ranges::count_if(rows, [](const auto& r) { return r.remote.allowed; });
    const auto granted = std::ranges::count_if(
        rows, [](const auto& r) { return r.local.reason == AccessReason::granted; });
    const auto not_served = std::ranges::count_if(
        rows, [](const auto& r) { return r.local.reason == AccessReason::not_served; });
    // The 88 granted identifiers less the 11 of the tray family, which no family serves, are
    // either served or refused at dispatch; the channel fetch is never checked.
    EXPECT_EQ(granted, 74);
    // 88 less 11 leaves 77, which is 74 granted plus these 3: two listener commands of "app" and
    // "internal_toggle_devtools" of "webview".
    EXPECT_EQ(not_served, 3);
    // The channel fetch is the one command allowed without a grant, so 75 are allowed locally. It
    // is also the single command allowed from the remote page.
    EXPECT_EQ(local, granted + 1);
    EXPECT_EQ(remote, 1);
    for (const auto& r : rows) {
        // The fetch is allowed with the reason never_checked, which would break both expectations
        // below.
        if (r.command == "plugin:__SHELL_CHANNEL__|fetch") continue;
        EXPECT_FALSE(r.remote.allowed) << r.command;
        EXPECT_EQ(r.local.allowed, r.local.reason == AccessReason::granted) << r.command;
    }
}

TEST(AccessAudit, ReasonsOfKnownCases) {
    const auto rows = audit();
    struct Case {
        std::string command;
        bool allowed;
        AccessReason reason;
    };
    // The audit looks further than call admission: "plugin:app|register_listener" is dispatched
    // there but is not_served here. An unknown family also outranks the grant as a reason, since
    // tray commands are granted, "log" is not, and both report unknown_family.
    const std::vector<Case> cases = {
        {"plugin:window|title", true, AccessReason::granted},
        {"plugin:image|new", true, AccessReason::granted},
        {"plugin:menu|popup", true, AccessReason::granted},
        {"plugin:path|resolve_directory", true, AccessReason::granted},
        {"plugin:window|set_title", false, AccessReason::not_granted},
        {"plugin:window|close", false, AccessReason::not_granted},
        {"plugin:webview|create_webview_window", false, AccessReason::not_granted},
        {"plugin:app|app_hide", false, AccessReason::not_granted},
        {"plugin:app|set_app_theme", false, AccessReason::not_granted},
        {"plugin:log|log", false, AccessReason::unknown_family},
        {"plugin:tray|new", false, AccessReason::unknown_family},
        {"plugin:app|register_listener", false, AccessReason::not_served},
        {"plugin:app|remove_listener", false, AccessReason::not_served},
        {"plugin:webview|internal_toggle_devtools", false, AccessReason::not_served},
        {"plugin:window|set_overlay_icon", false, AccessReason::not_granted},
        {"plugin:__SHELL_CHANNEL__|fetch", true, AccessReason::never_checked},
    };
    for (const auto& c : cases) {
        const auto& r = row(rows, c.command);
        EXPECT_EQ(r.local.allowed, c.allowed) << c.command;
        EXPECT_EQ(r.local.reason, c.reason) << c.command;
    }
    // The same command is granted from a local page, so this reason comes from the page's origin
    // alone.
    EXPECT_EQ(row(rows, "plugin:window|title").remote.reason, AccessReason::not_granted);
}

TEST(AccessAudit, OtherWindowLabelsGetNothing) {
    for (const auto* label : {"Main", "main2", "mai", "other"}) {
        // The audit runs once per label, and the range-based for keeps the returned vector alive
        // for the whole loop. Only the local result matters, as a remote page is already refused
        // for "main".
        for (const auto& r : audit(label)) {
            if (r.command == "plugin:__SHELL_CHANNEL__|fetch") continue;
            EXPECT_FALSE(r.local.allowed) << label << " " << r.command;
        }
    }
}

TEST(AccessAudit, PrintsOneLinePerCommandAndTheCounts) {
    const auto rows = audit();
    const auto text = app_lib::format_access_audit(rows, "main", "https://example.com/");
    EXPECT_NE(text.find("plugin:window|title"), std::string::npos);
    EXPECT_NE(text.find("allowed (granted)"), std::string::npos);
    EXPECT_NE(text.find("refused (unknown family)"), std::string::npos);
    EXPECT_NE(text.find("refused (not served)"), std::string::npos);
    const auto local = std::ranges::count_if(rows, [](const auto& r) { return r.local.allowed; });
    // The expected number is counted from the rows, so the summary line is checked against the
    // data it sums up.
    EXPECT_NE(text.find("allowed from a local page: " + std::to_string(local) +
                        ", from a remote page: 1"),
              std::string::npos);
    // The text has one line per row and five more around them. The cast is there because size() is
    // unsigned while count gives a signed number.
    EXPECT_EQ(std::ranges::count(text, '\n'), static_cast<long>(rows.size()) + 5);
}

TEST(AccessAudit, ServedListHoldsWhatALocalPageGetsAnswered) {
    // Parsing the output back proves that it is valid JSON and an array of strings.
    const auto served = nlohmann::ordered_json::parse(app_lib::format_served_json(audit()))
                            .get<std::vector<std::string>>();
    EXPECT_TRUE(std::ranges::is_sorted(served));
    // A count of exactly one shows that the command is listed and not repeated.
    for (const auto* present : {"plugin:window|title", "plugin:path|join", "plugin:event|listen"})
        EXPECT_EQ(std::ranges::count(served, std::string(present)), 1) << present;
    // The channel fetch is allowed in the audit but still left out of this list. The other four
    // stand for the refusals: unknown family with and without a grant, not served, and not
    // granted.
    for (const auto* absent : {"plugin:__SHELL_CHANNEL__|fetch", "plugin:tray|new",
                               "plugin:app|register_listener", "plugin:window|set_title",
                               "plugin:log|log"})
        EXPECT_EQ(std::ranges::count(served, std::string(absent)), 0) << absent;
}

}  // namespace
