#include "shell/platform/platform.hpp"

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace shell::platform {

void Platform::require_main_thread(const char* operation) const {
    if (is_main_thread()) return;
    // A native call off the main thread is a programming error that would corrupt the
    // toolkit's state later and far away; stop here, where the cause is plain.
    std::fprintf(stderr, "platform: %s called off the main thread\n", operation);
    std::abort();
}

Result<int> Platform::run(Task ready) {
    if (!is_main_thread()) return fail("the event loop must run on the main thread");
    return run_impl(std::move(ready));
}

void Platform::request_exit(int code) { request_exit_impl(code); }

void Platform::post(Task task) { post_impl(std::move(task)); }

bool Platform::post_and_wait(Task task, std::chrono::milliseconds timeout) {
    if (is_main_thread()) {
        task();
        return true;
    }
    struct State {
        std::mutex mutex;
        std::condition_variable done_signal;
        bool done = false;
    };
    // Shared with the posted task, which may still run after a timeout.
    auto state = std::make_shared<State>();
    post_impl([state, task = std::move(task)] {
        task();
        std::lock_guard lock(state->mutex);
        state->done = true;
        state->done_signal.notify_all();
    });
    std::unique_lock lock(state->mutex);
    return state->done_signal.wait_for(lock, timeout, [&] { return state->done; });
}

}  // namespace shell::platform
