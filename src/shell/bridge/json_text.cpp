#include "shell/bridge/json_text.hpp"

#include <string>

namespace shell::bridge {
namespace {

using Json = nlohmann::json;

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

}  // namespace

Result<nlohmann::json> parse_json(std::string_view text) {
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
    CheckingSax sax;
    try {
        if (Json::sax_parse(text.begin(), text.end(), &sax)) return refuse_nul(text);
    } catch (const Json::exception& error) {
        return fail(error.what());
    }
    return fail(sax.message.empty() ? std::string("invalid JSON") : sax.message);
}

std::string dump_json(const nlohmann::json& value) {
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
