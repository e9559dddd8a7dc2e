#include "shell/base/glob.hpp"

#include <bitset>
#include <cstddef>
#include <utility>
#include <vector>

namespace shell {

namespace {

// One position of a pattern: either a run of any bytes ("*"), or exactly one byte out of a set
// (a literal, "?" or a bracket expression all become such a set).
struct Step {
    bool any_run = false;
    std::bitset<256> accepts;

    bool accepts_byte(char c) const { return accepts.test(static_cast<unsigned char>(c)); }
};

Step one_of(char c) {
    Step step;
    step.accepts.set(static_cast<unsigned char>(c));
    return step;
}

std::string describe(std::string_view what, std::size_t at, std::string_view pattern) {
    std::string message(what);
    message += " at byte ";
    message += std::to_string(at);
    message += " of glob pattern \"";
    message += pattern;
    message += '"';
    return message;
}

// Parses the bracket expression opening at `open`; on success returns the set and leaves
// `next` just past the closing "]".
Result<Step> parse_set(std::string_view pattern, std::size_t open, std::size_t& next) {
    Step step;
    std::size_t i = open + 1;
    bool negated = false;
    if (i < pattern.size() && (pattern[i] == '!' || pattern[i] == '^')) {
        negated = true;
        ++i;
    }
    auto unclosed = [&] { return fail(describe("unclosed \"[\"", open, pattern)); };
    // Reads one member byte at i (honouring "\"), advancing i past it.
    auto read_member = [&](char& out) -> bool {
        if (pattern[i] == '\\') {
            if (++i >= pattern.size()) return false;
        }
        out = pattern[i++];
        return true;
    };
    bool first = true;
    for (;;) {
        if (i >= pattern.size()) return unclosed();
        if (pattern[i] == ']' && !first) break;
        first = false;
        const std::size_t member_at = i;
        char low = 0;
        if (!read_member(low) || i >= pattern.size()) return unclosed();
        char high = low;
        // "-" between two members makes a range; first or last in the set it is a member.
        if (pattern[i] == '-' && i + 1 < pattern.size() && pattern[i + 1] != ']') {
            ++i;
            if (!read_member(high)) return unclosed();
        }
        const auto from = static_cast<unsigned char>(low);
        const auto to = static_cast<unsigned char>(high);
        if (to < from) return fail(describe("reversed range", member_at, pattern));
        for (unsigned c = from; c <= to; ++c) step.accepts.set(c);
    }
    if (negated) step.accepts.flip();
    next = i + 1;
    return step;
}

}  // namespace

struct GlobPattern::Compiled {
    std::string text;
    std::vector<Step> steps;
    bool literal = true;  // no wildcard: matching is a plain comparison with `text`
};

GlobPattern::GlobPattern(std::shared_ptr<const Compiled> compiled)
    : compiled_(std::move(compiled)) {}

Result<GlobPattern> GlobPattern::compile(std::string_view pattern) {
    auto compiled = std::make_shared<Compiled>();
    compiled->text = std::string(pattern);
    std::vector<Step>& steps = compiled->steps;
    std::size_t i = 0;
    while (i < pattern.size()) {
        const char c = pattern[i];
        if (c == '*') {
            compiled->literal = false;
            // Consecutive stars mean the same as one.
            if (steps.empty() || !steps.back().any_run) {
                Step step;
                step.any_run = true;
                steps.push_back(step);
            }
            ++i;
        } else if (c == '?') {
            compiled->literal = false;
            Step step;
            step.accepts.set();
            steps.push_back(step);
            ++i;
        } else if (c == '[') {
            compiled->literal = false;
            std::size_t next = 0;
            auto step = parse_set(pattern, i, next);
            if (!step) return std::unexpected(std::move(step.error()));
            steps.push_back(*step);
            i = next;
        } else if (c == '\\') {
            if (i + 1 >= pattern.size()) {
                return fail(describe("trailing \"\\\"", i, pattern));
            }
            compiled->literal = false;  // the text holds the escape, so compare by steps
            steps.push_back(one_of(pattern[i + 1]));
            i += 2;
        } else {
            steps.push_back(one_of(c));
            ++i;
        }
    }
    return GlobPattern(std::move(compiled));
}

const std::string& GlobPattern::text() const {
    return compiled_->text;
}

bool GlobPattern::matches(std::string_view text) const {
    if (compiled_->literal) return text == compiled_->text;
    const std::vector<Step>& steps = compiled_->steps;
    // Greedy walk that remembers the last "*": on a mismatch the star absorbs one more byte
    // and matching resumes after it. Earlier stars never need revisiting, so this is
    // O(pattern * text) at worst with no recursion.
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t p = 0, t = 0;
    std::size_t star = none, star_text = 0;
    while (t < text.size()) {
        if (p < steps.size() && steps[p].any_run) {
            star = p++;
            star_text = t;
        } else if (p < steps.size() && steps[p].accepts_byte(text[t])) {
            ++p;
            ++t;
        } else if (star != none) {
            p = star + 1;
            t = ++star_text;
        } else {
            return false;
        }
    }
    while (p < steps.size() && steps[p].any_run) ++p;
    return p == steps.size();
}

}  // namespace shell
