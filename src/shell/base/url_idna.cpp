#include "shell/base/url_idna.hpp"

#include <unicode/uidna.h>

#include <array>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace shell::url_detail {
namespace {

struct IdnaCloser {
    void operator()(UIDNA* idna) const { uidna_close(idna); }
};

// UTS #46 with CheckBidi and CheckJoiners on, nontransitional processing, and neither
// UseSTD3ASCIIRules nor (see kIgnoredErrors) CheckHyphens or VerifyDnsLength. The ICU object
// is immutable and safe to share between threads.
const UIDNA* uts46() {
    static const std::unique_ptr<UIDNA, IdnaCloser> idna = [] {
        UErrorCode status = U_ZERO_ERROR;
        UIDNA* opened =
            uidna_openUTS46(UIDNA_CHECK_BIDI | UIDNA_CHECK_CONTEXTJ |
                                UIDNA_NONTRANSITIONAL_TO_ASCII | UIDNA_NONTRANSITIONAL_TO_UNICODE,
                            &status);
        if (U_FAILURE(status)) opened = nullptr;
        return std::unique_ptr<UIDNA, IdnaCloser>(opened);
    }();
    return idna.get();
}

// ICU always checks hyphens and DNS lengths; the URL standard turns both checks off.
constexpr std::uint32_t kIgnoredErrors =
    UIDNA_ERROR_EMPTY_LABEL | UIDNA_ERROR_LABEL_TOO_LONG | UIDNA_ERROR_DOMAIN_NAME_TOO_LONG |
    UIDNA_ERROR_LEADING_HYPHEN | UIDNA_ERROR_TRAILING_HYPHEN | UIDNA_ERROR_HYPHEN_3_4;

char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

bool starts_with_ace_prefix(std::string_view label) {
    return label.size() >= 4 && ascii_lower(label[0]) == 'x' && ascii_lower(label[1]) == 'n' &&
           label[2] == '-' && label[3] == '-';
}

// Checks the Punycode labels of a successful result by decoding them again. With CheckHyphens
// off, UTS #46 (since 15.1) refuses a label whose decoded form itself begins with "xn--"; ICU
// 72 predates that rule. The decoding also refuses the over-long labels that ICU encodes but
// cannot decode, so that every accepted host parses again to itself.
bool punycode_labels_fail(const UIDNA* idna, std::string_view ascii) {
    bool any_ace_label = false;
    for (std::size_t begin = 0; begin <= ascii.size();) {
        std::size_t end = ascii.find('.', begin);
        if (end == std::string_view::npos) end = ascii.size();
        any_ace_label = any_ace_label || starts_with_ace_prefix(ascii.substr(begin, end - begin));
        begin = end + 1;
    }
    if (!any_ace_label) return false;
    if (ascii.size() > INT32_MAX / 8) return true;
    thread_local std::string decoded;
    // A decoded code point takes at most four UTF-8 bytes and at least one Punycode byte.
    decoded.resize(ascii.size() * 4 + 16);
    UIDNAInfo info = UIDNA_INFO_INITIALIZER;
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = uidna_nameToUnicodeUTF8(
        idna, ascii.data(), static_cast<int32_t>(ascii.size()), decoded.data(),
        static_cast<int32_t>(decoded.size()), &info, &status);
    if (U_FAILURE(status) || length < 0 || (info.errors & ~kIgnoredErrors) != 0) return true;
    const std::string_view unicode(decoded.data(), static_cast<std::size_t>(length));
    for (std::size_t begin = 0; begin <= unicode.size();) {
        std::size_t end = unicode.find('.', begin);
        if (end == std::string_view::npos) end = unicode.size();
        if (starts_with_ace_prefix(unicode.substr(begin, end - begin))) return true;
        begin = end + 1;
    }
    return false;
}

const char* run_uts46(std::string_view domain, std::string& out) {
    const UIDNA* idna = uts46();
    if (idna == nullptr) return "domain-to-ASCII";
    if (domain.size() > INT32_MAX / 8) return "domain-to-ASCII";
    const std::size_t start = out.size();
    std::size_t capacity = domain.size() * 2 + 64;
    for (int attempt = 0; attempt < 2; ++attempt) {
        out.resize(start + capacity);
        UIDNAInfo info = UIDNA_INFO_INITIALIZER;
        UErrorCode status = U_ZERO_ERROR;
        const int32_t length = uidna_nameToASCII_UTF8(
            idna, domain.data(), static_cast<int32_t>(domain.size()), out.data() + start,
            static_cast<int32_t>(capacity), &info, &status);
        if (status == U_BUFFER_OVERFLOW_ERROR && attempt == 0) {
            capacity = static_cast<std::size_t>(length);
            continue;
        }
        if (U_FAILURE(status) || length < 0) return "domain-to-ASCII";
        out.resize(start + static_cast<std::size_t>(length));
        if ((info.errors & ~kIgnoredErrors) != 0) return "domain-to-ASCII";
        if (punycode_labels_fail(idna, std::string_view(out).substr(start))) {
            return "domain-to-ASCII";
        }
        return nullptr;
    }
    return "domain-to-ASCII";
}

constexpr std::uint8_t kForbiddenHost = 1, kForbiddenDomain = 2, kUpper = 4, kNonAscii = 8;

constexpr std::array<std::uint8_t, 256> build_byte_table() {
    std::array<std::uint8_t, 256> table{};
    for (char c : std::string_view("\0\t\n\r #/:<>?@[\\]^|", 17)) {
        table[static_cast<unsigned char>(c)] = kForbiddenHost | kForbiddenDomain;
    }
    for (unsigned c = 0; c <= 0x1F; ++c) table[c] |= kForbiddenDomain;
    table['%'] |= kForbiddenDomain;
    table[0x7F] |= kForbiddenDomain;
    for (unsigned c = 'A'; c <= 'Z'; ++c) table[c] |= kUpper;
    for (unsigned c = 0x80; c <= 0xFF; ++c) table[c] |= kNonAscii;
    return table;
}

constexpr std::array<std::uint8_t, 256> kByteClass = build_byte_table();

// When UTS #46 would only lower-case `domain` (all ASCII, no label that Punycode decoding
// could change), appends the lower-cased domain to `out` and returns true; otherwise leaves
// `out` as it was and returns false. `reject` names byte classes that also make it refuse.
bool append_lowered_ascii_domain(std::string_view domain, std::string& out, std::uint8_t reject) {
    const std::size_t start = out.size();
    out.append(domain);
    char* const write = out.data() + start;
    const std::uint8_t refuse = reject | kNonAscii;
    bool label_start = true;
    for (std::size_t i = 0; i < domain.size(); ++i) {
        const auto byte = static_cast<unsigned char>(write[i]);
        const std::uint8_t cls = kByteClass[byte];
        if ((cls & refuse) != 0 ||
            (label_start && (byte | 0x20) == 'x' && starts_with_ace_prefix(domain.substr(i)))) {
            out.resize(start);
            return false;
        }
        write[i] = static_cast<char>(byte | ((cls & kUpper) << 3));  // kUpper << 3 == 0x20
        label_start = byte == '.';
    }
    return true;
}

}  // namespace

bool is_forbidden_host_code_point(unsigned char c) {
    return (kByteClass[c] & kForbiddenHost) != 0;
}

bool is_forbidden_domain_code_point(unsigned char c) {
    return (kByteClass[c] & kForbiddenDomain) != 0;
}

bool append_plain_domain(std::string_view domain, std::string& out) {
    return !domain.empty() && append_lowered_ascii_domain(domain, out, kForbiddenDomain);
}

const char* domain_to_ascii(std::string_view domain, std::string& out) {
    const std::size_t start = out.size();
    if (!append_lowered_ascii_domain(domain, out, 0)) {
        if (const char* failure = run_uts46(domain, out)) return failure;
    }
    if (out.size() == start) return "domain-to-ASCII";
    for (std::size_t i = start; i < out.size(); ++i) {
        const auto byte = static_cast<unsigned char>(out[i]);
        if (is_forbidden_domain_code_point(byte)) return "domain-invalid-code-point";
        if (byte >= 0x80) return "domain-to-ASCII";
    }
    return nullptr;
}

}  // namespace shell::url_detail
