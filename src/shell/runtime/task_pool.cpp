/*
 * Runs queued tasks on a fixed set of worker threads, taking the oldest first. Callers and workers
 * share the queue and the stop flag under one mutex, and a condition variable wakes idle workers.
 */
#include "shell/runtime/task_pool.hpp"

#include <cstdio>
#include <exception>

namespace shell {

TaskPool::TaskPool(unsigned threads) {
    threads_.reserve(threads);
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
}

TaskPool::~TaskPool() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        tasks_.clear();
    }
    wake_.notify_all();
    // Must run without the lock: a waking worker needs the mutex to see the flag and return.
    threads_.clear();  // joins
}

void TaskPool::spawn(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
}

void TaskPool::work() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
            if (stopping_) return;
            task = std::move(tasks_.front());
            tasks_.pop_front();
        }
        // The lock is released by now, so a running task may call spawn without deadlock.
        try {
            task();
        } catch (const std::exception& error) {
            // A task is a command; its failure must not take the process down.
            std::fprintf(stderr, "shell: task failed: %s\n", error.what());
        } catch (...) {
            std::fprintf(stderr, "shell: task failed\n");
        }
    }
}

}  // namespace shell
