// The game's use of picture objects: the picture-control instances' Picture and Opacity, and the
// die faces cut from the picture-clip sheet.

#include "game/varnok.h"

#include "platform/picclip/picture_clip_control.h"
#include "platform/runtime/form.h"
#include "platform/runtime/windowless_controls.h"

#include "alpha_image/alpha_image.h"

#include <QVariant>
#include <optional>

namespace game {

namespace {

// Image boxes take the platform's picture objects: show the picture's pixels.
void installPictureObjectResolver()
{
    rt::setPictureResolver([](const QVariant &value) -> std::optional<QImage> {
        if (value.metaType() != QMetaType::fromType<platform::picture::StdPicturePtr>())
            return std::nullopt;
        const auto picture = value.value<platform::picture::StdPicturePtr>();
        return picture ? picture->toImage() : QImage();
    });
}

} // namespace

void registerControlClasses()
{
    platform::picclip::registerPictureClipClass();
    AlphaImage::registerClass();
    installPictureObjectResolver();
}

AlphaImage *Varnok::tankImage(int16_t k)
{
    return &ui().vehicleSlots(k);
}

void Varnok::copyTankPicture(int16_t from, int16_t to)
{
    // The same picture object, by reference.
    ui().vehicleSlots(to).setPicture(ui().vehicleSlots(from).Picture());
}

void Varnok::setTankOpacity(int16_t k, float opacity)
{
    ui().vehicleSlots(k).setOpacity(opacity);
}

float Varnok::tankOpacity(int16_t k)
{
    return ui().vehicleSlots(k).Opacity();
}

void Varnok::setDiePicture(rt::ImageBox &die, int16_t v)
{
    die.setPicture(QVariant::fromValue(ui().dieSheet.GraphicCell(int16_t(v - 1))));
}

} // namespace game
