// Looks at the program every so often in virtual time, whatever it waits in meanwhile (a pause of
// the link included, which dispatches nothing): for what a gauge shows or a file holds mid-way.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

#include "platform/clock.h"

namespace testsupport {

// Calls check every periodMs of virtual time while it lives.
class Sampler {
public:
    Sampler(platform::VirtualClock& clock, std::function<void()> check, uint64_t periodMs = 50)
        : clock_(clock), check_(std::move(check)), period_(periodMs), next_(clock.nowMs() + periodMs)
    {
        handle_ = clock_.addWakeSource({[this] { return next_; },
                                        [this](uint64_t t) {
                                            if (t < next_)
                                                return;
                                            next_ += period_;
                                            check_();
                                        }});
    }
    ~Sampler() { clock_.removeWakeSource(handle_); }
    Sampler(const Sampler&) = delete;
    Sampler& operator=(const Sampler&) = delete;

private:
    platform::VirtualClock& clock_;
    std::function<void()> check_;
    uint64_t period_;
    uint64_t next_;
    int handle_ = 0;
};

}  // namespace testsupport
