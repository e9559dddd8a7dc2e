#pragma once

// Applying a content security policy to documents the shell serves itself: directive tables,
// nonce placeholders and the header value.

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "shell/base/error.hpp"
#include "shell/window/frontend.hpp"
#include "shell/window/security_settings.hpp"

namespace shell::window {

inline constexpr std::string_view kScriptNoncePlaceholder = "__SHELL_SCRIPT_NONCE__";
inline constexpr std::string_view kStyleNoncePlaceholder = "__SHELL_STYLE_NONCE__";
inline constexpr std::string_view kRandomFailureMessage = "failed to get random bytes";

// Draws one nonce: 8 random bytes as an unsigned 64-bit number. Injectable for tests.
using NonceSource = std::function<Result<std::uint64_t>()>;
// The operating system's random source.
NonceSource os_nonce_source();

// Splits a policy text at ";", trims white space around each piece and splits the piece at
// every single blank: name first, then sources (empty parts included). A later occurrence of a
// name replaces the earlier one. Never fails.
DirectiveTable parse_policy(std::string_view text);
// A table is taken unchanged. (A template only so that a text argument never finds this
// overload ambiguous with the one above.)
template <std::same_as<Policy> P>
DirectiveTable parse_policy(const P& policy) {
    if (const auto* table = std::get_if<DirectiveTable>(&policy)) return *table;
    return parse_policy(std::string_view(std::get<std::string>(policy)));
}

// Replaces each occurrence of `placeholder` in `document` by its own fresh nonce, then (unless
// there were none and `hashes` is empty) extends `directive`: "'self'" when missing, one
// "'nonce-N'" per nonce in document order, then the hashes. On a random-source failure
// (kRandomFailureMessage) neither `document` nor `table` is changed.
Result<void> fill_nonce_placeholders(std::string& document, std::string_view placeholder,
                                     DirectiveTable& table, const std::string& directive,
                                     const std::vector<std::string>& hashes,
                                     const NonceSource& nonces);

// "name source source; name source", in the table's own iteration order.
std::string policy_header_text(const DirectiveTable& table);

// The policy in force for a build: a release build reads only the release policy; a
// development build takes the development policy when there is one, else the release policy.
const Policy* policy_in_force(const SecuritySettings& settings, BuildKind build);

struct PolicyStepInput {
    const Policy* policy = nullptr;  // null: serve unchanged, without a header
    const PolicyModificationSwitch* modification_switch = nullptr;  // null: changes allowed
    std::vector<std::string> script_hashes;  // every document's first, then this one's
    std::vector<std::string> style_hashes;
};

struct PolicyStepOutput {
    std::string body;
    std::optional<std::string> policy_header;  // the "Content-Security-Policy" value
};

// The step for a served ".html" document: fills the nonce placeholders that the switch allows
// and produces the header value. Without a policy the bytes come back unchanged.
Result<PolicyStepOutput> apply_policy_to_html_document(std::span<const std::uint8_t> bytes,
                                                       const PolicyStepInput& input,
                                                       const NonceSource& nonces);

}  // namespace shell::window
