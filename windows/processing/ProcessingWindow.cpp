#include "windows/processing/ProcessingWindow.h"

#include "app/MainController.h"
#include "app/ProcessingSupervisor.h"
#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/ProgramIdentities.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "base/UrlText.h"
#include "base/WindowPresence.h"
#include "core/extract/ProcessingLogSink.h"
#include "core/harvest/HarvestedData.h"
#include "core/harvest/PageWriter.h"
#include "core/research/Research.h"
#include "core/run/DeliveryBoard.h"
#include "core/run/ResearchRun.h"
#include "core/store/JournalWriter.h"
#include "windows/common/HelpWindow.h"
#include "windows/common/ProgressWindow.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"
#include "windows/processing/ProcessingLogPanel.h"
#include "windows/settings/LogSettingsDialog.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <cstdio>

namespace varnel {

namespace {

// The progress column drawn as a bar, clamped to 2..99 per cent.
class ProgressDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* p, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (index.column() != 1) {
            QStyledItemDelegate::paint(p, option, index);
            return;
        }
        const int value = std::clamp(index.data().toInt(), 2, 99);
        QRect r = option.rect.adjusted(2, 3, -2, -3);
        p->save();
        p->fillRect(r, option.palette.base());
        p->fillRect(QRect(r.left(), r.top(), r.width() * value / 100, r.height()),
                    QColor(0x3d, 0x8e, 0xd8));
        p->setPen(option.palette.text().color());
        p->drawRect(r);
        p->drawText(r, Qt::AlignCenter, QString::number(value) + QLatin1Char('%'));
        p->restore();
    }
};

QString threadCaption(Language& lang, int64_t id) {
    char digits[32];
    std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(id));
    return QString::fromStdString(lang.getText(texts::processing::kThreadName) + digits);
}

QString grouped(int64_t n) {
    return QLocale(QLocale::English).toString(static_cast<qlonglong>(n));
}

