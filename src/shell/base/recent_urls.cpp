/*
 * Searches the stored entries first and parses only on a miss, remembering failures as well as
 * URLs. A hit leaves next_ alone, so frequent use does not keep an entry from being replaced.
 */
#include "shell/base/recent_urls.hpp"

#include <utility>

namespace shell {

const Url* RecentUrls::parse(std::string_view text) {
    for (Entry& entry : entries_) {
        // Checking used keeps an empty text from matching an entry not yet filled.
        if (entry.used && entry.text == text) return entry.url ? &*entry.url : nullptr;
    }
    auto parsed = Url::parse(text);
    std::optional<Url> url;
    if (parsed) url = std::move(*parsed);
    // A long text gets its own slot and evicts no entry.
    if (text.size() > kMaxTextBytes) {
        uncached_ = std::move(url);
        return uncached_ ? &*uncached_ : nullptr;
    }
    Entry& entry = entries_[next_];
    next_ = (next_ + 1) % kEntries;
    entry.text.assign(text);
    entry.url = std::move(url);
    entry.used = true;
    return entry.url ? &*entry.url : nullptr;
}

}  // namespace shell
