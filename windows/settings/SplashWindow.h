#pragma once
#include "windows/common/TranslatedWindow.h"

#include <functional>

class QLabel;

namespace varnel {

// The start-up splash, which doubles as the about box: product picture,
// version labels and a link to the maker's web site.
class SplashWindow : public TranslatedWindow {
    Q_OBJECT
public:
    // onMissingLanguageFile runs when shown while config/text.ini is missing.
    SplashWindow(Language& lang, std::function<void()> onMissingLanguageFile,
                 QWidget* parent = nullptr);

    // Shows the window as a modal about box: tool-window border, 23 pixels
    // taller and 5 wider than its design size.
    void showAsAbout();

    QLabel* lbVersion = nullptr;
    QLabel* lbBuild = nullptr;
    QLabel* lbSite = nullptr;
    static constexpr int kDesignWidth = 420;
    static constexpr int kDesignHeight = 240;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

signals:
    void closed();

private:
    QLabel* picture_ = nullptr; // the banner: name and subtitle, a link to the maker
    void openSite();
    std::function<void()> onMissingLanguageFile_;
};

} // namespace varnel