QLineEdit* counter(QWidget* parent) {
    auto* e = new QLineEdit(QStringLiteral("0"), parent);
    e->setReadOnly(true);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

ProcessingWindow::ProcessingWindow(MainController& controller, Language& lang,
                                   ProgressWindow& progress, ProcessingWindowHooks hooks,
                                   QWidget* parent)
    : ChildWindow(lang, 1500, parent), controller_(controller), progress_(progress),
      hooks_(std::move(hooks)),
      supervisedRun_(supervisedResearch(*controller.facade()->research())),
      board_(std::make_shared<DeliveryBoard>()) {
    buildSupervisor();
    setObjectName(QStringLiteral("frmProcessResearch"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1000, 640);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildCounters());
    buildPages();
    layout->addWidget(pages, 1);
    layout->addLayout(buildButtons());
    buildTimers();
    wireCommands();
    buildPageWriter();
    wireLog();
}

void ProcessingWindow::buildSupervisor() {
    ProcessingSupervisor::Callbacks watch;
    watch.helperAnswers = [this] {
        return windowExists(kHelperWindowIdentity, controller_.programDir());
    };
    watch.restartRefused = [this] {
        const std::string why = this->lang().getText(texts::processing::kNoRestartHelper);
        logPanel->addEntry("", why, "", "", 1);
        std::fprintf(stderr, "varnel: restart skipped: %s\n", why.c_str());
    };
    supervisor_ = std::make_unique<ProcessingSupervisor>(*supervisedRun_, controller_.settings(),
                                                         std::move(watch));
}

// The research's name, the elapsed time and the run's counters.
QGridLayout* ProcessingWindow::buildCounters() {
    auto* head = new QGridLayout;
    lbResearch_ = new QLabel(this);
    lbResearch_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    lbElapsed_ = new QLabel(QStringLiteral("00:00:00"), this);
    animation_ = new QLabel(this);
    head->addWidget(lbResearch_, 0, 0, 1, 4);
    head->addWidget(lbElapsed_, 0, 4);
    head->addWidget(animation_, 0, 5);
    const std::pair<const char*, QLineEdit**> counters[] = {{"Sites restantes", &edtRemaining_},
                                                            {"Sites processados", &edtProcessed_},
                                                            {"Erros", &edtErrors_},
                                                            {"Processos simultâneos", &edtThreads_},
                                                            {"Bytes recebidos", &edtBytes_},
                                                            {"Taxa", &edtRate_}};
    int tag = 4;
    for (int i = 0; i < 6; ++i) {
        auto* caption = new QLabel(QString::fromUtf8(counters[i].first), this);
        setTag(caption, tag++);
        *counters[i].second = counter(this);
        head->addWidget(caption, 1 + i / 3, (i % 3) * 2);
        head->addWidget(*counters[i].second, 1 + i / 3, (i % 3) * 2 + 1);
    }
    return head;
}

// The status of the capture threads, the captured data and the log, one page each.
void ProcessingWindow::buildPages() {
    pages = new QTabWidget(this);
    QWidget* statusPage = buildStatusPage();
    QWidget* dataPage = buildDataPage();
    auto* logPage = new QWidget;
    auto* logLayout = new QVBoxLayout(logPage);
    logPanel = new ProcessingLogPanel(lang(), logPage);
    logLayout->addWidget(logPanel);
    pages->addTab(statusPage, QStringLiteral("Status"));
    pages->addTab(dataPage, QStringLiteral("Dados"));
    pages->addTab(logPage, QStringLiteral("Log"));
    setTag(statusPage, 13);
    setTag(dataPage, 14);
    setTag(logPage, 15);
}

QWidget* ProcessingWindow::buildStatusPage() {
    auto* statusPage = new QWidget;
    auto* statusLayout = new QVBoxLayout(statusPage);
    lvStatus = new QTreeWidget(statusPage);
    lvStatus->setRootIsDecorated(false);
    lvStatus->setUniformRowHeights(true);
    lvStatus->setItemDelegate(new ProgressDelegate(lvStatus));
    statusLayout->addWidget(lvStatus);
    return statusPage;
}

QWidget* ProcessingWindow::buildDataPage() {
    auto* dataPage = new QWidget;
    auto* dataLayout = new QVBoxLayout(dataPage);
    grid = new QTableWidget(0, 7, dataPage);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dataStatus_ = new QStatusBar(dataPage);
    capturedPanel_ = new QLabel(dataStatus_);
    filesPanel_ = new QLabel(dataStatus_);
    dataStatus_->addWidget(capturedPanel_, 1);
    dataStatus_->addWidget(filesPanel_, 1);
    dataLayout->addWidget(grid, 1);
    dataLayout->addWidget(dataStatus_);
    return dataPage;
}

QHBoxLayout* ProcessingWindow::buildButtons() {
    auto* buttons = new QHBoxLayout;
    btnUrlMustNotHave = new QPushButton(QStringLiteral("Proibir endereço"), this);
    setTag(btnUrlMustNotHave, 12);
    btnStop = new QPushButton(QStringLiteral("&Parar"), this);
    setTag(btnStop, 10);
    btnClose = new QPushButton(QStringLiteral("&Fechar"), this);
    setTag(btnClose, 11);
    btnClose->setEnabled(false);
    buttons->addWidget(btnUrlMustNotHave);
    buttons->addStretch(1);
    buttons->addWidget(btnStop);
    buttons->addWidget(btnClose);
    return buttons;
}

QTimer* ProcessingWindow::makeTimer(const char* name, int ms, void (ProcessingWindow::*tick)(),
                                    bool on) {
    auto* t = new QTimer(this);
    t->setInterval(ms);
    connect(t, &QTimer::timeout, this, [this, tick, name] {
        if (!controller_.facade())
            return; // shutting down: the business objects are gone
        // A tick that fails is said and tried again at the next one; the
        // run and its other timers go on.
        logAndContinue(name, [&] { (this->*tick)(); });
    });
    if (on)
        t->start();
    return t;
}

// The timers that drive the run, and the animation that shows it is going.
void ProcessingWindow::buildTimers() {
    tmProcess = makeTimer("tmProcess", 1000, &ProcessingWindow::showRate, true);
    tmElapsed = makeTimer("tmThreads", 1000, &ProcessingWindow::showElapsedTime, true);
    tmCleanup = makeTimer("tmGarbage", 3000, &ProcessingWindow::cleanUp, false);
    tmForcedStop = makeTimer("tmForcarParada", 30000, &ProcessingWindow::forceStop, false);
    tmMemory = makeTimer("tmRefresh", 3000, &ProcessingWindow::checkMemory, true);
    tmResearchEnd =
        makeTimer("tmPesquisaAcabou", 120000, &ProcessingWindow::checkResearchEnd, true);
    tmThreadPool =
        makeTimer("tmQuantidadeThreads", 10000, &ProcessingWindow::checkThreadPool, true);
    tmHideProgress =
        makeTimer("tmOcultaProgress", 1000, &ProcessingWindow::hideFinishedProgress, true);
    tmDisplay = makeTimer("tmDisplay", 250, &ProcessingWindow::showDeliveries, true);
    animationTimer_ = new QTimer(this);
    animationTimer_->setInterval(200);
    connect(animationTimer_, &QTimer::timeout, this, [this] {
        static constexpr const char* frames[] = {"|", "/", "-", "\\"};
        animationFrame_ = (animationFrame_ + 1) % 4;
        animation_->setText(QString::fromLatin1(frames[animationFrame_]));
    });
    animationTimer_->start();
}

void ProcessingWindow::wireCommands() {
    connect(btnStop, &QPushButton::clicked, this, &ProcessingWindow::stopRun);
    connect(btnClose, &QPushButton::clicked, this, &ProcessingWindow::finishAndClose);
    connect(btnUrlMustNotHave, &QPushButton::clicked, this, &ProcessingWindow::forbidAddress);
    connect(pages, &QTabWidget::currentChanged, this, [this] { updateStatusVisibility(); });
}

// The writer of the captured rows: into the data file; the grid takes the
// newest of them on the display tick.
void ProcessingWindow::buildPageWriter() {
    PageWriter::Callbacks cb;
    // Run on the capture threads: the facade and its data file outlive them.
    Facade* facade = controller_.facade();
    const std::string closed = TranslatedWindow::lang().getText(texts::processing::kDataFileClosed);
    cb.writeLines = [facade, closed](const std::string& lines) {
        if (!facade)
            throw Error(closed);
        if (!facade->dataLog().append(lines))
            throw Error(facade->dataLog().lastError());
    };
    // The loss reaches the log through the board, as the threads' own entries do.
    std::weak_ptr<DeliveryBoard> board = board_;
    const std::string lost = TranslatedWindow::lang().getText(texts::processing::kRowLost);
    cb.rowLost = [board, lost](const std::string& reason) {
        if (auto b = board.lock())
            b->addLog(ProcessingLogSink::Error, lost, reason, "");
    };
    writer_ = std::make_shared<PageWriter>(std::move(cb));
}

// What the log panel asks of the run: the error limit's stop, its settings and the research folder.
void ProcessingWindow::wireLog() {
    logPanel->setStopHandler(
        [this](const std::string& message) { supervisor_->errorLimitReached(message); });
    logPanel->setConfigureHandler([this] {
        runLogSettingsDialog(TranslatedWindow::lang(), this);
        research().researchChanged(); // the threads read the LOG settings from the run's rules
    });
    logPanel->setResearchFolderSource([this] {
        Facade* f = controller_.facade();
        return f && f->data() ? f->data()->researchFolderPath(shortName_) : std::string();
    });
}

ProcessingWindow::~ProcessingWindow() = default;

ResearchRun& ProcessingWindow::research() {
    return *controller_.facade()->research();
}

void ProcessingWindow::setResearch(int id, const std::string& shortName, int splitCount) {
    researchId_ = id;
    shortName_ = shortName;
    splitCount_ = splitCount;
    writer_->setSplitCount(splitCount);
    lbResearch_->setText(QString::fromStdString(shortName));
}

void ProcessingWindow::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    if (hooks_.showOthers)
        hooks_.showOthers(false);
    writer_->setRepeatedEmails(lang().getConfig("Repeated_emails"));
    QStringList headers;
    for (TextKey column : texts::dataColumns::kAll)
        headers << QString::fromStdString(lang().getText(column));
    grid->setHorizontalHeaderLabels(headers);
    fitColumns(grid);
    supervisor_->startClock();
    lvStatus->setColumnCount(4);
    lvStatus->setHeaderLabels(
        {QString::fromStdString(lang().getText(texts::processing::kThreadColumn)),
         QString::fromStdString(lang().getText(texts::processing::kProgressColumn)),
         QString::fromStdString(lang().getText(texts::processing::kStatusColumn)),
         QString::fromStdString(lang().getText(texts::processing::kUrlColumn))});
    const int widths[] = {100, 150, 170, 500};
    for (int i = 0; i < 4; ++i)
        lvStatus->setColumnWidth(i, widths[i]);
    logPanel->readEnabledSetting();
    logPanel->buildColumns();
    logPanel->applyTexts();
    logPanel->setMaxError(controller_.settings().maxError);
    updateStatusVisibility();
    raise();
    activateWindow();
}

void ProcessingWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange)
        updateStatusVisibility();
    ChildWindow::changeEvent(event);
}

void ProcessingWindow::updateStatusVisibility() {
    statusVisible_ = pages->currentIndex() == 0 && !isMinimized();
    board_->setStatusWanted(statusVisible_);
}

void ProcessingWindow::drainDeliveries() {
    DeliveryBoard::Taken taken = board_->take();
    if (statusVisible_) {
        lvStatus->setUpdatesEnabled(false);
        for (const auto& [id, st] : taken.statuses)
            updateStatusRow(id, st.image, st.progress, st.text, st.detail);
        lvStatus->setUpdatesEnabled(true);
    }
    for (const auto& e : taken.logs)
        logPanel->addEntry(e.time, e.message, e.detail, e.caption, e.kind);
    for (int64_t b : taken.bytes)
        addBytesReceived(b);
    for (int64_t i = 0; i < taken.pagesStored; ++i)
        siteProcessed();
    // The threads take entries without telling the window: the count is read here.
    ResearchRun& run = research();
    if (Research* current = run.current())
        setSitesRemaining(run.remaining(*current));
    showPendingRows();
    showCounters();
}

void ProcessingWindow::showPendingRows() {
    const std::vector<DataRowValues> rows = writer_->takeNewRows();
    if (!rows.empty()) {
        grid->setUpdatesEnabled(false);
        const size_t incoming = std::min(rows.size(), static_cast<size_t>(kShownRows));
        const int keep =
            static_cast<int>(std::min<size_t>(grid->rowCount(), kShownRows - incoming));
        if (grid->rowCount() > keep)
            grid->model()->removeRows(0, grid->rowCount() - keep);
        int row = grid->rowCount();
        grid->setRowCount(row + static_cast<int>(incoming));
        for (auto it = rows.end() - static_cast<std::ptrdiff_t>(incoming); it != rows.end();
             ++it, ++row)
            for (int c = 0; c < 7; ++c)
                grid->setItem(row, c, new QTableWidgetItem(QString::fromStdString((*it)[c])));
        grid->setUpdatesEnabled(true);
    }
    capturedPanel_->setText(
        QString::fromStdString(capturedPanelText(controller_.language(), writer_->rowsInFile())));
}

