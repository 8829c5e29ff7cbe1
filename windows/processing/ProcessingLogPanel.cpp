#include "windows/processing/ProcessingLogPanel.h"

#include "base/Error.h"
#include "base/Language.h"
#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"

#include <QAbstractButton>
#include <QAbstractTableModel>
#include <QAction>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

#include <algorithm>

namespace varnel {

namespace {

const char* const kFrameTag = "frameTag";

void setFrameTag(QObject* o, int key) {
    o->setProperty(kFrameTag, key);
}

QIcon dotIcon(const QColor& color) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(color.darker(140));
    painter.setBrush(color);
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}

QString q(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// The log's entries as a table for the list view. Entries arrive far faster
// than anyone reads them, so the view is told of the changes in batches: the
// model remembers how many rows the view knows and how many entries left the
// front since it was last told, and catches up on a short timer.
class ProcessingLogPanel::EntriesModel : public QAbstractTableModel,
                                         public ProcessingLog::Observer {
public:
    static constexpr int kSyncIntervalMs = 100;

    EntriesModel(ProcessingLogPanel& frame) : QAbstractTableModel(&frame), frame_(frame) {
        timer_.setSingleShot(true);
        timer_.setInterval(kSyncIntervalMs);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] { sync(); });
    }

    int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : shown_; }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 5; }

    QVariant data(const QModelIndex& index, int role) const override {
        const auto& entries = frame_.log_.entries();
        // The view's row r is the entry that was at r when the view was last
        // told; entries removed since then answer nothing until the next sync.
        const long long at = index.isValid() ? index.row() - removedSinceSync_ : -1;
        if (at < 0 || at >= static_cast<long long>(entries.size()))
            return {};
        const LogEntry& e = entries[static_cast<size_t>(at)];
        if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
            switch (index.column()) {
            case 0:
                return q(e.dateTime);
            case 1:
                return q(e.message);
            case 2:
                return q(e.detail);
            case 3:
                return q(e.caption);
            case 4:
                return q(e.kind);
            default:
                return {};
            }
        }
        if (role == Qt::DecorationRole && index.column() == 0)
            return frame_.kindIcon(QString::fromStdString(e.kind).toInt());
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
            section >= static_cast<int>(headers_.size()))
            return {};
        return headers_[static_cast<size_t>(section)];
    }

    void setHeaders(std::array<QString, 5> h) {
        headers_ = std::move(h);
        emit headerDataChanged(Qt::Horizontal, 0, 4);
    }

    // Tells the view what changed since the last time, and shows the counters.
    void sync() {
        timer_.stop();
        const int size = static_cast<int>(frame_.log_.entries().size());
        const int gone = static_cast<int>(std::min<long long>(removedSinceSync_, shown_));
        if (gone > 0) {
            beginRemoveRows({}, 0, gone - 1);
            shown_ -= gone;
            removedSinceSync_ = 0;
            endRemoveRows();
        }
        removedSinceSync_ = 0;
        if (size > shown_) {
            beginInsertRows({}, shown_, size - 1);
            shown_ = size;
            endInsertRows();
        }
        frame_.showCounters();
    }

    void appended() override { schedule(); }
    void oldestRemoved() override {
        ++removedSinceSync_;
        schedule();
    }
    void aboutToClear() override { beginResetModel(); }
    void cleared() override {
        shown_ = 0;
        removedSinceSync_ = 0;
        endResetModel();
        schedule();
    }
    void countersChanged() override { schedule(); }

private:
    void schedule() {
        if (!timer_.isActive())
            timer_.start();
    }

    ProcessingLogPanel& frame_;
    std::array<QString, 5> headers_;
    QTimer timer_;
    int shown_ = 0;
    long long removedSinceSync_ = 0;
};

