#include "SkinReadAhead.h"

#include "GPImage.h"
#include "UIUtils.h"

TSkinReadAhead::TSkinReadAhead(const QString& skinDir, const QString& prefix, std::launch policy)
    : FPrefix(prefix)
{
    // Listing the folders is part of the work done meanwhile. Where no thread
    // can be started, the pictures are read when first asked for.
    FReading = std::async(policy, [skinDir, prefix] {
        TRead read;
        read.Files = SkinFiles(skinDir, prefix);
        read.Pictures.reserve(static_cast<size_t>(read.Files.size()));
        for (const QString& file : read.Files)
            read.Pictures.push_back(ReadGPImage(file, TReadKind::Skin));
        return read;
    });
}

TSkinReadAhead::~TSkinReadAhead()
{
    if (FReading.valid())
        FReading.wait();
}

const TSkinReadAhead::TRead& TSkinReadAhead::Read()
{
    if (FReading.valid())
        FRead = FReading.get();
    return FRead;
}

const QStringList& TSkinReadAhead::Files()
{
    return Read().Files;
}

QImage TSkinReadAhead::Picture(int index)
{
    return Read().Pictures.at(static_cast<size_t>(index));
}
