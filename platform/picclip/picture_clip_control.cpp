/*
 * Places a picture clip on a form as a control that is hidden and never hit: readProperties loads
 * its grid and sheet from the saved definition, and registration lets the runtime build one per
 * class name.
 */
#include "platform/picclip/picture_clip_control.h"

#include "platform/core/platform_error.h"
#include "platform/runtime/property_bag.h"

#include <QtGlobal>

namespace platform::picclip {

namespace {

int16_t gridCount(const rt::PropertyBag &bag, const QString &key)
{
    const rt::BagValue *value = bag.find(key);
    if (!value || value->kind != rt::BagValue::Kind::Integer)
        return 1;
    // Missing, non-integer or out-of-range values give 1, so setRows and setCols below never
    // throw.
    return value->integer >= 1 && value->integer <= 32767 ? int16_t(value->integer) : int16_t(1);
}

} // namespace

PictureClipControl::PictureClipControl(const rt::UserControlInit &init)
    : rt::WindowlessControl(rt::ControlKind::User, init.form, init.container, init.name, init.index)
{
    // Hidden through the base from construction; setVisible keeps it so.
    rt::WindowlessControl::setVisible(false);
}

void PictureClipControl::paint(QPainter &painter)
{
    Q_UNUSED(painter);
}

bool PictureClipControl::hitTest(float x, float y) const
{
    Q_UNUSED(x);
    Q_UNUSED(y);
    return false;
}

void PictureClipControl::setVisible(bool visible)
{
    Q_UNUSED(visible);
    rt::WindowlessControl::setVisible(false);
}

void PictureClipControl::readProperties(const rt::PropertyBag &bag)
{
    // A bad value in a definition leaves the default rather than failing the whole form.
    m_clip.setRows(gridCount(bag, QStringLiteral("Rows")));
    m_clip.setCols(gridCount(bag, QStringLiteral("Cols")));
    const rt::BagValue *sheet = bag.find(QStringLiteral("Picture"));
    if (!sheet || sheet->text.isEmpty())
        return;
    try {
        m_clip.setPicture(picture::LoadPicture(sheet->text));
    } catch (const PlatformError &error) {
        // A sheet that fails to load is only logged and the clip keeps its sheet, so the form
        // still opens.
        qWarning("PictureClip %s: %s", qPrintable(name()), qPrintable(error.description()));
    }
}

void registerPictureClipClass()
{
    rt::registerUserControlClass(kPictureClipClassName, [](const rt::UserControlInit &init) {
        return std::unique_ptr<rt::WindowlessControl>(new PictureClipControl(init));
    });
}

} // namespace platform::picclip
