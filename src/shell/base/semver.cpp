/*
 * Parses version text from left to right and writes it back. SemanticVersion::parse cuts off the
 * three-number core, then the pre-release after "-" and the build metadata after "+"; the helpers
 * validate each piece, and the first error ends the parse. Since core numbers refuse leading zeros
 * and identifiers are kept as text, to_string reproduces a parsed version exactly.
 */
#include "shell/base/semver.hpp"

#include <limits>

namespace shell {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Explicit ASCII ranges do not depend on the locale and accept negative char values, which
// std::isalnum does not.
bool is_identifier_char(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

// True for empty text as well; both callers rule that out first.
bool all_digits(std::string_view text) {
    for (char c : text) {
        if (!is_digit(c)) {
            return false;
        }
    }
    return true;
}

Result<std::uint64_t> parse_number(std::string_view text, const char* what) {
    if (text.empty()) {
        return fail(std::string("empty ") + what);
    }
    if (!all_digits(text)) {
        return fail(std::string("invalid character in ") + what);
    }
    // A lone "0" is valid, "01" is not.
    if (text.size() > 1 && text.front() == '0') {
        return fail(std::string("leading zero in ") + what);
    }
    constexpr std::uint64_t max = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t value = 0;
    for (char c : text) {
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tested before multiplying, because unsigned overflow would wrap silently. The maximum is
        // 18446744073709551615: after 1844674407370955161 a digit 5 passes, while for 6 the limit
        // drops to 1844674407370955160 and the number is refused.
        if (value > (max - digit) / 10) {
            return fail(std::string(what) + " is too large");
        }
        value = value * 10 + digit;
    }
    return value;
}

// Dot-separated identifiers; numeric ones in a pre-release may not have leading zeros, build
// metadata allows them.
Result<std::vector<std::string>> parse_identifiers(std::string_view text, const char* what,
                                                   bool numeric_leading_zero_allowed) {
    std::vector<std::string> identifiers;
    while (true) {
        const std::size_t dot = text.find('.');
        // With no dot left, npos makes this the whole remainder. A trailing dot leaves an empty
        // remainder, so "a." fails on the next pass, just as "a..b" does.
        const std::string_view identifier = text.substr(0, dot);
        if (identifier.empty()) {
            return fail(std::string("empty ") + what + " identifier");
        }
        for (char c : identifier) {
            if (!is_identifier_char(c)) {
                return fail(std::string("invalid character in ") + what + " identifier");
            }
        }
        // In a pre-release "01" is refused, while "0" and "01a" pass: the rule concerns purely
        // numeric identifiers.
        if (!numeric_leading_zero_allowed && identifier.size() > 1 && identifier.front() == '0' &&
            all_digits(identifier)) {
            return fail(std::string("leading zero in numeric ") + what + " identifier");
        }
        identifiers.emplace_back(identifier);
        if (dot == std::string_view::npos) {
            return identifiers;
        }
        text.remove_prefix(dot + 1);
    }
}

// An empty list adds nothing, not even the lead character, so a plain version stays "1.2.3".
void append_joined(std::string& out, char lead, const std::vector<std::string>& identifiers) {
    if (identifiers.empty()) {
        return;
    }
    out += lead;
    for (std::size_t i = 0; i < identifiers.size(); ++i) {
        if (i > 0) {
            out += '.';
        }
        out += identifiers[i];
    }
}

}  // namespace

Result<SemanticVersion> SemanticVersion::parse(std::string_view text) {
    // The core holds only digits and dots, so the first "-" or "+" ends it; in the rest, the
    // first "+" ends the pre-release, since pre-release identifiers cannot contain one.
    const std::size_t core_end = text.find_first_of("-+");
    std::string_view core = text.substr(0, core_end);
    std::string_view rest =
        core_end == std::string_view::npos ? std::string_view{} : text.substr(core_end);

    SemanticVersion version;
    std::uint64_t* const fields[] = {&version.major, &version.minor, &version.patch};
    const char* const names[] = {"major version", "minor version", "patch version"};
    for (std::size_t i = 0; i < 3; ++i) {
        const std::size_t dot = core.find('.');
        if ((i < 2) == (dot == std::string_view::npos)) {
            return fail("expected a version core of three numbers separated by dots");
        }
        auto number = parse_number(core.substr(0, dot), names[i]);
        if (!number) {
            return std::unexpected(std::move(number.error()));
        }
        *fields[i] = *number;
        core = i < 2 ? core.substr(dot + 1) : std::string_view{};
    }

    if (rest.starts_with('-')) {
        // For "1.0.0-rc.1+b5" rest is "-rc.1+b5" and plus is 5, so the 4 characters "rc.1" are
        // parsed and rest becomes "+b5".
        const std::size_t plus = rest.find('+');
        auto identifiers = parse_identifiers(
            rest.substr(1, plus == std::string_view::npos ? std::string_view::npos : plus - 1),
            "pre-release", false);
        if (!identifiers) {
            return std::unexpected(std::move(identifiers.error()));
        }
        version.pre_release = std::move(*identifiers);
        rest = plus == std::string_view::npos ? std::string_view{} : rest.substr(plus);
    }
    // By now rest is empty or starts with "+", so no text goes unread. A "-" after the "+" belongs
    // to the metadata: "1.0.0+a-b" has the single build identifier "a-b".
    if (rest.starts_with('+')) {
        auto identifiers = parse_identifiers(rest.substr(1), "build metadata", true);
        if (!identifiers) {
            return std::unexpected(std::move(identifiers.error()));
        }
        version.build = std::move(*identifiers);
    }
    return version;
}

std::string SemanticVersion::to_string() const {
    std::string text =
        std::to_string(major) + '.' + std::to_string(minor) + '.' + std::to_string(patch);
    append_joined(text, '-', pre_release);
    append_joined(text, '+', build);
    return text;
}

}  // namespace shell
