/*
 * Resolves an address against an optional base and builds the normalised URL together with the
 * offsets of its parts. UrlParser::parse cleans the input, lets Machine::run walk it state by
 * state, has finish() settle the path, and then copies the text and the Layout into a Url. The
 * output is written strictly left to right into a buffer owned by the thread, and each helper
 * records offsets as it writes, so scheme, authority, path, query and fragment must be written in
 * that order. A failure is a literal name handed straight up, after which the half-written buffer
 * is simply dropped.
 */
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

// Input bytes are widened to 0..255 before they are compared, so -1 cannot be mistaken for one,
// not even for a NUL byte in the input.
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

// The form with ":" only, which is what a drive letter looks like in a path that has already been
// written.
bool is_normalized_windows_drive_letter(std::string_view s) {
    return s.size() == 2 && is_alpha(s[0]) && s[1] == ':';
}

// Looks at the start of the remaining input. "C:/x" and a bare "C:" match, but "C:x" does not,
// because there the two characters are only the beginning of a longer segment.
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

// A cheap filter ahead of the string comparisons. The longest dot segment is "%2e%2e" with six
// bytes, and each form starts with "." or "%".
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

// Bytes that end an authority (kPathEnd, kSpecialPathEnd for special URLs) or that its
// parts are split at (kAuthorityMark).
constexpr std::uint8_t kPathEnd = 1, kSpecialPathEnd = 2, kAuthorityMark = 4;

// A backslash gets only the special bit: it ends the authority of an http URL but is an ordinary
// byte in that of a non-special one.
constexpr std::array<std::uint8_t, 256> build_delimiters() {
    std::array<std::uint8_t, 256> table{};
    for (unsigned char c : {'/', '?', '#'}) table[c] = kPathEnd | kSpecialPathEnd;
    table['\\'] = kSpecialPathEnd;
    for (unsigned char c : {'@', ':', '[', ']'}) table[c] = kAuthorityMark;
    return table;
}

constexpr std::array<std::uint8_t, 256> kDelimiters = build_delimiters();

// Each state looks at one position and either consumes it or steps back, so that the next state
// sees the same byte again. Several states take a whole run of bytes at once.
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

bool is_c0_or_space(char c) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and would be
    // trimmed as if they were controls.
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
        // In each byte, subtracting 0x20 sets the top bit for values below 0x20 (0x1F becomes
        // 0xFF) and leaves it clear for 0x20 to 0x7F; or-ing in the word adds the values from 0x80
        // up. A borrow can disturb the neighbouring byte, but only when some byte was below 0x20,
        // and then the answer is true anyway.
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
    // The result is a view of either the caller's input or `storage`, so both must outlive its
    // use.
    if (!has_control_or_non_ascii(input)) return input;
    bool has_tab_or_newline = false;
    for (char c : input) has_tab_or_newline |= is_tab_or_newline(c);
    // Other control characters in the middle are no reason to copy; they stay in the text and are
    // dealt with by the states.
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
        // The swap hands the bytes over without copying them. Whatever `stripped` still held from
        // an earlier call lands in `storage` and is cleared below.
        stripped.swap(storage);
        source = stripped;
    }
    storage.clear();
    url_detail::append_utf8_replacing_invalid(storage, source);
    return storage;
}

// Where each component of the serialisation being written starts and ends. The parser writes
// the components in the order they print, so every later step appends to the serialisation or
// cuts it back; only the "/." that keeps an empty first path segment out of the host is
// inserted at the end.
struct Layout {
    // No real offset can have this value. It separates "no query" from an empty query, which has a
    // mark but no text.
    static constexpr std::size_t kAbsent = std::string::npos;

    std::size_t scheme_end = 0;  // index of ':'
    std::size_t username_begin = 0, username_end = 0;
    std::size_t password_begin = 0, password_end = 0;
    std::size_t host_begin = 0, host_end = 0;
    HostKind host_kind = HostKind::none;
    std::optional<std::uint16_t> port;
    std::size_t path_begin = kAbsent;  // set when the path starts
    std::size_t path_segments = 0;     // a non-opaque path has one per "/"
    bool opaque_path = false;
    std::size_t query_mark = kAbsent;     // index of '?'
    std::size_t fragment_mark = kAbsent;  // index of '#'
    SchemeInfo scheme_info;
    bool file = false;
};

