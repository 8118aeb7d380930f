#include "SkinReadAhead.h"

#include "GPImage.h"
#include "UIUtils.h"

TSkinReadAhead::TSkinReadAhead(const QString& skinDir, const QString& prefix)
    : FPrefix(prefix), FFiles(SkinFiles(skinDir, prefix))
{
    FReading = std::async(std::launch::async, [files = FFiles] {
        std::vector<QImage> pictures;
        pictures.reserve(static_cast<size_t>(files.size()));
        for (const QString& file : files)
            pictures.push_back(ReadGPImage(file, TReadKind::Skin));
        return pictures;
    });
}

TSkinReadAhead::~TSkinReadAhead()
{
    if (FReading.valid())
        FReading.wait();
}

QImage TSkinReadAhead::Picture(int index)
{
    if (FReading.valid())
        FPictures = FReading.get();
    return FPictures.at(static_cast<size_t>(index));
}
