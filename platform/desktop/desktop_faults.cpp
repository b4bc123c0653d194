/*
 * Holds the single desktop fault plan, created on first use.
 */
#include "platform/desktop/desktop_faults.h"

namespace platform::desktop {

DesktopFaultPlan &desktopFaults()
{
    static DesktopFaultPlan plan;
    return plan;
}

} // namespace platform::desktop
