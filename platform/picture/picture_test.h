#pragma once

// Test seams of the picture layer; included by tests only. Failures are armed through the
// layer's fault plan (picture_faults.h). livePictures counts the picture objects that exist.

#include "platform/picture/std_picture.h"

namespace platform::picture::test {

int livePictures();

} // namespace platform::picture::test
