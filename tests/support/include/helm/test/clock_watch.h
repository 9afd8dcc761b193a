// Watches the machine's clock while a test runs something that might set
// it: the real-time clock's distance from the monotonic clock changes only
// when something sets the clock. Should that happen, the clock is put back
// at once (tests run with the privilege to set it), and the test fails.
#pragma once

namespace helm::test {

class ClockWatch {
public:
    ClockWatch();
    // True when the clock was set by more than `tolerance_ms` since the
    // watch began; the clock is then put back where it would be.
    bool moved_and_put_back(long long tolerance_ms = 1000);

private:
    long long m_offset_ns;
};

}  // namespace helm::test