ProcessingLogPanel::ProcessingLogPanel(Language& lang, QWidget* parent)
    : QWidget(parent), lang_(lang), limitSetting_(lang.config()) {
    setObjectName(QStringLiteral("frLogProcessamento"));
    setTag(this, kTag);
    icons_ = {dotIcon(QColor(0x2e, 0xa0, 0x43)), dotIcon(QColor(0xd0, 0x30, 0x30)),
              dotIcon(QColor(0xe8, 0xc0, 0x20))};

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    buildToolBar();
    layout->addWidget(tlbBar);
    buildLogList();
    layout->addWidget(lvLog, 1);
    layout->addLayout(buildCounters());

    log_.setLimitSource([this] { return limitSetting_.value(); });
}

// The commands clear, save, open and configure, on a bar the window keeps hidden.
void ProcessingLogPanel::buildToolBar() {
    tlbBar = new QToolBar(this);
    tlbClear = tlbBar->addAction(QStringLiteral("Limpar"));
    tlbSave = tlbBar->addAction(QStringLiteral("Salvar"));
    tlbOpen = tlbBar->addAction(QStringLiteral("Abrir"));
    tlbConfig = tlbBar->addAction(QStringLiteral("Configurar"));
    setFrameTag(tlbClear, kClear);
    setFrameTag(tlbSave, kSave);
    setFrameTag(tlbOpen, kOpen);
    setFrameTag(tlbConfig, kConfigure);
    tlbBar->setVisible(false);
    connect(tlbClear, &QAction::triggered, this, [this] { clearLog(); });
    connect(tlbSave, &QAction::triggered, this, [this] { saveLog(); });
    connect(tlbOpen, &QAction::triggered, this, [this] { openLog(); });
    connect(tlbConfig, &QAction::triggered, this, [this] { configureLog(); });
}

// The entries, shown through a model that follows the log.
void ProcessingLogPanel::buildLogList() {
    lvLog = new QTreeView(this);
    lvLog->setRootIsDecorated(false);
    lvLog->setUniformRowHeights(true);
    lvLog->setAllColumnsShowFocus(true);
    lvLog->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvLog->setEditTriggers(QAbstractItemView::NoEditTriggers);
    model_ = new EntriesModel(*this);
    lvLog->setModel(model_);
    log_.setObserver(model_);
}

// The count of each kind of entry beside its mark, and the total.
QGridLayout* ProcessingLogPanel::buildCounters() {
    auto* counters = new QGridLayout;
    auto addCounter = [&](int column, int key, const char* caption, int kind) {
        auto* mark = new QLabel(this);
        if (kind >= 0)
            mark->setPixmap(icons_[static_cast<size_t>(kind)].pixmap(12, 12));
        auto* label = new QLabel(QString::fromUtf8(caption), this);
        setFrameTag(label, key);
        auto* value = new QLabel(QStringLiteral("0"), this);
        counters->addWidget(mark, 0, column * 3);
        counters->addWidget(label, 0, column * 3 + 1);
        counters->addWidget(value, 0, column * 3 + 2);
        return value;
    };
    lbOK = addCounter(0, kPositiveCaption, "Positivos:", ProcessingLog::Positive);
    lbAlert = addCounter(1, kErrorCaption, "Erros:", ProcessingLog::Error);
    lbError = addCounter(2, kNegativeCaption, "Negativos:", ProcessingLog::Negative);
    lbTotalRecords = addCounter(3, kTotalCaption, "Total:", -1);
    lbOK->setObjectName(QStringLiteral("lbOK"));
    lbAlert->setObjectName(QStringLiteral("lbAlert"));
    lbError->setObjectName(QStringLiteral("lbError"));
    lbTotalRecords->setObjectName(QStringLiteral("lbTotalRegistros"));
    counters->setColumnStretch(12, 1);
    return counters;
}

ProcessingLogPanel::~ProcessingLogPanel() {
    // The view and its model read the log: they go before the log does.
    log_.setObserver(nullptr);
    delete lvLog;
    delete model_;
}

QIcon ProcessingLogPanel::kindIcon(int kind) const {
    if (kind < 0 || kind >= static_cast<int>(icons_.size()))
        return {};
    return icons_[static_cast<size_t>(kind)];
}

void ProcessingLogPanel::addEntry(const std::string& dateTime, const std::string& message,
                                  const std::string& detail, const std::string& caption, int kind) {
    ignoreFailure("a lost entry must not disturb the run",
                  [&] { log_.addEntry(dateTime, message, detail, caption, kind); });
}

