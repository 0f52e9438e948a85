// Golden images: pixels compared with a reviewed PNG in the test folder's golden/
// subfolder (PCB_UPDATE_GOLDEN=1 writes it instead); a differing image is kept for review.
#pragma once

#include "tests/support/Golden.h"

#include <QImage>
#include <QString>

namespace pcb::test {

inline void ExpectGoldenImage(const QImage& image, const std::string& name) {
    ExpectGoldenWith(
        name + ".png",
        [&](const std::string& path) { return image.save(QString::fromStdString(path), "PNG"); },
        [&](const std::string& path) {
            QImage golden(QString::fromStdString(path));
            ASSERT_FALSE(golden.isNull()) << "missing " << path;
            golden = golden.convertToFormat(QImage::Format_RGB32);
            ASSERT_EQ(golden.size(), image.size()) << path;
            int differing = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    differing += (golden.pixel(x, y) & 0xFFFFFF) != (image.pixel(x, y) & 0xFFFFFF);
            if (differing) {
                const std::string actual = ::testing::TempDir() + name + ".actual.png";
                image.save(QString::fromStdString(actual), "PNG");
                ADD_FAILURE() << differing << " pixels differ from " << path
                              << "; drawn: " << actual;
            }
        });
}

} // namespace pcb::test
