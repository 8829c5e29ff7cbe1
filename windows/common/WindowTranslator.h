#pragma once
class QObject;
class QWidget;

namespace varnel {

class Language;

// The "tag" of a window, widget or action: an int dynamic property.
void setTag(QObject* object, int tag);
int tagOf(const QObject* object);

// Gives an object its name and, when not 0, its tag.
void nameObject(QObject* object, const char* name, int tag = 0);
// The same inline while a window is built: returns the object.
template <class W> W* named(W* w, const char* name, int tag = 0) {
    nameObject(w, name, tag);
    return w;
}

// Translates a window from the language file: section = the window's tag; key
// "1" is the caption; every other owned object with a non-zero tag different
// from the window's gets getText(section, tag, current caption) if it is a kind
// that has a caption (label, button, check/radio box, action, menu, group box,
// edit box, tab page). Objects are visited in creation order.
void translateWindow(QWidget* window, Language& lang);

} // namespace varnel
