#pragma once

// Calls of one web view reach admission in the order they arrived, although a large one is
// decoded on another thread: a call that arrives while an earlier one is still being decoded
// waits behind it. Main thread only.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace shell::bridge {

class ArrivalOrder {
public:
    using Step = std::function<void()>;
    // A place in a web view's line, kept by a call being decoded.
    class Place;

    // Runs `step` now when nothing of the web view `webview` waits, else after what does.
    void run_in_order(std::string_view webview, Step step);

    // Takes the next place in the web view's line for a call not ready yet.
    std::shared_ptr<Place> reserve(std::string_view webview);
    // The call at `place` is ready: `step` runs once every call before it has run.
    void fulfil(const std::shared_ptr<Place>& place, Step step);

private:
    using Line = std::deque<std::shared_ptr<Place>>;
    void drain(Line& line);

    std::map<std::string, Line, std::less<>> lines_;
};

class ArrivalOrder::Place {
private:
    friend class ArrivalOrder;
    std::string webview;
    bool ready = false;
    Step step;
};

}  // namespace shell::bridge
