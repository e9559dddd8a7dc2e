#include "shell/bridge/message_decoding.hpp"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>

#include "shell/bridge/json_text.hpp"

namespace shell::bridge {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view invoke_key_member = "__SHELL_INVOKE_KEY__";

std::unexpected<Error> invalid(std::string_view detail) {
    return fail("invalid bridge message: " + std::string(detail));
}

Result<Json*> member(Json& object, std::string_view name) {
    auto found = object.find(name);
    if (found == object.end()) return invalid("missing member " + std::string(name));
    return &*found;
}

Result<std::string> text_member(Json& object, std::string_view name) {
    auto value = member(object, name);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_string()) return invalid("member " + std::string(name) + " must be a string");
    return std::move((*value)->get_ref<std::string&>());
}

Result<std::uint32_t> id_member(Json& object, std::string_view name) {
    auto value = member(object, name);
    if (!value) return std::unexpected(value.error());
    if (!(*value)->is_number_unsigned() ||
        (*value)->get<std::uint64_t>() > std::numeric_limits<std::uint32_t>::max()) {
        return invalid("member " + std::string(name) + " must be an unsigned 32-bit integer");
    }
    return static_cast<std::uint32_t>((*value)->get<std::uint64_t>());
}

Result<std::vector<platform::Header>> headers_of(const Json& object) {
    std::vector<platform::Header> headers;
    auto options = object.find("options");
    if (options == object.end() || options->is_null()) return headers;
    if (!options->is_object()) return invalid("member options must be an object");

    if (auto blocked = options->find("customProtocolIpcBlocked");
        blocked != options->end() && !blocked->is_boolean()) {
        return invalid("member options.customProtocolIpcBlocked must be a boolean");
    }
    auto given = options->find("headers");
    if (given == options->end() || given->is_null()) return headers;
    if (!given->is_object()) return invalid("member options.headers must be an object");
    for (const auto& [name, value] : given->items()) {
        if (!value.is_string()) return invalid("header " + name + " must have a text value");
        headers.push_back({name, value.get<std::string>()});
    }
    return headers;
}

// The messages the page's transport sends, read in one pass without building the document:
// one object with the known members once each, names and texts in printable ASCII without
// escapes, ids as plain digits, options {headers, customProtocolIpcBlocked} alone. Only the
// payload becomes a JSON value. Whatever else it meets (escapes, other bytes, repeated or
// unknown members, other types, malformed text) makes it give up, and the whole-document
// decoder answers instead, so that both agree on every text, error messages included.
class UsualMessageReader {
public:
    explicit UsualMessageReader(std::string_view text)
        : at_(text.data()), end_(text.data() + text.size()) {}

    std::optional<BridgeCall> read(const Url& page_address) {
        if (!take('{')) return std::nullopt;
        constexpr unsigned command_bit = 1U;
        constexpr unsigned callback_bit = 2U;
        constexpr unsigned error_bit = 4U;
        constexpr unsigned options_bit = 8U;
        constexpr unsigned payload_bit = 16U;
        constexpr unsigned key_bit = 32U;
        unsigned seen = 0;
        BridgeCall call;
        std::string_view payload_text;
        do {
            const auto name = plain_string();
            if (!name || !take(':')) return std::nullopt;
            unsigned bit = 0;
            if (*name == "cmd") {
                bit = command_bit;
                const auto value = plain_string();
                if (!value) return std::nullopt;
                call.command.assign(*value);
            } else if (*name == "callback" || *name == "error") {
                bit = *name == "callback" ? callback_bit : error_bit;
                const auto value = plain_id();
                if (!value) return std::nullopt;
                (bit == callback_bit ? call.callback : call.error) = *value;
            } else if (*name == "options") {
                bit = options_bit;
                if (!read_options(call.headers)) return std::nullopt;
            } else if (*name == "payload") {
                bit = payload_bit;
                const auto value = value_extent();
                if (!value) return std::nullopt;
                payload_text = *value;
            } else if (*name == invoke_key_member) {
                bit = key_bit;
                const auto value = plain_string();
                if (!value) return std::nullopt;
                call.invoke_key.assign(*value);
            } else {
                return std::nullopt;
            }
            if ((seen & bit) != 0) return std::nullopt;
            seen |= bit;
        } while (take(','));
        if (!take('}')) return std::nullopt;
        skip_space();
        constexpr unsigned all_bits =
            command_bit | callback_bit | error_bit | options_bit | payload_bit | key_bit;
        if (at_ != end_ || (seen | options_bit) != all_bits) {
            return std::nullopt;
        }
        auto body = payload_value(payload_text);
        if (!body) return std::nullopt;
        call.body = std::move(*body);
        call.page_address = page_address;
        return call;
    }

private:
    // Deeper payloads are left to the whole-document decoder, which enforces max_json_nesting.
    static constexpr int max_payload_nesting = 256;

