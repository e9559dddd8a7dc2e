#include "shell/bridge/json_bytes.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "shell/bridge/json_text.hpp"

namespace shell::bridge {
namespace {

using Json = nlohmann::ordered_json;

// A long byte array found by the quick scan: the how-manieth array of the text it is (counting
// every "[" outside strings, in order), and its bytes.
struct FoundBytes {
    std::size_t ordinal = 0;
    std::vector<std::uint8_t> bytes;
};

// At `p`, just past a "[": numbers 0..255 without leading zeros, white space, signs, fractions
// or exponents, separated by single commas, up to "]". On success `p` is past the "]" and
// `bytes` holds them; on anything else it is false and the parser reads the array itself.
bool take_plain_bytes(const char*& p, const char* end, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    const char* at = p;
    if (at != end && *at == ']') return false;  // empty: nothing to gain
    for (;;) {
        if (at == end || *at < '0' || *at > '9') return false;
        unsigned value = static_cast<unsigned>(*at++ - '0');
        if (value != 0) {
            for (int digits = 1; at != end && *at >= '0' && *at <= '9'; ++digits) {
                if (digits == 3) return false;
                value = value * 10 + static_cast<unsigned>(*at++ - '0');
            }
            if (value > 255) return false;
        }
        bytes.push_back(static_cast<std::uint8_t>(value));
        if (at == end) return false;
        if (*at == ']') {
            p = at + 1;
            return true;
        }
        if (*at++ != ',') return false;
    }
}

// The text with every long plain byte array (as the page's encoder writes them) cut down to
// "[]", and those arrays' bytes: the JSON parser then reads a few bytes where it would have
// read tens of megabytes of numbers at its own pace. Strings are skipped by their escapes; a
// text that is not valid JSON comes out as invalid as it went in.
std::vector<FoundBytes> cut_out_bytes(std::string_view text, std::string& reduced) {
    std::vector<FoundBytes> found;
    std::vector<std::uint8_t> bytes;
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* copied = begin;
    std::size_t ordinal = 0;
    for (const char* p = begin; p != end;) {
        if (*p == '"') {
            for (++p; p != end && *p != '"'; ++p)
                if (*p == '\\' && ++p == end) break;
            if (p != end) ++p;
        } else if (*p == '[') {
            const char* array = p++;
            const std::size_t this_array = ordinal++;
            if (take_plain_bytes(p, end, bytes) && bytes.size() >= kByteArrayMinimum) {
                reduced.append(copied, array).append("[]");
                copied = p;
                found.push_back(FoundBytes{this_array, std::move(bytes)});
                bytes = {};
            } else {
                p = array + 1;
            }
        } else {
            ++p;
        }
    }
    if (!found.empty()) reduced.append(copied, end);
    return found;
}

// Builds the value as nlohmann's own DOM reader does, except inside arrays: while every element
// so far is a byte, the elements go to a byte buffer; the first element that is not one turns
// the buffer into numbers and the array goes on as an ordinary one. Arrays that the quick scan
// cut out come back here as their bytes, by their place in the text.
class ByteKeepingSax {
public:
    explicit ByteKeepingSax(std::vector<FoundBytes> cut_out = {}) : cut_out_(std::move(cut_out)) {}

    Json result;
    std::string message;
    bool too_deep = false;

