#pragma once
// Opening the files the program reads. Only a regular file is opened, and
// only when it is no larger than what its kind can sensibly be: a FIFO would
// wait for a writer for ever, a device such as /dev/zero never ends, and a
// settings file of a gigabyte is no settings file. Opening never blocks.
#include <QByteArray>
#include <QString>

class QFile;

enum class TReadKind
{
    Config,    // the user's settings
    Language,  // a language file
    Skin,      // a picture of the window's skin
    Music,     // background music of a video
    Logo,      // the picture drawn onto every frame
    Picture,   // an input picture (BMP, PNG, JPEG)
    Gif        // an input animation
};

class TRegularFile
{
public:
    // The largest file of the kind the program reads, in bytes.
    static qint64 MaxSize(TReadKind kind);

    // Opens fileName read-only into file. False, with the reason in the
    // user's words ("not a regular file (a FIFO)", "too large: 1.2 GB, at
    // most 4 MB", "no such file"), when it cannot be read.
    static bool Open(QFile& file, const QString& fileName, TReadKind kind, QString* reason = nullptr);
    // The whole file; false with the reason as Open gives it.
    static bool ReadAll(const QString& fileName, TReadKind kind, QByteArray& bytes, QString* reason = nullptr);
    // Empty when fileName could be opened now, else the reason. For the
    // libraries that open files by name themselves.
    static QString Check(const QString& fileName, TReadKind kind);

    // "12 bytes", "4 MB", "1.2 GB".
    static QString SizeText(qint64 bytes);
};
