/*
 * Keeps a JSON value only when it is a string; any other type reads as none.
 */
#include "DeferredText.h"

#include <utility>

DeferredText::DeferredText(QJsonValue value) {
    if (value.isString()) {
        value_ = std::move(value);
    }
}

std::optional<QString> DeferredText::optional() const {
    if (!value_.isString()) {
        return std::nullopt;
    }
    return value_.toString();
}
