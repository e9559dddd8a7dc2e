/*
 * Lends a job on the caller's stack to a new pthread, whose entry point runs the builder and
 * stores its result there; after the join that result moves to the caller. A builder that throws a
 * std::exception is reported and gives an empty result, while a thread that could not be set up
 * gives an error.
 */
#include "lib/context_thread.hpp"

#include <cstring>
#include <exception>

#include "shell/base/fatal_report.hpp"

namespace app_lib {

namespace {

struct ThreadJob {
    const ContextBuilder* builder;
    std::optional<shell::ApplicationContext> result;
};

void* run_job(void* argument) {
    auto* job = static_cast<ThreadJob*>(argument);
    pthread_setname_np(pthread_self(), kContextThreadName);
    try {
        job->result = (*job->builder)();
    } catch (const std::exception& error) {
        // Nothing may cross the thread's C entry point: a throw is a failed build.
        shell::report_fatal(error.what());
        job->result.reset();
    }
    return nullptr;
}

}  // namespace

shell::Result<std::optional<shell::ApplicationContext>> build_on_own_thread(
    const ContextBuilder& builder, std::size_t stack_size, const ThreadCreator& create_thread) {
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int status = pthread_attr_setstacksize(&attributes, stack_size);
    // The worker holds a pointer to this local, so once the thread exists the function must not
    // return before the join.
    ThreadJob job{&builder, std::nullopt};
    pthread_t thread{};
    // A rejected stack size skips creation, and its status takes the same error path as a failed
    // creation.
    if (status == 0) status = create_thread(&thread, &attributes, &run_job, &job);
    pthread_attr_destroy(&attributes);
    if (status != 0) {
        return shell::fail("unable to create thread with 8MiB stack: " +
                           std::string(std::strerror(status)) + " (os error " +
                           std::to_string(status) + ")");
    }
    // The main thread waits for the whole life of the worker.
    pthread_join(thread, nullptr);
    return std::move(job.result);
}

}  // namespace app_lib
