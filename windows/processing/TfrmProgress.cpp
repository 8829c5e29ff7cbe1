#include "windows/processing/TfrmProgress.h"

#include "base/Error.h"
#include "windows/main/WindowTranslator.h"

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

TfrmProgress::TfrmProgress(CLLang& lang, QWidget* parent)
    : TfrmPrincipal(lang, 1000, parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmProgress"));
    setWindowTitle(QStringLiteral("Processamento"));
    clockBase_.start();
    auto* grid = new QGridLayout(this);
    lbTotal = new QLabel(this);
    gaTotal = new QProgressBar(this);
    lbParcial = new QLabel(this);
    gaParcial = new QProgressBar(this);
    auto* elapsedCaption = new QLabel(QStringLiteral("Tempo decorrido:"), this);
    setTag(elapsedCaption, 2);
    lbElapsedTime = new QLabel(kZero, this);
    auto* leftCaption = new QLabel(QStringLiteral("Tempo restante:"), this);
    setTag(leftCaption, 3);
    lbTimeLeft = new QLabel(kZero, this);
    animation = new QLabel(this);
    btnParar = new QPushButton(QStringLiteral("&Parar"), this);
    setTag(btnParar, 4);
    btnParar->setEnabled(false);
    grid->addWidget(lbTotal, 0, 0, 1, 4);
    grid->addWidget(gaTotal, 1, 0, 1, 4);
    grid->addWidget(lbParcial, 2, 0, 1, 4);
    grid->addWidget(gaParcial, 3, 0, 1, 4);
    grid->addWidget(elapsedCaption, 4, 0);
    grid->addWidget(lbElapsedTime, 4, 1);
    grid->addWidget(leftCaption, 4, 2);
    grid->addWidget(lbTimeLeft, 4, 3);
    grid->addWidget(animation, 5, 0);
    grid->addWidget(btnParar, 5, 3);
    setMinimumWidth(420);

    tmLeft = new QTimer(this);
    tmLeft->setInterval(1000);
    connect(tmLeft, &QTimer::timeout, this, &TfrmProgress::clockTick);
    animationTimer_ = new QTimer(this);
    animationTimer_->setInterval(150);
    connect(animationTimer_, &QTimer::timeout, this, [this] {
        animationFrame_ = (animationFrame_ + 1) % 4;
        animation->setText(QString::fromLatin1(kFrames[animationFrame_]));
    });
    connect(btnParar, &QPushButton::clicked, this, [this] {
        if (onStop_)
            onStop_();
    });
}

void TfrmProgress::setTextIfChanged(QLabel* label, const std::string& text) {
    const QString t = QString::fromStdString(text);
    if (label->text() != t)
        label->setText(t);
}

void TfrmProgress::resetAndShow(int totalMax, int partialMax) {
    gaParcial->setValue(0);
    lbParcial->clear();
    lbTimeLeft->setText(kZero);
    setPartialMax(partialMax);
    setTotalMax(totalMax);
    gaTotal->setValue(0);
    gaParcial->setValue(0);
    lbTotal->clear();
    lbParcial->clear();
    startAnimation();
    startClock();
    show();
}

void TfrmProgress::setCaption(const std::string& caption) { setWindowTitle(QString::fromStdString(caption)); }

void TfrmProgress::setTotalMax(int max) {
    gaTotal->setMaximum(max);
    lbTotal->clear();
}

void TfrmProgress::setPartialMax(int max) {
    gaParcial->setMaximum(max);
    lbParcial->clear();
    clock_.start(nowMs());
}

void TfrmProgress::setTotal(int position, const std::string& text) {
    gaTotal->setValue(position);
    setTextIfChanged(lbTotal, text);
}

void TfrmProgress::setPartial(int position, const std::string& text) {
    gaParcial->setValue(position);
    setTextIfChanged(lbParcial, text);
}

void TfrmProgress::stepTotal(const std::string& text) {
    if (!text.empty())
        setTextIfChanged(lbTotal, text);
    gaTotal->setValue(gaTotal->value() + 1);
}

void TfrmProgress::stepPartial(const std::string& text) {
    if (!text.empty())
        setTextIfChanged(lbParcial, text);
    gaParcial->setValue(gaParcial->value() + 1);
}

void TfrmProgress::setStopCallback(std::function<void()> onStop) { onStop_ = std::move(onStop); }

void TfrmProgress::enableStop(bool enabled) { btnParar->setEnabled(enabled); }

void TfrmProgress::hide() {
    stopClock();
    stopAnimation();
    TfrmPrincipal::hide();
}

void TfrmProgress::finish() {
    stopAnimation();
    stopClock();
    gaTotal->setValue(0);
    gaParcial->setValue(0);
    lbTotal->clear();
    lbParcial->clear();
    close();
}

void TfrmProgress::startAnimation() { animationTimer_->start(); }
void TfrmProgress::stopAnimation() { animationTimer_->stop(); }
void TfrmProgress::startClock() { tmLeft->start(); }
void TfrmProgress::stopClock() { tmLeft->stop(); }

void TfrmProgress::clockTick() {
    ignoreFailure("the clock keeps its last figures", [&] {
        const int position = gaParcial->value() < 0 ? 0 : gaParcial->value();
        const auto r = clock_.tick(nowMs(), gaParcial->maximum(), position);
        lbTimeLeft->setText(QString::fromStdString(ProgressClock::format(r.remainingMs)));
        if (r.elapsedShown)
            lbElapsedTime->setText(QString::fromStdString(ProgressClock::format(r.elapsedMs)));
    });
}

void TfrmProgress::closeEvent(QCloseEvent* event) {
    // Never freed: closing only hides.
    event->ignore();
    hide();
}

} // namespace varnel
