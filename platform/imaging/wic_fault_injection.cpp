/*
 * Tests arm per-operation failures in one shared table, and wicfault::take consumes them one call
 * at a time.
 */
#include "platform/imaging/wic_fault_injection.h"

#include <map>

namespace platform::imaging {

namespace {

struct Fault
{
    HRESULT result = E_FAIL;
    int remaining = 0;
};

// One UI thread; tests set and clear these between calls.
std::map<WicOperation, Fault> &faults()
{
    static std::map<WicOperation, Fault> table;
    return table;
}

} // namespace

void injectWicFailure(WicOperation operation, HRESULT result, int times)
{
    // Overwrites any earlier entry for the operation instead of adding to its count.
    faults()[operation] = Fault { result, times };
}

void injectWicNullResult(WicOperation operation)
{
    faults()[operation] = Fault { S_OK, 1 };
}

void clearWicFaults()
{
    faults().clear();
}

bool wicfault::take(WicOperation operation, HRESULT *result)
{
    auto &table = faults();
    if (table.empty())
        return false;
    const auto found = table.find(operation);
    if (found == table.end() || found->second.remaining <= 0)
        return false;
    *result = found->second.result;
    // With times 2, two takes answer the result and the second erases the entry; a count of 0 or
    // less never fires.
    if (--found->second.remaining == 0)
        table.erase(found);
    return true;
}

} // namespace platform::imaging