// Buffers reused by every parse on a thread, so that a parse allocates only its result.
struct Scratch {
    // The Machine holds references into these buffers, so two parses on one thread must not
    // overlap.
    std::string href;
    std::string file_host;
    std::string cleaned;

    // Hostile input may have grown them far beyond what addresses need; give that back.
    void release_if_large() {
        constexpr std::size_t kKeep = std::size_t{1} << 20;
        for (std::string* buffer : {&href, &file_host, &cleaned}) {
            // Swapping with a temporary frees the memory, whereas clear() would normally keep the
            // capacity.
            if (buffer->capacity() > kKeep) std::string().swap(*buffer);
        }
    }
};

Scratch& scratch() {
    thread_local Scratch instance;
    return instance;
}

class Machine {
public:
    Machine(std::string_view input, const Url* base, Scratch& s)
        : in_(input), base_(base), out_(s.href), file_host_(s.file_host) {
        // Clearing keeps the capacity from earlier parses, which is the point of the shared
        // buffers.
        out_.clear();
        file_host_.clear();
    }

    // Runs the state machine; returns the failure's name or nullptr.
    const char* run();

    // Ends the parse: the serialisation in `href()`, its parts in `layout()`.
    void finish();
    const std::string& href() const { return out_; }
    const Layout& layout() const { return l_; }

private:
    // Positions outside the input read as kEof, so states can look one byte ahead, or run at the
    // very end, without checks of their own.
    int at(std::ptrdiff_t i) const {
        return (i >= 0 && i < size()) ? static_cast<unsigned char>(in_[i]) : kEof;
    }
    std::ptrdiff_t size() const { return static_cast<std::ptrdiff_t>(in_.size()); }
    std::string_view remaining_from(std::ptrdiff_t i) const {
        return i >= size() ? std::string_view{} : in_.substr(static_cast<std::size_t>(i));
    }
    std::string_view slice(std::ptrdiff_t begin, std::ptrdiff_t end) const {
        return in_.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin));
    }
    bool special() const { return l_.scheme_info.special; }
    std::string_view scheme() const { return std::string_view(out_).substr(0, l_.scheme_end); }

    // Appends the input from p_ on up to a byte of `stop`, encoded; returns the index of its
    // last byte taken, relative to p_ (p_ itself is always taken).
    std::ptrdiff_t encode_until(PercentEncodeSet set, EncodeStop stop) {
        const std::size_t taken = percent_encode_until(out_, remaining_from(p_), set, stop);
        // One less than was taken, because the loop in run() adds one itself. For "abc/" three
        // bytes are taken, p_ moves by 2 to the "c", and the next round sees the "/".
        return static_cast<std::ptrdiff_t>(taken) - 1;
    }
    bool is_path_end(int c) const {
        return c == kEof || c == '/' || c == '?' || c == '#' || (special() && c == '\\');
    }
    static bool is_scheme_code_point(int c) {
        return is_alpha(c) || is_digit(c) || c == '+' || c == '-' || c == '.';
    }

    // Starts the serialisation over with `name` (lower case) and a null host.
    void set_scheme(std::string_view name) {
        out_.assign(name);
        scheme_written();
    }
    void set_scheme_lowering(std::string_view name) {
        out_.assign(name);
        for (char& c : out_) c = to_lower(c);
        scheme_written();
    }
    void scheme_written() {
        // Forgets all that was recorded before, which lets the relative and file states start
        // over. The scheme must be classified while the buffer holds nothing but its name, so the
        // colon is added afterwards.
        l_ = Layout{};
        l_.scheme_end = out_.size();
        l_.scheme_info = classify_scheme(out_);
        // A special scheme without a default port is the one treated as "file".
        l_.file = l_.scheme_info.special && l_.scheme_info.default_port < 0;
        out_.push_back(':');
        set_null_host();
    }

    void set_null_host() {
        // Cuts back to just behind the scheme's colon, so an authority written earlier disappears.
        // This must not run once the path has started, because path_begin would be left pointing
        // beyond the text.
        out_.resize(l_.scheme_end + 1);
        // All the ranges collapse onto one point, so the accessors give empty text for the parts
        // that are not written later.
        l_.username_begin = l_.username_end = l_.password_begin = l_.password_end =
            l_.host_begin = l_.host_end = out_.size();
        l_.host_kind = HostKind::none;
        l_.port.reset();
    }
    // "//" with neither credentials nor host yet.
    void begin_authority() {
        set_null_host();
        out_.append("//");
        l_.username_begin = l_.username_end = l_.password_begin = l_.password_end =
            l_.host_begin = l_.host_end = out_.size();
    }
    void set_empty_host() {
        begin_authority();
        l_.host_kind = HostKind::empty;
    }

    // Username up to the first ":", password after it; an "@" inside becomes "%40".
    void append_credentials(std::string_view userinfo) {
        const std::size_t colon = userinfo.find(':');
        // Without a colon the whole text is the username, since substr stops at the end when given
        // npos.
        write_credentials(userinfo.substr(0, colon),
                          colon == std::string_view::npos ? std::string_view{}
                                                          : userinfo.substr(colon + 1),
                          true);
    }
    // "username[:password]@", or nothing when both are empty; `encode`: from the input, not
    // already serialised.
    void write_credentials(std::string_view username, std::string_view password, bool encode) {
        auto write = [this, encode](std::string_view part) {
            if (encode) {
                percent_encode_append(out_, part, PercentEncodeSet::userinfo);
            } else {
                // Credentials taken from a base are already in encoded form and are copied as they
                // stand.
                out_.append(part);
            }
        };
        write(username);
        l_.username_end = l_.password_begin = l_.password_end = out_.size();
        if (!password.empty()) {
            out_.push_back(':');
            l_.password_begin = out_.size();
            write(password);
            l_.password_end = out_.size();
        }
        if (!username.empty() || !password.empty()) out_.push_back('@');
        l_.host_begin = l_.host_end = out_.size();
    }

    const char* append_host(std::string_view input) {
        l_.host_begin = out_.size();
        // Only special schemes get domain and IPv4 handling; for the others the host is kept as
        // opaque text unless it is in brackets.
        const HostParse parsed = url_detail::parse_host(input, !special(), out_);
        if (parsed.failure != nullptr) return parsed.failure;
        l_.host_end = out_.size();
        l_.host_kind = parsed.kind;
        return nullptr;
    }

    const char* append_port(std::string_view digits) {
        std::uint32_t value = 0;
        for (char digit : digits) {
            if (!is_digit(digit)) return "port-invalid";
            value = value * 10 + std::uint32_t(digit - '0');
            // Checked after each digit, so the number cannot overflow however long the text is.
            // Leading zeros are harmless: "00080" is 80.
            if (value > 65535) return "port-out-of-range";
        }
        if (!digits.empty() && static_cast<int>(value) != l_.scheme_info.default_port) {
            write_port(static_cast<std::uint16_t>(value));
        }
        return nullptr;
    }

    // The base's credentials, host and port (the scheme is the base's already).
    void copy_authority_from(const Url& base) {
        set_null_host();
        // The base had no "//" part, so the result gets none either.
        if (base.host_kind() == HostKind::none) return;
        begin_authority();
        write_credentials(base.username(), base.password(), false);
        out_.append(*base.host());
        l_.host_end = out_.size();
        l_.host_kind = base.host_kind();
        if (const std::optional<std::uint16_t> port = base.port()) write_port(*port);
    }
    void write_port(std::uint16_t port) {
        l_.port = port;
        out_.push_back(':');
        url_detail::append_decimal(out_, port);
    }

    // The path starts where the authority ends: at its first byte, or where a query or
    // fragment begins when it has none.
    void start_path() {
        // The first call fixes the start and later ones change nothing, so each step that may
        // follow the authority can call it without knowing whether there was a path.
        if (l_.path_begin == Layout::kAbsent) l_.path_begin = out_.size();
    }
    std::string_view path() const { return std::string_view(out_).substr(l_.path_begin); }

    void copy_path_from(const Url& base) {
        start_path();
        const std::string_view base_path = base.pathname();
        out_.append(base_path);
        l_.opaque_path = base.has_opaque_path();
        l_.path_segments = 0;
        if (!l_.opaque_path) {
            // Restores the segment count that shorten_path() and finish() depend on: "/a/b" counts
            // 2.
            for (char c : base_path) l_.path_segments += c == '/';
        }
    }
    void copy_query_from(const Url& base) {
        if (const std::optional<std::string_view> query = base.query()) {
            l_.query_mark = out_.size();
            out_.push_back('?');
            out_.append(*query);
        }
    }
    // Only while the query is the last thing written.
    void drop_query() {
        if (l_.query_mark == Layout::kAbsent) return;
        // Cuts from the "?" on, which makes the path the last thing written again, as the path
        // operations need.
        out_.resize(l_.query_mark);
        l_.query_mark = Layout::kAbsent;
    }

    // The path operations below run while the path is the last thing written.
    void append_segment(std::string_view segment) {
        start_path();
        out_.push_back('/');
        out_.append(segment);
        ++l_.path_segments;
    }
    std::string_view first_segment() const {
        if (l_.path_segments == 0) return {};
        const std::string_view whole = path();
        const std::size_t end = whole.find('/', 1);
        // The search starts after the leading slash. In "/C:/x" the next slash is at 3, so the two
        // characters "C:" are returned.
        return whole.substr(1, end == std::string_view::npos ? end : end - 1);
    }
    void shorten_path() {
        if (l_.path_segments == 0) return;
        if (l_.file && l_.path_segments == 1 &&
            is_normalized_windows_drive_letter(first_segment())) {
            return;
        }
        // A count above zero guarantees that the last slash belongs to the path and not to the
        // "//" of the authority.
        out_.resize(out_.rfind('/'));
        --l_.path_segments;
    }
    void open_segment() {
        start_path();
        // The slash is written first and its index kept, so the segment can be judged, rewritten
        // or removed once its end is known. The flag stops the path state from opening another one
        // while this one is still being read.
        segment_begin_ = out_.size();
        out_.push_back('/');
        segment_open_ = true;
    }
    // Ends the path segment written since segment_begin_, applying "." and ".." and the
    // drive-letter quirk of file URLs.
    void close_segment(bool slash) {
        segment_open_ = false;
        // This view points into the output, so it is not used again after the resizes below.
        const std::string_view segment = std::string_view(out_).substr(segment_begin_ + 1);
        const bool dots = may_be_dot_segment(segment);
        if (dots && is_double_dot_segment(segment)) {
            out_.resize(segment_begin_);
            shorten_path();
            // With no slash behind them, the dots still leave the path ending in one: "/a/b/.."
            // becomes "/a/". In "/a/b/../c" the next segment brings its own slash, so nothing is
            // added.
            if (!slash) append_segment("");
        } else if (dots && is_single_dot_segment(segment)) {
            out_.resize(segment_begin_);
            if (!slash) append_segment("");
        } else {
            if (l_.path_segments == 0 && l_.file && is_windows_drive_letter(segment)) {
                // The slash is at segment_begin_, the letter one further and the mark two further,
                // so "/C|" becomes "/C:". This applies only to the first segment of a file path.
                out_[segment_begin_ + 2] = ':';
            }
            ++l_.path_segments;
        }
    }

    void start_query() {
        start_path();
        // A query copied from the base gives way to the new one. start_fragment() has no such
        // step, so "#x" keeps the base's query.
        if (l_.query_mark != Layout::kAbsent) out_.resize(l_.query_mark);
        l_.query_mark = out_.size();
        out_.push_back('?');
        state_ = State::query;
    }
    void start_fragment() {
        start_path();
        l_.fragment_mark = out_.size();
        out_.push_back('#');
        state_ = State::fragment;
    }

    std::string_view in_;
    const Url* base_;
    std::string& out_;
    std::string& file_host_;  // what may be a file URL's host or its drive letter
    Layout l_;
    State state_ = State::scheme_start;
    std::ptrdiff_t p_ = 0;
    std::size_t segment_begin_ = 0;  // of the open path segment, at its "/"
    bool segment_open_ = false;
};

