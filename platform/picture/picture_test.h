#pragma once

// Test seams of the picture layer; included by tests only. failNext makes the skip-th next call
// of an operation ("OleCreatePictureIndirect", "Render", "OleTranslateColor") answer the result
// code given. liveObjects counts the picture objects that exist.

#include "platform/picture/std_picture.h"

#include <string>

namespace platform::picture::test {

void failNext(const std::string &operation, HRESULT result = E_FAIL, int skip = 0);
void clearFailures();
int livePictures();

} // namespace platform::picture::test
