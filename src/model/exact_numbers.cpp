#include "model/exact_numbers.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

namespace norel {

namespace {

// The tree holds a double for such a number as for any other; this table gives each such text a
// double of its own and remembers the text by that double's bits, which the writer then writes
// back. Nothing else makes doubles that large: every field of these files is far smaller. The table
// only grows by what files hold, and it is shared by every thread.
constexpr double kKeptMagnitude = 9223372036854775808.0; // 2^63

class ExactNumberTexts {
  public:
    double keep(double nearest, std::string_view token) {
        const std::lock_guard<std::mutex> lock(m_mutex);
        // Never the nearest double itself: that one stands for the value
        // read in any other form (1e20, 99999999999999999999.0), which is
        // written by value, never as the digits of another text.
        double value = awayFromZero(nearest);
        for (int attempt = 0; attempt < 64 && std::isfinite(value); ++attempt) {
            const auto [it, inserted] = m_texts.try_emplace(bitsOf(value), token);
            if (inserted || it->second == token) {
                m_used.store(true, std::memory_order_release);
                return value;
            }
            value = awayFromZero(value);
        }
        return nearest; // 64 other texts took the doubles nearby: this one is written by value
    }

    bool appendTextOf(std::string& out, double value) const {
        if (!m_used.load(std::memory_order_acquire)) {
            return false;
        }
        const std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_texts.find(bitsOf(value));
        if (it == m_texts.end()) {
            return false;
        }
        out += it->second;
        return true;
    }

  private:
    static double awayFromZero(double value) {
        return std::nextafter(value, value < 0 ? -std::numeric_limits<double>::infinity()
                                               : std::numeric_limits<double>::infinity());
    }
    static std::uint64_t bitsOf(double value) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        return bits;
    }

    mutable std::mutex m_mutex;
    std::atomic<bool> m_used{false};
    std::unordered_map<std::uint64_t, std::string> m_texts;
};

ExactNumberTexts& exactNumberTexts() {
    static ExactNumberTexts texts;
    return texts;
}

} // namespace

double keepExactNumber(double nearest, std::string_view token) {
    return std::fabs(nearest) >= kKeptMagnitude ? exactNumberTexts().keep(nearest, token) : nearest;
}

bool appendExactNumberText(std::string& out, double value) {
    return std::fabs(value) >= kKeptMagnitude && exactNumberTexts().appendTextOf(out, value);
}

} // namespace norel
