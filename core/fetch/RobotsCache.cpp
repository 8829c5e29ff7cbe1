#include "core/fetch/RobotsCache.h"

#include "base/Error.h"

#include <QUrl>

namespace varnel {

std::shared_ptr<const RobotsRules> RobotsCache::rulesFor(const std::string& origin,
                                                         const Fetch& fetch) {
    std::promise<std::shared_ptr<const RobotsRules>> promise;
    Pending pending;
    bool fetchHere = false;
    {
        std::lock_guard lock(m_);
        auto [it, inserted] = sites_.try_emplace(origin);
        if (inserted) {
            it->second = promise.get_future().share();
            fetchHere = true;
        }
        pending = it->second;
    }
    if (fetchHere) {
        auto rules = std::make_shared<RobotsRules>();
        bool abandoned = false;
        ignoreFailure("a robots.txt that cannot be fetched or read allows everything", [&] {
            try {
                if (auto text = fetch(origin + "/robots.txt"))
                    *rules = RobotsRules::parse(*text);
            } catch (const Abandoned&) {
                abandoned = true;
            }
        });
        if (abandoned) {
            {
                std::lock_guard lock(m_);
                sites_.erase(origin);
            }
            rules.reset();
        }
        promise.set_value(std::move(rules));
    }
    return pending.get();
}

size_t RobotsCache::sites() {
    std::lock_guard lock(m_);
    return sites_.size();
}

SiteOfAddress siteOfAddress(const std::string& address) {
    const QUrl url(QString::fromStdString(address), QUrl::TolerantMode);
    SiteOfAddress site;
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        url.host().isEmpty())
        return site;
    const int port = url.port(scheme == QStringLiteral("https") ? 443 : 80);
    site.authority = url.host().toLower().toStdString() + ":" + std::to_string(port);
    site.origin = scheme.toStdString() + "://" + site.authority;
    QString path = url.path(QUrl::FullyEncoded);
    if (path.isEmpty())
        path = QStringLiteral("/");
    if (url.hasQuery())
        path += QLatin1Char('?') + url.query(QUrl::FullyEncoded);
    site.pathAndQuery = path.toStdString();
    return site;
}

} // namespace varnel
