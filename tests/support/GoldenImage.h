// Golden images: pixels compared with a reviewed PNG in the test folder's golden/
// subfolder (PCB_UPDATE_GOLDEN=1 writes it instead); a differing image is kept for review.
#pragma once

#include "tests/support/Golden.h"

#include <QImage>
#include <QString>

namespace pcb::test {

// The pixels of Image that differ from the golden image at Path, -1 for another size.
inline int DifferingPixels(const QImage& image, const std::string& path) {
    const QImage golden =
        QImage(QString::fromStdString(path)).convertToFormat(QImage::Format_RGB32);
    if (golden.size() != image.size()) return -1;
    int differing = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            differing += (golden.pixel(x, y) & 0xFFFFFF) != (image.pixel(x, y) & 0xFFFFFF);
    return differing;
}

inline bool MatchesGoldenImage(const QImage& image, const std::string& name) {
    return DifferingPixels(image, GoldenPath(name + ".png")) == 0;
}

inline void ExpectGoldenImage(const QImage& image, const std::string& name) {
    ExpectGoldenWith(
        name + ".png",
        [&](const std::string& path) { return image.save(QString::fromStdString(path), "PNG"); },
        [&](const std::string& path) {
            ASSERT_FALSE(QImage(QString::fromStdString(path)).isNull()) << "missing " << path;
            const int differing = DifferingPixels(image, path);
            ASSERT_GE(differing, 0) << "another size than " << path;
            if (differing) {
                const std::string actual = ::testing::TempDir() + name + ".actual.png";
                image.save(QString::fromStdString(actual), "PNG");
                ADD_FAILURE() << differing << " pixels differ from " << path
                              << "; drawn: " << actual;
            }
        });
}

} // namespace pcb::test