    const char* at_;
    const char* end_;

    void skip_space() {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t')) ++at_;
    }

    bool take(char c) {
        skip_space();
        if (at_ == end_ || *at_ != c) return false;
        ++at_;
        return true;
    }

    // A literal word; the caller's next take() refuses letters run on after it.
    bool take_word(std::string_view word) {
        skip_space();
        if (static_cast<std::size_t>(end_ - at_) < word.size() ||
            std::string_view(at_, word.size()) != word) {
            return false;
        }
        at_ += word.size();
        return true;
    }

    // A string of printable ASCII without escapes: its value is the text between the quotes.
    std::optional<std::string_view> plain_string() {
        if (!take('"')) return std::nullopt;
        const char* start = at_;
        for (; at_ != end_; ++at_) {
            const auto byte = static_cast<unsigned char>(*at_);
            if (byte == '"')
                return std::string_view(start, static_cast<std::size_t>(at_++ - start));
            if (byte < 0x20 || byte > 0x7e || byte == '\\') return std::nullopt;
        }
        return std::nullopt;
    }

    // Digits without a leading zero up to 4294967295; a fraction or exponent after them makes
    // the caller's next take() fail.
    std::optional<std::uint32_t> plain_id() {
        skip_space();
        const char* start = at_;
        std::uint64_t value = 0;
        for (; at_ != end_ && *at_ >= '0' && *at_ <= '9'; ++at_) {
            if (at_ - start == 10) return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t>(*at_ - '0');
        }
        if (at_ == start || (*start == '0' && at_ - start > 1) ||
            value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::uint32_t>(value);
    }

    // null, or an object with headers and customProtocolIpcBlocked (a boolean), each at most
    // once.
    bool read_options(std::vector<platform::Header>& headers) {
        if (take_word("null")) return true;
        if (!take('{')) return false;
        if (take('}')) return true;
        bool seen_headers = false;
        bool seen_blocked = false;
        do {
            const auto name = plain_string();
            if (!name || !take(':')) return false;
            if (*name == "headers") {
                if (seen_headers || !read_headers(headers)) return false;
                seen_headers = true;
            } else if (*name == "customProtocolIpcBlocked") {
                if (seen_blocked || !(take_word("true") || take_word("false"))) return false;
                seen_blocked = true;
            } else {
                return false;
            }
        } while (take(','));
        return take('}');
    }

    // null, or an object of texts, in the page's order (as the whole-document decoder, whose
    // objects keep it, lists them); a repeated name is left to it.
    bool read_headers(std::vector<platform::Header>& headers) {
        if (take_word("null")) return true;
        if (!take('{')) return false;
        if (take('}')) return true;
        do {
            const auto name = plain_string();
            if (!name || !take(':')) return false;
            const auto value = plain_string();
            if (!value) return false;
            headers.push_back({std::string(*name), std::string(*value)});
        } while (take(','));
        if (!take('}')) return false;
        std::vector<std::string_view> names;
        names.reserve(headers.size());
        for (const auto& header : headers) names.emplace_back(header.name);
        std::sort(names.begin(), names.end());
        return std::adjacent_find(names.begin(), names.end()) == names.end();
    }

    // Past the closing quote of a string that starts here; control bytes (which JSON strings
    // cannot hold raw) give up. The JSON parser checks the rest.
    bool skip_string() {
        for (++at_; at_ != end_; ++at_) {
            const auto byte = static_cast<unsigned char>(*at_);
            if (byte == '"') {
                ++at_;
                return true;
            }
            if (byte < 0x20) return false;
            if (byte == '\\' && (++at_ == end_ || static_cast<unsigned char>(*at_) < 0x20)) {
                return false;
            }
        }
        return false;
    }

    // The text of one value, found by matching brackets and string quotes and, for a number or
    // word, taking every character that can belong to one. Control bytes other than white
    // space (NUL among them) give up. Whether it is valid JSON is the parser's to say.
    std::optional<std::string_view> value_extent() {
        skip_space();
        const char* start = at_;
        if (at_ == end_) return std::nullopt;
        if (*at_ == '"') {
            if (!skip_string()) return std::nullopt;
        } else if (*at_ == '{' || *at_ == '[') {
            int depth = 0;
            do {
                const auto byte = static_cast<unsigned char>(*at_);
                if (byte == '"') {
                    if (!skip_string()) return std::nullopt;
                    continue;
                }
                if (byte == '{' || byte == '[') {
                    if (++depth > max_payload_nesting) return std::nullopt;
                } else if (byte == '}' || byte == ']') {
                    --depth;
                } else if (byte < 0x20 && byte != ' ' && byte != '\n' && byte != '\r' &&
                           byte != '\t') {
                    return std::nullopt;
                }
                ++at_;
            } while (depth > 0 && at_ != end_);
            if (depth > 0) return std::nullopt;
        } else {
            for (; at_ != end_; ++at_) {
                const char c = *at_;
                if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                      c == '.' || c == '+' || c == '-')) {
                    break;
                }
            }
            if (at_ == start) return std::nullopt;
        }
        return std::string_view(start, static_cast<std::size_t>(at_ - start));
    }

    // The payload's value: the usual empty ones directly, the rest through the JSON parser.
    static std::optional<Json> payload_value(std::string_view text) {
        if (text == "{}") return Json::object();
        if (text == "null") return Json();
        if (text == "[]") return Json::array();
        Json value = Json::parse(text.begin(), text.end(), nullptr, false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    }
};

}  // namespace

