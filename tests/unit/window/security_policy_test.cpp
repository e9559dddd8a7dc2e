/*
 * Follows a content security policy from text to a directive table, through the step that adds
 * nonces and hashes to it, and back to header text. Filling placeholders changes an HTML document
 * and the table together, so the tests check both after each call. Nonces come from a scripted
 * source, which makes the expected documents exact and lets a draw fail at a chosen point. Header
 * text is compared by its parts or by parsing it again, since directive order belongs to the
 * table. The last test covers which configured policy applies to a build kind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "shell/window/content_security_policy.hpp"

namespace shell::window {
namespace {

using Sources = std::vector<std::string>;

// Hands out the values in order and then fails, so the length of the list decides which draw is
// the first to fail. The list sits behind a shared pointer so that copies of the callable draw
// from one sequence instead of each starting again. With {7, 8} the calls give 7, then 8, then an
// error.
NonceSource fixed_nonces(std::vector<std::uint64_t> values) {
    auto remaining = std::make_shared<std::vector<std::uint64_t>>(std::move(values));
    return [remaining]() -> Result<std::uint64_t> {
        // This check has to come first, because front() and erase() on an empty vector are
        // undefined.
        if (remaining->empty()) return fail("exhausted");
        const std::uint64_t value = remaining->front();
        remaining->erase(remaining->begin());
        return value;
    };
}

// Text is cut at semicolons, each piece is trimmed, and the piece is then split at every single
// space, with the first part as the name. After "img-src", two spaces give one empty source before
// a, and three spaces give two more before b. Trimming touches only the ends of a piece, so an
// inner tab stays part of the name.
TEST(ParsePolicy, SplitsDirectivesAndSources) {
    struct Case {
        const char* name;
        std::string text;
        DirectiveTable expected;
    };
    // The non-ASCII row breaks its literal after \xA0 because a hex escape takes in every hex
    // digit that follows, and the f of font-src would be read as one.
    const std::vector<Case> cases = {
        {"two directives",
         "default-src 'self' https://a.example; img-src data:",
         {{"default-src", {"'self'", "https://a.example"}}, {"img-src", {"data:"}}}},
        {"a repeated directive keeps its last occurrence",
         "script-src a b; img-src x; script-src c",
         {{"script-src", {"c"}}, {"img-src", {"x"}}}},
        {"a later empty occurrence still replaces",
         "script-src a; script-src",
         {{"script-src", {}}}},
        {"white space around pieces is trimmed",
         " \t default-src 'self'\r\n;\n\timg-src a \v\f",
         {{"default-src", {"'self'"}}, {"img-src", {"a"}}}},
        {"non-ASCII white space is trimmed too",
         "\xC2\xA0"
         "font-src x\xE3\x80\x80",
         {{"font-src", {"x"}}}},
        {"inner runs of blanks give empty sources",
         "img-src  a   b",
         {{"img-src", {"", "a", "", "", "b"}}}},
        {"tabs inside a piece do not separate",
         "script-src\t'self' x",
         {{"script-src\t'self'", {"x"}}}},
        {"a trailing semicolon gives an empty-named entry",
         "img-src a;",
         {{"img-src", {"a"}}, {"", {}}}},
        {"an empty text gives one empty-named entry", "", {{"", {}}}},
    };
    for (const auto& c : cases) {
        // The string_view argument picks the overload for plain text; the next test goes through
        // Policy.
        EXPECT_EQ(parse_policy(std::string_view(c.text)), c.expected) << c.name;
    }
}

// A policy given as a table is not split or trimmed: the source "a b" stays one entry and the
// empty source survives. The same characters given as text would become separate sources.
TEST(ParsePolicy, TakesATableUnchanged) {
    const DirectiveTable table{{"default-src", {"a b", ""}}, {"x", {}}};
    EXPECT_EQ(parse_policy(Policy(table)), table);
    EXPECT_EQ(parse_policy(Policy(std::string("x y"))), (DirectiveTable{{"x", {"y"}}}));
}

// The space after the name is written even when no sources follow, hence the trailing blank in the
// second case. An empty table gives empty text.
TEST(PolicyHeaderText, WritesEachDirectiveWithItsSources) {
    EXPECT_EQ(policy_header_text({{"script-src", {"'self'", "a", "b"}}}), "script-src 'self' a b");
    EXPECT_EQ(policy_header_text({{"upgrade-insecure-requests", {}}}),
              "upgrade-insecure-requests ");
    EXPECT_EQ(policy_header_text({}), "");

    const DirectiveTable table{{"a", {"1", "2"}}, {"b", {"3"}}, {"c", {}}};
    // Directive order is the table's own; each entry prints whole, separated by "; ".
    const std::string text = policy_header_text(table);
    std::vector<std::string> entries;
    // Cuts the header at "; ". In "a 1 2; b 3; c " the first separator is at 5, so the next entry
    // starts at 7.
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find("; ", from);
        // On the last pass at is npos, and the count is then larger than what remains. substr
        // stops at the end of the text, so the final entry is taken whole before the loop breaks.
        entries.push_back(text.substr(from, at - from));
        if (at == std::string::npos) break;
        from = at + 2;
    }
    // Sorting makes the comparison independent of the order in which the table yields its
    // directives.
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"a 1 2", "b 3", "c "})) << text;
}

// Each occurrence takes the next nonce, and the directive gains the matching entry in the same
// order, followed by the hashes. An exact 'self' is added first unless one is there. With no
// occurrence and no hash the directive is not even created. Scanning resumes after a match, so
// "__N__N__" becomes "7N__".
TEST(FillNoncePlaceholders, ReplacesEachOccurrenceAndExtendsTheDirective) {
    struct Case {
        const char* name;
        std::string document;
        DirectiveTable table;
        Sources hashes;
        std::string expected_document;
        DirectiveTable expected_table;
    };
    const std::vector<Case> cases = {
        {"nothing to do leaves the table alone",
         "<p>",
         {{"img-src", {"a"}}},
         {},
         "<p>",
         {{"img-src", {"a"}}}},
        {"two occurrences, self already present",
         "__N__|__N__",
         {{"script-src", {"'self'", "x"}}},
         {},
         "7|8",
         {{"script-src", {"'self'", "x", "'nonce-7'", "'nonce-8'"}}}},
        {"adjacent occurrences",
         "__N____N__",
         {},
         {},
         "78",
         {{"script-src", {"'self'", "'nonce-7'", "'nonce-8'"}}}},
        {"self is appended when missing",
         "__N__",
         {{"script-src", {"'unsafe-inline'"}}},
         {},
         "7",
         {{"script-src", {"'unsafe-inline'", "'self'", "'nonce-7'"}}}},
        {"a quoted self must match exactly",
         "__N__",
         {{"script-src", {"self", "'SELF'"}}},
         {},
         "7",
         {{"script-src", {"self", "'SELF'", "'self'", "'nonce-7'"}}}},
        {"hashes alone create the directive",
         "<p>",
         {},
         {"'sha256-a'", "'sha256-b'"},
         "<p>",
         {{"script-src", {"'self'", "'sha256-a'", "'sha256-b'"}}}},
        {"hashes come after the nonces",
         "__N__",
         {},
         {"'sha256-a'"},
         "7",
         {{"script-src", {"'self'", "'nonce-7'", "'sha256-a'"}}}},
        {"a partial placeholder is not an occurrence", "__N_ _N__", {}, {}, "__N_ _N__", {}},
        {"overlapping text is scanned without overlap",
         "__N__N__",
         {},
         {},
         "7N__",
         {{"script-src", {"'self'", "'nonce-7'"}}}},
    };
    for (const auto& c : cases) {
        // The call edits the document and the table in place, so each row works on copies of its
        // constant inputs.
        std::string document = c.document;
        DirectiveTable table = c.table;
        // No row holds more than two placeholders, so three nonces are enough for the source not
        // to run out here.
        auto filled = fill_nonce_placeholders(document, "__N__", table, "script-src", c.hashes,
                                              fixed_nonces({7, 8, 9}));
        ASSERT_TRUE(filled.has_value()) << c.name;
        EXPECT_EQ(document, c.expected_document) << c.name;
        EXPECT_EQ(table, c.expected_table) << c.name;
    }
}

// Covers both ends of the 64-bit range: zero must still print one digit, and the maximum needs all
// twenty without turning negative.
TEST(FillNoncePlaceholders, WritesNoncesInDecimalWithoutLeadingZeros) {
    std::string document = "__N__ __N__";
    DirectiveTable table;
    ASSERT_TRUE(
        fill_nonce_placeholders(document, "__N__", table, "style-src", {},
                                fixed_nonces({0, std::numeric_limits<std::uint64_t>::max()})));
    EXPECT_EQ(document, "0 18446744073709551615");
    EXPECT_EQ(table.at("style-src"),
              (Sources{"'self'", "'nonce-0'", "'nonce-18446744073709551615'"}));
}

// With no value the first draw fails; with one value the second fails after a nonce has already
// been handed out. Both must leave document and table as they were, so nothing may be written
// until every draw has succeeded. The source's own message is replaced by a general one.
TEST(FillNoncePlaceholders, RandomFailureChangesNothing) {
    for (std::size_t available : {0u, 1u}) {
        std::vector<std::uint64_t> values(available, 5);
        std::string document = "a __N__ b __N__";
        DirectiveTable table{{"script-src", {"'none'"}}};
        auto filled = fill_nonce_placeholders(document, "__N__", table, "script-src",
                                              {"'sha256-x'"}, fixed_nonces(values));
        ASSERT_FALSE(filled.has_value());
        EXPECT_EQ(filled.error().message, "failed to get random bytes");
        EXPECT_EQ(document, "a __N__ b __N__");
        EXPECT_EQ(table, (DirectiveTable{{"script-src", {"'none'"}}}));
    }
}

// The switch says what to leave alone. False modifies both directives, true modifies neither, and
// a list exempts the directives it names, so an empty list behaves like false. An exempt directive
// also keeps its placeholder in the body.
TEST(ApplyPolicyToHtmlDocument, FollowsTheSwitchPerDirective) {
    const std::string html =
        std::string(kScriptNoncePlaceholder) + "/" + std::string(kStyleNoncePlaceholder);
    const std::vector<std::uint8_t> bytes(html.begin(), html.end());
    // The policy has no style-src, so the one in the expected header can only come from the nonce
    // step.
    const Policy policy(std::string("script-src 'self'"));

    struct Case {
        PolicyModificationSwitch modification;
        std::string body;
        DirectiveTable header;
    };
    const std::vector<Case> cases = {
        {false,
         "1/2",
         {{"script-src", {"'self'", "'nonce-1'"}}, {"style-src", {"'self'", "'nonce-2'"}}}},
        {true, html, {{"script-src", {"'self'"}}}},
        {std::vector<std::string>{"style-src"},
         "1/" + std::string(kStyleNoncePlaceholder),
         {{"script-src", {"'self'", "'nonce-1'"}}}},
        {std::vector<std::string>{},
         "1/2",
         {{"script-src", {"'self'", "'nonce-1'"}}, {"style-src", {"'self'", "'nonce-2'"}}}},
    };
    for (const auto& c : cases) {
        PolicyStepInput input;
        // The input holds plain pointers, so the policy and the switch must outlive the call.
        input.policy = &policy;
        input.modification_switch = &c.modification;
        auto output = apply_policy_to_html_document(bytes, input, fixed_nonces({1, 2}));
        ASSERT_TRUE(output.has_value());
        EXPECT_EQ(output->body, c.body);
        ASSERT_TRUE(output->policy_header.has_value());
        // Parsing the header again compares its content without depending on directive order.
        EXPECT_EQ(parse_policy(std::string_view(*output->policy_header)), c.header);
    }
}

// A release build ignores the development policy even when it is the only one set, while a
// development build falls back to the release policy. The result points into the settings, so the
// tests compare addresses, and it is valid only while that optional keeps its value.
TEST(PolicyInForce, ReleaseReadsOnlyTheReleasePolicy) {
    SecuritySettings settings;
    EXPECT_EQ(policy_in_force(settings, BuildKind::release), nullptr);
    EXPECT_EQ(policy_in_force(settings, BuildKind::development), nullptr);

    settings.development_policy = Policy(std::string("default-src 'none'"));
    EXPECT_EQ(policy_in_force(settings, BuildKind::release), nullptr);
    EXPECT_EQ(policy_in_force(settings, BuildKind::development), &*settings.development_policy);

    settings.release_policy = Policy(std::string("default-src 'self'"));
    EXPECT_EQ(policy_in_force(settings, BuildKind::release), &*settings.release_policy);
    settings.development_policy.reset();
    EXPECT_EQ(policy_in_force(settings, BuildKind::development), &*settings.release_policy);
}

}  // namespace
}  // namespace shell::window
