#pragma once
#include "core/harvest/DataCleanup.h"
#include "windows/common/TranslatedWindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace varnel {

// The e-mail limit dialog: the preferred texts, the maximum per site and
// whether an e-mail must hold one of the texts. While the last is ticked the
// maximum is the number of texts and cannot be edited.
class EmailLimitDialog : public EditorDialog {
    Q_OBJECT
public:
    static constexpr int kSection = 2200;

    explicit EmailLimitDialog(Language& lang, QWidget* parent = nullptr);

    EmailLimit limit() const;

    // "+": the input joins the list (an empty one does not), is emptied and
    // keeps the focus. Enter in the input does the same.
    void addPreferredText();
    // "-": the selected entry leaves the list.
    void removeSelectedText();
    void toggleRequired();

    QLabel* lbPreferred = nullptr;
    QLineEdit* edtEmails = nullptr;
    QPushButton* btnAddText = nullptr;
    QPushButton* btnRemoveText = nullptr;
    QListWidget* lstEmails = nullptr;
    QLabel* lbMaximum = nullptr;
    QLineEdit* edtCount = nullptr;
    QLabel* lbExplanation = nullptr;
    QCheckBox* ckbRequired = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followListSize();
};

// Shows the dialog and, when it is accepted, limits the e-mails per site of
// the browsing table. Window thread only.
CleanupResult runLimitEmailsCommand(Table& table, CleanupDeps& deps, QWidget* parent = nullptr);

} // namespace varnel
