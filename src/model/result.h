#pragma once

#include <optional>
#include <string>
#include <utility>

namespace norel {

struct Unit {};

// A value or one error text. Errors never cross a boundary as exceptions.
template <typename T> class Result {
  public:
    static Result success(T value) {
        Result r;
        r.m_value = std::move(value);
        return r;
    }
    static Result failure(std::string error) { // NOLINT(performance-unnecessary-value-param): moved in
        Result r;
        r.m_error = std::move(error);
        return r;
    }

    bool ok() const { return m_value.has_value(); }
    const T& value() const { return *m_value; }
    T& value() { return *m_value; }
    const std::string& error() const { return m_error; }

  private:
    Result() = default;
    std::optional<T> m_value;
    std::string m_error;
};

} // namespace norel
