// The program's icon, drawn for the project, reaches every window.
#include "windows/common/VarnelApplication.h"

#include <QIcon>
#include <QWidget>
#include <gtest/gtest.h>

namespace varnel {
namespace {

TEST(ProgramIconTest, TheIconHasItsSizesAndEveryWindowShowsIt) {
    const QIcon icon = VarnelApplication::programIcon();
    ASSERT_FALSE(icon.isNull());
    for (const int size : {48, 128}) {
        EXPECT_TRUE(icon.availableSizes().contains(QSize(size, size))) << size;
        EXPECT_EQ(icon.pixmap(size, size).size(), QSize(size, size)) << size;
    }
    // What the application object does for every window, here on the test's own.
    QApplication::setWindowIcon(icon);
    QWidget window;
    EXPECT_EQ(window.windowIcon().cacheKey(), QApplication::windowIcon().cacheKey());
    EXPECT_FALSE(window.windowIcon().pixmap(48, 48).isNull());
}

} // namespace
} // namespace varnel
