// AlphaImage: the picture loaders, the clipboard export and the layered-window painting. These
// members of the automation interface come with the loaders, the clipboard and the layered
// windows; until then each answers its failure value and records nothing.

#include "alpha_image/alpha_image.h"

AlphaImage::StdPicturePtr AlphaImage::GdipLoadPicture(
    const QString &sFileName, int32_t TargetWidth, int32_t TargetHeight)
{
    Q_UNUSED(sFileName)
    Q_UNUSED(TargetWidth)
    Q_UNUSED(TargetHeight)
    return nullptr;
}

AlphaImage::StdPicturePtr AlphaImage::GdipLoadPictureArray(
    const QByteArray &baBuffer, int32_t TargetWidth, int32_t TargetHeight)
{
    Q_UNUSED(baBuffer)
    Q_UNUSED(TargetWidth)
    Q_UNUSED(TargetHeight)
    return nullptr;
}

bool AlphaImage::GdipSetClipboardDib(const StdPicturePtr &oPic)
{
    Q_UNUSED(oPic)
    return false;
}

bool AlphaImage::GdipSetClipboardDibV5(const StdPicturePtr &oPic)
{
    Q_UNUSED(oPic)
    return false;
}

bool AlphaImage::GdipUpdateLayeredWindow(HWND hWnd)
{
    Q_UNUSED(hWnd)
    return false;
}

AlphaImage::StdPicturePtr AlphaImage::WicLoadPicture(
    const QString &sFileName, int32_t TargetWidth, int32_t TargetHeight, int32_t ImageFrame)
{
    Q_UNUSED(sFileName)
    Q_UNUSED(TargetWidth)
    Q_UNUSED(TargetHeight)
    Q_UNUSED(ImageFrame)
    return nullptr;
}

AlphaImage::StdPicturePtr AlphaImage::WicLoadPictureArray(
    const QByteArray &baBuffer, int32_t TargetWidth, int32_t TargetHeight, int32_t ImageFrame)
{
    Q_UNUSED(baBuffer)
    Q_UNUSED(TargetWidth)
    Q_UNUSED(TargetHeight)
    Q_UNUSED(ImageFrame)
    return nullptr;
}
