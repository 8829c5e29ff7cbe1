#pragma once
#include <QDialog>
#include <QWidget>

class QPushButton;
class QHBoxLayout;

namespace varnel {

class CLLang;

// The base of the program's windows: translates itself from the language file
// (section = its tag) each time it is shown.
class TfrmPrincipal : public QWidget {
    Q_OBJECT
public:
    TfrmPrincipal(CLLang& lang, int tag, QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::Window);
    CLLang& lang() { return lang_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CLLang& lang_;
};

// A window that can be maximised and frees itself when closed. It opens at
// 1100 x 720 (within the screen) unless it sets a size of its own.
class TfrmMatrizChild : public TfrmPrincipal {
    Q_OBJECT
public:
    TfrmMatrizChild(CLLang& lang, int tag, QWidget* parent = nullptr);
};

// A stand-alone window centred on the screen with only a system menu.
class TfrmMatrizSDI : public TfrmPrincipal {
    Q_OBJECT
public:
    TfrmMatrizSDI(CLLang& lang, int tag, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

// A modal editor dialog: btnOK ends it with Accepted, btnCancelar with Rejected.
// Subclasses place their controls in body() and may veto OK in validate().
class TfrmMatrizCadastro : public QDialog {
    Q_OBJECT
public:
    TfrmMatrizCadastro(CLLang& lang, int tag = 300, QWidget* parent = nullptr);
    CLLang& lang() { return lang_; }
    QWidget* body() { return body_; }
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancelar = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Called on OK; return false to keep the dialog open.
    virtual bool validate() { return true; }

private:
    CLLang& lang_;
    QWidget* body_ = nullptr;
};

} // namespace varnel
