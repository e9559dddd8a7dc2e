#include "shell/bridge/json_text.hpp"

#include "shell/bridge/json_bytes.hpp"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace shell::bridge {
namespace {

using Json = nlohmann::ordered_json;

constexpr std::string_view parse_prefix = "JSON.parse('";
constexpr std::string_view parse_suffix = "')";

// Accepts every value and keeps only the parser's error message: validation without a DOM.
struct CheckingSax {
    std::string message;

    bool null() { return true; }
    bool boolean(bool) { return true; }
    bool number_integer(Json::number_integer_t) { return true; }
    bool number_unsigned(Json::number_unsigned_t) { return true; }
    bool number_float(Json::number_float_t, const Json::string_t&) { return true; }
    bool string(Json::string_t&) { return true; }
    bool binary(Json::binary_t&) { return true; }
    bool start_object(std::size_t) { return true; }
    bool key(Json::string_t&) { return true; }
    bool end_object() { return true; }
    bool start_array(std::size_t) { return true; }
    bool end_array() { return true; }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        message = error.what();
        return false;
    }
};

// The parser takes a NUL byte between tokens for the end of the input, so "1\0x" would pass as
// 1. Valid JSON never holds a raw NUL, so a text that parsed despite one is refused.
Result<void> refuse_nul(std::string_view text) {
    const auto at = text.find('\0');
    if (at == std::string_view::npos) return {};
    return fail("invalid JSON: unexpected NUL byte at byte " + std::to_string(at + 1));
}

using Byte = unsigned char;

bool is_digit(Byte c) { return c >= '0' && c <= '9'; }
bool is_hex(Byte c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

unsigned hex_value(Byte c) {
    return is_digit(c) ? c - '0' : (c >= 'a' ? c - 'a' : c - 'A') + 10;
}

const Byte* skip_space(const Byte* p, const Byte* end) {
    while (p != end && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
    return p;
}

// From after the opening quote to after the closing one; null on anything the quick check
// leaves to the parser. UTF-8 is held to RFC 3629, as the parser holds it.
const Byte* scan_string(const Byte* p, const Byte* end) {
    while (p != end) {
        const Byte c = *p;
        if (c >= 0x20 && c < 0x80 && c != '"' && c != '\\') {
            ++p;
            continue;
        }
        if (c == '"') return p + 1;
        if (c < 0x20) return nullptr;
        if (c == '\\') {
            if (end - p < 2) return nullptr;
            const Byte escaped = p[1];
            if (escaped == 'u') {
                if (end - p < 6 || !is_hex(p[2]) || !is_hex(p[3]) || !is_hex(p[4]) ||
                    !is_hex(p[5]))
                    return nullptr;
                const unsigned unit = hex_value(p[2]) << 12 | hex_value(p[3]) << 8 |
                                      hex_value(p[4]) << 4 | hex_value(p[5]);
                if (unit >= 0xD800 && unit <= 0xDFFF) return nullptr;  // pairs: the parser's
                p += 6;
                continue;
            }
            if (escaped != '"' && escaped != '\\' && escaped != '/' && escaped != 'b' &&
                escaped != 'f' && escaped != 'n' && escaped != 'r' && escaped != 't')
                return nullptr;
            p += 2;
            continue;
        }
        std::ptrdiff_t length = 0;
        Byte low = 0x80;
        Byte high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c == 0xE0) {
            length = 3;
            low = 0xA0;
        } else if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            length = 3;
        } else if (c == 0xED) {
            length = 3;
            high = 0x9F;
        } else if (c == 0xF0) {
            length = 4;
            low = 0x90;
        } else if (c >= 0xF1 && c <= 0xF3) {
            length = 4;
        } else if (c == 0xF4) {
            length = 4;
            high = 0x8F;
        } else {
            return nullptr;
        }
        if (end - p < length || p[1] < low || p[1] > high) return nullptr;
        for (std::ptrdiff_t i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF) return nullptr;
        }
        p += length;
    }
    return nullptr;
}

// A number without an exponent and of at most 300 characters, whose value is surely finite
// (the parser refuses numbers that overflow a double).
const Byte* scan_number(const Byte* p, const Byte* end) {
    const Byte* start = p;
    if (p != end && *p == '-') ++p;
    if (p == end || !is_digit(*p)) return nullptr;
    if (*p == '0') {
        ++p;
    } else {
        while (p != end && is_digit(*p)) ++p;
    }
    if (p != end && *p == '.') {
        ++p;
        if (p == end || !is_digit(*p)) return nullptr;
        while (p != end && is_digit(*p)) ++p;
    }
    if (p != end && (*p == 'e' || *p == 'E')) return nullptr;
    return p - start > 300 ? nullptr : p;
}

