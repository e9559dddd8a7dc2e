/*
 * Fills in std::source_location and std::expected where the library's own headers leave their
 * feature macros undefined; those headers are included first so that the macros can be tested. An
 * expected keeps its value or its error in one union, with a flag telling which is alive.
 * Constructors build exactly one member in place, and destroy() ends the one the flag names, so
 * flag and union must change together. Errors arrive through unexpected or the unexpect tag, and
 * value() throws bad_expected_access when there is no value.
 */
#pragma once

// Clang 14 with libstdc++ 12 lacks two C++20/23 facilities the project uses: <expected>
// needs conditionally trivial special members (P0848) and <source_location> needs
// __builtin_source_location, so both headers declare nothing there. The fuzz build (clang
// only, for libFuzzer) force-includes this header, which supplies what GCC 12 offers and the
// project uses. GCC builds never see it.

#include <cstdint>
#include <expected>
#include <source_location>

#if !defined(__cpp_lib_source_location)

namespace std {

struct source_location {
    // The builtins in default arguments take the caller's position.
    static constexpr source_location current(const char* file = __builtin_FILE(),
                                             const char* function = __builtin_FUNCTION(),
                                             uint_least32_t line = __builtin_LINE(),
                                             uint_least32_t column = __builtin_COLUMN()) noexcept {
        source_location location;
        location.file_ = file;
        location.function_ = function;
        location.line_ = line;
        location.column_ = column;
        return location;
    }
    constexpr source_location() noexcept = default;
    constexpr uint_least32_t line() const noexcept { return line_; }
    constexpr uint_least32_t column() const noexcept { return column_; }
    constexpr const char* file_name() const noexcept { return file_; }
    constexpr const char* function_name() const noexcept { return function_; }

private:
    // Borrowed pointers, neither copied nor freed; the builtins give strings that last as long as
    // the program. The empty defaults keep a default-constructed location printable.
    const char* file_ = "";
    const char* function_ = "";
    uint_least32_t line_ = 0;
    uint_least32_t column_ = 0;
};

}  // namespace std

#endif

#if !defined(__cpp_lib_expected)

#include <exception>
#include <initializer_list>
#include <memory>
#include <type_traits>
#include <utility>

namespace std {

// Marks a value as an error, so that returning it builds a failed expected even when T and E are
// the same type.
template <class E>
class unexpected {
public:
    constexpr explicit unexpected(const E& error) : error_(error) {}
    constexpr explicit unexpected(E&& error) : error_(std::move(error)) {}
    constexpr const E& error() const& noexcept { return error_; }
    constexpr E& error() & noexcept { return error_; }
    constexpr E&& error() && noexcept { return std::move(error_); }

private:
    E error_;
};

// Deduces by value, so unexpected("bad") holds a const char* and not an array.
template <class E>
unexpected(E) -> unexpected<E>;

// The explicit constructor keeps a plain {} from turning into this tag.
struct unexpect_t {
    explicit unexpect_t() = default;
};
inline constexpr unexpect_t unexpect{};

template <class E>
class bad_expected_access : public exception {
public:
    explicit bad_expected_access(E error) : error_(std::move(error)) {}
    const char* what() const noexcept override { return "bad access to std::expected"; }
    const E& error() const& noexcept { return error_; }

private:
    E error_;
};

template <class T, class E>
class expected {
public:
    using value_type = T;
    using error_type = E;

    // T() value-initialises, so a default expected<int, E> holds 0.
    expected() : has_(true) { new (&value_) T(); }
    // The default U = T lets a braced list build the value. Excluding expected itself sends a
    // non-const lvalue to the copy constructor, and excluding in_place_t leaves that tag to its
    // own constructor.
    template <class U = T, class = enable_if_t<is_constructible_v<T, U&&> &&
                                               !is_same_v<remove_cvref_t<U>, expected> &&
                                               !is_same_v<remove_cvref_t<U>, in_place_t>>>
    expected(U&& value) : has_(true) {
        new (&value_) T(std::forward<U>(value));
    }
    // G may differ from E as long as E can be built from it: an unexpected<const char*> can fill a
    // std::string error.
    template <class G>
    expected(const unexpected<G>& error) : has_(false) {
        new (&error_) E(error.error());
    }
    template <class G>
    expected(unexpected<G>&& error) : has_(false) {
        // The rvalue error() overload is chosen here, so the error is moved out and not copied.
        new (&error_) E(std::move(error).error());
    }
    template <class... Args>
    explicit expected(in_place_t, Args&&... args) : has_(true) {
        new (&value_) T(std::forward<Args>(args)...);
    }
    // The arguments go straight to E's constructor: with a std::string error, (unexpect, 3, 'x')
    // stores "xxx".
    template <class... Args>
    explicit expected(unexpect_t, Args&&... args) : has_(false) {
        new (&error_) E(std::forward<Args>(args)...);
    }
    expected(const expected& other) : has_(other.has_) {
        if (has_)
            new (&value_) T(other.value_);
        else
            new (&error_) E(other.error_);
    }
    // The source keeps its flag and a moved-from member, which its own destructor still ends. The
    // noexcept condition matters to std::vector, which prefers copying on growth if a move may
    // throw.
    expected(expected&& other) noexcept(
        is_nothrow_move_constructible_v<T>&& is_nothrow_move_constructible_v<E>)
        : has_(other.has_) {
        if (has_)
            new (&value_) T(std::move(other.value_));
        else
            new (&error_) E(std::move(other.error_));
    }
    expected& operator=(const expected& other) {
        // Without this test, self-assignment would destroy the member it is about to copy.
        if (this != &other) {
            // Must run before has_ changes, since it picks the member to end by the old flag.
            // Rebuilding in place also means T and E need no assignment operators.
            destroy();
            has_ = other.has_;
            if (has_)
                new (&value_) T(other.value_);
            else
                new (&error_) E(other.error_);
        }
        return *this;
    }
    expected& operator=(expected&& other) noexcept(
        is_nothrow_move_constructible_v<T>&& is_nothrow_move_constructible_v<E>) {
        if (this != &other) {
            destroy();
            has_ = other.has_;
            if (has_)
                new (&value_) T(std::move(other.value_));
            else
                new (&error_) E(std::move(other.error_));
        }
        return *this;
    }
    ~expected() { destroy(); }

