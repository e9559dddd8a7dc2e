// Policy texts and documents of any bytes: parsing, nonce filling and the header never fail
// and never leave a placeholder behind.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "shell/window/content_security_policy.hpp"

namespace {

using shell::window::DirectiveTable;

// Cheap, deterministic nonces: the fuzzer needs speed, not entropy.
shell::window::NonceSource counting_nonces() {
    // The counter lives in the closure, so each source made here starts again at 0.
    return [next = std::uint64_t{0}]() mutable -> shell::Result<std::uint64_t> { return next++; };
}

void check(bool condition) {
    if (!condition) std::abort();
}

// Counts matches that do not overlap: "aa" occurs twice in "aaaa". The needle must not be empty,
// or the search would never move on.
std::size_t count_occurrences(std::string_view text, std::string_view needle) {
    std::size_t count = 0;
    for (std::size_t at = text.find(needle); at != std::string_view::npos;
         at = text.find(needle, at + needle.size())) {
        ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    // The first NUL separates the policy from the document.
    const std::size_t split = input.find('\0');
    // Without a NUL, split is npos: the whole input is the policy and the document is empty.
    const std::string_view policy = input.substr(0, split);
    std::string document(split == std::string_view::npos ? std::string_view()
                                                         : input.substr(split + 1));

    DirectiveTable table = shell::window::parse_policy(policy);
    // Even an empty policy text must give at least one directive.
    check(!table.empty());
    const std::string header = shell::window::policy_header_text(table);
    (void)shell::window::parse_policy(std::string_view(header));

    for (const auto placeholder :
         {shell::window::kScriptNoncePlaceholder, shell::window::kStyleNoncePlaceholder}) {
        const std::string directive =
            placeholder == shell::window::kScriptNoncePlaceholder ? "script-src" : "style-src";
        // The counts are taken before filling, because that rewrites both the document and the
        // table in place.
        const std::size_t occurrences = count_occurrences(document, placeholder);
        // Asking count first matters: indexing a missing directive would add it to the table and
        // change what is being tested.
        const std::size_t before = table.count(directive) ? table[directive].size() : 0;
        const bool had_self = before > 0 && [&] {
            for (const auto& source : table[directive]) {
                if (source == "'self'") return true;
            }
            return false;
        }();
        auto filled = shell::window::fill_nonce_placeholders(document, placeholder, table,
                                                             directive, {}, counting_nonces());
        check(filled.has_value());
        check(count_occurrences(document, placeholder) == 0);
        if (occurrences > 0) {
            // One nonce is added per placeholder, plus 'self' if it was absent. One other source
            // and two placeholders give 1 + 2 + 1 = 4 entries; had that source been 'self', 1 + 2
            // + 0 = 3.
            check(table[directive].size() == before + occurrences + (had_self ? 0 : 1));
        }
    }
    (void)shell::window::policy_header_text(table);
    return 0;
}
