#pragma once

// The AlphaImage the fuzz targets drive: one instance on a real form of the runtime (the tests'
// host), shown offscreen. Made on the first call, after fuzz::startApplication, and never destroyed:
// the runtime's own state is gone by the time static objects die.

#include "alpha_image/alpha_image.h"

#include <QString>

namespace fuzz {

AlphaImage &fuzzedImage();
// Leaves a known text in LastError (which is never cleared) and returns it: an error the next
// call records shows as a change.
QString markLastError(AlphaImage &image);

} // namespace fuzz
