#include "shell/base/url_parser.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "shell/base/url_host.hpp"
#include "shell/base/url_percent_encoding.hpp"
#include "shell/base/url_scheme.hpp"
#include "shell/base/url_utf8.hpp"

namespace shell {
namespace {

using url_detail::HostParse;

// Inputs above this size are refused so that every offset of the result fits in 32 bits
// even after percent-encoding has tripled it.
constexpr std::size_t kMaxInputSize = std::size_t{1} << 30;

constexpr int kEof = -1;

bool is_alpha(int c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool is_digit(int c) {
    return c >= '0' && c <= '9';
}
char to_lower(int c) {
    return static_cast<char>((c >= 'A' && c <= 'Z') ? c + 32 : c);
}

bool is_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && (s[1] == ':' || s[1] == '|');
}

bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}

bool starts_with_windows_drive_letter(std::string_view s) {
    if (s.size() < 2 || !is_windows_drive_letter(s.substr(0, 2))) return false;
    if (s.size() == 2) return true;
    const char c = s[2];
    return c == '/' || c == '\\' || c == '?' || c == '#';
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (to_lower(a[i]) != to_lower(b[i])) return false;
    }
    return true;
}

bool may_be_dot_segment(std::string_view s) {
    return !s.empty() && s.size() <= 6 && (s[0] == '.' || s[0] == '%');
}

bool is_single_dot_segment(std::string_view s) {
    return s == "." || equals_ignoring_case(s, "%2e");
}

bool is_double_dot_segment(std::string_view s) {
    return s == ".." || equals_ignoring_case(s, ".%2e") || equals_ignoring_case(s, "%2e.") ||
           equals_ignoring_case(s, "%2e%2e");
}

constexpr std::uint8_t kPathEnd = 1, kSpecialPathEnd = 2;

constexpr std::array<std::uint8_t, 256> build_delimiters() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned char c : {'/', '?', '#'}) table[c] = kPathEnd | kSpecialPathEnd;
    table['\\'] = kSpecialPathEnd;
    return table;
}

constexpr std::array<std::uint8_t, 256> kDelimiters = build_delimiters();

enum class State {
    scheme_start,
    scheme,
    no_scheme,
    special_relative_or_authority,
    path_or_authority,
    relative,
    relative_slash,
    special_authority_slashes,
    special_authority_ignore_slashes,
    authority,  // with host and port: the authority is parsed as one slice
    file,
    file_slash,
    file_host,
    path_start,
    path,
    opaque_path,
    query,
    fragment,
};

// The URL record while it is being parsed. A non-opaque path is kept serialised ("/a/b"),
// so it has as many segments as slashes.
struct Record {
    std::string scheme;
    std::string username;
    std::string password;
    std::string host;
    HostKind host_kind = HostKind::none;
    std::optional<std::uint16_t> port;
    std::string path;
    std::size_t path_segments = 0;
    bool opaque_path = false;
    std::string query;
    bool has_query = false;
    std::string fragment;
    bool has_fragment = false;
    SchemeInfo scheme_info;

    void clear() {
        scheme.clear();
        username.clear();
        password.clear();
        host.clear();
        host_kind = HostKind::none;
        port.reset();
        path.clear();
        path_segments = 0;
        opaque_path = false;
        query.clear();
        has_query = false;
        fragment.clear();
        has_fragment = false;
        scheme_info = {};
    }

    void set_scheme(std::string_view name) {
        scheme.assign(name);
        scheme_info = classify_scheme(name);
    }

    void set_scheme_lowering(std::string_view name) {
        scheme.assign(name);
        for (char& c : scheme) c = to_lower(c);
        scheme_info = classify_scheme(scheme);
    }

    bool special() const { return scheme_info.special; }

    void append_segment(std::string_view segment) {
        path.push_back('/');
        path.append(segment);
        ++path_segments;
    }

    std::string_view first_segment() const {
        if (path_segments == 0) return {};
        const std::size_t end = path.find('/', 1);
        return std::string_view(path).substr(1, end == std::string::npos ? end : end - 1);
    }

