#pragma once

#include "platform/core/platform_error.h"
#include "platform/picture/std_picture.h"
#include "platform/runtime/property_bag.h"

#include <QVariant>
#include <cstdint>

namespace platform::usercontrol {

// The saved properties of a user-control instance are the runtime's bag; the framework hands
// it to its controls with every picture the window definition names loaded as a picture object.
using rt::PropertyBag;

// Conversions of saved values to the field types of a control, with the platform's coercion
// rules: numbers and numeric texts (decimal, or &H hexadecimal) convert; True/False texts and
// booleans convert to numbers as -1/0; anything else raises PlatformError::typeMismatch(), a value
// outside the target range PlatformError::overflow().
int16_t variantToBoolean(const QVariant &value); // 0 or -1
float variantToSingle(const QVariant &value);
int32_t variantToLong(const QVariant &value); // rounds half to even
// A picture object, or none for an empty value; anything else is a type mismatch.
picture::StdPicturePtr variantToPicture(const QVariant &value);

} // namespace platform::usercontrol
