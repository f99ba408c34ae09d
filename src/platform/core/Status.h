#pragma once

#include <string>
#include <utility>

namespace vaelgrim {

// Outcome of a platform operation: ok, or the error's message. Platform services report
// failures this way and never throw past their API.
struct Status {
    bool ok = true;
    std::string error;

    explicit operator bool() const { return ok; }
    static Status failure(std::string message) { return {false, std::move(message)}; }
};

// An outcome that carries a value when it succeeded.
template <typename T> struct Result : Status {
    T value{};

    static Result failure(std::string message) {
        Result r;
        r.ok = false;
        r.error = std::move(message);
        return r;
    }
    static Result success(T v) {
        Result r;
        r.value = std::move(v);
        return r;
    }
};

} // namespace vaelgrim