const char* Machine::run() {
    // The increment follows every state, so `--p_` means "same byte again", and p_ can be -1 for a
    // moment, which is why it is signed. The end of the input is a position of its own: the
    // current state sees kEof once before the loop stops.
    for (;; ++p_) {
        const int c = at(p_);
        switch (state_) {
            case State::scheme_start:
                // Empty input goes the same way: kEof is no letter, so the base, if there is one,
                // decides the result.
                state_ = is_alpha(c) ? State::scheme : State::no_scheme;
                --p_;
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
                set_scheme_lowering(slice(p_, end));
                p_ = end;
                if (l_.file) {
                    state_ = State::file;
                } else if (special() && base_ != nullptr && base_->scheme() == scheme()) {
                    state_ = State::special_relative_or_authority;
                } else if (special()) {
                    state_ = State::special_authority_slashes;
                } else if (at(p_ + 1) == '/') {
                    state_ = State::path_or_authority;
                    // Consumes the first slash, so the next state looks at the byte behind it.
                    ++p_;
                } else {
                    start_path();
                    l_.opaque_path = true;
                    state_ = State::opaque_path;
                }
                break;
            }

            case State::no_scheme:
                // A base such as "mailto:a" has no segments to resolve against, so only a fragment
                // can be added to it.
                if (base_ == nullptr || (base_->has_opaque_path() && c != '#')) {
                    return "missing-scheme-non-relative-URL";
                }
                if (base_->has_opaque_path()) {
                    set_scheme(base_->scheme());
                    copy_path_from(*base_);
                    copy_query_from(*base_);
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
                // Needs both slashes at once; a single one is left to the relative state, so
                // "http:/x" keeps the base's host.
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
                    // The slash already consumed is not lost, because opening a segment writes
                    // one.
                    state_ = State::path;
                    --p_;
                }
                break;

            case State::relative:
                // Both ways into this state require a base, so base_ is not null here or in
                // relative_slash.
                set_scheme(base_->scheme());
                if (c == '/' || (special() && c == '\\')) {
                    state_ = State::relative_slash;
                } else {
                    copy_authority_from(*base_);
                    copy_path_from(*base_);
                    copy_query_from(*base_);
                    if (c == '?') {
                        start_query();
                    } else if (c == '#') {
                        start_fragment();
                    } else if (c != kEof) {
                        drop_query();
                        shorten_path();
                        state_ = State::path;
                        --p_;
                    }
                }
                break;

            case State::relative_slash:
                if (special() && (c == '/' || c == '\\')) {
                    state_ = State::special_authority_ignore_slashes;
                } else if (c == '/') {
                    state_ = State::authority;
                } else {
                    // "/x" keeps the host of the base but none of its path.
                    copy_authority_from(*base_);
                    state_ = State::path;
                    --p_;
                }
                break;

            case State::special_authority_slashes:
                if (c == '/' && at(p_ + 1) == '/') {
                    ++p_;
                } else {
                    // Missing or single slashes are tolerated: "http:h" and "http:/h" both lead to
                    // the host "h".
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
                // The whole authority in one pass: credentials up to the last "@", then the
                // host up to the first ":" after it outside brackets, then the port.
                begin_authority();
                const std::uint8_t end_mask = special() ? kSpecialPathEnd : kPathEnd;
                std::ptrdiff_t end = p_, at_sign = -1, colon = -1;
                bool inside_brackets = false;
                for (; end < size(); ++end) {
                    const char byte = in_[end];
                    const std::uint8_t kind = kDelimiters[static_cast<unsigned char>(byte)];
                    if (kind == 0) continue;
                    if ((kind & end_mask) != 0) break;
                    if (byte == '@') {
                        at_sign = end;
                        colon = -1;
                        inside_brackets = false;
                    } else if (byte == '[') {
                        inside_brackets = true;
                    } else if (byte == ']') {
                        inside_brackets = false;
                    } else if (byte == ':' && !inside_brackets && colon < 0) {
                        colon = end;
                    }
                }
                std::ptrdiff_t host_begin = p_;
                if (at_sign >= 0) {
                    append_credentials(slice(p_, at_sign));
                    host_begin = at_sign + 1;
                    if (host_begin == end) return "host-missing";
                }
                const std::string_view host = slice(host_begin, colon >= 0 ? colon : end);
                if (colon >= 0) {
                    if (host.empty()) return "host-missing";
                    if (const char* failure = append_host(host)) return failure;
                    if (const char* failure = append_port(slice(colon + 1, end))) return failure;
                } else {
                    if (special() && host.empty()) return "host-missing";
                    if (const char* failure = append_host(host)) return failure;
                }
                state_ = State::path_start;
                // Stops one short of the delimiter, so the path_start state sees that byte or the
                // end of the input.
                p_ = end - 1;
                break;
            }

            case State::file:
                set_scheme("file");
                set_empty_host();
                if (c == '/' || c == '\\') {
                    state_ = State::file_slash;
                } else if (base_ != nullptr && base_->scheme() == "file") {
                    copy_authority_from(*base_);
                    copy_path_from(*base_);
                    copy_query_from(*base_);
                    if (c == '?') {
                        start_query();
                    } else if (c == '#') {
                        start_fragment();
                    } else if (c != kEof) {
                        drop_query();
                        if (!starts_with_windows_drive_letter(remaining_from(p_))) {
                            shorten_path();
                        } else {
                            // A drive letter in the input replaces the base's whole path, while
                            // the base's host stays.
                            out_.resize(l_.path_begin);
                            l_.path_segments = 0;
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
                        copy_authority_from(*base_);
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
                                append_segment(first);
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
                    if (is_windows_drive_letter(file_host_)) {
                        // A drive letter, not a host: it starts the path.
                        open_segment();
                        out_.append(file_host_);
                        state_ = State::path;
                    } else if (file_host_.empty()) {
                        set_empty_host();
                        state_ = State::path_start;
                    } else {
                        if (const char* failure = append_host(file_host_)) return failure;
                        if (std::string_view(out_).substr(l_.host_begin) == "localhost") {
                            set_empty_host();
                        }
                        state_ = State::path_start;
                    }
                    file_host_.clear();
                } else {
                    file_host_.push_back(static_cast<char>(c));
                }
                break;

            case State::path_start:
                if (special()) {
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
                if (!segment_open_) open_segment();
                if (is_path_end(c)) {
                    // After a slash the next round opens a new segment even at the end of the
                    // input, which is how "/a/" keeps its final slash.
                    close_segment(c == '/' || (special() && c == '\\'));
                    if (c == '?') start_query();
                    if (c == '#') start_fragment();
                } else {
                    // Take the whole run up to the next delimiter at once.
                    p_ += encode_until(PercentEncodeSet::path, special()
                                                                   ? EncodeStop::special_path_segment
                                                                   : EncodeStop::path_segment);
                }
                break;

            case State::opaque_path:
                if (c == '?') {
                    start_query();
                } else if (c == '#') {
                    start_fragment();
                } else if (c != kEof) {
                    p_ += encode_until(PercentEncodeSet::c0_control, EncodeStop::query_or_fragment);
                    // A space right before the query or fragment is written "%20", so that
                    // the path keeps its trailing spaces when it is parsed again.
                    if (p_ + 1 < size() && out_.back() == ' ') {
                        out_.back() = '%';
                        out_.append("20");
                    }
                }
                break;

            case State::query:
                // The "?" was consumed when the query started, so a further one is ordinary text;
                // only "#" ends the query.
                if (c == '#') {
                    start_fragment();
                } else if (c != kEof) {
                    p_ += encode_until(
                        special() ? PercentEncodeSet::special_query : PercentEncodeSet::query,
                        EncodeStop::fragment);
                }
                break;

            case State::fragment:
                if (c != kEof) {
                    percent_encode_append(out_, remaining_from(p_), PercentEncodeSet::fragment);
                    // Nothing ends a fragment, so all the rest is taken at once, and the round
                    // that sees kEof stops the loop.
                    p_ = size() - 1;
                }
                break;
        }
        if (p_ >= size()) break;
    }
    return nullptr;
}

void Machine::finish() {
    // A URL without any path text gets an empty path here, so path_begin is set in every finished
    // parse.
    start_path();
    // A path that starts with an empty segment would read as a host: "/." keeps it a path.
    if (l_.host_kind == HostKind::none && !l_.opaque_path && l_.path_segments > 1 &&
        out_[l_.path_begin + 1] == '/') {
        out_.insert(l_.path_begin, "/.");
        for (std::size_t* mark : {&l_.path_begin, &l_.query_mark, &l_.fragment_mark}) {
            // An absent mark must be skipped, as adding 2 would wrap it round to a small,
            // seemingly real offset.
            if (*mark != Layout::kAbsent) *mark += 2;
        }
    }
}

}  // namespace

Result<Url> UrlParser::parse(std::string_view input, const Url* base) {
    if (input.size() > kMaxInputSize) return fail("input-too-long");
    Scratch& s = scratch();
    const std::string_view cleaned = clean_input(input, s.cleaned);
    // `cleaned` may point into the scratch buffer of that name, which the Machine leaves alone
    // while it writes to the other two.
    Machine machine(cleaned, base, s);
    const char* failure = machine.run();
    if (failure == nullptr) machine.finish();
    const std::string& href = machine.href();
    // The input limit does not cover everything: parts copied from a base add to the length, and
    // one invalid byte becomes U+FFFD, nine characters once percent-encoded. Without this check
    // the narrowing below could cut offsets short.
    if (failure == nullptr && href.size() > std::numeric_limits<std::uint32_t>::max()) {
        failure = "input-too-long";
    }
    if (failure != nullptr) {
        s.release_if_large();
        return fail(failure);
    }

    const Layout& l = machine.layout();
    auto offset = [](std::size_t index) { return static_cast<std::uint32_t>(index); };
    Url url;
    url.href_ = std::string(href.data(), href.size());  // exactly its size: one allocation
    url.scheme_end_ = offset(l.scheme_end);
    url.username_begin_ = offset(l.username_begin);
    url.username_end_ = offset(l.username_end);
    url.password_begin_ = offset(l.password_begin);
    url.password_end_ = offset(l.password_end);
    url.host_begin_ = offset(l.host_begin);
    url.host_end_ = offset(l.host_end);
    url.path_begin_ = offset(l.path_begin);
    // The path runs to the query if there is one, else to the fragment, else to the end.
    const std::size_t path_end = l.query_mark != Layout::kAbsent      ? l.query_mark
                                 : l.fragment_mark != Layout::kAbsent ? l.fragment_mark
                                                                      : href.size();
    url.path_end_ = offset(path_end);
    url.has_query_ = l.query_mark != Layout::kAbsent;
    url.query_begin_ = url.has_query_ ? offset(l.query_mark + 1) : 0;
    url.has_fragment_ = l.fragment_mark != Layout::kAbsent;
    url.fragment_begin_ = url.has_fragment_ ? offset(l.fragment_mark + 1) : 0;
    url.opaque_path_ = l.opaque_path;
    url.host_kind_ = l.host_kind;
    url.port_ = l.port;
    // Only now, after the text has been copied, because this may free the buffer that `href`
    // refers to.
    s.release_if_large();
    return url;
}

}  // namespace shell
