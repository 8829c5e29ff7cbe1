#pragma once
#include "core/run/ProcessingLog.h"

#include <QIcon>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QGridLayout;
class QLabel;
class QToolBar;
class QTreeView;

namespace varnel {

class Language;

// The processing log panel: the entries of the run as a list (date-time,
// message, detail, caption, hidden kind), the counters, and the commands
// clear, save, open and configure on a toolbar that the processing window
// keeps hidden. The rules live in ProcessingLog; this shows them.
//
// The frame's texts come from section 1700. Its controls carry their keys in
// the property "frameTag" rather than "tag", so the window that holds the
// frame does not translate them in its own section; place the frame inside a
// tab page, not as the page. Window thread only.
class ProcessingLogPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTag = 1700;
    // Keys of section 1700 for the frame's controls.
    enum TextKey : int {
        kClear = 2,
        kSave = 3,
        kOpen = 4,
        kConfigure = 5,
        kTotalCaption = 6,
        kPositiveCaption = 7,
        kErrorCaption = 8,
        kNegativeCaption = 9,
    };

    // lang must outlive the frame.
    explicit ProcessingLogPanel(Language& lang, QWidget* parent = nullptr);
    ~ProcessingLogPanel() override;

    ProcessingLog& log() { return log_; }

    // Adds an entry; an empty date-time means now.
    void addEntry(const std::string& dateTime, const std::string& message,
                  const std::string& detail, const std::string& caption, int kind);

    // Columns texts::processLog::kColumns with their widths; the kind column is hidden.
    void buildColumns();
    // The frame's caption (1700/1) and the texts of its controls.
    void applyTexts();
    // Reads LOG/PROCESSAR_LOGS (default true) into the log's enabled flag.
    void readEnabledSetting();
    void setLogEnabled(bool enabled) { log_.setEnabled(enabled); }

    // The research stop of the network-failure guard: called with
    // texts::processLog::kTooManyConnectionErrors, it sets the research's message, stops it without
    // asking and marks the stop as requested.
    void setStopHandler(std::function<void(const std::string& message)> stop);
    void setMaxError(int maxError) { log_.setMaxError(maxError); }
    // Export_Path followed by the running research's short name.
    void setResearchFolderSource(std::function<std::string()> folder) {
        log_.setResearchFolderSource(std::move(folder));
    }
    // Replaces the frame's own LIMPAR_LOG reader (e.g. by the main controller's).
    void setLimitSource(std::function<int()> limit) { log_.setLimitSource(std::move(limit)); }
    // Opens the log settings dialog (tlbConfig); the frame then re-reads PROCESSAR_LOGS.
    void setConfigureHandler(std::function<void()> configure) { configure_ = std::move(configure); }
    // Asks for a log file name (true: to save); nullopt when cancelled. By
    // default the file dialogs, which answer "cancelled" when nobody is at the
    // screen.
    void setFileChooser(std::function<std::optional<std::string>(bool forSave)> chooser) {
        chooseFile_ = std::move(chooser);
    }

    // The commands of the toolbar.
    void clearLog();
    void saveLog();
    void openLog();
    void configureLog();

    // Brings the list and the counters up to date now. They follow the log by
    // themselves within a tenth of a second; callers that read them at once
    // (tests) call this first.
    void refreshView();

    // The icon of an entry kind (0 positive, 1 error, 2 negative).
    QIcon kindIcon(int kind) const;

    QTreeView* lvLog = nullptr;
    QLabel* lbOK = nullptr;
    QLabel* lbAlert = nullptr;
    QLabel* lbError = nullptr;
    QLabel* lbTotalRecords = nullptr;
    QToolBar* tlbBar = nullptr;
    QAction* tlbClear = nullptr;
    QAction* tlbSave = nullptr;
    QAction* tlbOpen = nullptr;
    QAction* tlbConfig = nullptr;

private:
    class EntriesModel;

    void buildToolBar();
    void buildLogList();
    QGridLayout* buildCounters();

    std::optional<std::string> defaultChooseFile(bool forSave);
    void showCounters();

    Language& lang_;
    ProcessingLog log_;
    LogLimitSetting limitSetting_;
    EntriesModel* model_ = nullptr;
    std::array<QIcon, 3> icons_;
    std::function<void()> configure_;
    std::function<std::optional<std::string>(bool)> chooseFile_;
};

} // namespace varnel