void ProcessingWindow::showCounters() {
    edtRemaining_->setText(QString::number(supervisor_->remaining()));
    edtProcessed_->setText(QString::number(supervisor_->passProcessed()));
    edtErrors_->setText(QString::number(supervisor_->passFailed()));
    edtBytes_->setText(grouped(supervisor_->bytes()));
}

// ---- deliveries ----

void ProcessingWindow::addLogEntry(int kind, const std::string& message, const std::string& detail,
                                   const std::string& caption) {
    logPanel->addEntry("", kind == 0 ? flattenText(message) : message, detail, caption, kind);
}

void ProcessingWindow::updateStatusRow(int64_t threadId, int image, int progress,
                                       const std::string& text, const std::string& detail) {
    const auto found = threadRows_.find(threadId);
    if (found == threadRows_.end())
        return;
    QTreeWidgetItem* item = found->second;
    if (image >= 0 && item->data(0, Qt::UserRole).toInt() != image)
        item->setData(0, Qt::UserRole, image);
    if (progress != 0)
        item->setText(1, QString::number(progress));
    if (!text.empty())
        item->setText(2, QString::fromStdString(text));
    if (!detail.empty())
        item->setText(3, QString::fromStdString(detail));
}

// The counters change numbers only; the display tick shows them.
void ProcessingWindow::setSitesRemaining(int64_t count) {
    supervisor_->setRemaining(count);
}

void ProcessingWindow::addBytesReceived(int64_t bytes) {
    supervisor_->addBytes(bytes);
}

void ProcessingWindow::siteProcessed() {
    supervisor_->siteProcessed();
}

