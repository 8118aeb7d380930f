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
    // Starts listing and reading the prefix's pictures on another thread;
    // with std::launch::deferred they are read when first asked for instead
    // (for a caller that would wait at once).
    TSkinReadAhead(const QString& skinDir, const QString& prefix,
                   std::launch policy = std::launch::async | std::launch::deferred);
    // Waits for the reading.
    ~TSkinReadAhead();
    TSkinReadAhead(const TSkinReadAhead&) = delete;
    TSkinReadAhead& operator=(const TSkinReadAhead&) = delete;

    const QString& Prefix() const { return FPrefix; }
    // The prefix's pictures (SkinFiles) and the picture of each, null when
    // the file is no readable picture; both wait until the reading is done.
    const QStringList& Files();
    QImage Picture(int index);

private:
    struct TRead
    {
        QStringList Files;
        std::vector<QImage> Pictures;
    };
    const TRead& Read();

    QString FPrefix;
    std::future<TRead> FReading;
    TRead FRead;
};
