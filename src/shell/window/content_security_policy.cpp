/*
 * Prepares an HTML document and its policy header together, so that each nonce written into the
 * body is also listed in the header. The policy is parsed into a table, the script and then the
 * style placeholders are replaced in the body while their directives grow, and the finished table
 * is written out as text. Body and table are changed in place along the way, so the header has to
 * be rendered last, after both fills.
 */
#include "shell/window/content_security_policy.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "shell/base/entropy.hpp"
#include "shell/window/text_decoding.hpp"

namespace shell::window {
namespace {

// UTF-8 encodings of the Unicode White_Space characters outside ASCII.
constexpr std::array<std::string_view, 18> kWideWhiteSpace = {
    "\xC2\x85",     "\xC2\xA0",     "\xE1\x9A\x80", "\xE2\x80\x80", "\xE2\x80\x81", "\xE2\x80\x82",
    "\xE2\x80\x83", "\xE2\x80\x84", "\xE2\x80\x85", "\xE2\x80\x86", "\xE2\x80\x87", "\xE2\x80\x88",
    "\xE2\x80\x89", "\xE2\x80\x8A", "\xE2\x80\xA8", "\xE2\x80\xA9", "\xE2\x80\xAF", "\xE2\x81\x9F",
};
constexpr std::string_view kIdeographicSpace = "\xE3\x80\x80";

bool is_ascii_white_space(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Length of the white-space character at the start (or end) of `text`, 0 when there is none.
std::size_t leading_white_space(std::string_view text) {
    if (text.empty()) return 0;
    if (is_ascii_white_space(text.front())) return 1;
    if (text.starts_with(kIdeographicSpace)) return kIdeographicSpace.size();
    for (std::string_view space : kWideWhiteSpace) {
        if (text.starts_with(space)) return space.size();
    }
    return 0;
}

std::size_t trailing_white_space(std::string_view text) {
    if (text.empty()) return 0;
    if (is_ascii_white_space(text.back())) return 1;
    if (text.ends_with(kIdeographicSpace)) return kIdeographicSpace.size();
    for (std::string_view space : kWideWhiteSpace) {
        if (text.ends_with(space)) return space.size();
    }
    return 0;
}

// Each pass removes one whole character: a no-break space followed by a blank goes as 2 bytes,
// then 1. The result is a view into the caller's bytes and must not outlive them.
std::string_view trim_white_space(std::string_view text) {
    while (const std::size_t n = leading_white_space(text)) text.remove_prefix(n);
    while (const std::size_t n = trailing_white_space(text)) text.remove_suffix(n);
    return text;
}

// Every part between separators, empty parts included ("a;;b" has three).
template <class Visit>
void for_each_part(std::string_view text, char separator, Visit visit) {
    // The loop ends only after a part with no separator behind it, so an empty text still gives
    // one empty part and "a;" gives "a" and "".
    while (true) {
        const std::size_t at = text.find(separator);
        visit(text.substr(0, at));
        if (at == std::string_view::npos) return;
        text.remove_prefix(at + 1);
    }
}

// A missing switch forbids nothing, a bool answers for every directive alike, and a list forbids
// just the names it holds, compared exactly.
bool forbids_change(const PolicyModificationSwitch* modification_switch,
                    std::string_view directive) {
    if (!modification_switch) return false;
    if (const bool* flag = std::get_if<bool>(modification_switch)) return *flag;
    const auto& names = std::get<std::vector<std::string>>(*modification_switch);
    return std::find(names.begin(), names.end(), directive) != names.end();
}

}  // namespace

NonceSource os_nonce_source() {
    return [] { return random_u64(); };
}

DirectiveTable parse_policy(std::string_view text) {
    DirectiveTable table;
    for_each_part(text, ';', [&](std::string_view piece) {
        std::string name;
        std::vector<std::string> sources;
        bool first = true;
        // Trimming comes before the split, so blanks around the piece make no empty parts, while
        // doubled blanks inside it do: " img-src  'self' " gives the name "img-src" and the
        // sources "" and "'self'".
        for_each_part(trim_white_space(piece), ' ', [&](std::string_view part) {
            if (first) {
                name = part;
                first = false;
            } else {
                sources.emplace_back(part);
            }
        });
        table.insert_or_assign(std::move(name), std::move(sources));
    });
    return table;
}

Result<void> fill_nonce_placeholders(std::string& document, std::string_view placeholder,
                                     DirectiveTable& table, const std::string& directive,
                                     const std::vector<std::string>& hashes,
                                     const NonceSource& nonces) {
    // Build the new text aside, so that a failing random source leaves everything as it was.
    std::string filled;
    std::vector<std::string> drawn;
    // An empty placeholder would be found at every position without moving `from` forward, and the
    // loop would not end.
    if (!placeholder.empty()) {
        std::size_t from = 0;
        for (std::size_t at = document.find(placeholder); at != std::string::npos;
             at = document.find(placeholder, from)) {
            if (!nonces) return fail(std::string(kRandomFailureMessage));
            const Result<std::uint64_t> nonce = nonces();
            if (!nonce) return fail(std::string(kRandomFailureMessage));
            drawn.push_back(std::to_string(*nonce));
            // `from` is the end of the last placeholder replaced, so this copies the untouched
            // text between two hits. With placeholder P and nonces 7 and 9, "aPbPc" becomes
            // "a7b9c"; the final "c" is added after the loop.
            filled.append(document, from, at - from);
            filled.append(drawn.back());
            from = at + placeholder.size();
        }
        if (!drawn.empty()) {
            filled.append(document, from, std::string::npos);
            // Reached only once every draw has succeeded, which is what keeps the document whole
            // on failure.
            document = std::move(filled);
        }
    }
    // Leaving before the lookup below matters, because that lookup creates an entry for a
    // directive the policy does not have.
    if (drawn.empty() && hashes.empty()) return {};

    std::vector<std::string>& sources = table[directive];
    if (std::find(sources.begin(), sources.end(), "'self'") == sources.end()) {
        sources.emplace_back("'self'");
    }
    // Existing sources keep their place at the front. A directive holding "https:" with nonce 7
    // and one hash H ends as "https: 'self' 'nonce-7' H".
    for (const std::string& nonce : drawn) sources.push_back("'nonce-" + nonce + "'");
    sources.insert(sources.end(), hashes.begin(), hashes.end());
    return {};
}

std::string policy_header_text(const DirectiveTable& table) {
    std::string text;
    bool first_entry = true;
    for (const auto& [name, sources] : table) {
        if (!first_entry) text += "; ";
        first_entry = false;
        text += name;
        // Written even when the directive has no sources, so such an entry ends in a blank.
        text += ' ';
        for (std::size_t i = 0; i < sources.size(); ++i) {
            if (i > 0) text += ' ';
            text += sources[i];
        }
    }
    return text;
}

// The result points into `settings`, so it is valid only while that object lives and keeps its
// policy. Null means that no policy applies to this build.
const Policy* policy_in_force(const SecuritySettings& settings, BuildKind build) {
    if (build == BuildKind::development && settings.development_policy) {
        return &*settings.development_policy;
    }
    return settings.release_policy ? &*settings.release_policy : nullptr;
}

Result<PolicyStepOutput> apply_policy_to_html_document(std::span<const std::uint8_t> bytes,
                                                       const PolicyStepInput& input,
                                                       const NonceSource& nonces) {
    const std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // The raw bytes are returned before any decoding, so content that is not valid UTF-8 is kept,
    // and placeholders stay in the text.
    if (!input.policy) return PolicyStepOutput{std::string(raw), std::nullopt};

    PolicyStepOutput output{utf8_lossy(raw), std::nullopt};
    // The table is this call's own copy, so nonces drawn for one document never reach the policy
    // that other documents use.
    DirectiveTable table = parse_policy(*input.policy);
    // When the switch forbids the change, the hashes are left out too and the script placeholders
    // remain in the body as plain text.
    if (!forbids_change(input.modification_switch, "script-src")) {
        auto filled = fill_nonce_placeholders(output.body, kScriptNoncePlaceholder, table,
                                              "script-src", input.script_hashes, nonces);
        if (!filled) return std::unexpected(filled.error());
    }
    if (!forbids_change(input.modification_switch, "style-src")) {
        auto filled = fill_nonce_placeholders(output.body, kStyleNoncePlaceholder, table,
                                              "style-src", input.style_hashes, nonces);
        // The body may already hold script nonces here, but it is local to this call, so a failure
        // hands out no half-filled document.
        if (!filled) return std::unexpected(filled.error());
    }
    output.policy_header = policy_header_text(table);
    return output;
}

}  // namespace shell::window
