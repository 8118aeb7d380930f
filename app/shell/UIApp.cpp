/*
 * Loads the skin's banner from disk anew at each call and sets it on a label, unless the label
 * pointer or the resulting pixmap is null.
 */
#include "UIApp.h"

#include "GPImage.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

TUIApp::TUIApp(const QString& skinDir) : FSkinDir(skinDir)
{
}

void TUIApp::LoadAboutPicture(QLabel* picture) const
{
    const QPixmap pixmap = AboutPicture(FSkinDir);
    if (picture && !pixmap.isNull())
        picture->setPixmap(pixmap);
}

QPixmap TUIApp::AboutPicture(const QString& skinDir)
{
    const QString fileName = skinDir + QStringLiteral("video.jpg");
    return QFileInfo::exists(fileName) ? QPixmap::fromImage(ReadGPImage(fileName, TReadKind::Skin)) : QPixmap();
}
