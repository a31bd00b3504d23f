// The result of an operation that can fail: its value, or the error that
// says why there is none. Expected<void> (Status) carries only the error.
// The error is a message by default, the text the user sees, so it is kept
// as given; an operation whose callers need more than a message (which file,
// which errno) names its own error type, as Expected<T, FileError>.
#pragma once

#include <concepts>
#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace velmora {

// A failure's error, to be returned as any Expected<T, E>.
template <typename E = std::string>
struct Failure {
    E error;
};

// A failure with a message.
inline Failure<> fail(std::string message) { return Failure<>{std::move(message)}; }

// A failure with an error of another type than a message.
template <typename E>
requires(!std::convertible_to<E, std::string>) Failure<E> fail(E error) {
    return Failure<E>{std::move(error)};
}

template <typename T, typename E = std::string>
class [[nodiscard]] Expected {
public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Failure<E> failure) : state_(std::in_place_index<1>, std::move(failure.error)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The error; an empty one (E{}) when ok().
    const E& error() const {
        static const E kNone{};
        return ok() ? kNone : std::get<1>(state_);
    }

private:
    std::variant<T, E> state_;
};

template <typename E>
class [[nodiscard]] Expected<void, E> {
public:
    Expected() = default;
    Expected(Failure<E> failure) : error_(std::move(failure.error)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }

    // The error; an empty one (E{}) when ok().
    const E& error() const {
        static const E kNone{};
        return error_ ? *error_ : kNone;
    }

private:
    std::optional<E> error_;
};

using Status = Expected<void>;

}  // namespace velmora
