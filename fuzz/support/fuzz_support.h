#pragma once

// What every fuzz target shares: the application it runs in, the contract check that ends the run
// with a clear message (libFuzzer then keeps the input as a reproducer), and the count of
// everything an input may leave alive. One thread: libFuzzer calls the targets on the main thread.

#include <QString>
#include <cstddef>

namespace fuzz {

// Makes the QApplication on the offscreen platform (set here, before the application exists), so
// that the targets need no display. Qt's own messages about bad input are silenced, since the
// inputs are meant to be bad; VARNOK_FUZZ_VERBOSE=1 keeps them. Call once, from
// LLVMFuzzerInitialize.
void startApplication(int *argc, char ***argv);

// Ends the run with "contract broken: <what>" on stderr and abort().
[[noreturn]] void fail(const QString &what);
inline void require(bool holds, const char *what)
{
    if (!holds)
        fail(QString::fromUtf8(what));
}

// Everything an input may leave behind: graphics objects, picture objects, global memory blocks
// and top-level windows (counted after deferred deletions are done).
struct LiveObjects
{
    int graphics = 0;
    int pictures = 0;
    size_t globalBlocks = 0;
    int topLevelWindows = 0;

    static LiveObjects now();
    bool operator==(const LiveObjects &) const = default;
    QString toString() const;
};

// Fails unless exactly what lived before the input lives now.
void requireNothingLeft(const LiveObjects &before, const char *after);

} // namespace fuzz