const Byte* scan_literal(const Byte* p, const Byte* end) {
    for (std::string_view literal : {"true", "false", "null"}) {
        if (static_cast<std::size_t>(end - p) >= literal.size() &&
            std::memcmp(p, literal.data(), literal.size()) == 0)
            return p + literal.size();
    }
    return nullptr;
}

// An object's key and its colon, from the key's opening quote on.
const Byte* scan_key(const Byte* p, const Byte* end) {
    if (p == end || *p != '"') return nullptr;
    p = scan_string(p + 1, end);
    if (!p) return nullptr;
    p = skip_space(p, end);
    return p != end && *p == ':' ? p + 1 : nullptr;
}

}  // namespace

bool plainly_valid_json(std::string_view text) {
    const auto* p = reinterpret_cast<const Byte*>(text.data());
    const auto* const end = p + text.size();
    std::vector<Byte> open;  // '{' or '[' for each container the text is inside, no recursion
    bool want_value = true;
    for (;;) {
        p = skip_space(p, end);
        if (want_value) {
            if (p == end) return false;
            const Byte c = *p;
            if (c == '{' || c == '[') {
                const Byte close = c == '{' ? '}' : ']';
                p = skip_space(p + 1, end);
                if (p != end && *p == close) {
                    ++p;
                    want_value = false;
                    continue;
                }
                open.push_back(c);
                if (c == '{' && !(p = scan_key(p, end))) return false;
                continue;
            }
            if (c == '"') {
                p = scan_string(p + 1, end);
            } else if (c == '-' || is_digit(c)) {
                p = scan_number(p, end);
            } else {
                p = scan_literal(p, end);
            }
            if (!p) return false;
            want_value = false;
            continue;
        }
        if (open.empty()) return p == end;
        if (p == end) return false;
        if (*p == ',') {
            p = skip_space(p + 1, end);
            if (open.back() == '{' && !(p = scan_key(p, end))) return false;
            want_value = true;
            continue;
        }
        if (*p != (open.back() == '{' ? '}' : ']')) return false;
        ++p;
        open.pop_back();
    }
}

Result<nlohmann::ordered_json> parse_json(std::string_view text) {
    bool too_deep = false;
    // The parser itself keeps its nesting on the heap; the callback only stops deep values
    // from being built (a refused start discards the whole subtree, and the parse goes on so
    // that a syntax error still wins).
    auto limit = [&too_deep](int depth, Json::parse_event_t event, Json&) {
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= max_json_nesting) {
            too_deep = true;
            return false;
        }
        return true;
    };
    try {
        Json value = Json::parse(text.begin(), text.end(), limit);
        if (auto nul = refuse_nul(text); !nul) return std::unexpected(nul.error());
        if (too_deep) {
            return fail("JSON value nested deeper than " + std::to_string(max_json_nesting) +
                        " levels");
        }
        return value;
    } catch (const Json::exception& error) {
        return fail(error.what());
    }
}

Result<void> check_json(std::string_view text) {
    // The parser copies every byte of a string into its token buffers: for bodies of many
    // megabytes the quick check is several times faster, and the parser still judges (and
    // words the message for) anything the quick check does not accept.
    if (plainly_valid_json(text)) return {};
    CheckingSax sax;
    try {
        if (Json::sax_parse(text.begin(), text.end(), &sax)) return refuse_nul(text);
    } catch (const Json::exception& error) {
        return fail(error.what());
    }
    return fail(sax.message.empty() ? std::string("invalid JSON") : sax.message);
}

std::string dump_json(const nlohmann::ordered_json& value) {
    // Most answers are short plain texts. Printable ASCII other than the quote and the
    // backslash is written as it stands, so such a text needs no serializer (whose set-up
    // costs more than the rest of answering one).
    if (const auto* text = value.get_ptr<const std::string*>()) {
        const auto as_it_stands = [](char c) {
            return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\';
        };
        if (std::ranges::all_of(*text, as_it_stands)) {
            std::string out;
            out.reserve(text->size() + 2);
            out += '"';
            out += *text;
            out += '"';
            return out;
        }
    }
    // Long byte arrays of page bodies are kept as binary values (json_bytes.hpp); they are
    // written as the arrays they stand for.
    if ((value.is_structured() || value.is_binary()) && holds_bytes(value)) return dump_json_with_bytes(value);
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string json_string_literal(std::string_view text) {
    return dump_json(Json(std::string(text)));
}

std::size_t json_parse_expression_size(std::string_view json_text) {
    std::size_t size = parse_prefix.size() + json_text.size() + parse_suffix.size();
    for (char c : json_text) {
        if (c == '\\' || c == '\'' || c == '\n' || c == '\r') ++size;
    }
    return size;
}

std::string json_parse_expression(std::string_view json_text) {
    std::string out;
    out.reserve(json_parse_expression_size(json_text));
    out += parse_prefix;
    for (char c : json_text) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    out += parse_suffix;
    return out;
}

}  // namespace shell::bridge
