#include "windows/settings/TextsEditorWindow.h"

#include "base/Language.h"
#include "base/Texts.h"
#include "base/UserPrompt.h"
#include "windows/common/WidgetHelpers.h"
#include "windows/common/WindowTranslator.h"

#include <QAction>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace varnel {

namespace {

bool isEnter(QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// The cell editor hands every change to the grid at once, so a save clicked
// while a cell is still being edited keeps what was typed; Enter ends the edit
// and moves on to the next row.
class TextCellDelegate : public QStyledItemDelegate {
public:
    TextCellDelegate(std::function<void()> enterPressed, QObject* parent)
        : QStyledItemDelegate(parent), enterPressed_(std::move(enterPressed)) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            auto* self = const_cast<TextCellDelegate*>(this);
            connect(line, &QLineEdit::textEdited, self,
                    [self, line] { emit self->commitData(line); });
        }
        return editor;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(watched);
        if (editor && isEnter(event)) {
            emit commitData(editor);
            emit closeEditor(editor, QAbstractItemDelegate::NoHint);
            // After the view has taken the editor down.
            QTimer::singleShot(0, this, enterPressed_);
            return true;
        }
        return QStyledItemDelegate::eventFilter(watched, event);
    }

private:
    std::function<void()> enterPressed_;
};

QAction* addTool(QToolBar* bar, const char* name, int tag, const char* caption) {
    auto* a = new QAction(QString::fromUtf8(caption), bar->parentWidget());
    a->setObjectName(QString::fromLatin1(name));
    setTag(a, tag);
    bar->addAction(a);
    return a;
}

QTableWidgetItem* fixedItem(const std::string& text) {
    auto* item = new QTableWidgetItem(QString::fromStdString(text));
    item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

QColor colourOf(std::uint32_t value) {
    const RgbColour c = rgbOfColourValue(value);
    return QColor(c.red, c.green, c.blue);
}

} // namespace

TextsEditorWindow::TextsEditorWindow(Language& lang, QWidget* parent)
    : ChildWindow(lang, kSection, parent) {
    setObjectName(QStringLiteral("frmConfigTextos"));
    setWindowTitle(QStringLiteral("Textos do sistema"));
    auto* layout = new QVBoxLayout(this);
    toolBar_ = new QToolBar(this);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* refresh = addTool(toolBar_, "tlbAtualizar", 2, "&Atualizar");
    QAction* save = addTool(toolBar_, "ToolButton3", 3, "&Alterar");
    QAction* filter = addTool(toolBar_, "ToolButton4", 4, "&Filtrar");
    QAction* exit = addTool(toolBar_, "ToolButton6", 5, "&Sair");

    sgTexts = new QTableWidget(0, 3, this);
    sgTexts->setObjectName(QStringLiteral("sgTextos"));
    sgTexts->setHorizontalHeaderLabels(
        {QStringLiteral("Seção"), QString(), QStringLiteral("Texto")});
    sgTexts->verticalHeader()->setVisible(false);
    sgTexts->setSelectionMode(QAbstractItemView::SingleSelection);
    sgTexts->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    sgTexts->setItemDelegate(new TextCellDelegate([this] { moveToNextRow(); }, sgTexts));
    sgTexts->installEventFilter(this);
    layout->addWidget(toolBar_);
    layout->addWidget(sgTexts, 1);

    connect(refresh, &QAction::triggered, this, &TextsEditorWindow::reloadTexts);
    connect(save, &QAction::triggered, this, &TextsEditorWindow::saveTexts);
    connect(filter, &QAction::triggered, this, &TextsEditorWindow::listFilteredTexts);
    connect(exit, &QAction::triggered, this, &QWidget::close);
    layoutColumns();
}

QAction* TextsEditorWindow::action(const char* name) const {
    return findChild<QAction*>(QString::fromLatin1(name));
}

void TextsEditorWindow::layoutColumns() {
    sgTexts->setColumnWidth(ColSection, kSectionWidth);
    sgTexts->setColumnWidth(ColKey, 0);
    sgTexts->setColumnHidden(ColKey, true);
    const int rest = width() - kSectionWidth - 0 - kFrameAllowance;
    sgTexts->setColumnWidth(ColText, std::max(0, rest));
}

