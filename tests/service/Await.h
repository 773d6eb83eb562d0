#pragma once

#include <QTest>
#include <functional>
#include <memory>
#include <optional>

// Collects what a service completion receives. The state is shared with the callback, so a
// completion that arrives after a failed test has moved on writes nowhere dangerous.
template <typename R> class Await {
public:
    std::function<void(const R&)> callback() {
        return [state = state_](const R& result) {
            state->beforeReturn = !state->returned;
            ++state->calls;
            state->result = result;
        };
    }

    // Marks the moment the call that took the callback returned.
    void returned() { state_->returned = true; }

    bool wait(int timeoutMs = 20000) {
        return QTest::qWaitFor([this] { return state_->result.has_value(); }, timeoutMs);
    }

    bool done() const { return state_->result.has_value(); }
    const R& result() const { return *state_->result; }
    bool calledBeforeReturn() const { return state_->beforeReturn; }
    int calls() const { return state_->calls; }

private:
    struct State {
        std::optional<R> result;
        bool returned = false;
        bool beforeReturn = false;
        int calls = 0;
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};
