/*
 * Keeps one line of pending calls per web view. A call that is ready runs at once if its line is
 * empty and otherwise joins the end, while a call still being decoded holds a place that is filled
 * in later. Filling a place releases steps from the front up to the first place not yet ready.
 */
#include "shell/bridge/arrival_order.hpp"

#include <utility>

namespace shell::bridge {

void ArrivalOrder::run_in_order(std::string_view webview, Step step) {
    const auto found = lines_.find(webview);
    // A drained line stays in the map, so an existing entry may be empty.
    if (found == lines_.end() || found->second.empty()) {
        step();
        return;
    }
    auto place = std::make_shared<Place>();
    place->webview = std::string(webview);
    place->ready = true;
    place->step = std::move(step);
    found->second.push_back(std::move(place));
}

// Every reserved place needs a later fulfil, since all calls behind it wait until then.
std::shared_ptr<ArrivalOrder::Place> ArrivalOrder::reserve(std::string_view webview) {
    auto place = std::make_shared<Place>();
    place->webview = std::string(webview);
    auto found = lines_.find(webview);
    if (found == lines_.end()) found = lines_.emplace(std::string(webview), Line{}).first;
    found->second.push_back(place);
    return place;
}

// With A and B reserved and C queued ready, fulfilling B runs nothing; fulfilling A then runs A, B
// and C.
void ArrivalOrder::fulfil(const std::shared_ptr<Place>& place, Step step) {
    place->ready = true;
    place->step = std::move(step);
    const auto found = lines_.find(place->webview);
    if (found != lines_.end()) drain(found->second);
}

void ArrivalOrder::drain(Line& line) {
    // A step may add to the line (a call that answers at once and makes another); each is
    // taken off before it runs.
    while (!line.empty() && line.front()->ready) {
        Step step = std::move(line.front()->step);
        line.pop_front();
        // Calling an empty std::function would throw.
        if (step) step();
    }
}

}  // namespace shell::bridge
