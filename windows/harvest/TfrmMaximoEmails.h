#pragma once
#include "core/harvest/DataCleanup.h"
#include "windows/main/TfrmPrincipal.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace varnel {

// The e-mail limit dialog: the preferred texts, the maximum per site and
// whether an e-mail must hold one of the texts. While the last is ticked the
// maximum is the number of texts and cannot be edited.
class TfrmMaximoEmails : public TfrmMatrizCadastro {
    Q_OBJECT
public:
    static constexpr int kSection = 2200;

    explicit TfrmMaximoEmails(CLLang& lang, QWidget* parent = nullptr);

    EmailLimit limit() const;

    // "+": the input joins the list (an empty one does not), is emptied and
    // keeps the focus. Enter in the input does the same.
    void BitBtn1Click();
    // "-": the selected entry leaves the list.
    void BitBtn2Click();
    void ckbObrigatorioClick();

    QLabel* Label1 = nullptr;
    QLineEdit* edtEmails = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QListWidget* lstEmails = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* edtQtd = nullptr;
    QLabel* Label3 = nullptr;
    QCheckBox* ckbObrigatorio = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void followListSize();
};

// Shows the dialog and, when it is accepted, limits the e-mails per site of
// the browsing table. Window thread only.
CleanupResult runLimitEmailsCommand(CLTable& table, CleanupDeps& deps, QWidget* parent = nullptr);

} // namespace varnel