    void shorten_path() {
        if (path_segments == 0) return;
        if (scheme == "file" && path_segments == 1 &&
            is_normalized_windows_drive_letter(first_segment())) {
            return;
        }
        path.resize(path.rfind('/'));
        --path_segments;
    }

    void copy_host_from(const Url& base) {
        host_kind = base.host_kind();
        host.assign(base.host().value_or(std::string_view{}));
        port = base.port();
    }

    void copy_path_from(const Url& base) {
        path.assign(base.pathname());
        opaque_path = base.has_opaque_path();
        path_segments = 0;
        if (!opaque_path) {
            for (char c : path) path_segments += c == '/';
        }
    }

    void copy_query_from(const Url& base) {
        const std::optional<std::string_view> base_query = base.query();
        has_query = base_query.has_value();
        query.assign(base_query.value_or(std::string_view{}));
    }
};

// Buffers reused by every parse on a thread, so that a parse allocates only its result.
struct Scratch {
    Record record;
    std::string buffer;
    std::string cleaned;
};

Scratch& scratch() {
    thread_local Scratch instance;
    return instance;
}

bool is_c0_or_space(char c) {
    return static_cast<unsigned char>(c) <= 0x20;
}
bool is_tab_or_newline(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

// Whether any byte is below 0x20 or above 0x7F, eight bytes at a time: typical addresses
// have none, and then need neither tab removal nor UTF-8 checks.
bool has_control_or_non_ascii(std::string_view input) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHigh = 0x8080808080808080;
    std::size_t i = 0;
    for (; i + 8 <= input.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, input.data() + i, 8);
        if (((word - kOnes * 0x20) | word) & kHigh) return true;
    }
    for (; i < input.size(); ++i) {
        const auto byte = static_cast<unsigned char>(input[i]);
        if (byte < 0x20 || byte >= 0x80) return true;
    }
    return false;
}

// Trims C0 controls and spaces from both ends, drops tabs and newlines and replaces invalid
// UTF-8; copies only when something must change.
std::string_view clean_input(std::string_view input, std::string& storage) {
    while (!input.empty() && is_c0_or_space(input.front())) input.remove_prefix(1);
    while (!input.empty() && is_c0_or_space(input.back())) input.remove_suffix(1);
    if (!has_control_or_non_ascii(input)) return input;
    bool has_tab_or_newline = false;
    for (char c : input) has_tab_or_newline |= is_tab_or_newline(c);
    if (!has_tab_or_newline && url_detail::is_valid_utf8(input)) return input;
    std::string_view source = input;
    if (has_tab_or_newline) {
        storage.clear();
        for (char c : input) {
            if (!is_tab_or_newline(c)) storage.push_back(c);
        }
        if (url_detail::is_valid_utf8(storage)) return storage;
        // Repair from a copy: the repair writes into `storage`.
        thread_local std::string stripped;
        stripped.swap(storage);
        source = stripped;
    }
    storage.clear();
    url_detail::append_utf8_replacing_invalid(storage, source);
    return storage;
}

class Machine {
public:
    Machine(std::string_view input, const Url* base, Scratch& s)
        : in_(input), base_(base), url_(s.record), buffer_(s.buffer) {
        url_.clear();
        buffer_.clear();
    }

    // Runs the state machine; returns the failure's name or nullptr.
    const char* run();

