#pragma once
// User-interface services of the services object.
#include <QString>

#include <QPixmap>

class QLabel;

class TUIApp
{
public:
    // skinDir: the skin folder, ending with "/".
    explicit TUIApp(const QString& skinDir);

    // Shows the skin's "video.jpg" in picture when it exists; otherwise the
    // label keeps what it was designed with.
    void LoadAboutPicture(QLabel* picture) const;
    // The skin folder's "video.jpg" (the About box's banner); null when there
    // is none or it is no readable picture.
    static QPixmap AboutPicture(const QString& skinDir);

private:
    QString FSkinDir;
};
