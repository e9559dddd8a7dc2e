#pragma once

// The shell's own URL scheme, `shell://localhost`: serves the documents compiled into the
// program, and answers every other request with status 500.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/platform/scheme.hpp"
#include "shell/window/content_security_policy.hpp"
#include "shell/window/frontend.hpp"
#include "shell/window/security_settings.hpp"

namespace shell::window {

struct Document {
    // Plain bytes. Compressing them in the binary would be a storage choice of the build;
    // the table holds what is served.
    std::vector<std::uint8_t> bytes;
    // Content hashes as policy sources (for example "'sha256-...'"), in recorded order.
    std::vector<std::string> script_hashes;
    std::vector<std::string> style_hashes;
};

// The documents compiled into the program, keyed by path without a leading "/".
struct DocumentTable {
    std::map<std::string, Document, std::less<>> documents;
    // Hashes that apply to every served ".html" document, before the document's own.
    std::vector<std::string> global_script_hashes;
    std::vector<std::string> global_style_hashes;

    const Document* find(std::string_view path) const;
};

// What one web view's handler knows. The pointed-to tables live as long as the shell.
struct OwnSchemeContext {
    const DocumentTable* documents = nullptr;    // null: no document
    const SecuritySettings* security = nullptr;  // null: no policy, no extra headers
    BuildKind build = BuildKind::release;
    std::string origin_text;  // the web view's origin text, for Access-Control-Allow-Origin
    NonceSource nonces = os_nonce_source();
};

// Answers one request. Never fails as a whole: a missing document is status 500 with
// "asset not found: " and the normalised path; so is a random-source failure while a nonce is
// drawn (body "failed to get random bytes"), which leaves the app running.
platform::SchemeResponse handle_own_scheme_request(const platform::SchemeRequest& request,
                                                   const OwnSchemeContext& context);

// The handler to attach to a web view under kOwnSchemeName.
platform::SchemeHandler make_own_scheme_handler(std::shared_ptr<const OwnSchemeContext> context);

// The content type served for a document with key `path` and these bytes.
std::string document_content_type(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace shell::window
