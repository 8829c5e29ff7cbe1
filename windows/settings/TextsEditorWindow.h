#pragma once
#include "app/SystemTexts.h"
#include "windows/common/TranslatedWindow.h"

#include <string>
#include <vector>

class QAction;
class QTableWidget;
class QToolBar;

namespace varnel {

// The texts editor: every text of the language file in a grid of section,
// key (hidden) and text, the text edited in place and saved back into the
// file. Frees itself when closed. Window thread only.
class TextsEditorWindow : public ChildWindow {
    Q_OBJECT
public:
    static constexpr int kSection = 1600;
    enum Column { ColSection = 0, ColKey = 1, ColText = 2 };
    // Width left to the other columns and the frame when the text column is sized.
    static constexpr int kSectionWidth = 50;
    static constexpr int kFrameAllowance = 23;

    explicit TextsEditorWindow(Language& lang, QWidget* parent = nullptr);

    // The grid again from the language file; with a filter only the texts holding it.
    void loadTexts(const std::string& filter = "");
    // What the grid holds, row by row.
    std::vector<SystemTextRow> rows() const;

    void reloadTexts();
    // Asks for a filter (an empty or cancelled answer lists every text).
    void listFilteredTexts();
    // Saves the grid into the language file: texts::textsEditor::kSaved on success,
    // texts::textsEditor::kNotSaved on failure.
    void saveTexts();

    QAction* action(const char* name) const;

    QTableWidget* sgTexts = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The language file as this editor opens it: its own setting, which may
    // name another file than the one the program reads its texts from.
    std::string textFile();
    void layoutColumns();
    void moveToNextRow();

    QToolBar* toolBar_ = nullptr;
    bool loaded_ = false;
};

// The texts command: brings the open texts editor to the front, or opens one maximised.
void openTextsEditor(Language& lang);

} // namespace varnel