    const Record& record() const { return url_; }

private:
    int at(std::ptrdiff_t i) const {
        return (i >= 0 && i < size()) ? static_cast<unsigned char>(in_[i]) : kEof;
    }
    std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(in_.size()); }
    std::string_view remaining_from(std::ptrdiff_t i) const {
        return i >= size() ? std::string_view{} : in_.substr(static_cast<std::size_t>(i));
    }
    // Index of the first path delimiter ("/", "?", "#", and "\\" for special URLs) at or
    // after `i`, or the input's size.
    std::ptrdiff_t find_path_end(std::ptrdiff_t i) const {
        const std::uint8_t mask = url_.special() ? kSpecialPathEnd : kPathEnd;
        while (i < size() && (kDelimiters[static_cast<unsigned char>(in_[i])] & mask) == 0) ++i;
        return i;
    }
    std::ptrdiff_t find_either(std::ptrdiff_t i, char a, char b) const {
        while (i < size() && in_[i] != a && in_[i] != b) ++i;
        return i;
    }
    bool is_path_end(int c) const {
        return c == kEof || c == '/' || c == '?' || c == '#' || (url_.special() && c == '\\');
    }

    const char* parse_host_into_record(std::string_view input) {
        url_.host.clear();
        const HostParse parsed = url_detail::parse_host(input, !url_.special(), url_.host);
        if (parsed.failure != nullptr) return parsed.failure;
        url_.host_kind = parsed.kind;
        return nullptr;
    }

    std::string_view slice(std::ptrdiff_t begin, std::ptrdiff_t end) const {
        return in_.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
    }

    static bool is_scheme_code_point(int c) {
        return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
    }

    // Username up to the first ":", password after it; an "@" inside becomes "%40".
    void append_credentials(std::string_view userinfo) {
        const std::size_t colon = userinfo.find(':');
        percent_encode_append(url_.username, userinfo.substr(0, colon), PercentEncodeSet::userinfo);
        if (colon != std::string_view::npos) {
            percent_encode_append(url_.password, userinfo.substr(colon + 1),
                                  PercentEncodeSet::userinfo);
        }
    }

    const char* parse_port(std::string_view digits) {
        std::uint32_t value = 0;
        for (char digit : digits) {
            if (!is_digit(digit)) return "port-invalid";
            value = value * 10 + std::uint32_t(digit - '0');
            if (value > 65535) return "port-out-of-range";
        }
        if (digits.empty() || static_cast<int>(value) == url_.scheme_info.default_port) {
            url_.port.reset();
        } else {
            url_.port = static_cast<std::uint16_t>(value);
        }
        return nullptr;
    }

    // Ends the path segment written since segment_begin_, applying "." and ".." and the
    // drive-letter quirk of file URLs.
    void close_segment(bool slash) {
        segment_open_ = false;
        const std::string_view segment = std::string_view(url_.path).substr(segment_begin_ + 1);
        const bool dots = may_be_dot_segment(segment);
        if (dots && is_double_dot_segment(segment)) {
            url_.path.resize(segment_begin_);
            url_.shorten_path();
            if (!slash) url_.append_segment("");
        } else if (dots && is_single_dot_segment(segment)) {
            url_.path.resize(segment_begin_);
            if (!slash) url_.append_segment("");
        } else {
            if (url_.path_segments == 0 && url_.scheme == "file" &&
                is_windows_drive_letter(segment)) {
                url_.path[segment_begin_ + 2] = ':';
            }
            ++url_.path_segments;
        }
    }

    void set_empty_host() {
        url_.host.clear();
        url_.host_kind = HostKind::empty;
    }

    void start_query() {
        url_.query.clear();
        url_.has_query = true;
        state_ = State::query;
    }

    void start_fragment() {
        url_.fragment.clear();
        url_.has_fragment = true;
        state_ = State::fragment;
    }

    std::string_view in_;
    const Url* base_;
    Record& url_;
    std::string& buffer_;
    State state_ = State::scheme_start;
    std::ptrdiff_t p_ = 0;
    std::size_t segment_begin_ = 0;  // of the open path segment, at its "/"
    bool segment_open_ = false;
};

