#include "linux/KeyLog.h"

#include "device/sim/SimScript.h"

#include <algorithm>
#include <string>

namespace tapvane::linuxkbd {
namespace {

// Lines are broken where they grow past this, and after a pause of a second or more, so that a log reads
// as the bursts of typing it holds.
constexpr std::size_t kLineWidth = 100;
constexpr std::uint64_t kPauseMs = 1000;

} // namespace

KeyLog::KeyLog(std::ostream& out) : out_(out) {
    out_ << "# tapvane keyboard --record: hardware key events (d: down, u: up) and the milliseconds between them\n";
    out_.flush();
}

void KeyLog::token(const std::string& text) {
    if (lineLength_ != 0 && lineLength_ + 1 + text.size() > kLineWidth) {
        out_ << '\n';
        lineLength_ = 0;
    }
    if (lineLength_ != 0) {
        out_ << ' ';
        ++lineLength_;
    }
    out_ << text;
    lineLength_ += text.size();
}

void KeyLog::record(std::uint8_t vk, bool up, std::uint64_t ms) {
    if (lastMs_) {
        std::uint64_t wait = ms > *lastMs_ ? ms - *lastMs_ : 0;
        if (wait >= kPauseMs && lineLength_ != 0) {
            out_ << '\n';
            lineLength_ = 0;
        }
        // One token lets at most an hour pass.
        while (wait > 0) {
            const std::uint64_t step = std::min<std::uint64_t>(wait, sim::kMaxWaitMs);
            token("t:" + std::to_string(step));
            wait -= step;
        }
    }
    lastMs_ = ms;
    token(std::string(up ? "u:" : "d:") + sim::keyName(vk));
    out_.flush();
}

} // namespace tapvane::linuxkbd
