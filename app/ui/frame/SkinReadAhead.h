#pragma once
// A form's skin pictures read on another thread while the form builds its
// controls: a skin is a hundred small files, and the form waits only for
// those not read yet when it puts them on (LoadFormSkin).
//
//     TSkinReadAhead skin(SkinDir(), "TMainForm");   // before the controls
//     ... build the controls ...
//     LoadFormSkin(this, skin);
#include <QImage>
#include <QString>
#include <QStringList>

#include <future>
#include <vector>

class TSkinReadAhead
{
public:
    // Lists the prefix's pictures (SkinFiles) and starts reading them.
    TSkinReadAhead(const QString& skinDir, const QString& prefix);
    // Waits for the reading.
    ~TSkinReadAhead();
    TSkinReadAhead(const TSkinReadAhead&) = delete;
    TSkinReadAhead& operator=(const TSkinReadAhead&) = delete;

    const QString& Prefix() const { return FPrefix; }
    const QStringList& Files() const { return FFiles; }
    // The picture of Files()[index], null when the file is no readable
    // picture; waits until the pictures are read.
    QImage Picture(int index);

private:
    QString FPrefix;
    QStringList FFiles;
    std::future<std::vector<QImage>> FReading;
    std::vector<QImage> FPictures;
};
