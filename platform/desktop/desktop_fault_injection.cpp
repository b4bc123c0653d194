/*
 * Keeps a count per operation of calls still to fail, for tests: injectDesktopFailure sets it,
 * take spends one per call, clearDesktopFaults drops all.
 */
#include "platform/desktop/desktop_fault_injection.h"

#include <map>

namespace platform::desktop {

namespace {

// One UI thread; tests set and clear these between calls.
std::map<DesktopOperation, int> &faults()
{
    static std::map<DesktopOperation, int> table;
    return table;
}

} // namespace

void injectDesktopFailure(DesktopOperation operation, int times)
{
    faults()[operation] = times;
}

void clearDesktopFaults()
{
    faults().clear();
}

bool desktopfault::take(DesktopOperation operation)
{
    auto &table = faults();
    if (table.empty())
        return false;
    const auto found = table.find(operation);
    if (found == table.end() || found->second <= 0)
        return false;
    // A spent entry is erased, so the table empties once every fault has fired.
    if (--found->second == 0)
        table.erase(found);
    return true;
}

} // namespace platform::desktop
