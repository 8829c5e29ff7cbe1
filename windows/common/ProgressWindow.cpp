#include "windows/common/ProgressWindow.h"

#include "base/Error.h"
#include "windows/common/WindowTranslator.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace varnel {

namespace {
const char* const kFrames[] = {"|", "/", "-", "\\"};
const QString kZero = QStringLiteral("00:00:00");
} // namespace

ProgressWindow::ProgressWindow(Language& lang, QWidget* parent)
    : TranslatedWindow(lang, 1000, parent,
                       Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Processamento"));
    clockBase_.start();
    auto* grid = new QGridLayout(this);
    lbTotal = new QLabel(this);
    gaTotal = new QProgressBar(this);
    lbPartial = new QLabel(this);
    gaPartial = new QProgressBar(this);
    auto* elapsedCaption = new QLabel(QStringLiteral("Tempo decorrido:"), this);
    setTag(elapsedCaption, 2);
    lbElapsedTime = new QLabel(kZero, this);
    auto* leftCaption = new QLabel(QStringLiteral("Tempo restante:"), this);
    setTag(leftCaption, 3);
    lbTimeLeft = new QLabel(kZero, this);
    animation = new QLabel(this);
    btnStop = new QPushButton(QStringLiteral("&Parar"), this);
    setTag(btnStop, 4);
    btnStop->setEnabled(false);
    grid->addWidget(lbTotal, 0, 0, 1, 4);
    grid->addWidget(gaTotal, 1, 0, 1, 4);
    grid->addWidget(lbPartial, 2, 0, 1, 4);
    grid->addWidget(gaPartial, 3, 0, 1, 4);
    grid->addWidget(elapsedCaption, 4, 0);
    grid->addWidget(lbElapsedTime, 4, 1);
    grid->addWidget(leftCaption, 4, 2);
    grid->addWidget(lbTimeLeft, 4, 3);
    grid->addWidget(animation, 5, 0);
    grid->addWidget(btnStop, 5, 3);
    setMinimumWidth(420);

    tmLeft = new QTimer(this);
    tmLeft->setInterval(1000);
    connect(tmLeft, &QTimer::timeout, this, &ProgressWindow::clockTick);
    animationTimer_ = new QTimer(this);
    animationTimer_->setInterval(150);
    connect(animationTimer_, &QTimer::timeout, this, [this] {
        animationFrame_ = (animationFrame_ + 1) % 4;
        animation->setText(QString::fromLatin1(kFrames[animationFrame_]));
    });
    connect(btnStop, &QPushButton::clicked, this, [this] {
        if (onStop_)
            onStop_();
    });
}

void ProgressWindow::setTextIfChanged(QLabel* label, const std::string& text) {
    const QString t = QString::fromStdString(text);
    if (label->text() != t)
        label->setText(t);
}

void ProgressWindow::resetAndShow(int totalMax, int partialMax) {
    gaPartial->setValue(0);
    lbPartial->clear();
    lbTimeLeft->setText(kZero);
    setPartialMax(partialMax);
    setTotalMax(totalMax);
    gaTotal->setValue(0);
    gaPartial->setValue(0);
    lbTotal->clear();
    lbPartial->clear();
    startAnimation();
    startClock();
    show();
}

void ProgressWindow::setCaption(const std::string& caption) {
    setWindowTitle(QString::fromStdString(caption));
}

void ProgressWindow::setTotalMax(int max) {
    gaTotal->setMaximum(max);
    lbTotal->clear();
}

void ProgressWindow::setPartialMax(int max) {
    gaPartial->setMaximum(max);
    lbPartial->clear();
    clock_.start(nowMs());
}

void ProgressWindow::setTotal(int position, const std::string& text) {
    gaTotal->setValue(position);
    setTextIfChanged(lbTotal, text);
}

void ProgressWindow::setPartial(int position, const std::string& text) {
    gaPartial->setValue(position);
    setTextIfChanged(lbPartial, text);
}

void ProgressWindow::stepTotal(const std::string& text) {
    if (!text.empty())
        setTextIfChanged(lbTotal, text);
    gaTotal->setValue(gaTotal->value() + 1);
}

void ProgressWindow::stepPartial(const std::string& text) {
    if (!text.empty())
        setTextIfChanged(lbPartial, text);
    gaPartial->setValue(gaPartial->value() + 1);
}

void ProgressWindow::setStopCallback(std::function<void()> onStop) {
    onStop_ = std::move(onStop);
}

void ProgressWindow::enableStop(bool enabled) {
    btnStop->setEnabled(enabled);
}

void ProgressWindow::hide() {
    stopClock();
    stopAnimation();
    TranslatedWindow::hide();
}

void ProgressWindow::finish() {
    stopAnimation();
    stopClock();
    gaTotal->setValue(0);
    gaPartial->setValue(0);
    lbTotal->clear();
    lbPartial->clear();
    close();
}

void ProgressWindow::startAnimation() {
    animationTimer_->start();
}
void ProgressWindow::stopAnimation() {
    animationTimer_->stop();
}
void ProgressWindow::startClock() {
    tmLeft->start();
}
void ProgressWindow::stopClock() {
    tmLeft->stop();
}

void ProgressWindow::clockTick() {
    ignoreFailure("the clock keeps its last figures", [&] {
        const int position = gaPartial->value() < 0 ? 0 : gaPartial->value();
        const auto r = clock_.tick(nowMs(), gaPartial->maximum(), position);
        lbTimeLeft->setText(QString::fromStdString(ProgressClock::format(r.remainingMs)));
        if (r.elapsedShown)
            lbElapsedTime->setText(QString::fromStdString(ProgressClock::format(r.elapsedMs)));
    });
}

void ProgressWindow::closeEvent(QCloseEvent* event) {
    // Never freed: closing only hides.
    event->ignore();
    hide();
}

} // namespace varnel
