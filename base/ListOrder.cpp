#include "base/ListOrder.h"

#include "base/StrUtil.h"

#include <QDateTime>
#include <QString>

namespace varnel {

namespace {

std::optional<QDateTime> asDateTime(const std::string& text) {
    const QString t = QString::fromStdString(trim(text));
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
                            "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy"}) {
        QDateTime d = QDateTime::fromString(t, QString::fromLatin1(fmt));
        if (d.isValid())
            return d;
    }
    return std::nullopt;
}

std::string numberText(const std::string& text) {
    std::string t = text;
    size_t kb = t.find(" kb");
    if (kb != std::string::npos)
        t.erase(kb);
    return replaceAll(t, ".", "");
}

} // namespace

int compareListTexts(const std::string& a, const std::string& b, bool descending) {
    int r;
    auto na = parsePlainNumber(numberText(a));
    auto nb = parsePlainNumber(numberText(b));
    if (na && nb) {
        r = *na < *nb ? -1 : (*na > *nb ? 1 : 0);
    } else {
        auto da = asDateTime(a);
        auto db = asDateTime(b);
        if (da && db)
            r = *da < *db ? -1 : (*da > *db ? 1 : 0);
        else
            r = QString::fromStdString(a).compare(QString::fromStdString(b), Qt::CaseInsensitive);
    }
    if (r != 0)
        r = r < 0 ? -1 : 1;
    return descending ? -r : r;
}

} // namespace varnel