    bool null() { return add(Json()); }
    bool boolean(bool value) { return add(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return add(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) {
        if (value <= 255 && !stack_.empty() && stack_.back().bytes) {
            if (skipping_ == 0) stack_.back().buffer.push_back(static_cast<std::uint8_t>(value));
            return true;
        }
        return add(Json(value));
    }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return add(Json(value)); }
    bool string(Json::string_t& value) { return add(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return add(Json::binary(std::move(value))); }

    bool start_object(std::size_t) { return open(Json::object(), false); }
    bool key(Json::string_t& name) {
        if (skipping_ == 0) stack_.back().key = std::move(name);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) {
        const std::size_t ordinal = arrays_++;
        std::vector<std::uint8_t>* cut = nullptr;
        if (next_cut_ < cut_out_.size() && cut_out_[next_cut_].ordinal == ordinal)
            cut = &cut_out_[next_cut_++].bytes;
        if (!open(Json::array(), true)) return false;
        if (cut && skipping_ == 0) {
            stack_.back().buffer = std::move(*cut);
            stack_.back().cut = true;
        }
        return true;
    }
    bool end_array() { return close(); }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error) {
        message = error.what();
        return false;
    }

private:
    struct Level {
        Json value;
        std::string key;                   // objects: the member being read
        bool bytes = false;                // arrays: every element so far is a byte
        std::vector<std::uint8_t> buffer;  // those elements
        bool cut = false;                  // the quick scan read its bytes; the text has "[]"
    };

    // Deeper values are not built (as parse_json refuses them), but the text is still read to
    // its end so that a syntax error further on is the one reported.
    bool open(Json empty, bool array) {
        element_added();
        if (skipping_ > 0 || stack_.size() >= static_cast<std::size_t>(max_json_nesting)) {
            if (skipping_ == 0) too_deep = true;
            ++skipping_;
            return true;
        }
        stack_.push_back(Level{std::move(empty), {}, array, {}, false});
        return true;
    }

    bool close() {
        if (skipping_ > 0) {
            --skipping_;
            return true;
        }
        Level level = std::move(stack_.back());
        stack_.pop_back();
        if (level.bytes) {
            if (level.buffer.size() >= kByteArrayMinimum) {
                level.value = Json::binary(std::move(level.buffer));
            } else {
                spill(level);
            }
        }
        return place(std::move(level.value));
    }

    // The array's bytes so far, as numbers: it holds something else as well.
    static void spill(Level& level) {
        auto& array = level.value.get_ref<Json::array_t&>();
        array.reserve(level.buffer.size() + 1);
        for (std::uint8_t byte : level.buffer) array.emplace_back(static_cast<std::uint64_t>(byte));
        level.buffer = {};
        level.bytes = false;
    }

    // Called before anything but a byte joins the innermost array.
    void element_added() {
        if (skipping_ == 0 && !stack_.empty() && stack_.back().bytes) spill(stack_.back());
    }

    bool add(Json value) {
        element_added();
        if (skipping_ > 0) return true;
        return place(std::move(value));
    }

    bool place(Json value) {
        if (stack_.empty()) {
            result = std::move(value);
        } else if (Level& parent = stack_.back(); parent.value.is_array()) {
            parent.value.get_ref<Json::array_t&>().push_back(std::move(value));
        } else {
            parent.value.get_ref<Json::object_t&>()[std::move(parent.key)] = std::move(value);
        }
        return true;
    }

    std::vector<Level> stack_;
    std::size_t skipping_ = 0;
    std::vector<FoundBytes> cut_out_;
    std::size_t next_cut_ = 0;
    std::size_t arrays_ = 0;
};

// One pass of the parser over `text` with `sax`; the parser's message on failure.
Result<void> run_sax(std::string_view text, ByteKeepingSax& sax) {
    bool parsed = false;
    try {
        parsed = Json::sax_parse(text.begin(), text.end(), &sax);
    } catch (const Json::exception& error) {
        return fail(error.what());
    }
    if (!parsed) return fail(sax.message.empty() ? std::string("invalid JSON") : sax.message);
    return {};
}

}  // namespace

Result<nlohmann::ordered_json> parse_json_keeping_bytes(std::string_view text) {
    std::string reduced;
    std::vector<FoundBytes> cut_out = cut_out_bytes(text, reduced);
    std::optional<ByteKeepingSax> quick;
    if (!cut_out.empty()) {
        quick.emplace(std::move(cut_out));
        // A failure is read again from the whole text, so that its message (which names where
        // the parser stopped) is the one parse_json gives.
        if (!run_sax(reduced, *quick)) quick.reset();
    }
    ByteKeepingSax slow;
    if (!quick) {
        if (auto parsed = run_sax(text, slow); !parsed) return std::unexpected(parsed.error());
    }
    ByteKeepingSax& sax = quick ? *quick : slow;
    if (text.find('\0') != std::string_view::npos) {
        // Valid JSON never holds a raw NUL: parse_json words this failure.
        auto worded = parse_json(text);
        return fail(worded ? std::string("invalid JSON") : worded.error().message);
    }
    if (sax.too_deep) {
        return fail("JSON value nested deeper than " + std::to_string(max_json_nesting) +
                    " levels");
    }
    return std::move(sax.result);
}

bool holds_bytes(const nlohmann::ordered_json& value) {
    if (value.is_binary()) return true;
    if (!value.is_structured()) return false;
    for (const auto& element : value) {
        if (holds_bytes(element)) return true;
    }
    return false;
}

void append_byte_array_text(std::string& out, const std::vector<std::uint8_t>& bytes) {
    out.reserve(out.size() + bytes.size() * 4 + 2);
    out += '[';
    char digits[3];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) out += ',';
        unsigned byte = bytes[i];
        std::size_t n = 0;
        do {
            digits[n++] = static_cast<char>('0' + byte % 10);
            byte /= 10;
        } while (byte != 0);
        while (n > 0) out += digits[--n];
    }
    out += ']';
}

namespace {

void append_with_bytes(std::string& out, const Json& value) {
    if (value.is_binary()) {
        append_byte_array_text(out, value.get_binary());
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& element : value) {
            if (!first) out += ',';
            first = false;
            append_with_bytes(out, element);
        }
        out += ']';
    } else if (value.is_object()) {
        out += '{';
        bool first = true;
        for (const auto& [name, element] : value.items()) {
            if (!first) out += ',';
            first = false;
            out += json_string_literal(name);
            out += ':';
            append_with_bytes(out, element);
        }
        out += '}';
    } else {
        out += dump_json(value);
    }
}

}  // namespace

std::string dump_json_with_bytes(const nlohmann::ordered_json& value) {
    std::string out;
    append_with_bytes(out, value);
    return out;
}

}  // namespace shell::bridge