void ProcessingLogPanel::buildColumns() {
    std::array<QString, 5> headers;
    for (size_t i = 0; i < headers.size(); ++i)
        headers[i] = q(lang_.getText(texts::processLog::kColumns[i]));
    model_->setHeaders(headers);
    const int widths[] = {130, 180, 300, 300, 0};
    for (int i = 0; i < 5; ++i)
        lvLog->setColumnWidth(i, widths[i]);
    lvLog->setColumnHidden(4, true);
    // The date and time shows whole beside its icon, and a message of a few
    // words fits, in whatever font the desktop uses.
    const QFontMetrics fm(lvLog->font());
    const int dateWidth = fm.horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) +
                          lvLog->iconSize().width() + 32;
    lvLog->setColumnWidth(0, std::max(widths[0], dateWidth));
    lvLog->setColumnWidth(1, std::max(widths[1], fm.averageCharWidth() * 36));
    fitColumns(lvLog);
}

void ProcessingLogPanel::applyTexts() {
    const std::string section = std::to_string(kTag);
    setWindowTitle(q(lang_.getText(section, "1", "")));
    const auto objects = findChildren<QObject*>();
    for (QObject* o : objects) {
        const int key = o->property(kFrameTag).toInt();
        if (key == 0 || key == kTag)
            continue;
        auto text = [&](const QString& current) {
            return q(lang_.getText(section, std::to_string(key), current.toStdString()));
        };
        if (auto* label = qobject_cast<QLabel*>(o))
            label->setText(text(label->text()));
        else if (auto* button = qobject_cast<QAbstractButton*>(o))
            button->setText(text(button->text()));
        else if (auto* action = qobject_cast<QAction*>(o))
            action->setText(text(action->text()));
    }
}

void ProcessingLogPanel::readEnabledSetting() {
    bool enabled = true;
    ignoreFailure("an unreadable config.ini: keep logging",
                  [&] { enabled = lang_.config().readFlag("LOG", "PROCESSAR_LOGS", true); });
    log_.setEnabled(enabled);
}

void ProcessingLogPanel::setStopHandler(std::function<void(const std::string&)> stop) {
    if (!stop) {
        log_.setFailureLimitHandler({});
        return;
    }
    log_.setFailureLimitHandler([this, stop = std::move(stop)] {
        stop(lang_.getText(texts::processLog::kTooManyConnectionErrors));
    });
}

void ProcessingLogPanel::refreshView() {
    model_->sync();
}

void ProcessingLogPanel::showCounters() {
    auto show = [](QLabel* label, int value) {
        const QString text = QString::number(value);
        if (label->text() != text)
            label->setText(text);
    };
    show(lbOK, log_.positives());
    show(lbAlert, log_.errors());
    show(lbError, log_.negatives());
    show(lbTotalRecords, log_.total());
}

std::optional<std::string> ProcessingLogPanel::defaultChooseFile(bool forSave) {
    if (nonInteractive())
        return std::nullopt;
    const QString filter = QStringLiteral("Log do processamento (*.txt)");
    const QString name =
        forSave ? QFileDialog::getSaveFileName(this, QString(), QStringLiteral("log.txt"), filter)
                : QFileDialog::getOpenFileName(this, QString(), QString(), filter);
    if (name.isEmpty())
        return std::nullopt;
    return name.toStdString();
}

void ProcessingLogPanel::clearLog() {
    log_.clear();
}

void ProcessingLogPanel::saveLog() {
    const auto path = chooseFile_ ? chooseFile_(true) : defaultChooseFile(true);
    if (path && !log_.save(*path))
        lang_.showError(log_.lastError());
}

void ProcessingLogPanel::openLog() {
    const auto path = chooseFile_ ? chooseFile_(false) : defaultChooseFile(false);
    if (path && !log_.open(*path))
        lang_.showError(log_.lastError());
}

void ProcessingLogPanel::configureLog() {
    if (configure_)
        configure_();
    readEnabledSetting();
}

} // namespace varnel
