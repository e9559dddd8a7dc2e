#pragma once

// Ownership of GLib and GObject references. A reference is either adopted (the caller already
// owns it: "transfer full") or retained (a new reference is taken: "transfer none"); the two
// are separate named constructors so that every call site says which one it means.

#include <glib-object.h>
#include <glib.h>

#include <memory>
#include <string>
#include <utility>

#include "shell/base/error.hpp"

namespace shell::platform::gtk {

// How a kind of GLib pointer is referenced and released.
struct GObjectRefs {
    static void* ref(void* pointer) { return g_object_ref(pointer); }
    static void unref(void* pointer) { g_object_unref(pointer); }
};

template <class T, class Refs = GObjectRefs>
class GlibPtr {
public:
    GlibPtr() = default;
    GlibPtr(std::nullptr_t) {}

    // Takes over a reference that the caller owns.
    static GlibPtr adopt(T* pointer) noexcept {
        GlibPtr owned;
        owned.pointer_ = pointer;
        return owned;
    }
    // Takes a reference of its own.
    static GlibPtr retain(T* pointer) noexcept {
        GlibPtr owned;
        owned.pointer_ = pointer ? static_cast<T*>(Refs::ref(pointer)) : nullptr;
        return owned;
    }

    GlibPtr(const GlibPtr& other) noexcept
        : pointer_(other.pointer_ ? static_cast<T*>(Refs::ref(other.pointer_)) : nullptr) {}
    GlibPtr(GlibPtr&& other) noexcept : pointer_(std::exchange(other.pointer_, nullptr)) {}
    GlibPtr& operator=(GlibPtr other) noexcept {
        std::swap(pointer_, other.pointer_);
        return *this;
    }
    ~GlibPtr() { reset(); }

    void reset() noexcept {
        if (T* old = std::exchange(pointer_, nullptr)) Refs::unref(old);
    }
    // Gives the reference away (to a "transfer full" parameter).
    [[nodiscard]] T* release() noexcept { return std::exchange(pointer_, nullptr); }

    T* get() const noexcept { return pointer_; }
    T* operator->() const noexcept { return pointer_; }
    explicit operator bool() const noexcept { return pointer_ != nullptr; }

private:
    T* pointer_ = nullptr;
};

template <class T>
using GObjectPtr = GlibPtr<T, GObjectRefs>;

// A string that GLib allocated and the caller must g_free.
struct GFreeDeleter {
    void operator()(void* pointer) const noexcept { g_free(pointer); }
};
using GCharPtr = std::unique_ptr<gchar, GFreeDeleter>;

inline std::string to_string(const gchar* text) {
    return text ? std::string(text) : std::string();
}

// Scope guard for a GError out-parameter: `call(..., error.out())`, then test `error`.
class GErrorGuard {
public:
    GErrorGuard() = default;
    GErrorGuard(const GErrorGuard&) = delete;
    GErrorGuard& operator=(const GErrorGuard&) = delete;
    ~GErrorGuard() { g_clear_error(&error_); }

    GError** out() noexcept {
        g_clear_error(&error_);
        return &error_;
    }
    explicit operator bool() const noexcept { return error_ != nullptr; }
    const GError* get() const noexcept { return error_; }
    std::string message() const { return error_ ? to_string(error_->message) : std::string(); }

    // The shell's error type: "<context>: <GLib's message>", with GLib's code.
    Error to_error(const std::string& context) const {
        if (!error_) return Error(context);
        return Error(context + ": " + message(), error_->code);
    }

private:
    GError* error_ = nullptr;
};

}  // namespace shell::platform::gtk
