/*
 * Turns the text of a host into its serialised form, appended to the caller's string, and reports
 * its kind or the name of what went wrong. Brackets select IPv6 for every scheme; after that the
 * opaque flag separates opaque hosts from domains. A domain is first written out in ASCII form and
 * then read back, because only that form shows whether it is really an IPv4 address, which then
 * replaces it. The address parsers return nullptr for success, and on failure parse_host leaves
 * the string at the length it had.
 */
#include "shell/base/url_host.hpp"

#include <array>
#include <cstdint>

#include "shell/base/url_idna.hpp"
#include "shell/base/url_percent_encoding.hpp"
#include "shell/base/url_utf8.hpp"

namespace shell::url_detail {
namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Any value above this fails the IPv4 range checks, so parsing saturates here instead of
// overflowing on long digit strings.
constexpr std::uint64_t kIpv4Saturated = std::uint64_t{1} << 40;

// The IPv4 number parser: decimal, "0x" hexadecimal or "0" octal. False on failure.
bool parse_ipv4_number(std::string_view input, std::uint64_t& value) {
    // Refusing an empty part is what makes "1..2" fail. A bare "0x" is different: it loses its
    // prefix below, skips the digit loop and counts as 0.
    if (input.empty()) return false;
    unsigned radix = 10;
    if (input.size() >= 2 && input[0] == '0' && (input[1] == 'x' || input[1] == 'X')) {
        input.remove_prefix(2);
        radix = 16;
    } else if (input.size() >= 2 && input[0] == '0') {
        input.remove_prefix(1);
        radix = 8;
    }
    value = 0;
    for (char c : input) {
        int digit = hex_value(c);
        if (digit < 0 || unsigned(digit) >= radix) return false;
        value = value * radix + unsigned(digit);
        // Even at the cap, the next round computes at most 2^40 * 16 + 15, which fits easily in 64
        // bits. The loop goes on after saturating, so a bad digit further along still fails.
        if (value > kIpv4Saturated) value = kIpv4Saturated;
    }
    return true;
}

// Whether a domain ends in a number, which makes it an IPv4 address (or a failure).
bool ends_in_number(std::string_view input) {
    if (!input.empty() && input.back() == '.') {
        // One final dot is ignored, but a lone "." has no label before it and is no number.
        if (input.size() == 1) return false;
        input.remove_suffix(1);
    }
    const std::size_t dot = input.rfind('.');
    const std::string_view last = dot == std::string_view::npos ? input : input.substr(dot + 1);
    // Every number, "0x" and "0" forms included, starts with a digit.
    if (last.empty() || !is_digit(last.front())) return false;
    bool all_digits = true;
    for (char c : last) all_digits = all_digits && is_digit(c);
    if (all_digits) return true;
    std::uint64_t ignored = 0;
    return parse_ipv4_number(last, ignored);
}

// Accepts one to four parts. All but the last fill one byte each from the top, and the last fills
// all the bytes that remain. "127.1" gives the parts 127 and 1, and 1 + (127 << 24) is 127.0.0.1.
const char* parse_ipv4(std::string_view input, std::uint32_t& address) {
    if (!input.empty() && input.back() == '.' && input.size() > 1) input.remove_suffix(1);
    std::array<std::uint64_t, 4> numbers{};
    std::size_t count = 0;
    std::size_t begin = 0;
    while (true) {
        const std::size_t dot = input.find('.', begin);
        const std::string_view part = input.substr(
            begin, dot == std::string_view::npos ? std::string_view::npos : dot - begin);
        // Tested before the part is stored, so a fifth part cannot write beyond the array.
        if (count == 4) return "IPv4-too-many-parts";
        if (!parse_ipv4_number(part, numbers[count])) return "IPv4-non-numeric-part";
        ++count;
        if (dot == std::string_view::npos) break;
        begin = dot + 1;
    }
    for (std::size_t i = 0; i + 1 < count; ++i) {
        if (numbers[i] > 255) return "IPv4-out-of-range-part";
    }
    const std::uint64_t last = numbers[count - 1];
    // The last part has 5 - count bytes to fill: below 256 with four parts, below 2^32 with one. A
    // saturated number exceeds even the widest limit.
    if (last >= (std::uint64_t{1} << (8 * (5 - count)))) return "IPv4-out-of-range-part";
    std::uint64_t value = last;
    for (std::size_t i = 0; i + 1 < count; ++i) value += numbers[i] << (8 * (3 - i));
    address = static_cast<std::uint32_t>(value);
    return nullptr;
}

void serialize_ipv4(std::string& out, std::uint32_t address) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        append_decimal(out, (address >> shift) & 0xFF);
        if (shift != 0) out.push_back('.');
    }
}

