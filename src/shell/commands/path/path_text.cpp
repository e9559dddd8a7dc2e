/*
 * Takes path texts apart and builds new ones. normalize, join and resolve rely on
 * normalize_lexically, which walks the components and grows one result text, undoing a component
 * by cutting that text at its last separator. append_contained walks the same components but turns
 * the root and ".." into ordinary names. dirname, file_name and extname look at the end of the
 * text instead, after trimmed has cut what does not count as a last component.
 */
#include "shell/commands/path/path_text.hpp"

namespace shell::path_text {

namespace {

enum class Kind { root, current, parent, normal };

// `text` is a view into the path that was split (or the literal "/" for the root), so a component
// must not outlive that path.
struct Component {
    Kind kind;
    std::string_view text;
};

// The components: a leading "/" is the root, a leading "." is kept, later ones are dropped,
// and empty components between separators vanish.
std::vector<Component> components(std::string_view path) {
    std::vector<Component> parts;
    std::size_t at = 0;
    if (path.starts_with('/')) {
        parts.push_back({Kind::root, "/"});
        at = 1;
    }
    // After a root nothing counts as leading any more: "./a" keeps its ".", while "/./a" gives
    // just the root and "a".
    bool first = parts.empty();
    while (at <= path.size()) {
        // For the last component find returns npos, which min turns into the size; `at` then moves
        // past the size and the loop ends. "a//b" is cut at 0, 2 and 3 into "a", an empty part and
        // "b".
        const auto end = std::min(path.find('/', at), path.size());
        const auto part = path.substr(at, end - at);
        if (part == ".") {
            if (first) parts.push_back({Kind::current, part});
        } else if (part == "..") {
            parts.push_back({Kind::parent, part});
        } else if (!part.empty()) {
            parts.push_back({Kind::normal, part});
        }
        if (!part.empty()) first = false;
        at = end + 1;
    }
    return parts;
}

// Removes the last component of a text built by normalize_lexically.
void pop(std::string& text) {
    const auto slash = text.rfind('/');
    if (slash == std::string::npos) {
        text.clear();
    } else if (slash == 0) {
        // The separator at 0 is the root and has to stay: "/a" becomes "/", whereas "a/b" becomes
        // "a" and a lone "a" becomes empty.
        text.resize(text.size() > 1 ? 1 : text.size());
    } else {
        text.resize(slash);
    }
}

// `path` without trailing separators and trailing "." components (a leading "." stays).
std::string_view trimmed(std::string_view path) {
    while (true) {
        while (path.size() > 1 && path.ends_with('/')) path.remove_suffix(1);
        // Cutting only the "." leaves a trailing separator for the next round, which may uncover
        // another "/.": "a/./" goes to "a/.", "a/" and "a". "/." ends as "/", since the inner loop
        // keeps the last byte.
        if (path.size() >= 2 && path.ends_with("/.")) {
            path.remove_suffix(1);
            continue;
        }
        return path;
    }
}

}  // namespace

std::string normalize_lexically(std::string_view path) {
    std::string text;
    // "a/b/../c" grows as "a", "a/b", "a", "a/c"; "/../a" gives "/a", because the root is not
    // popped.
    for (const auto& part : components(path)) {
        switch (part.kind) {
            case Kind::root: text += '/'; break;
            case Kind::current: break;
            case Kind::parent:
                if (!text.empty() && text != "/") pop(text);
                break;
            case Kind::normal:
                if (!text.empty() && !text.ends_with('/') && !text.ends_with('\\')) text += '/';
                text += part.text;
                break;
        }
    }
    return text;
}

std::string normalize(std::string_view path) {
    if (path.empty()) return {};
    auto text = normalize_lexically(path);
    // These two come back as given although their components leave nothing. Other paths that
    // cancel out, such as "a/..", stay empty.
    if (text.empty() && (path == ".." || path == ".")) return std::string(path);
    // A trailing separator survives, but an empty result does not become the root.
    if (!text.empty() && (path.ends_with('/') || path.ends_with('\\')) && !text.ends_with('/')) {
        text += '/';
    }
    return text;
}

std::string join(const std::vector<std::string>& paths) {
    std::string joined;
    for (const auto& path : paths) {
        // Entries are glued together before anything is interpreted, so an absolute one does not
        // restart the path as it does in resolve: "a" and "/b" become "a//b/" and then "a/b".
        joined += path;
        if (!path.ends_with('/') && !path.ends_with('\\')) joined += '/';
    }
    auto text = normalize_lexically(joined);
    return text.empty() ? std::string(".") : text;
}

std::string resolve(std::string_view current_folder, const std::vector<std::string>& paths) {
    std::string built(current_folder);
    for (const auto& path : paths) {
        if (is_absolute(path)) {
            built = path;
        } else {
            // A doubled separator or an empty entry does no harm here, because the final
            // normalization drops empty components. From "/home/u", the entries "a", "/b" and "c"
            // give "/b/c".
            built += '/';
            built += path;
        }
    }
    return normalize_lexically(built);
}

std::string append(std::string_view base, std::string_view path) {
    if (is_absolute(path)) return std::string(path);
    std::string text(base);
    // Returning early keeps a separator from being added to the base. The result is not
    // normalized: "/x" and "../y" give "/x/../y".
    if (path.empty()) return text;
    if (!text.empty() && !text.ends_with('/')) text += '/';
    text += path;
    return text;
}

std::string append_contained(std::string_view base, std::string_view path) {
    std::string text(base);
    for (const auto& part : components(path)) {
        std::string_view name;
        switch (part.kind) {
            case Kind::root: name = "_root_"; break;
            // `continue` goes on with the loop over the components, not just out of the switch, so
            // a leading "." adds no name. "/r" with "/../a" becomes "/r/_root_/_up_/a".
            case Kind::current: continue;
            case Kind::parent: name = "_up_"; break;
            case Kind::normal: name = part.text; break;
        }
        if (!text.empty() && !text.ends_with('/')) text += '/';
        text += name;
    }
    return text;
}

std::optional<std::string> dirname(std::string_view path) {
    const auto rest = trimmed(path);
    if (rest.empty() || rest == "/") return std::nullopt;
    const auto slash = rest.rfind('/');
    // A bare name has an empty parent, which is not the same as the absent one of "/" or an empty
    // path.
    if (slash == std::string_view::npos) return std::string();
    if (slash == 0) return std::string("/");
    // Trimmed again because separators may be doubled before the last name: "a//b" is cut to "a/"
    // and then to "a".
    return std::string(trimmed(rest.substr(0, slash)));
}

std::optional<std::string> file_name(std::string_view path) {
    const auto rest = trimmed(path);
    const auto slash = rest.rfind('/');
    const auto name = slash == std::string_view::npos ? rest : rest.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    return std::string(name);
}

std::optional<std::string> extname(std::string_view path) {
    const auto name = file_name(path);
    if (!name) return std::nullopt;
    const auto dot = name->rfind('.');
    // A dot at the start belongs to the name, so ".profile" has no extension. "a.tar.gz" gives
    // "gz", and "a." gives an empty extension rather than none.
    if (dot == std::string::npos || dot == 0) return std::nullopt;
    return name->substr(dot + 1);
}

bool is_absolute(std::string_view path) { return path.starts_with('/'); }

}  // namespace shell::path_text
