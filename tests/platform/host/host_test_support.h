#pragma once

#include "model/result.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

namespace norel::platform::testing {

// What the system says for an errno, in the form the host services report.
inline std::string osReason(int error) {
    return std::string(std::strerror(error)) + " (os error " + std::to_string(error) + ")";
}

template <typename T> std::string errorOf(const Result<T>& result) {
    return result.ok() ? std::string("<success>") : result.error();
}

// Starts a request and runs the event loop until its answer arrives, checking
// that the answer comes on the UI thread and only after the request returned.
template <typename T, typename Start> Result<T> await(Start start) {
    struct State {
        bool returned = false;
        bool answeredEarly = false;
        bool answeredOffUiThread = false;
        int answers = 0;
        std::optional<Result<T>> result;
    };
    auto state = std::make_shared<State>();
    start([state](Result<T> result) {
        state->answeredEarly = state->answeredEarly || !state->returned;
        state->answeredOffUiThread =
            state->answeredOffUiThread || QThread::currentThread() != QCoreApplication::instance()->thread();
        ++state->answers;
        state->result = std::move(result);
    });
    state->returned = true;
    // A safety net against a lost answer, not a measure of speed.
    QDeadlineTimer deadline(30000);
    while (!state->result && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::processEvents();
    EXPECT_FALSE(state->answeredEarly) << "answered before the request returned";
    EXPECT_FALSE(state->answeredOffUiThread) << "answered off the UI thread";
    EXPECT_LE(state->answers, 1) << "answered more than once";
    if (!state->result) {
        ADD_FAILURE() << "no answer";
        return Result<T>::failure("<no answer>");
    }
    return *state->result;
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    ASSERT_TRUE(out.good()) << path;
}

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

} // namespace norel::platform::testing
