/*
 * Turns a scheme request into either a call or a ready response. The head is read first, from the
 * address and headers, and settles whether the body is taken as bytes or parsed as JSON; only then
 * are body and headers moved into the call, because the head still needs the headers in place. A
 * failure travels up as the message of the first check that failed, and screen_bridge_request
 * makes it a plain-text 500.
 */
#include "shell/bridge/request_decoding.hpp"

#include <algorithm>
#include <charconv>
#include <string>
#include <utility>

#include "shell/base/url_percent_encoding.hpp"
#include "shell/base/url_utf8.hpp"
#include "shell/bridge/json_bytes.hpp"
#include "shell/bridge/json_text.hpp"
#include "shell/bridge/responders.hpp"

namespace shell::bridge {
namespace {

constexpr std::string_view octet_stream = "application/octet-stream";
constexpr std::string_view json_type = "application/json";

// Header values that read as text: visible ASCII, space and tab.
bool is_header_text(std::string_view value) {
    return std::ranges::all_of(value, [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte == '\t' || (byte >= 0x20 && byte < 0x7F);
    });
}

// The characters of an HTTP token. Space and slash are not among them, so "a/b/c" is no media
// type: its subtype would be "b/c".
bool is_token_char(char c) {
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool is_token(std::string_view text) {
    return !text.empty() && std::ranges::all_of(text, is_token_char);
}

bool is_http_whitespace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && is_http_whitespace(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_http_whitespace(text.back())) text.remove_suffix(1);
    return text;
}

std::string ascii_lowercase(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// The essence ("type/subtype", lower case) of a media type; parameters are read past, as the
// MIME type parser of the web does (malformed parameters are skipped, not fatal).
std::optional<std::string> media_type_essence(std::string_view value) {
    // " Application/JSON ; charset=utf-8" splits into "Application" and "JSON ; charset=utf-8";
    // the cut at ";" and the loop after it leave "JSON", and the result is "application/json".
    value = trim(value);
    auto slash = value.find('/');
    if (slash == std::string_view::npos) return std::nullopt;
    std::string_view type = value.substr(0, slash);
    std::string_view subtype = value.substr(slash + 1);
    subtype = subtype.substr(0, subtype.find(';'));
    while (!subtype.empty() && is_http_whitespace(subtype.back())) subtype.remove_suffix(1);
    // Space next to the slash was not trimmed, so "text /html" fails here, as does an empty type
    // or subtype.
    if (!is_token(type) || !is_token(subtype)) return std::nullopt;
    return ascii_lowercase(type) + "/" + ascii_lowercase(subtype);
}

// Unsigned 32-bit decimal: digits with an optional leading "+".
std::optional<std::uint32_t> parse_u32(std::string_view text) {
    // from_chars takes no plus sign, so one is dropped by hand; "++5" and "-1" still fail.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that is not a digit, so the end test refuses "12a";
    // the error test refuses 4294967296, one more than fits.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Matches these two bytes exactly; "{ }" goes through the parser.
bool is_empty_object(const std::vector<std::uint8_t>& body) {
    return body.size() == 2 && body[0] == '{' && body[1] == '}';
}

// An address that does not parse, or has no path, gives an empty command and not a failure, so
// decode_bridge_head goes on to its other checks.
std::string command_from_address(std::string_view uri, RecentUrls& recent) {
    const Url* url = recent.parse(uri);
    if (!url) return {};
    std::string_view path = url->pathname();
    if (path.empty()) return {};
    // Only the leading slash is dropped, and before decoding, so an escaped slash stays part of
    // the command: "/a%2Fb" gives "a/b".
    std::string bytes = percent_decode(path.substr(1));
    std::string command;
    // Works on the decoded bytes, since a character such as é arrives as two escapes, %C3%A9, that
    // are valid UTF-8 only together.
    url_detail::append_utf8_replacing_invalid(command, bytes);
    return command;
}

Result<std::string_view> text_header(const platform::SchemeRequest& request,
                                     std::string_view name) {
    auto value = find_header(request.headers, name);
    if (!value) return fail("missing " + std::string(name) + " header");
    if (!is_header_text(*value)) return fail(std::string(name) + " header value must be a string");
    return *value;
}

Result<std::uint32_t> id_header(const platform::SchemeRequest& request, std::string_view name) {
    auto text = text_header(request, name);
    if (!text) return std::unexpected(text.error());
    auto id = parse_u32(*text);
    if (!id) return fail(std::string(name) + " header value must be a numeric string");
    return *id;
}

}  // namespace

std::optional<platform::SchemeResponse> method_response(const platform::SchemeRequest& request) {
    if (request.method == "OPTIONS") {
        platform::SchemeResponse response;
        response.status = 200;
        add_scheme_cors_headers(response);
        // A browser sends a cross-origin POST with custom headers, such as the invoke key and the
        // two ids, only after a preflight answer that allows them.
        response.headers.push_back({"Access-Control-Allow-Headers", "*"});
        return response;
    }
    // The comparison is case-sensitive, so "post" gets the 405 as well.
    if (request.method != "POST") {
        return plain_text_response(405, "only POST and OPTIONS are allowed");
    }
    return std::nullopt;
}

platform::SchemeResponse webview_not_found_response() {
    return plain_text_response(500, "failed to acquire webview reference");
}

platform::SchemeResponse decoding_failure_response(std::string_view message) {
    return plain_text_response(500, message);
}

Result<BridgeCall> decode_bridge_request(platform::SchemeRequest request) {
    RecentUrls fresh;
    return decode_bridge_request(std::move(request), fresh);
}

Result<BridgeHead> decode_bridge_head(const platform::SchemeRequest& request,
                                      RecentUrls& recent) {
    BridgeHead head;
    BridgeCall& call = head.call;
    call.command = command_from_address(request.uri, recent);

    std::string content_type(octet_stream);
    std::string_view written_type = octet_stream;
    // An absent Content-Type, or one that is not readable text, leaves the default of raw bytes,
    // whereas the headers below fail in both cases. A readable value that is no media type fails
    // at once.
    if (auto header = find_header(request.headers, "Content-Type");
        header && is_header_text(*header)) {
        auto essence = media_type_essence(*header);
        if (!essence) return fail("unknown content type");
        content_type = std::move(*essence);
        // Kept as the page wrote it, parameters and case included, for the failure message at the
        // end; the comparison uses the lower-case essence.
        written_type = *header;
    }

    auto key = text_header(request, invoke_key_header);
    if (!key) return std::unexpected(key.error());
    call.invoke_key = std::string(*key);

    auto origin = find_header(request.headers, "Origin");
    if (!origin) return fail("missing Origin header");
    if (!is_header_text(*origin)) return fail("Origin header value must be a string");
    // An opaque origin is sent as the text "null", which is no absolute URL and so fails here.
    const Url* address = recent.parse(*origin);
    if (!address) return fail("Origin header is not a valid URL");
    call.page_address = *address;

    auto callback = id_header(request, callback_header);
    if (!callback) return std::unexpected(callback.error());
    call.callback = *callback;
    auto error = id_header(request, error_header);
    if (!error) return std::unexpected(error.error());
    call.error = *error;

    // Tested after the ids, so a request with a well-formed but unsupported type and no callback
    // header is told about the header.
    if (content_type == octet_stream) {
        head.form = BodyForm::raw;
    } else if (content_type == json_type) {
        head.form = BodyForm::json;
    } else {
        return fail("content type " + std::string(written_type) + " is not implemented");
    }
    return head;
}

Result<CallBody> decode_bridge_body(BodyForm form, std::vector<std::uint8_t> body) {
    if (form == BodyForm::raw) return CallBody(std::move(body));
    // An empty body, and "{}" (what a call without arguments sends), need no parser.
    if (body.empty() || is_empty_object(body)) return CallBody(nlohmann::ordered_json::object());
    std::string_view text(reinterpret_cast<const char*>(body.data()), body.size());
    // From 65536 bytes on, the parser that keeps byte arrays is used; 65535 bytes still go to the
    // plain one.
    auto value = body.size() >= kLargeBodyBytes ? parse_json_keeping_bytes(text) : parse_json(text);
    if (!value) return std::unexpected(value.error());
    return CallBody(std::move(*value));
}

Result<BridgeCall> decode_bridge_request(platform::SchemeRequest request, RecentUrls& recent) {
    auto head = decode_bridge_head(request, recent);
    if (!head) return std::unexpected(head.error());
    auto body = decode_bridge_body(head->form, std::move(request.body));
    if (!body) return std::unexpected(body.error());
    head->call.body = std::move(*body);
    // Must stay after decode_bridge_head, which reads the key, Origin and ids from these headers.
    head->call.headers = std::move(request.headers);
    // The explicit move is needed: returning a member of a local object would copy the call, body
    // included.
    return std::move(head->call);
}

std::variant<BridgeCall, platform::SchemeResponse> screen_bridge_request(
    platform::SchemeRequest request) {
    // Settled before any decoding, so a GET with broken headers gets 405 and not a decoding
    // failure's 500.
    if (auto response = method_response(request)) return std::move(*response);
    auto call = decode_bridge_request(std::move(request));
    if (!call) return decoding_failure_response(call.error().message);
    return std::move(*call);
}

}  // namespace shell::bridge
