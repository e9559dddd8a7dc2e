#pragma once

// Runs the context builder on its own thread with a stack of a given size, and joins it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include <pthread.h>

#include "shell/base/error.hpp"
#include "shell/runtime/application_context.hpp"

namespace app_lib {

inline constexpr std::size_t kContextThreadStackSize = 8 * 1024 * 1024;  // 8,388,608 bytes
inline constexpr const char* kContextThreadName = "context-builder";

using ContextBuilder = std::function<std::optional<shell::ApplicationContext>()>;
// pthread_create's shape, so a failure to create the thread can be injected in tests.
using ThreadCreator = std::function<int(pthread_t*, const pthread_attr_t*, void* (*)(void*),
                                        void*)>;

// Starts the builder on a new thread (name and stack size as given) and joins it. The error is
// the operating system's when the thread cannot be created; otherwise the builder's result
// (no context when the builder failed).
shell::Result<std::optional<shell::ApplicationContext>> build_on_own_thread(
    const ContextBuilder& builder, std::size_t stack_size, const ThreadCreator& create_thread);

}  // namespace app_lib