void TextsEditorWindow::showEvent(QShowEvent* event) {
    ChildWindow::showEvent(event);
    sgTexts->setHorizontalHeaderLabels(
        {QString::fromStdString(lang().getText(texts::textsEditor::kSectionColumn)), QString(),
         QString::fromStdString(lang().getText(texts::textsEditor::kTextColumn))});
    layoutColumns();
    // Only the first time: coming back from minimised keeps the edits.
    if (!loaded_) {
        loaded_ = true;
        loadTexts();
    }
}

void TextsEditorWindow::resizeEvent(QResizeEvent* event) {
    ChildWindow::resizeEvent(event);
    layoutColumns();
}

bool TextsEditorWindow::eventFilter(QObject* watched, QEvent* event) {
    // While a cell is edited its editor takes Enter first (see the delegate).
    if (watched == sgTexts && isEnter(event)) {
        moveToNextRow();
        return true;
    }
    return ChildWindow::eventFilter(watched, event);
}

void TextsEditorWindow::moveToNextRow() {
    const int next = sgTexts->currentRow() + 1;
    if (next < sgTexts->rowCount())
        sgTexts->setCurrentCell(next, std::max(0, sgTexts->currentColumn()));
}

void TextsEditorWindow::loadTexts(const std::string& filter) {
    const std::vector<SystemTextRow> texts = loadSystemTexts(textFile(), filter);
    sgTexts->setRowCount(0);
    sgTexts->setRowCount(static_cast<int>(texts.size()));
    for (int r = 0; r < static_cast<int>(texts.size()); ++r) {
        const SystemTextRow& row = texts[static_cast<size_t>(r)];
        sgTexts->setItem(r, ColSection, fixedItem(row.section));
        sgTexts->setItem(r, ColKey, fixedItem(row.key));
        auto* text = new QTableWidgetItem(QString::fromStdString(row.text));
        switch (systemTextShade(row.section, row.key)) {
        case SystemTextShade::Caption:
            text->setBackground(colourOf(kCaptionShadeColour));
            break;
        case SystemTextShade::Alternate:
            text->setBackground(colourOf(kAlternateShadeColour));
            break;
        case SystemTextShade::Window:
            break;
        }
        sgTexts->setItem(r, ColText, text);
    }
    if (!texts.empty())
        sgTexts->setCurrentCell(0, ColText);
}

std::vector<SystemTextRow> TextsEditorWindow::rows() const {
    std::vector<SystemTextRow> out;
    out.reserve(static_cast<size_t>(sgTexts->rowCount()));
    auto cell = [this](int r, int c) {
        const QTableWidgetItem* item = sgTexts->item(r, c);
        return item ? item->text().toStdString() : std::string();
    };
    for (int r = 0; r < sgTexts->rowCount(); ++r)
        out.push_back({cell(r, ColSection), cell(r, ColKey), cell(r, ColText)});
    return out;
}

std::string TextsEditorWindow::textFile() {
    return lang().config().readText("DATA LOCATION", "TEXT_FILE", "");
}

void TextsEditorWindow::reloadTexts() {
    loadTexts();
}

void TextsEditorWindow::listFilteredTexts() {
    const std::optional<std::string> filter =
        lang().prompt().input(lang().getText(texts::textsEditor::kFilterCaption),
                              lang().getText(texts::textsEditor::kFilterPrompt), "");
    loadTexts(filter.value_or(""));
}

void TextsEditorWindow::saveTexts() {
    std::string reason;
    if (saveSystemTexts(textFile(), rows(), &reason))
        lang().showInformation(lang().getText(texts::textsEditor::kSaved));
    else
        lang().showError(lang().getText(texts::textsEditor::kNotSaved) + "\n" + reason);
}

void openTextsEditor(Language& lang) {
    if (activateOpenWindow("frmConfigTextos"))
        return;
    auto* editor = new TextsEditorWindow(lang);
    editor->showMaximized();
}

} // namespace varnel
