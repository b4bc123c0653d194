/*
 * Turns HostOptions into form definition text, parses it into a runtime form holding one user
 * control named Img, and routes each listed event of Img first into the events log and then into
 * any handler registered for that name. The constructor shows the form and processes pending
 * events, so the first paint has run before a test starts. grab renders the client widget on
 * demand, and controlSurface relies on that paint to refresh the control's last painted surface.
 */
#include "alpha_image_host.h"

#include "platform/runtime/window_definition.h"
#include "platform/runtime/windowless_control.h"

#include <QCoreApplication>
#include <QPainter>
#include <QWidget>
#include <stdexcept>

const char *const kNewInstanceClass = "Test.NewAlphaImage";

namespace {

const char *const kEvents[]
    = { "Click", "OwnerDraw", "DblClick", "ContextMenu", "MouseDown", "MouseMove", "MouseUp" };

QString definitionText(const HostOptions &o)
{
    // Every length is written in the form's unit: with twips the 400 pixel client becomes 6000,
    // and the default place (10, 10) becomes 150, 150.
    const int unit = o.twips ? 15 : 1;
    QString text;
    text += QStringLiteral("form TestHost\n");
    text += QStringLiteral("  client = %1, %2\n").arg(400 * unit).arg(400 * unit);
    text += QStringLiteral("  scalemode = %1\n")
                .arg(o.twips ? QStringLiteral("twips") : QStringLiteral("pixels"));
    text += QStringLiteral("control user Img\n");
    text += QStringLiteral("  class = %1\n")
                .arg(QString::fromLatin1(o.newInstance ? kNewInstanceClass : AlphaImage::ClassName));
    text += QStringLiteral("  place = %1, %2\n").arg(o.place.x() * unit).arg(o.place.y() * unit);
    text += QStringLiteral("  size = %1, %2\n")
                .arg(o.controlPixels.width() * unit)
                .arg(o.controlPixels.height() * unit);
    for (const QString &line : o.bagLines)
        text += QStringLiteral("  bag.") + line + QLatin1Char('\n');
    return text;
}

} // namespace

AlphaImageHost::AlphaImageHost(const HostOptions &options)
{
    rt::DefinitionError error;
    std::optional<rt::FormDef> def
        = rt::parseWindowDefinition(definitionText(options), QStringLiteral("host"), &error);
    if (!def)
        throw std::runtime_error(error.toString().toStdString());
    m_form = std::make_unique<rt::Form>(std::move(*def));
    for (const char *name : kEvents) {
        const QString event = QString::fromLatin1(name);
        // The event is logged before the handler runs, and the handler gets the event's arguments
        // by reference, so it can change what the control reads back.
        m_form->on(QStringLiteral("Img"), event, [this, event](rt::Event &e) {
            events << event;
            auto it = m_handlers.find(event);
            if (it != m_handlers.end())
                it->second(e.args);
        });
    }
    m_form->show();
    QCoreApplication::processEvents();
}

AlphaImageHost::~AlphaImageHost()
{
    if (m_form->isLoaded())
        m_form->unload();
}

AlphaImage &AlphaImageHost::image()
{
    return dynamic_cast<AlphaImage &>(m_form->windowless(QStringLiteral("Img")));
}

void AlphaImageHost::onEvent(const QString &name, std::function<void(std::vector<QVariant> &)> handler)
{
    m_handlers[name] = std::move(handler);
}

QImage AlphaImageHost::grab()
{
    return m_form->clientWidget()->grab().toImage();
}

QImage AlphaImageHost::controlSurface()
{
    // The grab is made only for its paint; its image is dropped.
    grab();
    return image().lastPaintedSurface();
}

QImage markedImage(int w, int h)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(QColor(0, 255, 0));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, qMax(1, w / 10), qMax(1, h / 10)), QColor(0, 0, 255));
    return image;
}
