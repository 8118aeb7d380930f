#include "UIApp.h"

#include <QFileInfo>
#include <QLabel>
#include <QPixmap>

TUIApp::TUIApp(const QString& skinDir) : FSkinDir(skinDir)
{
}

void TUIApp::LoadAboutPicture(QLabel* picture) const
{
    const QString fileName = FSkinDir + QStringLiteral("video.jpg");
    if (!picture || !QFileInfo::exists(fileName))
        return;
    const QPixmap pixmap(fileName);
    if (!pixmap.isNull())
        picture->setPixmap(pixmap);
}
