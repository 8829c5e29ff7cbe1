#include "base/unUtil.h"

#include "base/CLLang.h"
#include "base/StrUtil.h"
#include "base/Texts.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <cstdlib>
#include <sys/stat.h>

namespace varnel {

std::string trimToSeparator(const std::string& text) {
    std::string s = text;
    for (int removed = 0; removed < 500 && !s.empty(); ++removed) {
        if (s.back() == '/' || s.back() == '\\')
            break;
        s.pop_back();
    }
    return s;
}

long long fileSize(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return static_cast<long long>(st.st_size);
}

namespace {

// A number the way the classic float conversion reads one: optional sign,
// digits with an optional decimal part and exponent, blanks around.
std::optional<double> asNumber(const std::string& text) {
    std::string t = trim(text);
    if (t.empty())
        return std::nullopt;
    const char* begin = t.c_str();
    char* end = nullptr;
    double v = std::strtod(begin, &end);
    if (end != begin + t.size())
        return std::nullopt;
    // strtod also takes "inf", "nan" and hex; a list column never means those.
    for (char c : t)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.' ||
              c == 'e' || c == 'E'))
            return std::nullopt;
    return v;
}

std::optional<QDateTime> asDateTime(const std::string& text) {
    const QString t = QString::fromStdString(trim(text));
    for (const char* fmt : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "dd/MM/yyyy HH:mm:ss",
                            "dd/MM/yyyy"}) {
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

std::optional<std::string> checkTextRule(CLLang& lang, const std::string& text, bool emptyAllowed,
                                         const std::string& label) {
    if (asNumber(text) || (!emptyAllowed && text.empty()))
        return "(" + label + ") " + lang.getText(texts::dialogs::kInvalidTextValue);
    return std::nullopt;
}

std::optional<std::string> checkNumberRule(CLLang& lang, const std::string& text, long long maximum,
                                           const std::string& label, long long minimum) {
    auto n = parseInt(text);
    if (!n || (*n != 0 && (*n < minimum || *n > maximum)))
        return "(" + label + ") " + lang.getText(texts::dialogs::kNotWholeOrZeroInRange) + " " +
               std::to_string(minimum) + ".." + std::to_string(maximum);
    return std::nullopt;
}

int compareListTexts(const std::string& a, const std::string& b, bool descending) {
    int r;
    auto na = asNumber(numberText(a));
    auto nb = asNumber(numberText(b));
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

std::optional<std::string> webAddressToOpen(const std::string& address) {
    const QString text = QString::fromStdString(trim(address));
    if (text.isEmpty())
        return std::nullopt;
    const QUrl url = QUrl::fromUserInput(text);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded).toStdString();
}

} // namespace varnel
