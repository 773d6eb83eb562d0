#pragma once

#include "OrluneAppViewModel.h"

#include <QStringList>
#include <utility>

// A scripted capture endpoint: records what it was sent and answers when the test says so.
struct ScriptedCapture {
    QStringList sent;
    OrluneAppViewModel::CaptureCompletion pending;

    OrluneAppViewModel::CaptureFunction function() {
        return [this](const QString& text, OrluneAppViewModel::CaptureCompletion completion) {
            sent << text;
            pending = std::move(completion);
        };
    }
    void answer(const OrluneAppViewModel::CaptureResult& result) {
        std::exchange(pending, {})(result);
    }
};
