#pragma once
#include "core/research/FrontierEvents.h"
#include "core/run/ProcessingSink.h"
#include "core/run/ProcessingWindowPort.h"
#include "windows/common/TranslatedWindow.h"
#include "windows/processing/ProcessingLauncher.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QTableWidget;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace varnel {

class DeliveryBoard;
class ResearchRun;
class ProcessingSupervisor;
class PageData;
class PageWriter;
class SupervisedRun;
class MainController;
class ProcessingLogPanel;
class ProgressWindow;

// The window open while one research is processed: counters, one status row
// per capture thread, the captured rows, the processing log, and the timers
// that drive the processing cycle. The rules the timers apply are the
// supervisor's (ProcessingSupervisor); each tick forwards to it and shows
// what it returns. One at a time: built on ChildWindow so that
// activateOpenWindow finds the open one.
class ProcessingWindow : public ChildWindow,
                         public ProcessingSink,
                         public ProcessingWindowPort,
                         public FrontierEvents {
    Q_OBJECT
public:
    // Every reference outlives the window, and the controller has its facade.
    // hooks.closed runs when the window closes.
    ProcessingWindow(MainController& controller, Language& lang, ProgressWindow& progress,
                     ProcessingWindowHooks hooks, QWidget* parent = nullptr);
    ~ProcessingWindow() override;

    // The research shown and its split count.
    void setResearch(int id, const std::string& shortName, int splitCount);
    int researchId() const { return researchId_; }
    // Processing is over and Close is allowed (finished research refused at start).
    void markEnded();

    // ProcessingSink
    void addLogEntry(int kind, const std::string& message, const std::string& detail,
                     const std::string& caption) override;
    bool statusRowsVisible() const override { return statusVisible_; }
    void updateStatusRow(int64_t threadId, int image, int progress, const std::string& text,
                         const std::string& detail) override;
    void setSitesRemaining(int64_t count) override;
    void addBytesReceived(int64_t bytes) override;
    void siteProcessed() override;
    void processingError() override;
    std::shared_ptr<DeliveryBoard> deliveryBoard() override { return board_; }

    // Applies what the capture threads left on the delivery board and the
    // captured rows waiting for the grid, and shows the counters.
    void drainDeliveries();

    // ProcessingWindowPort
    int64_t remainingSites() const override;
    // For the finished test: the whole run's, which a pass ended by size does not reset.
    int64_t processedSites() const override;
    int64_t failedSites() const override;
    void addThreadRow(int64_t threadId, const std::string& text) override;
    void clearThreadList() override;
    void enableCleanupTimer() override;
    void switchOffTimers(bool all) override;
    void setForcedStopTimer(int intervalMs) override;
    void disableStopAndAnimation() override;
    void enableClose() override;
    void resetCounters() override;
    void processingOver() override;
    void addLogLine(const std::string& message) override;
    void dataFileOpened() override;
    std::shared_ptr<PageWriter> pageWriter() override { return writer_; }
    // One page stored as a capture thread stores it (the rows handled, or -1).
    int storePage(const PageData& page);
    // Why the last page that could not be stored failed; empty while every page was stored.
    std::string storageError() const;
    void closeMainWindow() override;

    // FrontierEvents
    void pauseTimers() override;
    void resumeTimers() override;

    // The timer ticks (public so tests drive them without waiting).
    void showRate();
    void showElapsedTime();
    void cleanUp();
    void forceStop();
    void checkMemory();
    void checkResearchEnd();
    void checkThreadPool();
    void hideFinishedProgress();
    void showDeliveries();

    void stopRun();
    void finishAndClose();
    void forbidAddress();

    // Rows captured into the current data file, counted as in a grid (the
    // header row and the empty last row count). The grid itself shows only
    // the latest kShownRows of them.
    int gridRowCount() const;
    static constexpr int kShownRows = 1000;
    bool closingAllowed() const { return closingAllowed_; }
    int64_t bytesReceived() const;

    QTreeWidget* lvStatus = nullptr;
    QTableWidget* grid = nullptr;
    ProcessingLogPanel* logPanel = nullptr;
    QTabWidget* pages = nullptr;
    QPushButton* btnStop = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnUrlMustNotHave = nullptr;
    QTimer* tmProcess = nullptr;
    QTimer* tmElapsed = nullptr;
    QTimer* tmCleanup = nullptr;
    QTimer* tmForcedStop = nullptr;
    QTimer* tmMemory = nullptr;
    QTimer* tmResearchEnd = nullptr;
    QTimer* tmThreadPool = nullptr;
    QTimer* tmHideProgress = nullptr;
    // Brings deliveries, rows and counters to the screen at a steady pace.
    QTimer* tmDisplay = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildSupervisor();
    QGridLayout* buildCounters();
    void buildPages();
    QWidget* buildStatusPage();
    QWidget* buildDataPage();
    QHBoxLayout* buildButtons();
    // A timer of the run; its tick does nothing once the program is shutting down.
    QTimer* makeTimer(const char* name, int ms, void (ProcessingWindow::*tick)(), bool on);
    void buildTimers();
    void wireCommands();
    void buildPageWriter();
    void wireLog();
    ResearchRun& research();
    void showCounters();
    void updateStatusVisibility();
    void emptyGrid();
    void endedByEndCheck();
    void showPendingRows();

    MainController& controller_;
    ProgressWindow& progress_;
    ProcessingWindowHooks hooks_;
    std::unique_ptr<SupervisedRun> supervisedRun_;
    std::unique_ptr<ProcessingSupervisor> supervisor_;
    std::shared_ptr<PageWriter> writer_;
    std::shared_ptr<DeliveryBoard> board_;
    std::unordered_map<int64_t, QTreeWidgetItem*> threadRows_;
    int researchId_ = 0;
    std::string shortName_;
    int splitCount_ = 0;
    int dataFiles_ = 0;
    std::atomic<bool> statusVisible_{true};
    int animationFrame_ = 0;
    bool closingAllowed_ = false;
    bool cancelRestart_ = false;
    QLabel* lbResearch_ = nullptr;
    QLabel* lbElapsed_ = nullptr;
    QLabel* animation_ = nullptr;
    QTimer* animationTimer_ = nullptr;
    QLineEdit* edtRemaining_ = nullptr;
    QLineEdit* edtProcessed_ = nullptr;
    QLineEdit* edtErrors_ = nullptr;
    QLineEdit* edtThreads_ = nullptr;
    QLineEdit* edtBytes_ = nullptr;
    QLineEdit* edtRate_ = nullptr;
    QStatusBar* dataStatus_ = nullptr;
    QLabel* capturedPanel_ = nullptr;
    QLabel* filesPanel_ = nullptr;
};

} // namespace varnel
