// The result of an operation that can fail: its value, or the message that
// says why there is none. Expected<void> (Status) carries only the message.
// The message is the text the user sees, so it is kept as given.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

namespace velmora {

// A failure's message, to be returned as any Expected<T>.
struct Failure {
    std::string message;
};

inline Failure fail(std::string message) { return Failure{std::move(message)}; }

template <typename T>
class [[nodiscard]] Expected {
public:
    Expected(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Expected(Failure failure) : state_(std::in_place_index<1>, std::move(failure.message)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    // The value; only when ok().
    T& value() { return std::get<0>(state_); }
    const T& value() const { return std::get<0>(state_); }
    T& operator*() { return value(); }
    const T& operator*() const { return value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // The message; empty when ok().
    const std::string& error() const {
        static const std::string kNone;
        return ok() ? kNone : std::get<1>(state_);
    }

private:
    std::variant<T, std::string> state_;
};

template <>
class [[nodiscard]] Expected<void> {
public:
    Expected() = default;
    Expected(Failure failure) : error_(std::move(failure.message)) {}

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }

    // The message; empty when ok().
    const std::string& error() const {
        static const std::string kNone;
        return error_ ? *error_ : kNone;
    }

private:
    std::optional<std::string> error_;
};

using Status = Expected<void>;

}  // namespace velmora
