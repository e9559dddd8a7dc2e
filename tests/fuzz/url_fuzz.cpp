// Url::parse on arbitrary bytes: no crash, no sanitizer report, and a parsed URL's
// serialisation parses again to the same serialisation (also for relative references).

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "shell/base/url.hpp"

namespace {

void check_stable(const shell::Result<shell::Url>& url) {
    if (!url) return;
    const auto again = shell::Url::parse(url->href());
    if (!again || again->href() != url->href()) {
        std::fprintf(stderr, "href not stable: \"%s\" -> %s \"%s\"\n", url->href().c_str(),
                     again ? "href" : "failure",
                     again ? again->href().c_str() : again.error().message.c_str());
        std::abort();
    }
    // The accessors read offsets into the href; they must stay inside it.
    (void)url->origin();
    (void)url->scheme();
    (void)url->username();
    (void)url->password();
    (void)url->host();
    (void)url->pathname();
    (void)url->query();
    (void)url->fragment();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto url = shell::Url::parse(input);
    check_stable(url);

    // The same bytes as a reference against a few kinds of base.
    static const shell::Url bases[] = {
        shell::Url::parse("https://user:pw@app.example:8443/dir/page?q#f").value(),
        shell::Url::parse("file:///C:/dir/file").value(),
        shell::Url::parse("foo://host/a/b").value(),
        shell::Url::parse("web+x:/.//p/q").value(),
        shell::Url::parse("mailto:someone@example.com").value(),
    };
    const shell::Url& base = bases[size % (sizeof(bases) / sizeof(bases[0]))];
    check_stable(shell::Url::parse(input, &base));
    return 0;
}
