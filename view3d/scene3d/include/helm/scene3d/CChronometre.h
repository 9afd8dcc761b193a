// CChronometre: a stopwatch on the performance counter.
#pragma once

#include <windows.h>

class CChronometre {
public:
    CChronometre();
    void Start();
    void Stop();
    // Seconds from Start to Stop.
    float Read() const;

private:
    LONGLONG m_start = 0;
    LONGLONG m_stop = 0;
    LONGLONG m_frequency = 1;
};