const char* Machine::run() {
    for (;; ++p_) {
        const int c = at(p_);
        switch (state_) {
            case State::scheme_start:
                if (is_alpha(c)) {
                    state_ = State::scheme;
                    --p_;
                } else {
                    state_ = State::no_scheme;
                    --p_;
                }
                break;

            case State::scheme: {
                std::ptrdiff_t end = p_;
                while (is_scheme_code_point(at(end))) ++end;
                if (at(end) != ':') {
                    // Not a scheme after all: start over without one.
                    state_ = State::no_scheme;
                    p_ = -1;
                    break;
                }
                url_.set_scheme_lowering(in_.substr(std::size_t(p_), std::size_t(end - p_)));
                p_ = end;
                if (url_.scheme == "file") {
                    state_ = State::file;
                } else if (url_.special() && base_ != nullptr && base_->scheme() == url_.scheme) {
                    state_ = State::special_relative_or_authority;
                } else if (url_.special()) {
                    state_ = State::special_authority_slashes;
                } else if (at(p_ + 1) == '/') {
                    state_ = State::path_or_authority;
                    ++p_;
                } else {
                    url_.opaque_path = true;
                    state_ = State::opaque_path;
                }
                break;
            }

            case State::no_scheme:
                if (base_ == nullptr || (base_->has_opaque_path() && c != '#')) {
                    return "missing-scheme-non-relative-URL";
                }
                if (base_->has_opaque_path()) {
                    url_.set_scheme(base_->scheme());
                    url_.copy_path_from(*base_);
                    url_.copy_query_from(*base_);
                    start_fragment();
                } else if (base_->scheme() != "file") {
                    state_ = State::relative;
                    --p_;
                } else {
                    state_ = State::file;
                    --p_;
                }
                break;

            case State::special_relative_or_authority:
                if (c == '/' && at(p_ + 1) == '/') {
                    state_ = State::special_authority_ignore_slashes;
                    ++p_;
                } else {
                    state_ = State::relative;
                    --p_;
                }
                break;

            case State::path_or_authority:
                if (c == '/') {
                    state_ = State::authority;
                } else {
                    state_ = State::path;
                    --p_;
                }
                break;

            case State::relative:
                url_.set_scheme(base_->scheme());
                if (c == '/' || (url_.special() && c == '\\')) {
                    state_ = State::relative_slash;
                } else {
                    url_.username.assign(base_->username());
                    url_.password.assign(base_->password());
                    url_.copy_host_from(*base_);
                    url_.copy_path_from(*base_);
                    url_.copy_query_from(*base_);
                    if (c == '?') {
                        start_query();
                    } else if (c == '#') {
                        start_fragment();
                    } else if (c != kEof) {
                        url_.query.clear();
                        url_.has_query = false;
                        url_.shorten_path();
                        state_ = State::path;
                        --p_;
                    }
                }
                break;

            case State::relative_slash:
                if (url_.special() && (c == '/' || c == '\\')) {
                    state_ = State::special_authority_ignore_slashes;
                } else if (c == '/') {
                    state_ = State::authority;
                } else {
                    url_.username.assign(base_->username());
                    url_.password.assign(base_->password());
                    url_.copy_host_from(*base_);
                    state_ = State::path;
                    --p_;
                }
                break;

            case State::special_authority_slashes:
                if (c == '/' && at(p_ + 1) == '/') {
                    ++p_;
                } else {
                    --p_;
                }
                state_ = State::special_authority_ignore_slashes;
                break;

            case State::special_authority_ignore_slashes:
                if (c != '/' && c != '\\') {
                    state_ = State::authority;
                    --p_;
                }
                break;

            case State::authority: {
                // The whole authority at once: credentials up to the last "@", then the host
                // up to a ":" outside brackets, then the port.
                const std::ptrdiff_t end = find_path_end(p_);
                std::ptrdiff_t host_begin = p_;
                for (std::ptrdiff_t i = end - 1; i >= p_; --i) {
                    if (in_[i] != '@') continue;
                    append_credentials(slice(p_, i));
                    host_begin = i + 1;
                    if (host_begin == end) return "host-missing";
                    break;
                }
                std::ptrdiff_t host_end = host_begin;
                bool inside_brackets = false;
                while (host_end < end && (in_[host_end] != ':' || inside_brackets)) {
                    if (in_[host_end] == '[') inside_brackets = true;
                    if (in_[host_end] == ']') inside_brackets = false;
                    ++host_end;
                }
                const std::string_view host = slice(host_begin, host_end);
                if (host_end < end) {
                    if (host.empty()) return "host-missing";
                    if (const char* failure = parse_host_into_record(host)) return failure;
                    if (const char* failure = parse_port(slice(host_end + 1, end))) {
                        return failure;
                    }
                } else {
                    if (url_.special() && host.empty()) return "host-missing";
                    if (const char* failure = parse_host_into_record(host)) return failure;
                }
                state_ = State::path_start;
                p_ = end - 1;
                break;
            }

            case State::file:
                url_.set_scheme("file");
                set_empty_host();
                if (c == '/' || c == '\\') {
                    state_ = State::file_slash;
                } else if (base_ != nullptr && base_->scheme() == "file") {
                    url_.copy_host_from(*base_);
                    url_.copy_path_from(*base_);
                    url_.copy_query_from(*base_);
                    if (c == '?') {
                        start_query();
                    } else if (c == '#') {
                        start_fragment();
                    } else if (c != kEof) {
                        url_.query.clear();
                        url_.has_query = false;
                        if (!starts_with_windows_drive_letter(remaining_from(p_))) {
                            url_.shorten_path();
                        } else {
                            url_.path.clear();
                            url_.path_segments = 0;
                        }
                        state_ = State::path;
                        --p_;
                    }
                } else {
                    state_ = State::path;
                    --p_;
                }
                break;

            case State::file_slash:
                if (c == '/' || c == '\\') {
                    state_ = State::file_host;
                } else {
                    if (base_ != nullptr && base_->scheme() == "file") {
                        url_.copy_host_from(*base_);
                        if (!starts_with_windows_drive_letter(remaining_from(p_))) {
                            // The base's drive letter, when it has one, carries over.
                            const std::string_view base_path = base_->pathname();
                            const std::size_t end = base_path.find('/', 1);
                            const std::string_view first =
                                base_path.empty()
                                    ? base_path
                                    : base_path.substr(
                                          1, end == std::string_view::npos ? end : end - 1);
                            if (!base_path.empty() && is_normalized_windows_drive_letter(first)) {
                                url_.append_segment(first);
                            }
                        }
                    }
                    state_ = State::path;
                    --p_;
                }
                break;

            case State::file_host:
                if (c == kEof || c == '/' || c == '\\' || c == '?' || c == '#') {
                    --p_;
                    if (is_windows_drive_letter(buffer_)) {
                        // A drive letter, not a host: the buffer starts the path.
                        segment_begin_ = url_.path.size();
                        url_.path.push_back('/');
                        url_.path.append(buffer_);
                        segment_open_ = true;
                        buffer_.clear();
                        state_ = State::path;
                    } else if (buffer_.empty()) {
                        set_empty_host();
                        state_ = State::path_start;
                    } else {
                        if (const char* failure = parse_host_into_record(buffer_)) return failure;
                        if (url_.host == "localhost") set_empty_host();
                        buffer_.clear();
                        state_ = State::path_start;
                    }
                } else {
                    buffer_.push_back(static_cast<char>(c));
                }
                break;

            case State::path_start:
                if (url_.special()) {
                    state_ = State::path;
                    if (c != '/' && c != '\\') --p_;
                } else if (c == '?') {
                    start_query();
                } else if (c == '#') {
                    start_fragment();
                } else if (c != kEof) {
                    state_ = State::path;
                    if (c != '/') --p_;
                }
                break;

            case State::path:
                if (!segment_open_) {
                    segment_begin_ = url_.path.size();
                    url_.path.push_back('/');
                    segment_open_ = true;
                }
                if (is_path_end(c)) {
                    close_segment(c == '/' || (url_.special() && c == '\\'));
                    if (c == '?') start_query();
                    if (c == '#') start_fragment();
                } else {
                    // Take the whole run up to the next delimiter at once.
                    const std::ptrdiff_t end = find_path_end(p_ + 1);
                    percent_encode_append(url_.path, slice(p_, end), PercentEncodeSet::path);
                    p_ = end - 1;
                }
                break;

            case State::opaque_path:
                if (c == '?' || c == '#' || c == kEof) {
                    // Spaces that end an opaque path are dropped.
                    while (!url_.path.empty() && url_.path.back() == ' ') url_.path.pop_back();
                    if (c == '?') start_query();
                    if (c == '#') start_fragment();
                } else {
                    const std::ptrdiff_t end = find_either(p_ + 1, '?', '#');
                    percent_encode_append(
                        url_.path, in_.substr(static_cast<std::size_t>(p_), std::size_t(end - p_)),
                        PercentEncodeSet::c0_control);
                    p_ = end - 1;
                }
                break;

            case State::query:
                if (c == '#') {
                    start_fragment();
                } else if (c != kEof) {
                    const std::ptrdiff_t end = find_either(p_ + 1, '#', '#');
                    percent_encode_append(
                        url_.query, in_.substr(static_cast<std::size_t>(p_), std::size_t(end - p_)),
                        url_.special() ? PercentEncodeSet::special_query : PercentEncodeSet::query);
                    p_ = end - 1;
                }
                break;

            case State::fragment:
                if (c != kEof) {
                    percent_encode_append(url_.fragment, remaining_from(p_),
                                          PercentEncodeSet::fragment);
                    p_ = size() - 1;
                }
                break;
        }
        if (p_ >= size()) break;
    }
    return nullptr;
}

}  // namespace