Result<BridgeCall> decode_bridge_message(std::string_view text, const Url& page_address) {
    if (auto call = UsualMessageReader(text).read(page_address)) return std::move(*call);
    return decode_bridge_message_in_full(text, page_address);
}

Result<BridgeCall> decode_bridge_message_in_full(std::string_view text, const Url& page_address) {
    auto parsed = parse_json(text);
    if (!parsed) return std::unexpected(parsed.error());
    Json& message = *parsed;
    if (!message.is_object()) return invalid("expected an object");

    BridgeCall call;
    auto command = text_member(message, "cmd");
    if (!command) return std::unexpected(command.error());
    call.command = std::move(*command);
    auto callback = id_member(message, "callback");
    if (!callback) return std::unexpected(callback.error());
    call.callback = *callback;
    auto error = id_member(message, "error");
    if (!error) return std::unexpected(error.error());
    call.error = *error;
    auto payload = member(message, "payload");
    if (!payload) return std::unexpected(payload.error());
    auto headers = headers_of(message);
    if (!headers) return std::unexpected(headers.error());
    call.headers = std::move(*headers);
    auto key = text_member(message, invoke_key_member);
    if (!key) return std::unexpected(key.error());
    call.invoke_key = std::move(*key);

    call.body = std::move(**payload);
    call.page_address = page_address;
    return call;
}

std::optional<std::string_view> trailing_invoke_key(std::string_view text) {
    constexpr std::string_view member = ",\"__SHELL_INVOKE_KEY__\":\"";
    constexpr std::size_t longest_key = 256;
    if (!text.ends_with("\"}") || text.size() < member.size() + 2) return std::nullopt;
    const std::string_view before_end = text.substr(0, text.size() - 2);
    const std::size_t window = std::min(before_end.size(), longest_key + member.size());
    const std::string_view tail = before_end.substr(before_end.size() - window);
    const std::size_t at = tail.rfind(member);
    if (at == std::string_view::npos) return std::nullopt;
    const std::string_view key = tail.substr(at + member.size());
    for (char c : key) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e || byte == '"' || byte == '\\') return std::nullopt;
    }
    return key;
}

std::string console_error_script(std::string_view message) {
    return "console.error(" + json_string_literal(message) + ")";
}

}  // namespace shell::bridge
