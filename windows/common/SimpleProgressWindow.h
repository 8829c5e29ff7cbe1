#pragma once
#include "windows/common/TranslatedWindow.h"

#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace varnel {

// The second, simpler progress window ("Processamento...", always on top): one
// bar, an operation name, an operation text and a Stop command.
class SimpleProgressWindow : public TranslatedWindow {
    Q_OBJECT
public:
    explicit SimpleProgressWindow(Language& lang, QWidget* parent = nullptr);

    void start(const std::string& caption, const std::string& operationName, int maximum,
               bool stopAllowed, const std::string& operationText);
    // Each text is written when not empty and different from the shown one.
    void setTexts(const std::string& operationName, const std::string& operationText);
    void step();
    void setMaximum(int maximum);
    void setStopCallback(std::function<void()> onStop) { onStop_ = std::move(onStop); }

    QProgressBar* bar = nullptr;
    QLabel* lbOperationName = nullptr;
    QLabel* lbOperation = nullptr;
    QLabel* animation = nullptr;
    QPushButton* btnStop = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> onStop_;
};

} // namespace varnel
