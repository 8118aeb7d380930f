#pragma once
// User-interface services of the services object.
#include <QString>

class QLabel;

class TUIApp
{
public:
    // skinDir: the skin folder, ending with "/".
    explicit TUIApp(const QString& skinDir);

    // Shows the skin's "video.jpg" in picture when it exists; otherwise the
    // label keeps what it was designed with.
    void LoadAboutPicture(QLabel* picture) const;

private:
    QString FSkinDir;
};
