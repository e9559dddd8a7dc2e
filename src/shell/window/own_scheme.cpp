/*
 * Answers requests for the shell's own scheme from the in-memory document table. The address is
 * normalised to a key and looked up with fallbacks; when the matched key ends in ".html", the
 * document passes through the policy step, which rewrites the body and may yield a policy header.
 * A failed lookup or policy step becomes a status 500 response. The handler shares ownership of
 * its context, but the tables behind the context are plain pointers and must outlive it.
 */
#include "shell/window/own_scheme.hpp"

#include <array>
#include <cctype>
#include <optional>
#include <utility>

#include "shell/base/url_percent_encoding.hpp"
#include "shell/window/text_decoding.hpp"

namespace shell::window {
namespace {

struct ExtensionType {
    std::string_view extension;
    std::string_view type;
};

// Extensions must be lower case here, since the lookup lowers its input first. The array size must
// equal the number of rows: a larger size would leave empty entries at the end, and a name ending
// in a dot would match one.
constexpr std::array<ExtensionType, 27> kExtensionTypes{{
    {"html", "text/html"},        {"htm", "text/html"},        {"js", "text/javascript"},
    {"mjs", "text/javascript"},   {"cjs", "text/javascript"},  {"css", "text/css"},
    {"json", "application/json"}, {"map", "application/json"}, {"txt", "text/plain"},
    {"xml", "application/xml"},   {"svg", "image/svg+xml"},    {"png", "image/png"},
    {"jpg", "image/jpeg"},        {"jpeg", "image/jpeg"},      {"gif", "image/gif"},
    {"webp", "image/webp"},       {"avif", "image/avif"},      {"ico", "image/vnd.microsoft.icon"},
    {"wasm", "application/wasm"}, {"woff", "font/woff"},       {"woff2", "font/woff2"},
    {"ttf", "font/ttf"},          {"otf", "font/otf"},         {"pdf", "application/pdf"},
    {"mp3", "audio/mpeg"},        {"mp4", "video/mp4"},        {"webm", "video/webm"},
}};

std::string lower_ascii(std::string_view text) {
    std::string lower(text);
    // The cast is needed because std::tolower is undefined for negative values, which a plain char
    // can hold for bytes above 127.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::optional<std::string_view> type_by_extension(std::string_view path) {
    // The dot is searched after the last slash, so "v1.2/readme" has no extension, while
    // "lib/app.min.JS" gives "js".
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const std::string extension = lower_ascii(name.substr(dot + 1));
    for (const auto& entry : kExtensionTypes) {
        if (entry.extension == extension) return entry.type;
    }
    return std::nullopt;
}

bool looks_like_html(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // A UTF-8 byte order mark and leading white space may precede the markup, so both are skipped
    // before the comparison.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    // 14 is the length of "<!doctype html", the longer of the two prefixes, so a large document is
    // not lowered as a whole.
    const std::string head = lower_ascii(text.substr(0, 14));
    return head.starts_with("<!doctype html") || head.starts_with("<html");
}

std::vector<std::uint8_t> to_bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

// The normalised path of steps 1-3: cut the query and fragment, keep what follows
// "shell://localhost", drop one trailing "/", decode, default to "index.html", drop one
// leading "/".
std::string requested_path(std::string_view uri) {
    uri = uri.substr(0, uri.find_first_of("?#"));
    std::string_view path;
    // An address without this prefix leaves the path empty and so ends up as "index.html".
    if (uri.starts_with(kOwnSchemeBaseText)) path = uri.substr(kOwnSchemeBaseText.size());
    if (path.ends_with('/')) path.remove_suffix(1);
    std::string decoded = utf8_lossy(percent_decode(path));
    if (decoded.empty()) return "index.html";
    if (decoded.starts_with('/')) decoded.erase(0, 1);
    return decoded;
}

// Holds the key that matched, not the one requested: "docs" served from "docs.html" must be typed
// and given a policy as HTML. The document is borrowed from the table.
struct Match {
    std::string key;
    const Document* document = nullptr;
};

std::optional<Match> find_document(const DocumentTable& table, const std::string& path) {
    // The order sets the precedence: "docs" tries "docs", "docs.html", "docs/index.html" and last
    // the root "index.html". An unknown path therefore gets the root page with status 200 when the
    // table has one, and the lookup fails only without it.
    for (std::string key :
         {path, path + ".html", path + "/index.html", std::string("index.html")}) {
        if (const Document* document = table.find(key)) return Match{std::move(key), document};
    }
    return std::nullopt;
}

// Carries the origin header so that a page of that origin can read the error text. Policy and
// extra headers are left out.
platform::SchemeResponse error_response(const OwnSchemeContext& context, std::string_view body) {
    platform::SchemeResponse response;
    response.status = 500;
    response.headers = {{"Content-Type", "text/plain"},
                        {"Access-Control-Allow-Origin", context.origin_text}};
    response.body = to_bytes(body);
    return response;
}

}  // namespace

const Document* DocumentTable::find(std::string_view path) const {
    // The map's transparent comparator lets a string_view be looked up without building a string.
    const auto it = documents.find(path);
    return it == documents.end() ? nullptr : &it->second;
}

std::string document_content_type(std::string_view path, std::span<const std::uint8_t> bytes) {
    // A known extension wins over the content; the bytes are inspected only when the extension is
    // missing or unlisted.
    if (const auto type = type_by_extension(path)) return std::string(*type);
    return looks_like_html(bytes) ? "text/html" : "application/octet-stream";
}

platform::SchemeResponse handle_own_scheme_request(const platform::SchemeRequest& request,
                                                   const OwnSchemeContext& context) {
    const std::string path = requested_path(request.uri);
    const std::optional<Match> match =
        context.documents ? find_document(*context.documents, path) : std::nullopt;
    if (!match) return error_response(context, "asset not found: " + path);

    const Document& document = *match->document;
    std::vector<std::uint8_t> body = document.bytes;
    std::optional<std::string> policy_header;
    if (match->key.ends_with(".html")) {
        PolicyStepInput input;
        // Without security settings the input keeps its default policy and switch, but the policy
        // step still runs.
        if (context.security) {
            input.policy = policy_in_force(*context.security, context.build);
            input.modification_switch = &context.security->policy_modification_switch;
        }
        const DocumentTable& table = *context.documents;
        // The hashes are copied because the table is shared between requests and must not grow;
        // global ones come first.
        input.script_hashes = table.global_script_hashes;
        input.script_hashes.insert(input.script_hashes.end(), document.script_hashes.begin(),
                                   document.script_hashes.end());
        input.style_hashes = table.global_style_hashes;
        input.style_hashes.insert(input.style_hashes.end(), document.style_hashes.begin(),
                                  document.style_hashes.end());
        auto applied = apply_policy_to_html_document(document.bytes, input, context.nonces);
        // A half-prepared page is never sent: a failure here replaces the whole response.
        if (!applied) return error_response(context, applied.error().message);
        body = to_bytes(applied->body);
        policy_header = std::move(applied->policy_header);
    }

    platform::SchemeResponse response;
    response.status = 200;
    response.headers = {{"Access-Control-Allow-Origin", context.origin_text},
                        {"Content-Type", document_content_type(match->key, document.bytes)}};
    if (policy_header) response.headers.push_back({"Content-Security-Policy", *policy_header});
    // Extra headers are appended, not merged, so a name already set above appears twice.
    if (context.security && context.security->extra_headers) {
        const auto& extra = *context.security->extra_headers;
        response.headers.insert(response.headers.end(), extra.begin(), extra.end());
    }
    response.body = std::move(body);
    return response;
}

// The captured pointer keeps the context alive as long as the handler. It must not be null, as it
// is dereferenced unchecked; an empty responder skips the request entirely.
platform::SchemeHandler make_own_scheme_handler(std::shared_ptr<const OwnSchemeContext> context) {
    return [context = std::move(context)](platform::SchemeRequest request,
                                          platform::SchemeResponder respond) {
        if (respond) respond(handle_own_scheme_request(request, *context));
    };
}

}  // namespace shell::window