const char* parse_ipv6(std::string_view input, std::array<std::uint16_t, 8>& address) {
    address.fill(0);
    std::size_t piece = 0;
    // Index of the piece at which "::" stands, or -1. Pieces after "::" are stored right behind
    // that index at first and moved to the end once their number is known.
    int compress = -1;
    std::size_t p = 0;
    const std::size_t n = input.size();
    auto at = [&](std::size_t i) { return i < n ? input[i] : '\0'; };
    if (at(p) == ':') {
        if (p + 1 >= n || input[p + 1] != ':') return "IPv6-invalid-compression";
        p += 2;
        // "::" takes up a piece of its own, so it stands for at least one zero piece.
        ++piece;
        compress = static_cast<int>(piece);
    }
    while (p < n) {
        // Keeps every later write to address[piece] in bounds.
        if (piece == 8) return "IPv6-too-many-pieces";
        if (input[p] == ':') {
            if (compress >= 0) return "IPv6-multiple-compression";
            ++p;
            ++piece;
            compress = static_cast<int>(piece);
            continue;
        }
        unsigned value = 0;
        std::size_t length = 0;
        while (length < 4 && p < n && hex_value(input[p]) >= 0) {
            value = value * 16 + unsigned(hex_value(input[p]));
            ++p;
            ++length;
        }
        if (p < n && input[p] == '.') {
            if (length == 0) return "IPv4-in-IPv6-invalid-code-point";
            // The digits just read as hexadecimal belong to a dotted IPv4 tail, so they are given
            // back and read again as decimal. The tail fills two pieces, so it can start at piece
            // 6 at the latest.
            p -= length;
            if (piece > 6) return "IPv4-in-IPv6-too-many-pieces";
            int numbers_seen = 0;
            while (p < n) {
                int ipv4_piece = -1;
                if (numbers_seen > 0) {
                    if (input[p] == '.' && numbers_seen < 4) {
                        ++p;
                    } else {
                        return "IPv4-in-IPv6-invalid-code-point";
                    }
                }
                if (!is_digit(at(p))) return "IPv4-in-IPv6-invalid-code-point";
                while (p < n && is_digit(input[p])) {
                    const int number = input[p] - '0';
                    if (ipv4_piece < 0) {
                        ipv4_piece = number;
                    } else if (ipv4_piece == 0) {
                        return "IPv4-in-IPv6-invalid-code-point";
                    } else {
                        ipv4_piece = ipv4_piece * 10 + number;
                    }
                    if (ipv4_piece > 255) return "IPv4-in-IPv6-out-of-range-part";
                    ++p;
                }
                // Two decimal numbers share one piece: for "1.2" it holds 1 and then 1 * 0x100 + 2
                // = 0x0102. The index moves on after the second and the fourth number.
                address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + ipv4_piece);
                ++numbers_seen;
                if (numbers_seen == 2 || numbers_seen == 4) ++piece;
            }
            if (numbers_seen != 4) return "IPv4-in-IPv6-too-few-parts";
            // The inner loop ran to the end of the input, so an IPv4 tail can only come last.
            break;
        }
        if (p < n && input[p] == ':') {
            ++p;
            // A single colon must be followed by something: "1:" fails here, while "1::" goes
            // round the loop again and meets the compression branch.
            if (p >= n) return "IPv6-invalid-code-point";
        } else if (p < n) {
            return "IPv6-invalid-code-point";
        }
        address[piece] = static_cast<std::uint16_t>(value);
        ++piece;
    }
    if (compress >= 0) {
        // Moves the pieces behind "::" to the end, last one first, and swaps zeros into their
        // place. "1::2" has 2 at index 2 with compress 2 and piece 3, so one swap puts it at index
        // 7.
        std::size_t swaps = piece - static_cast<std::size_t>(compress);
        piece = 7;
        while (piece != 0 && swaps > 0) {
            std::swap(address[piece], address[static_cast<std::size_t>(compress) + swaps - 1]);
            --piece;
            --swaps;
        }
    } else if (piece != 8) {
        return "IPv6-too-few-pieces";
    }
    return nullptr;
}