void ProcessingWindow::processingError() {
    // The failure's log entry waits on the delivery board: the error limit
    // must count it now, before the other threads fail again.
    drainDeliveries();
    supervisor_->siteFailed();
}

int64_t ProcessingWindow::remainingSites() const {
    return supervisor_->remaining();
}
int64_t ProcessingWindow::processedSites() const {
    return supervisor_->runProcessed();
}
int64_t ProcessingWindow::failedSites() const {
    return supervisor_->runFailed();
}
int64_t ProcessingWindow::bytesReceived() const {
    return supervisor_->bytes();
}
int ProcessingWindow::gridRowCount() const {
    return writer_->rowsInFile() + 2;
}

// ---- the cycle's window ----

void ProcessingWindow::addThreadRow(int64_t threadId, const std::string& text) {
    auto* item = new QTreeWidgetItem(lvStatus);
    item->setText(0, threadCaption(lang(), threadId));
    item->setData(0, Qt::UserRole, 2);
    item->setText(1, QStringLiteral("0"));
    item->setText(2, QString::fromStdString(text));
    item->setText(3, QStringLiteral("0"));
    threadRows_[threadId] = item;
}

void ProcessingWindow::clearThreadList() {
    threadRows_.clear();
    lvStatus->clear();
}

void ProcessingWindow::enableCleanupTimer() {
    tmCleanup->start();
}

void ProcessingWindow::switchOffTimers(bool all) {
    // What the threads delivered belongs to the run that is ending: a failure
    // limit it reaches stops the run before the timers go.
    drainDeliveries();
    for (QTimer* t : {tmElapsed, tmProcess, tmCleanup, tmMemory, tmForcedStop})
        t->stop();
    if (all) {
        tmResearchEnd->stop();
        tmThreadPool->stop();
    }
}

void ProcessingWindow::setForcedStopTimer(int intervalMs) {
    tmForcedStop->setInterval(std::max(intervalMs, 1000));
    tmForcedStop->start();
}

void ProcessingWindow::disableStopAndAnimation() {
    btnStop->setEnabled(false);
    animationTimer_->stop();
}

void ProcessingWindow::enableClose() {
    btnClose->setEnabled(true);
}

void ProcessingWindow::resetCounters() {
    supervisor_->resetPassCounters();
    showCounters();
}

void ProcessingWindow::processingOver() {
    drainDeliveries();
    markEnded();
}

void ProcessingWindow::markEnded() {
    closingAllowed_ = true;
    btnClose->setEnabled(true);
    btnStop->setEnabled(false);
    animationTimer_->stop();
}

void ProcessingWindow::addLogLine(const std::string& message) {
    // What the threads logged before this line comes first (the pass-end line saves the log).
    drainDeliveries();
    logPanel->addEntry("", message, "", "", 0);
}

void ProcessingWindow::emptyGrid() {
    writer_->newDataFile();
    grid->setRowCount(0);
    capturedPanel_->setText(QString::fromStdString(capturedPanelText(controller_.language(), 0)));
}

void ProcessingWindow::dataFileOpened() {
    ResearchRun& r = research();
    const bool stopping = r.run().stopRequested() ||
                          (r.current() && r.current()->researchStep() == Research::Finished);
    if (!stopping)
        emptyGrid();
    ++dataFiles_;
    filesPanel_->setText(
        QString::fromStdString(filesPanelText(controller_.language(), dataFiles_, splitCount_)));
}

int ProcessingWindow::storePage(const PageData& page) {
    return writer_->store(page, supervisedRun_->control().capturesEmail());
}

std::string ProcessingWindow::storageError() const {
    return writer_->lastError();
}

void ProcessingWindow::closeMainWindow() {
    closingAllowed_ = true;
    if (hooks_.closeMainWindow)
        hooks_.closeMainWindow();
}

void ProcessingWindow::pauseTimers() {
    for (QTimer* t : {tmProcess, tmElapsed, tmMemory, tmResearchEnd, tmThreadPool})
        t->setProperty("paused", t->isActive()), t->stop();
}

void ProcessingWindow::resumeTimers() {
    for (QTimer* t : {tmProcess, tmElapsed, tmMemory, tmResearchEnd, tmThreadPool})
        if (t->property("paused").toBool())
            t->start();
}

// ---- timers ----

void ProcessingWindow::showRate() {
    const double rate = supervisor_->rateTick(tmProcess->interval());
    edtRate_->setText(QLocale(QLocale::English).toString(rate, 'f', 1) + QStringLiteral(" Kb/s"));
}

