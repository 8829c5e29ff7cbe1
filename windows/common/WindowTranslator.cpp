#include "windows/common/WindowTranslator.h"

#include "base/Language.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTabWidget>
#include <QVariant>
#include <QWidget>

namespace varnel {

void setTag(QObject* object, int tag) {
    object->setProperty("tag", tag);
}

int tagOf(const QObject* object) {
    return object->property("tag").toInt();
}

void nameObject(QObject* object, const char* name, int tag) {
    object->setObjectName(QString::fromLatin1(name));
    if (tag)
        setTag(object, tag);
}

namespace {

QString text(Language& lang, const std::string& section, int tag, const QString& current) {
    return QString::fromStdString(
        lang.getText(section, std::to_string(tag), current.toStdString()));
}

// A tab page's caption lives in its tab widget.
QTabWidget* owningTabWidget(QWidget* page) {
    for (QWidget* p = page->parentWidget(); p; p = p->parentWidget())
        if (auto* tabs = qobject_cast<QTabWidget*>(p))
            return tabs->indexOf(page) >= 0 ? tabs : nullptr;
    return nullptr;
}

void translateObject(QObject* o, Language& lang, const std::string& section, int tag) {
    if (auto* label = qobject_cast<QLabel*>(o))
        label->setText(text(lang, section, tag, label->text()));
    else if (auto* button = qobject_cast<QAbstractButton*>(o))
        button->setText(text(lang, section, tag, button->text()));
    else if (auto* action = qobject_cast<QAction*>(o))
        action->setText(text(lang, section, tag, action->text()));
    else if (auto* menu = qobject_cast<QMenu*>(o))
        menu->setTitle(text(lang, section, tag, menu->title()));
    else if (auto* group = qobject_cast<QGroupBox*>(o))
        group->setTitle(text(lang, section, tag, group->title()));
    else if (auto* edit = qobject_cast<QLineEdit*>(o))
        edit->setText(text(lang, section, tag, edit->text()));
    else if (auto* w = qobject_cast<QWidget*>(o)) {
        if (QTabWidget* tabs = owningTabWidget(w)) {
            const int i = tabs->indexOf(w);
            tabs->setTabText(i, text(lang, section, tag, tabs->tabText(i)));
        }
    }
}

} // namespace

void translateWindow(QWidget* window, Language& lang) {
    const int windowTag = tagOf(window);
    const std::string section = std::to_string(windowTag);
    window->setWindowTitle(QString::fromStdString(lang.getText(section, "1", "")));
    // findChildren walks depth first in insertion order: creation order.
    const auto objects = window->findChildren<QObject*>();
    for (QObject* o : objects) {
        const int tag = tagOf(o);
        if (tag == 0 || tag == windowTag)
            continue;
        translateObject(o, lang, section, tag);
    }
}

} // namespace varnel
