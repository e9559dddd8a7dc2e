/*
 * Reads the components of a parsed URL as views into its one stored serialisation, cut out by
 * offsets that the parser filled in. The views last only as long as the Url keeps that string
 * unchanged. Whether a host, query or fragment exists is decided by the host kind and the flags,
 * because an empty component and an absent one can have the same offsets.
 */
#include "shell/base/url.hpp"

#include "shell/base/url_parser.hpp"
#include "shell/base/url_scheme.hpp"

namespace shell {

Result<Url> Url::parse(std::string_view input, const Url* base) {
    return UrlParser::parse(input, base);
}

std::string_view Url::scheme() const {
    return std::string_view(href_).substr(0, scheme_end_);
}

std::string_view Url::username() const {
    return std::string_view(href_).substr(username_begin_, username_end_ - username_begin_);
}

std::string_view Url::password() const {
    return std::string_view(href_).substr(password_begin_, password_end_ - password_begin_);
}

std::optional<std::string_view> Url::host() const {
    if (host_kind_ == HostKind::none) return std::nullopt;
    return std::string_view(href_).substr(host_begin_, host_end_ - host_begin_);
}

std::optional<std::string_view> Url::domain() const {
    if (host_kind_ != HostKind::domain) return std::nullopt;
    return host();
}

std::string_view Url::pathname() const {
    return std::string_view(href_).substr(path_begin_, path_end_ - path_begin_);
}

std::optional<std::string_view> Url::query() const {
    if (!has_query_) return std::nullopt;
    // fragment_begin_ lies after the "#", so one less is where the query stops. In "a:b?c#d" the
    // query begins at 4 and the fragment at 6, which gives end 5 and the text "c".
    const std::uint32_t end = has_fragment_ ? fragment_begin_ - 1 : std::uint32_t(href_.size());
    return std::string_view(href_).substr(query_begin_, end - query_begin_);
}

std::optional<std::string_view> Url::fragment() const {
    if (!has_fragment_) return std::nullopt;
    return std::string_view(href_).substr(fragment_begin_);
}

bool Url::is_special() const {
    return classify_scheme(scheme()).special;
}

std::string Url::origin() const {
    const std::string_view own_scheme = scheme();
    if (own_scheme == "blob") {
        // A blob URL's origin is that of the URL in its path, for http(s) only.
        const Result<Url> inner = Url::parse(pathname());
        // This check also bounds the recursion: a blob URL nested in another fails it, so origin()
        // calls itself at most once.
        if (inner && (inner->scheme() == "http" || inner->scheme() == "https")) {
            return inner->origin();
        }
        return "null";
    }
    if (!is_special() || own_scheme == "file" || host_kind_ == HostKind::none) return "null";
    // scheme "://" host [":" port]: exactly the start of the href without the credentials.
    std::string result;
    // 3 bytes for "://" and 6 for ":" with a port of up to five digits.
    result.reserve(scheme_end_ + 3 + (host_end_ - host_begin_) + 6);
    result.append(own_scheme);
    result.append("://");
    result.append(href_, host_begin_, host_end_ - host_begin_);
    if (port_) {
        result.push_back(':');
        result.append(std::to_string(*port_));
    }
    return result;
}

}  // namespace shell
