// Private to the form's own sources (form.cpp, form_controls.cpp): the top-level window, its
// client area and the state behind Form::d.
#pragma once

#include "platform/runtime/form.h"
#include "platform/runtime/window_definition.h"
#include "platform/runtime/windowless_host.h"

#include <QCloseEvent>
#include <QImage>
#include <QMainWindow>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace rt {

// The top-level window of a loaded form. The close box never closes it directly: the form decides.
class FormWindow : public QMainWindow
{
public:
    explicit FormWindow(Form *form)
        : m_form(form)
    {
    }

protected:
    void closeEvent(QCloseEvent *event) override
    {
        event->ignore();
        m_form->requestUserClose();
    }

private:
    Form *m_form; // not owned
};

// The client area: background colour and picture, then the windowless controls.
class FormSurface : public WindowlessHostWidget
{
public:
    explicit FormSurface(QWidget *parent)
        : WindowlessHostWidget(parent)
    {
        // Every pixel is painted here: nothing beneath needs painting first.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    QColor background = Qt::black;
    QImage picture;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        // The background colour shows where the picture does not cover the area, or through it.
        QRegion uncovered = event->region();
        if (!picture.isNull() && !picture.hasAlphaChannel())
            uncovered -= picture.rect();
        for (const QRect &r : uncovered)
            p.fillRect(r, background);
        if (!picture.isNull())
            p.drawImage(QPoint(0, 0), picture); // from the top-left corner, not scaled
        host().paint(p);
    }
};

struct Form::Private
{
    QString path;
    std::optional<FormDef> def;
    std::vector<std::unique_ptr<Control>> controls;
    std::set<Control *> loadedAtRunTime;
    std::vector<std::unique_ptr<Control>> graveControls;
    std::vector<QPointer<QWidget>> graveWindows;
    QPointer<FormWindow> window;
    FormSurface *surface = nullptr; // child of window
    std::map<QString, Handler> handlers;
    QString caption;
    quint64 showing = 0;
    bool activatedThisShowing = false;
    bool everLoaded = false;
    bool terminated = false;
    bool centred = false;
};

} // namespace rt