void serialize_ipv6(std::string& out, const std::array<std::uint16_t, 8>& address) {
    // The first longest run of two or more zero pieces is compressed.
    int best_start = -1, best_length = 1;
    for (int i = 0; i < 8;) {
        if (address[i] != 0) {
            ++i;
            continue;
        }
        int j = i;
        while (j < 8 && address[j] == 0) ++j;
        // The strict comparison keeps the earlier of two equal runs, and the starting length of 1
        // excludes a single zero piece.
        if (j - i > best_length) {
            best_start = i;
            best_length = j - i;
        }
        i = j;
    }
    constexpr char kHex[] = "0123456789abcdef";
    out.push_back('[');
    for (int i = 0; i < 8; ++i) {
        if (i == best_start) {
            // A piece before the run has already written its own colon, so one more completes the
            // "::". Only a run at the very start needs both.
            out.append(i == 0 ? "::" : ":");
            // The loop's own increment steps over the last piece of the run.
            i += best_length - 1;
            continue;
        }
        const unsigned value = address[i];
        bool started = false;
        for (int shift = 12; shift >= 0; shift -= 4) {
            const unsigned digit = (value >> shift) & 0xF;
            // Leading zeros are skipped, but the last digit is printed regardless, so a zero piece
            // comes out as "0".
            if (digit != 0 || started || shift == 0) {
                out.push_back(kHex[digit]);
                started = true;
            }
        }
        if (i != 7) out.push_back(':');
    }
    out.push_back(']');
}

HostParse parse_opaque_host(std::string_view input, std::string& out) {
    for (char c : input) {
        // "%" is not in the forbidden host class, so percent-escapes pass through this check.
        if (is_forbidden_host_code_point(static_cast<unsigned char>(c))) {
            return {HostKind::none, "host-invalid-code-point"};
        }
    }
    percent_encode_append(out, input, PercentEncodeSet::c0_control);
    return {input.empty() ? HostKind::empty : HostKind::opaque, nullptr};
}

}  // namespace

HostParse parse_host(std::string_view input, bool is_opaque, std::string& out) {
    if (!input.empty() && input.front() == '[') {
        if (input.size() < 2 || input.back() != ']') return {HostKind::none, "IPv6-unclosed"};
        std::array<std::uint16_t, 8> address{};
        if (const char* failure = parse_ipv6(input.substr(1, input.size() - 2), address)) {
            return {HostKind::none, failure};
        }
        serialize_ipv6(out, address);
        return {HostKind::ipv6, nullptr};
    }
    if (is_opaque) return parse_opaque_host(input, out);
    if (input.empty()) return {HostKind::none, "host-missing"};

    // The string already holds the start of the URL, so everything below works from this index and
    // cuts back to it.
    const std::size_t start = out.size();
    if (!append_plain_domain(input, out)) {
        // Percent-decode, then read as UTF-8 (invalid sequences become U+FFFD, which
        // domain to ASCII refuses). Buffers are kept per thread to spare allocations.
        thread_local std::string decoded;
        thread_local std::string repaired;
        std::string_view domain = input;
        if (input.find('%') != std::string_view::npos) {
            decoded.clear();
            percent_decode_append(decoded, input);
            domain = decoded;
        }
        if (!is_valid_utf8(domain)) {
            repaired.clear();
            append_utf8_replacing_invalid(repaired, domain);
            domain = repaired;
        }
        if (const char* failure = domain_to_ascii(domain, out)) {
            // A failed conversion may leave extra text behind it.
            out.resize(start);
            return {HostKind::none, failure};
        }
    }
    const std::string_view ascii(out.data() + start, out.size() - start);
    if (ends_in_number(ascii)) {
        std::uint32_t address = 0;
        const char* failure = parse_ipv4(ascii, address);
        out.resize(start);
        if (failure != nullptr) return {HostKind::none, failure};
        serialize_ipv4(out, address);
        return {HostKind::ipv4, nullptr};
    }
    return {HostKind::domain, nullptr};
}

void append_decimal(std::string& out, std::uint32_t value) {
    // Ten digits hold the largest 32-bit value, 4294967295. Digits are produced lowest first and
    // then written in reverse; the do-while gives 0 its one digit.
    char digits[10];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) out.push_back(digits[--count]);
}

}  // namespace shell::url_detail