    constexpr bool has_value() const noexcept { return has_; }
    constexpr explicit operator bool() const noexcept { return has_; }
    // The dereference operators do not look at has_; the caller must have checked that a value is
    // present.
    T& operator*() & { return value_; }
    const T& operator*() const& { return value_; }
    T&& operator*() && { return std::move(value_); }
    T* operator->() { return addressof(value_); }
    const T* operator->() const { return addressof(value_); }
    T& value() & {
        if (!has_) throw bad_expected_access<E>(error_);
        return value_;
    }
    const T& value() const& {
        if (!has_) throw bad_expected_access<E>(error_);
        return value_;
    }
    T&& value() && {
        // The exception gets a copy of the error even on an rvalue, so this object still holds its
        // own.
        if (!has_) throw bad_expected_access<E>(error_);
        return std::move(value_);
    }
    // Valid only while has_ is false; nothing here checks it.
    const E& error() const& { return error_; }
    E& error() & { return error_; }
    E&& error() && { return std::move(error_); }
    template <class U>
    T value_or(U&& fallback) const& {
        // The fallback is converted to T only when there is no value; a present value is copied
        // here and moved in the rvalue overload.
        return has_ ? value_ : static_cast<T>(std::forward<U>(fallback));
    }
    template <class U>
    T value_or(U&& fallback) && {
        return has_ ? std::move(value_) : static_cast<T>(std::forward<U>(fallback));
    }
    template <class... Args>
    T& emplace(Args&&... args) {
        destroy();
        new (&value_) T(std::forward<Args>(args)...);
        has_ = true;
        return value_;
    }

private:
    void destroy() {
        if (has_)
            value_.~T();
        else
            error_.~E();
    }

    // An anonymous union neither constructs nor destroys its members by itself, hence the
    // placement new in each constructor and the explicit destroy().
    union {
        T value_;
        E error_;
    };
    bool has_;
};

// With no value to store, success is just the flag, and the union holds a live error only while
// has_ is false.
template <class E>
class expected<void, E> {
public:
    using value_type = void;
    using error_type = E;

    expected() : has_(true) {}
    template <class G>
    expected(const unexpected<G>& error) : has_(false) {
        new (&error_) E(error.error());
    }
    template <class G>
    expected(unexpected<G>&& error) : has_(false) {
        new (&error_) E(std::move(error).error());
    }
    explicit expected(in_place_t) : has_(true) {}
    template <class... Args>
    explicit expected(unexpect_t, Args&&... args) : has_(false) {
        new (&error_) E(std::forward<Args>(args)...);
    }
    expected(const expected& other) : has_(other.has_) {
        if (!has_) new (&error_) E(other.error_);
    }
    expected(expected&& other) noexcept(is_nothrow_move_constructible_v<E>) : has_(other.has_) {
        if (!has_) new (&error_) E(std::move(other.error_));
    }
    expected& operator=(const expected& other) {
        if (this != &other) {
            destroy();
            has_ = other.has_;
            if (!has_) new (&error_) E(other.error_);
        }
        return *this;
    }
    expected& operator=(expected&& other) noexcept(is_nothrow_move_constructible_v<E>) {
        if (this != &other) {
            destroy();
            has_ = other.has_;
            if (!has_) new (&error_) E(std::move(other.error_));
        }
        return *this;
    }
    ~expected() { destroy(); }

    constexpr bool has_value() const noexcept { return has_; }
    constexpr explicit operator bool() const noexcept { return has_; }
    // Does nothing, but lets generic code dereference any expected.
    void operator*() const noexcept {}
    void value() const {
        if (!has_) throw bad_expected_access<E>(error_);
    }
    const E& error() const& { return error_; }
    E& error() & { return error_; }
    E&& error() && { return std::move(error_); }
    void emplace() {
        // Ends a stored error before the flag turns true; afterwards the destructor skips error_,
        // so it is not destroyed twice.
        destroy();
        has_ = true;
    }

private:
    void destroy() {
        if (!has_) error_.~E();
    }

    union {
        E error_;
    };
    bool has_;
};

}  // namespace std

#endif
