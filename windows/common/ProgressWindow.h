#pragma once
#include "base/ProgressClock.h"
#include "base/ProgressReporter.h"
#include "windows/common/TranslatedWindow.h"

#include <QElapsedTimer>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace varnel {

// The shared progress window ("Processamento"): a total and a partial gauge,
// two text lines, elapsed and remaining time, and a Stop command that calls
// back whoever started the operation. Created once, shown and hidden.
class ProgressWindow : public TranslatedWindow, public ProgressReporter {
    Q_OBJECT
public:
    explicit ProgressWindow(Language& lang, QWidget* parent = nullptr);

    void resetAndShow(int totalMax, int partialMax) override;
    void setCaption(const std::string& caption) override;
    void setTotalMax(int max) override;
    void setPartialMax(int max) override;
    void setTotal(int position, const std::string& text) override;
    void setPartial(int position, const std::string& text) override;
    void stepTotal(const std::string& text) override;
    void stepPartial(const std::string& text) override;
    void setStopCallback(std::function<void()> onStop) override;
    void enableStop(bool enabled) override;
    void hide() override;
    void finish() override;

    void startAnimation();
    void stopAnimation();
    void startClock();
    void stopClock();
    // One clock tick (the timer calls it every second).
    void clockTick();

    QProgressBar* gaTotal = nullptr;
    QProgressBar* gaPartial = nullptr;
    QLabel* lbTotal = nullptr;
    QLabel* lbPartial = nullptr;
    QLabel* lbElapsedTime = nullptr;
    QLabel* lbTimeLeft = nullptr;
    QLabel* animation = nullptr;
    QPushButton* btnStop = nullptr;
    QTimer* tmLeft = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    static void setTextIfChanged(QLabel* label, const std::string& text);
    int64_t nowMs() const { return clockBase_.elapsed(); }

    QElapsedTimer clockBase_;
    ProgressClock clock_;
    QTimer* animationTimer_ = nullptr;
    int animationFrame_ = 0;
    std::function<void()> onStop_;
};

} // namespace varnel
