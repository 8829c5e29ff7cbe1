#pragma once
#include "windows/main/TfrmPrincipal.h"

#include <functional>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

namespace varnel {

// The second, simpler progress window ("Processamento...", always on top): one
// bar, an operation name, an operation text and a Stop command.
class TfrmProgressType2 : public TfrmPrincipal {
    Q_OBJECT
public:
    explicit TfrmProgressType2(CLLang& lang, QWidget* parent = nullptr);

    void start(const std::string& caption, const std::string& operationName, int maximum,
               bool stopAllowed, const std::string& operationText);
    // Each text is written when not empty and different from the shown one.
    void setTexts(const std::string& operationName, const std::string& operationText);
    void step();
    void setMaximum(int maximum);
    void setStopCallback(std::function<void()> onStop) { onStop_ = std::move(onStop); }

    QProgressBar* bar = nullptr;
    QLabel* lbNomeOperacao = nullptr;
    QLabel* lbOperacao = nullptr;
    QLabel* animation = nullptr;
    QPushButton* btnParar = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::function<void()> onStop_;
};

} // namespace varnel
