/*
 * Wraps a clock setter, the kernel's own when none is given, in the callback installed as the
 * local time setter. A success re-arms the refusal notice. A failure for lack of privilege traces
 * once, until the next success. The error code is put back before FALSE is returned.
 */
#include "clock_setter.h"

#include <atomic>
#include <memory>

#include "helm/kernel/clock.h"
#include "helm/kernel/trace.h"

namespace helm::portserver {

void install_clock_setter(SystemClockSetter system)
{
    if (!system)
        system = helm::kernel::set_system_clock_from_local_time;
    // Told once per refusal streak: a GPS sends its time every second.
    auto refused_told = std::make_shared<std::atomic<bool>>(false);
    helm::kernel::set_local_time_setter([system = std::move(system), refused_told](const SYSTEMTIME& time) {
        if (system(time)) {
            *refused_told = false;
            return TRUE;
        }
        const DWORD error = GetLastError();
        if (error == ERROR_PRIVILEGE_NOT_HELD && !refused_told->exchange(true))
            helm::kernel::trace("Portserver: the PC's clock is not set from GPS time: this program has no "
                                "privilege to set it (CAP_SYS_TIME)\n");
        // The trace may change the last error, so the setter's own code is restored for the
        // caller.
        SetLastError(error);
        return FALSE;
    });
}

}  // namespace helm::portserver
