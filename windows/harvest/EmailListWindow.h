#pragma once
#include "core/harvest/DataCleanup.h"
#include "windows/common/TranslatedWindow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace varnel {

class UserPrompt;

// The e-mail list: every e-mail of the browsing table on one line, ready to
// copy. A free window that frees itself when closed; a new one each time.
class EmailListWindow : public ChildWindow {
    Q_OBJECT
public:
    static constexpr int kSection = 2600;

    // lang and prompt are not owned and must outlive the window.
    EmailListWindow(Language& lang, UserPrompt& prompt, QWidget* parent = nullptr);

    void setList(const EmailList& list);
    std::string text() const;

    // Asks the separator to replace (";") and the new one (","); a dismissed
    // question counts as its proposed answer. Either answer empty: nothing.
    void changeSeparator();
    // Selects the whole text and copies it to the clipboard.
    void copyToClipboard();

    QPlainTextEdit* memoEmails = nullptr;
    QLabel* statusLine = nullptr;
    QPushButton* btnChangeSeparator = nullptr;
    QPushButton* btnCopy = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    UserPrompt& prompt_;
};

// Lists the e-mails of the table (in its current order and filter) and shows
// them in a new list window, which is returned. Window thread only.
EmailListWindow* showEmailList(Table& table, CleanupDeps& deps, QWidget* parent = nullptr);

} // namespace varnel
