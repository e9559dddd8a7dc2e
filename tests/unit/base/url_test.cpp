// Url accessors that the conformance data does not show, and parsing of hostile input.

#include "shell/base/url.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "shell/base/url_percent_encoding.hpp"

namespace shell {
namespace {

// Parses input and hands back the URL so that a test can chain accessors on it. A failed parse is
// recorded with EXPECT, since ASSERT cannot be used in a function that returns a value, and the
// caller then goes on with the placeholder "invalid:". That placeholder must itself parse, because
// value() is called on it unchecked.
Url parse_ok(std::string_view input, const Url* base = nullptr) {
    auto url = Url::parse(input, base);
    EXPECT_TRUE(url.has_value()) << input << ": " << (url ? "" : url.error().message);
    return url ? *url : Url::parse("invalid:").value();
}

struct HostCase {
    const char* input;
    HostKind kind;
    std::optional<std::string_view> host;
    std::optional<std::string_view> domain;
};

TEST(UrlHost, KindHostAndDomainByHostForm) {
    // IPv4 hosts come out in dotted decimal: in "0x7f.1" the first part is 127 and the last part
    // fills the remaining three bytes, giving 127.0.0.1. Lower-casing applies to the https host
    // but not to the foo host, which is kept as written. The "b\xC3\xBC" literal is split before
    // "cher" because a hex escape would otherwise take in the following "c".
    const HostCase cases[] = {
        {"https://Example.COM/a", HostKind::domain, "example.com", "example.com"},
        {"https://b\xC3\xBC"
         "cher.de/",
         HostKind::domain, "xn--bcher-kva.de", "xn--bcher-kva.de"},
        {"http://192.168.0.1/", HostKind::ipv4, "192.168.0.1", std::nullopt},
        {"http://0x7f.1/", HostKind::ipv4, "127.0.0.1", std::nullopt},
        {"http://[0:0::1]:8080/", HostKind::ipv6, "[::1]", std::nullopt},
        {"foo://Host.Example/", HostKind::opaque, "Host.Example", std::nullopt},
        {"foo://[::1]/", HostKind::ipv6, "[::1]", std::nullopt},
        {"foo:///path", HostKind::empty, "", std::nullopt},
        {"file:///C:/x", HostKind::empty, "", std::nullopt},
        {"file://localhost/x", HostKind::empty, "", std::nullopt},
        {"file://server/share", HostKind::domain, "server", "server"},
        {"mailto:someone@example.com", HostKind::none, std::nullopt, std::nullopt},
        {"foo:/path", HostKind::none, std::nullopt, std::nullopt},
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.input);
        const Url url = parse_ok(c.input);
        EXPECT_EQ(url.host_kind(), c.kind);
        EXPECT_EQ(url.host(), c.host);
        EXPECT_EQ(url.domain(), c.domain);
        // The two predicates must agree with host_kind(). For opaque, empty and none both are
        // expected to be false.
        EXPECT_EQ(url.host_is_domain(), c.kind == HostKind::domain);
        EXPECT_EQ(url.host_is_ip(), c.kind == HostKind::ipv4 || c.kind == HostKind::ipv6);
    }
}

// A port is compared as a number with the default of its own scheme, so ":0443" is dropped for
// https while 443 stays for http. The foo scheme has no default, so it keeps 443. Port 0 is a real
// port and must not be mixed up with an absent one, which is what a bare ":" gives.
TEST(UrlPort, OnlyExplicitNonDefaultPortsAreKept) {
    const struct {
        const char* input;
        std::optional<std::uint16_t> port;
        const char* href;
    } cases[] = {
        {"https://a.example:443/", std::nullopt, "https://a.example/"},
        {"https://a.example:0443/", std::nullopt, "https://a.example/"},
        {"https://a.example:8443/", 8443, "https://a.example:8443/"},
        {"http://a.example:443/", 443, "http://a.example:443/"},
        {"ws://a.example:80/", std::nullopt, "ws://a.example/"},
        {"ftp://a.example:21/", std::nullopt, "ftp://a.example/"},
        {"foo://a.example:443/", 443, "foo://a.example:443/"},
        {"http://a.example:0/", 0, "http://a.example:0/"},
        {"http://a.example:65535/", 65535, "http://a.example:65535/"},
        {"http://a.example:/", std::nullopt, "http://a.example/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Url url = parse_ok(c.input);
        // The accessor and the serialisation are checked together, so a default port that is
        // hidden from one but left in the other is caught.
        EXPECT_EQ(url.port(), c.port);
        EXPECT_EQ(url.href(), c.href);
    }
}

// An origin consists of scheme, host and non-default port; credentials, path, query and fragment
// drop out. A blob URL takes its origin from the URL written in its path, and gives "null" when
// that inner URL is a file or foo URL or does not parse.
TEST(UrlOrigin, TupleOriginsForWebSchemesAndNullOtherwise) {
    const struct {
        const char* input;
        const char* origin;
    } cases[] = {
        {"https://user:pw@App.Example:443/a?b#c", "https://app.example"},
        {"https://app.example:8443/", "https://app.example:8443"},
        {"http://[::1]:3000/", "http://[::1]:3000"},
        {"ws://127.0.0.1/", "ws://127.0.0.1"},
        {"blob:https://app.example:444/uuid", "https://app.example:444"},
        {"blob:file:///x", "null"},
        {"blob:foo://host/x", "null"},
        {"blob:not a url", "null"},
        {"file:///etc/hosts", "null"},
        {"data:text/plain,hello", "null"},
        {"mailto:someone@example.com", "null"},
        {"shell://localhost/index.html", "null"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse_ok(c.input).origin(), c.origin);
    }
}

TEST(UrlPath, OpaquePathsOnlyForNonSpecialUrlsWithoutSlash) {
    // What follows the scheme decides the case: "foo:/a/b" has a slash and so a list of segments,
    // while "mailto:" is followed by plain text. With a host and no path, foo keeps an empty path
    // but https gets "/". For file, "C|" is read as a drive letter and written "C:".
    const struct {
        const char* input;
        bool opaque;
        const char* pathname;
    } cases[] = {
        {"mailto:someone@example.com", true, "someone@example.com"},
        {"data:,x", true, ",x"},
        {"javascript:alert(1)", true, "alert(1)"},
        {"foo:/a/b", false, "/a/b"},
        {"foo://host", false, ""},
        {"https://host", false, "/"},
        {"file:C|/x", false, "/C:/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const Url url = parse_ok(c.input);
        EXPECT_EQ(url.has_opaque_path(), c.opaque);
        EXPECT_EQ(url.pathname(), c.pathname);
    }
}

// Spaces that end an opaque path stay when a query or fragment follows, the last one written
// "%20" so that parsing the result again keeps them; tabs and newlines go first. Without a
// query or fragment they end the input and are trimmed with it.
TEST(UrlPath, OpaquePathKeepsTrailingSpacesBeforeQueryOrFragment) {
    // In "foo:a \t \n?q" the tab and newline are removed first, which leaves two spaces; the first
    // stays and the second becomes "%20". A path that already ends in "%20" has no literal space
    // at its end and is left alone. The query follows another rule: both of its spaces in "q  #f"
    // are escaped.
    const struct {
        const char* input;
        const char* href;
        const char* pathname;
    } cases[] = {
        {"data:text/plain,a  ?q", "data:text/plain,a %20?q", "text/plain,a %20"},
        {"data:x #f", "data:x%20#f", "x%20"},
        {"foo:a  ?q#f", "foo:a %20?q#f", "a %20"},
        {"foo: ?q", "foo:%20?q", "%20"},
        {"foo:a \t \n?q", "foo:a %20?q", "a %20"},
        {"foo:a\t ?q", "foo:a%20?q", "a%20"},
        {"foo:a \r\n#f", "foo:a%20#f", "a%20"},
        {"foo:a  x ?q", "foo:a  x%20?q", "a  x%20"},
        {"foo:a %20?q", "foo:a %20?q", "a %20"},
        {"foo:a?q  #f", "foo:a?q%20%20#f", "a"},
        {"foo:a   ", "foo:a", "a"},
        {"foo:a \t \n", "foo:a", "a"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        // Parsed directly rather than through parse_ok, so that ASSERT can stop the test before a
        // failed result is dereferenced.
        const auto url = Url::parse(c.input);
        ASSERT_TRUE(url.has_value()) << url.error().message;
        EXPECT_EQ(url->href(), c.href);
        EXPECT_EQ(url->pathname(), c.pathname);
        // Second pass over the output: the escaped last space must neither be trimmed nor escaped
        // again.
        const auto again = Url::parse(url->href());
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(again->href(), url->href());
    }
    // A base with an opaque path can take a reference that is just a fragment. Path and query are
    // carried over from the base, including the space it has already escaped.
    const Url base = parse_ok("foo:a  ?q");
    EXPECT_EQ(parse_ok("#f", &base).href(), "foo:a %20?q#f");
}

// "?" and "#" with nothing after them give empty strings, not absent values, and comparing an
// absent optional with "" is false, so these checks also prove presence.
TEST(UrlComponents, QueryAndFragmentDistinguishAbsentFromEmpty) {
    const Url none = parse_ok("https://a.example/p");
    EXPECT_EQ(none.query(), std::nullopt);
    EXPECT_EQ(none.fragment(), std::nullopt);
    const Url empty = parse_ok("https://a.example/p?#");
    EXPECT_EQ(empty.query(), "");
    EXPECT_EQ(empty.fragment(), "");
    const Url full = parse_ok("https://u:p@a.example/p?q=1#f");
    EXPECT_EQ(full.scheme(), "https");
    EXPECT_EQ(full.username(), "u");
    EXPECT_EQ(full.password(), "p");
    EXPECT_EQ(full.query(), "q=1");
    EXPECT_EQ(full.fragment(), "f");
    EXPECT_TRUE(full.is_special());
    EXPECT_FALSE(parse_ok("foo://a").is_special());
}

// A path that starts with an empty segment prints with "/." in front; the pathname leaves it
// out, and a URL with such a path still works as a base.
TEST(UrlPath, DotPrefixKeepsEmptyFirstSegmentOutOfTheHost) {
    const Url url = parse_ok("web+demo:/.//not-a-host/");
    EXPECT_EQ(url.href(), "web+demo:/.//not-a-host/");
    EXPECT_EQ(url.pathname(), "//not-a-host/");
    EXPECT_EQ(url.host(), std::nullopt);
    // The base path has the segments "", "not-a-host" and "". A relative reference first drops the
    // last one, so "x" lands after "not-a-host". In the next check the two ".." remove the
    // remaining two, leaving just "y"; the path no longer starts with an empty segment and the
    // "/." disappears.
    EXPECT_EQ(parse_ok("x", &url).href(), "web+demo:/.//not-a-host/x");
    EXPECT_EQ(parse_ok("../../y", &url).href(), "web+demo:/y");
}

TEST(UrlParse, RelativeReferencesResolveAgainstTheBase) {
    const Url base = parse_ok("https://app.example/dir/page.html?q#f");
    // Resolution starts from "/dir/" once "page.html" is dropped. For "../a/./b/%2e%2E/c", the
    // first ".." removes "dir", "." adds nothing, and the escaped dots count as ".." and remove
    // "b", which leaves "/a/c". An empty reference keeps the query but loses the fragment.
    // "https:x" shares the base's scheme and is relative, whereas "http:x" does not, so its "x"
    // becomes the host.
    const struct {
        const char* input;
        const char* href;
    } cases[] = {
        {"index.html", "https://app.example/dir/index.html"},
        {"/index.html?x=1", "https://app.example/index.html?x=1"},
        {"../a/./b/%2e%2E/c", "https://app.example/a/c"},
        {"?z", "https://app.example/dir/page.html?z"},
        {"#g", "https://app.example/dir/page.html?q#g"},
        {"", "https://app.example/dir/page.html?q"},
        {"//other.example", "https://other.example/"},
        {"\\\\other.example\\x", "https://other.example/x"},
        {"http:x", "http://x/"},
        {"https:x", "https://app.example/dir/x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(parse_ok(c.input, &base).href(), c.href);
    }
}

TEST(UrlParse, FailuresNameTheValidationError) {
    // The expected texts are compared whole, so changing an error name breaks this table. 65536 is
    // one above the highest port. A bad character in a host has two names: the domain error for
    // https, and the host error for foo, whose host is not treated as a domain.
    const struct {
        const char* input;
        const char* error;
    } cases[] = {
        {"index.html", "missing-scheme-non-relative-URL"},
        {"https://a.example:65536/", "port-out-of-range"},
        {"https://a.example:8x/", "port-invalid"},
        {"https://user@/", "host-missing"},
        {"https://[::1/", "IPv6-unclosed"},
        {"https://1.2.3.4.5/", "IPv4-too-many-parts"},
        {"https://a b/", "domain-invalid-code-point"},
        {"foo://a<b/", "host-invalid-code-point"},
        {"https://\xF0\x9F\x92\xA9\xFF/", "domain-to-ASCII"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input);
        const auto url = Url::parse(c.input);
        // The streamed href() is evaluated just when the assertion fails, which is when the result
        // does hold a URL.
        ASSERT_FALSE(url.has_value()) << url->href();
        EXPECT_EQ(url.error().message, c.error);
    }
}

// Parsing a URL's serialisation again must give the same serialisation.
void expect_stable(const Result<Url>& url) {
    // A rejected input is an acceptable outcome, so there is nothing to compare. A failing ASSERT
    // below leaves this helper and not the calling test, which goes on with its next input.
    if (!url) return;
    const auto again = Url::parse(url->href());
    ASSERT_TRUE(again.has_value()) << url->href() << ": " << again.error().message;
    EXPECT_EQ(again->href(), url->href());
}

TEST(UrlBadInput, InvalidUtf8IsReplacedNotTrusted) {
    const struct {
        std::string input;
        const char* href;
    } cases[] = {
        {"https://a.example/\xFF\xFE", "https://a.example/%EF%BF%BD%EF%BF%BD"},
        {"https://a.example/\xE2\x82", "https://a.example/%EF%BF%BD"},
        {"https://a.example/\xED\xA0\x80", "https://a.example/%EF%BF%BD%EF%BF%BD%EF%BF%BD"},
        {"https://a.example/?\xC0\xAF", "https://a.example/?%EF%BF%BD%EF%BF%BD"},
        {"foo:\x80", "foo:%EF%BF%BD"},
        {"https://a.\nexample/\t\xF0\x9F\x92", "https://a.example/%EF%BF%BD"},
        {std::string("https://a.example/\0x", 20), "https://a.example/%00x"},
        {std::string("https://a.example/#\0x", 21), "https://a.example/#%00x"},
        // C0 controls at either end are trimmed, NUL included.
        {std::string("\0https://a.example/\0", 21), "https://a.example/"},
    };
    for (const auto& c : cases) {
        // The trace shows the expected href because the input holds raw bytes and NULs.
        SCOPED_TRACE(c.href);
        const auto url = Url::parse(c.input);
        ASSERT_TRUE(url.has_value()) << url.error().message;
        EXPECT_EQ(url->href(), c.href);
        expect_stable(url);
    }
    // In an https host neither an invalid byte nor a NUL is repaired or escaped as it would be in
    // a path; the whole parse fails.
    EXPECT_FALSE(Url::parse("https://a\xFF.example/").has_value());
    EXPECT_FALSE(Url::parse(std::string("https://a\0b/", 12)).has_value());
}

TEST(UrlBadInput, LargeAndRandomInputsEndInAResult) {
    // The seed is fixed, and the output of mt19937 is defined by the standard, so a failing input
    // comes back on the next run.
    std::mt19937 random(20240601);
    std::string garbage(1 << 20, '\0');
    for (char& byte : garbage) byte = static_cast<char>(random());
    const std::string mb = std::string(1 << 20, 'a');
    std::string dots;
    // 262144 parent steps, far more than there are segments to remove; the surplus ones must stop
    // at the root.
    for (int i = 0; i < (1 << 18); ++i) dots += "../";
    // No outcome is listed for these inputs. Parsing must return, with a URL or an error, and a
    // URL must survive being parsed again. The long runs of one character push single parts of the
    // parser to great length: credentials, IPv6 and IPv4 hosts, drive letters, domain labels and
    // trailing spaces.
    const std::vector<std::string> inputs = {
        garbage,
        "https://" + garbage,
        "foo:" + garbage,
        "https://" + mb + "/",
        "https://a.example/" + mb + "?" + mb + "#" + mb,
        "https://a.example/" + dots + "x",
        "https://" + std::string(1 << 16, '@') + "a/",
        "http://[" + std::string(1 << 16, ':') + "]/",
        "http://" + std::string(1 << 16, '.') + "1/",
        "http://0x" + std::string(1 << 16, 'f') + "/",
        "file:" + std::string(1 << 16, '\\') + "C|" + std::string(1 << 16, '/'),
        "https://\xE4\xB8\x80" + mb + "/",
        "https://xn--" + mb + "/",
        "a:" + std::string(1 << 16, ' ') + "#",
    };
    const Url base = parse_ok("https://base.example/a/b?c#d");
    for (const std::string& input : inputs) {
        // Cut to 40 bytes so that a failure does not print a megabyte of input.
        SCOPED_TRACE(input.substr(0, 40));
        expect_stable(Url::parse(input));
        expect_stable(Url::parse(input, &base));
    }
    // Short random byte strings, with and without a base.
    const char alphabet[] =
        "/\\:@[]?#.%2e0x1fF \t\xC3\xA9\xFF"
        "ab";
    for (int round = 0; round < 20000; ++round) {
        std::string input;
        const int length = static_cast<int>(random() % 24);
        // The "- 1" leaves out the literal's terminating NUL. Lengths run from 0 to 23, so the
        // empty string is tried too.
        for (int i = 0; i < length; ++i) input += alphabet[random() % (sizeof(alphabet) - 1)];
        expect_stable(Url::parse(input));
        expect_stable(Url::parse("https://" + input));
        expect_stable(Url::parse(input, &base));
    }
}

// Parsing keeps per-thread buffers; threads parsing at once must not see each other's.
TEST(UrlParse, ConcurrentParsesAreIndependent) {
    // The inputs take different routes through the parser, so text leaking from one thread to
    // another would show up as a wrong href. In the IPv6 case 1.2 becomes 0x0102 and 3.4 becomes
    // 0x0304, printed as "102:304".
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://app.example/a/../b?q#f", "https://app.example/b?q#f"},
        {"http://[::ffff:1.2.3.4]:81/x y", "http://[::ffff:102:304]:81/x%20y"},
        {"file:///C|/dir/./file", "file:///C:/dir/file"},
        {"foo://user:pw@h\xC3\xA9/p", "foo://user:pw@h%C3%A9/p"},
        {"https://b\xC3\xBC"
         "cher.example/",
         "https://xn--bcher-kva.example/"},
    };
    std::vector<std::thread> threads;
    std::atomic<int> mismatches{0};
    for (int t = 0; t < 4; ++t) {
        // The table and the counter are captured by reference and outlive the threads because of
        // the joins below. The thread number is copied, since the loop goes on changing it.
        threads.emplace_back([&cases, &mismatches, t] {
            for (int round = 0; round < 2000; ++round) {
                // Adding t makes the threads start at different cases, so that different inputs
                // tend to be parsed at the same moment.
                const auto& [input, href] = cases[(round + t) % cases.size()];
                const auto url = Url::parse(input);
                if (!url || url->href() != href) ++mismatches;
            }
        });
    }
    // Joining comes before the count is read, and also before the vector is destroyed: destroying
    // a thread that is still joinable ends the program.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches.load(), 0);
}

// An escape needs "%" and two hex digits of either case; anything less is copied through
// unchanged. The result is raw bytes, which may include NUL and need not be UTF-8, hence the
// explicit length of 2 in the last check.
TEST(UrlPercentEncoding, DecodesOnlyCompleteEscapes) {
    EXPECT_EQ(percent_decode("a%20b"), "a b");
    EXPECT_EQ(percent_decode("%2e%2E"), "..");
    EXPECT_EQ(percent_decode("%zz%4"), "%zz%4");
    EXPECT_EQ(percent_decode("%"), "%");
    EXPECT_EQ(percent_decode("%00%ff"), std::string("\0\xFF", 2));
}

}  // namespace
}  // namespace shell
