/*
 * Returns the one plan, made on first use, defaulting to E_FAIL.
 */
#include "platform/imaging/wic_faults.h"

namespace platform::imaging {

WicFaultPlan &wicFaults()
{
    static WicFaultPlan plan(E_FAIL);
    return plan;
}

} // namespace platform::imaging
