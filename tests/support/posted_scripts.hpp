#pragma once

// Scripts that command families posted into page documents, recorded for unit tests. Any
// thread may post (channels send from several).

#include <mutex>
#include <string>
#include <vector>

#include "shell/platform/values.hpp"

namespace shell::testing {

struct PostedScript {
    std::string webview_label;
    platform::DocumentGeneration document = 0;
    std::string script;
    friend bool operator==(const PostedScript&, const PostedScript&) = default;
};

class PostedScripts {
public:
    void add(PostedScript posted) {
        const std::lock_guard lock(mutex_);
        scripts_.push_back(std::move(posted));
    }
    std::vector<PostedScript> all() const {
        const std::lock_guard lock(mutex_);
        return scripts_;
    }
    void clear() {
        const std::lock_guard lock(mutex_);
        scripts_.clear();
    }
    // The script texts only, in posting order.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (auto& posted : all()) out.push_back(std::move(posted.script));
        return out;
    }

private:
    mutable std::mutex mutex_;
    std::vector<PostedScript> scripts_;
};

}  // namespace shell::testing