Result<Url> UrlParser::parse(std::string_view input, const Url* base) {
    if (input.size() > kMaxInputSize) return fail("input-too-long");
    Scratch& s = scratch();
    const std::string_view cleaned = clean_input(input, s.cleaned);
    Machine machine(cleaned, base, s);
    if (const char* failure = machine.run()) return fail(failure);
    const Record& r = machine.record();

    const bool has_host = r.host_kind != HostKind::none;
    // A path that starts with an empty segment would read as a host: "/." keeps it a path.
    const bool needs_dot = !has_host && !r.opaque_path && r.path_segments > 1 && r.path[1] == '/';

    const std::size_t capacity =
        r.scheme.size() + 1 +
        (has_host ? 2 + r.username.size() + 1 + r.password.size() + 1 + r.host.size() + 6 : 0) +
        (needs_dot ? 2 : 0) + r.path.size() + 1 + r.query.size() + 1 + r.fragment.size();
    if (capacity > std::numeric_limits<std::uint32_t>::max()) return fail("input-too-long");

    Url url;
    std::string& out = url.href_;
    out.reserve(capacity);
    auto mark = [&out] { return static_cast<std::uint32_t>(out.size()); };
    out.append(r.scheme);
    url.scheme_end_ = mark();
    out.push_back(':');
    if (has_host) {
        out.append("//");
        url.username_begin_ = mark();
        out.append(r.username);
        url.username_end_ = url.password_begin_ = url.password_end_ = mark();
        if (!r.password.empty()) {
            out.push_back(':');
            url.password_begin_ = mark();
            out.append(r.password);
            url.password_end_ = mark();
        }
        if (!r.username.empty() || !r.password.empty()) out.push_back('@');
        url.host_begin_ = mark();
        out.append(r.host);
        url.host_end_ = mark();
        if (r.port) {
            out.push_back(':');
            url_detail::append_decimal(out, *r.port);
        }
    } else {
        url.username_begin_ = url.username_end_ = url.password_begin_ = url.password_end_ =
            url.host_begin_ = url.host_end_ = mark();
    }
    if (needs_dot) out.append("/.");
    url.path_begin_ = mark();
    out.append(r.path);
    url.path_end_ = mark();
    if (r.has_query) {
        out.push_back('?');
        url.query_begin_ = mark();
        out.append(r.query);
    }
    if (r.has_fragment) {
        out.push_back('#');
        url.fragment_begin_ = mark();
        out.append(r.fragment);
    }
    url.has_query_ = r.has_query;
    url.has_fragment_ = r.has_fragment;
    url.opaque_path_ = r.opaque_path;
    url.host_kind_ = r.host_kind;
    url.port_ = r.port;
    return url;
}

}  // namespace shell
