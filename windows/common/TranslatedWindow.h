#pragma once
#include <QDialog>
#include <QWidget>

class QPushButton;
class QHBoxLayout;

namespace varnel {

class Language;

// The base of the program's windows: translates itself from the language file
// (section = its tag) each time it is shown.
class TranslatedWindow : public QWidget {
    Q_OBJECT
public:
    TranslatedWindow(Language& lang, int tag, QWidget* parent = nullptr,
                     Qt::WindowFlags flags = Qt::Window);
    Language& lang() { return lang_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    Language& lang_;
};

// A window that can be maximised and frees itself when closed. It opens at
// 1100 x 720 (within the screen) unless it sets a size of its own.
class ChildWindow : public TranslatedWindow {
    Q_OBJECT
public:
    ChildWindow(Language& lang, int tag, QWidget* parent = nullptr);
};

// A stand-alone window centred on the screen with only a system menu.
class StandaloneWindow : public TranslatedWindow {
    Q_OBJECT
public:
    StandaloneWindow(Language& lang, int tag, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

// A modal editor dialog: btnOK ends it with Accepted, btnCancel with Rejected.
// Subclasses place their controls in body() and may veto OK in validate().
class EditorDialog : public QDialog {
    Q_OBJECT
public:
    EditorDialog(Language& lang, int tag = 300, QWidget* parent = nullptr);
    Language& lang() { return lang_; }
    QWidget* body() { return body_; }
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    // Called on OK; return false to keep the dialog open.
    virtual bool validate() { return true; }

private:
    Language& lang_;
    QWidget* body_ = nullptr;
};

} // namespace varnel