void ProcessingWindow::showElapsedTime() {
    const int64_t secs = supervisor_->elapsedSeconds();
    lbElapsed_->setText(
        QTime(0, 0).addSecs(static_cast<int>(secs % 86400)).toString(QStringLiteral("HH:mm:ss")));
    if (const std::optional<int> threads = supervisor_->threadCount())
        edtThreads_->setText(QString::number(*threads));
}

void ProcessingWindow::cleanUp() {
    supervisor_->cleanupTick();
}

void ProcessingWindow::forceStop() {
    supervisor_->forcedStopTick();
    tmForcedStop->stop();
}

void ProcessingWindow::checkMemory() {
    if (supervisor_->memoryTick())
        tmMemory->stop();
}

void ProcessingWindow::checkResearchEnd() {
    if (supervisor_->endCheckTick())
        endedByEndCheck();
}

void ProcessingWindow::endedByEndCheck() {
    progress_.resetAndShow(0, 0);
    animationTimer_->stop();
    btnClose->setEnabled(true);
    closingAllowed_ = true;
    for (QTimer* t :
         {tmProcess, tmElapsed, tmCleanup, tmForcedStop, tmMemory, tmResearchEnd, tmThreadPool})
        t->stop();
    progress_.setTotal(0, lang().getText(texts::processing::kResearchFinished));
    progress_.setPartial(0, "...");
}

void ProcessingWindow::checkThreadPool() {
    supervisor_->poolTick();
}

void ProcessingWindow::showDeliveries() {
    drainDeliveries();
    // A run that starts from a few addresses grows its pool as soon as the
    // frontier does, not only at the pool check's next round.
    if (tmThreadPool->isActive())
        supervisor_->topUpPool();
}

void ProcessingWindow::hideFinishedProgress() {
    if (btnClose->isEnabled()) {
        progress_.hide();
        progress_.setTotal(0, "");
    }
}

// ---- commands ----

void ProcessingWindow::stopRun() {
    research().stopResearch(true);
}

void ProcessingWindow::forbidAddress() {
    QTreeWidgetItem* item = lvStatus->currentItem();
    const std::string proposed = item ? item->text(3).toStdString() : std::string();
    auto answer =
        lang().prompt().input(lang().getText(texts::processing::kForbidAddressCaption),
                              lang().getText(texts::processing::kForbidAddressPrompt), proposed);
    if (!answer || answer->empty())
        return;
    ResearchRun& r = research();
    if (!r.current())
        return;
    std::string list = r.current()->urlMustNotHave();
    if (!list.empty() && !endsWith(list, "\n"))
        list += "\r\n";
    r.current()->setUrlMustNotHave(list + *answer);
    r.researchChanged();
}

void ProcessingWindow::finishAndClose() {
    closingAllowed_ = true;
    progress_.finish();
    cancelRestart_ = true;
    if (hooks_.openHarvestedData)
        hooks_.openHarvestedData(researchId_);
    Facade* f = controller_.facade();
    if (f && f->data() && !nonInteractive()) {
        openWithDesktop(lang(), f->data()->researchFolderPath(shortName_), true);
    }
    hide();
    close();
}

void ProcessingWindow::closeEvent(QCloseEvent* event) {
    if (!controller_.facade()) {
        event->accept(); // the program is ending: the run is gone with the facade
        return;
    }
    if (!closingAllowed_) {
        event->ignore();
        return;
    }
    ResearchRun& r = research();
    r.resetAfterWindowClosed();
    progress_.finish();
    if (cancelRestart_)
        cancelRestart(MainController::kHelperTitle, controller_.programDir());
    for (QTimer* t : {tmProcess, tmElapsed, tmCleanup, tmForcedStop, tmMemory})
        t->stop();
    r.run().setSkipStopQuestion(true);
    r.cancelResearch();
    // No row reaches the data file any more: a run refused or ended by the end
    // check would otherwise leave it open, and an empty one behind.
    if (Facade* f = controller_.facade())
        f->dataLog().finish();
    // They were hidden when this window was shown.
    if (hooks_.showOthers)
        hooks_.showOthers(true);
    if (hooks_.closed)
        hooks_.closed();
    event->accept();
}

} // namespace varnel
