/*
 * Paints one pixmap at its own size, stretched to the control, or fitted and centred, and turns
 * mouse events into signals. Whether a press is kept depends on the connections at that moment:
 * with no click listener it is ignored and so goes on to the parent. A kept press sets FPressed,
 * which the release needs before it counts as a click.
 */
#include "TqamImage.h"

#include "Qamfunction.h"

#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

TqamImage::TqamImage(QWidget* parent)
    : QWidget(parent)
{
}

void TqamImage::SetPicture(const QPixmap& picture)
{
    FPicture = picture;
    ApplyAutoSize();
    updateGeometry();
    update();
}

bool TqamImage::LoadPicture(const QString& file)
{
    const QPixmap picture = ReadPictureFile(file);
    if (picture.isNull())
        return false;
    SetPicture(picture);
    return true;
}

void TqamImage::SetStretch(bool stretch)
{
    FStretch = stretch;
    update();
}

void TqamImage::SetProportional(bool proportional)
{
    FProportional = proportional;
    update();
}

void TqamImage::SetAutoSize(bool autoSize)
{
    FAutoSize = autoSize;
    ApplyAutoSize();
}

QSize TqamImage::sizeHint() const
{
    // Measured in device-independent pixels: a 200 x 100 pixmap with a device pixel ratio of 2
    // gives 100 x 50.
    return FPicture.isNull() ? QSize(16, 16) : FPicture.deviceIndependentSize().toSize();
}

void TqamImage::ApplyAutoSize()
{
    if (FAutoSize && !FPicture.isNull())
        resize(FPicture.deviceIndependentSize().toSize());
}

void TqamImage::paintEvent(QPaintEvent*)
{
    if (FPicture.isNull())
        return;
    QPainter painter(this);
    if (!FStretch) {
        painter.drawPixmap(0, 0, FPicture);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!FProportional) {
        painter.drawPixmap(rect(), FPicture);
        return;
    }
    // For example, a 200 x 100 picture in a 100 x 100 control is fitted to 100 x 50 and drawn at
    // (0, 25).
    const QSize fitted = FPicture.deviceIndependentSize().toSize().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawPixmap(target, FPicture);
}

bool TqamImage::WantsClicks() const
{
    // A listener for double clicks alone is enough to keep the first press from the parent.
    return isSignalConnected(QMetaMethod::fromSignal(&TqamImage::Clicked))
        || isSignalConnected(QMetaMethod::fromSignal(&TqamImage::DoubleClicked));
}

void TqamImage::mousePressEvent(QMouseEvent* event)
{
    if (!WantsClicks() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    FPressed = true;
    event->accept();
}

void TqamImage::mouseReleaseEvent(QMouseEvent* event)
{
    if (!FPressed) {
        event->ignore();
        return;
    }
    FPressed = false;
    // Letting go outside the control cancels the click, but the release is still accepted.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    event->accept();
}

void TqamImage::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&TqamImage::DoubleClicked))) {
        event->ignore();
        return;
    }
    // The release of the second click follows; it must not click again.
    FPressed = false;
    emit DoubleClicked();
    event->accept();
}

void TqamImage::mouseMoveEvent(QMouseEvent* event)
{
    emit MouseMoved(event->position().toPoint());
    // Ignored even after the signal, so that the parent also gets the move.
    event->ignore();
}

void TqamImage::connectNotify(const QMetaMethod& signal)
{
    // Moves without a button held arrive only with tracking on.
    if (signal == QMetaMethod::fromSignal(&TqamImage::MouseMoved))
        setMouseTracking(true);
    QWidget::connectNotify(signal);
}
