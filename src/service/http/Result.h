#pragma once

#include <utility>
#include <variant>

// Either the value an operation produced or the error it met; what every service completion
// receives.
template <typename T, typename E> class Result {
public:
    static Result success(T value) { return Result(std::in_place_index<0>, std::move(value)); }
    static Result failure(E error) { return Result(std::in_place_index<1>, std::move(error)); }

    bool ok() const { return data_.index() == 0; }
    const T& value() const { return std::get<0>(data_); }
    const E& error() const { return std::get<1>(data_); }

private:
    template <std::size_t I, typename V>
    Result(std::in_place_index_t<I> index, V&& value) : data_(index, std::forward<V>(value)) {}

    std::variant<T, E> data_;
};
