#include "core/harvest/DataCleanup.h"

#include "base/AppPaths.h"
#include "base/CLLang.h"
#include "base/Charset.h"
#include "base/Error.h"
#include "base/ProgressReporter.h"
#include "base/StrUtil.h"
#include "base/UrlText.h"
#include "base/UserPrompt.h"
#include "core/harvest/BrowseGrid.h"
#include "core/research/CLTable.h"
#include "core/research/TableRecord.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <map>
#include <numeric>
#include <unordered_set>

namespace varnel {

// ---- Pure rules -------------------------------------------------------------

namespace {

// The classic "does the text occur": an empty piece never does.
bool occurs(std::string_view hay, std::string_view piece) {
    return !piece.empty() && hay.find(piece) != std::string_view::npos;
}

// Byte offsets of the characters of a UTF-8 text, with the end offset last.
// A byte that does not start a well-formed sequence counts as one character.
std::vector<size_t> characterStarts(std::string_view s) {
    std::vector<size_t> starts;
    size_t i = 0;
    while (i < s.size()) {
        starts.push_back(i);
        const auto c = static_cast<unsigned char>(s[i]);
        size_t len = c < 0x80           ? 1
                     : (c >> 5) == 0x6  ? 2
                     : (c >> 4) == 0xE  ? 3
                     : (c >> 3) == 0x1E ? 4
                                        : 1;
        if (i + len > s.size())
            len = 1;
        for (size_t k = 1; k < len; ++k)
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) {
                len = 1;
                break;
            }
        i += len;
    }
    starts.push_back(s.size());
    return starts;
}

bool isAtom(unsigned char c) {
    if (c < 33 || c == 127)
        return false;
    switch (c) {
    case '(':
    case ')':
    case '<':
    case '>':
    case '@':
    case ',':
    case ';':
    case ':':
    case '\\':
    case '/':
    case '"':
    case '.':
    case '[':
    case ']':
        return false;
    default:
        return true;
    }
}

bool isLetter(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool isLetterOrDigit(unsigned char c) {
    return isLetter(c) || (c >= '0' && c <= '9');
}

// Titles that name a kind of page rather than a company.
constexpr std::string_view kPageWords[] = {
    "untitled",     "html",    "documento sem", "formul",       "principal",   "menu",
    "nova página",  "página",  "pagina",        "page",         "nova pagina", "new page",
    "fale conosco", "contato", "guestbook",     "apresentação", "bem vindo",   "cadastro",
    "empresa",      "index",   "frame",         "quem somos",   "home"};

constexpr std::string_view kTitleNoise[] = {":", ".", "*", "=",     "+", "|", "~",
                                            "_", "[", "]", "&nbsp", ">", "<"};

std::string localPart(std::string_view email) {
    const size_t at = email.find('@');
    return at == std::string_view::npos ? std::string() : std::string(email.substr(0, at));
}

} // namespace

std::string siteKey(std::string_view url) {
    // The same root as everywhere else in the program: the scheme is found in
    // any letter case, so HTTP://HOST/ and http://host/ are one site.
    return siteRoot(url);
}

std::string emailDomain(std::string_view email) {
    const size_t at = email.find('@');
    return at == std::string_view::npos ? std::string() : std::string(email.substr(at + 1));
}

bool isValidEmailSyntax(std::string_view email) {
    enum class S {
        Begin,
        Atom,
        QText,
        QChar,
        Quote,
        LocalPeriod,
        ExpectSubdomain,
        Subdomain,
        Hyphen
    };
    S state = S::Begin;
    int labels = 1;
    for (const char ch : email) {
        const auto c = static_cast<unsigned char>(ch);
        switch (state) {
        case S::Begin:
            if (isAtom(c))
                state = S::Atom;
            else if (c == '"')
                state = S::QText;
            else
                return false;
            break;
        case S::Atom:
            if (c == '@')
                state = S::ExpectSubdomain;
            else if (c == '.')
                state = S::LocalPeriod;
            else if (!isAtom(c))
                return false;
            break;
        case S::QText:
            if (c == '\\')
                state = S::QChar;
            else if (c == '"')
                state = S::Quote;
            else if (c == '\r')
                return false;
            break;
        case S::QChar:
            state = S::QText;
            break;
        case S::Quote:
            if (c == '@')
                state = S::ExpectSubdomain;
            else if (c == '.')
                state = S::LocalPeriod;
            else
                return false;
            break;
        case S::LocalPeriod:
            if (isAtom(c))
                state = S::Atom;
            else if (c == '"')
                state = S::QText;
            else
                return false;
            break;
        case S::ExpectSubdomain:
            if (!isLetter(c))
                return false;
            state = S::Subdomain;
            break;
        case S::Subdomain:
            if (c == '.') {
                state = S::ExpectSubdomain;
                ++labels;
            } else if (c == '-') {
                state = S::Hyphen;
            } else if (!isLetterOrDigit(c)) {
                return false;
            }
            break;
        case S::Hyphen:
            if (isLetterOrDigit(c))
                state = S::Subdomain;
            else if (c != '-')
                return false;
            break;
        }
    }
    return state == S::Subdomain && labels >= 2;
}

std::string salutationTitle(std::string_view title, std::string_view url) {
    std::string t(title);
    if (const size_t dash = t.find('-'); dash != std::string::npos)
        t.resize(dash);
    if (const size_t slash = t.find('/'); slash != std::string::npos)
        t.resize(slash);
    t = decodeEntities(t);

    const std::string lowerT = asciiLower(t);
    if (std::any_of(std::begin(kPageWords), std::end(kPageWords),
                    [&](std::string_view w) { return occurs(lowerT, w); }))
        t.clear();
    for (std::string_view noise : kTitleNoise)
        t = replaceAll(std::move(t), noise, "");
    t = trim(t);
    if (characterStarts(t).size() - 1 < 3)
        t.clear();

    // The name must share three consecutive characters with the site's address.
    const std::vector<size_t> at = characterStarts(title);
    const long long length = static_cast<long long>(at.size()) - 1;
    const long long positions = std::min<long long>(length - 3, 200);
    const std::string lowerUrl = asciiLower(url);
    bool onSite = false;
    for (long long p = 0; p < positions && !onSite; ++p) {
        const std::string piece =
            asciiLower(title.substr(at[size_t(p)], at[size_t(p) + 3] - at[size_t(p)]));
        onSite = occurs(lowerUrl, piece);
    }
    if (!onSite)
        t.clear();
    return t.empty() ? std::string("Prezado Sr(a)") : "Att: " + t;
}

std::vector<std::string> chooseKeptEmails(const std::vector<std::string>& group, int maximum,
                                          const std::vector<std::string>& preferred,
                                          bool mandatory) {
    std::vector<std::string> kept;
    const long long n = maximum;
    if (n < static_cast<long long>(group.size()) || mandatory) {
        std::vector<std::string> rest = group;
        for (size_t i = 0; i < rest.size() && static_cast<long long>(kept.size()) <= n;) {
            const std::string local = localPart(rest[i]);
            const bool wanted = std::any_of(preferred.begin(), preferred.end(),
                                            [&](const std::string& p) { return occurs(local, p); });
            if (wanted) {
                kept.push_back(std::move(rest[i]));
                rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
            } else {
                ++i;
            }
        }
        if (!mandatory)
            kept.insert(kept.end(), rest.begin(), rest.end());
    } else {
        kept = group;
    }
    kept.resize(
        static_cast<size_t>(std::clamp<long long>(n, 0, static_cast<long long>(kept.size()))));
    return kept;
}

std::string replaceSeparator(const std::string& text, const std::string& from,
                             const std::string& to) {
    if (from.empty() || to.empty())
        return text;
    return replaceAllNoCase(text, from, to);
}

const std::vector<DataColumn>& dataColumns() {
    static const std::vector<DataColumn> columns = {
        {"url", "URL", 146},
        {"email", "E-mail", 147},
        {"title", "Título", 148},
        {"meta_tag_description", "Meta description", 149},
        {"meta_tag_keywords", "Meta Keywords", 150},
        {"fone", "Fone", 151},
        {"fax", "Fax", 152}};
    return columns;
}

std::string dataColumnLabel(CLLang& lang, const DataColumn& column) {
    return lang.getText(6000, column.textKey, column.label);
}

// ---- Operations -------------------------------------------------------------

namespace {

bool isDataField(const std::string& field) {
    return std::any_of(dataColumns().begin(), dataColumns().end(),
                       [&](const DataColumn& c) { return field == c.field; });
}

// Lets the window run now and then while an operation loops: that is how a
// click on the progress window's Stop reaches the stop flag.
void letEventsRun(int record) {
    if (record % 50 == 0 && QCoreApplication::instance())
        QCoreApplication::processEvents();
}

bool confirm(CleanupDeps& d, int key) {
    return d.prompt.ask(d.lang.getText(6000, 9), d.lang.getText(5000, key));
}
void inform(CleanupDeps& d, const std::string& text) {
    d.prompt.information(d.lang.getText(6000, 11), text);
}
void fail(CleanupDeps& d, const std::string& text) {
    d.prompt.error(d.lang.getText(6000, 10), text);
}

// One run of an operation: the stop flag and its callback, the grid held
// still, and the progress window closed however the operation ends.
class Run {
public:
    Run(CleanupDeps& d, bool stoppable) : d_(d), stoppable_(stoppable) {
        if (stoppable_) {
            d_.stop.store(false);
            std::atomic<bool>* flag = &d_.stop;
            d_.progress.setStopCallback([flag] { flag->store(true); });
        }
        if (d_.grid)
            d_.grid->suspendUpdates();
    }
    ~Run() {
        d_.progress.finish();
        if (stoppable_)
            d_.progress.setStopCallback({});
        if (d_.grid)
            d_.grid->resumeUpdates();
    }
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    bool stopped() const { return stoppable_ && d_.stop.load(); }
    // Lets window events run now and then; true, with the result marked
    // stopped, when Stop has been pressed.
    bool pauseStopped(int record, CleanupResult& result) const {
        letEventsRun(record);
        if (stopped())
            result.stopped = true;
        return result.stopped;
    }

private:
    CleanupDeps& d_;
    bool stoppable_;
};

// A walk over the table's rows in its current order and filter. The rows are
// read as they are when the walk starts; deletions and edits are collected
// and made in one pass at the end (also when the walk ends early). Made
// record by record, each change would re-sort the whole table, and an edit
// of the sort field would move its row under the walk, so that some rows
// were seen twice and others never.
class TableWalk {
public:
    explicit TableWalk(CLTable& table) : t_(table), index_(table.indexName()) {
        // Stored order: positions stay put while the changes are made.
        if (!index_.empty())
            t_.setIndexName("");
        order_.resize(static_cast<size_t>(t_.recordCount()));
        std::iota(order_.begin(), order_.end(), 0);
        if (!index_.empty())
            sortLikeIndex();
    }
    ~TableWalk() {
        try {
            finish();
        } catch (...) {
            // The error is already on its way out of the operation.
        }
    }
    TableWalk(const TableWalk&) = delete;
    TableWalk& operator=(const TableWalk&) = delete;

    int size() const { return static_cast<int>(order_.size()); }
    std::string value(int k, std::string_view field) const {
        return t_.asString(order_[size_t(k)], field);
    }
    bool isNull(int k, std::string_view field) const { return t_.isNull(order_[size_t(k)], field); }
    void remove(int k) { changes_[order_[size_t(k)]].reset(); }
    // Leaves out the rows whose field is empty (or null), as one more filter
    // term would; the table's own filter is left alone, since every change
    // re-evaluates the filter on the whole table.
    void skipEmpty(std::string_view field) {
        std::erase_if(order_, [&](int pos) { return t_.asString(pos, field).empty(); });
    }
    void edit(int k, TableRecord changes) { changes_[order_[size_t(k)]] = std::move(changes); }

    // Makes the changes at once, at the positions the walk saw (so an edited
    // row that leaves the filter or moves in the order does not shift the
    // others), and restores the order. A change the table refuses is left out.
    void finish() {
        if (finished_)
            return;
        finished_ = true;
        t_.applyChanges(changes_);
        changes_.clear();
        if (!index_.empty())
            t_.setIndexName(index_);
    }

private:
    // The order the table gives its index: null first, then the field's order,
    // equal keys in stored order.
    void sortLikeIndex() {
        const auto& indexes = t_.indexes();
        const auto def = std::find_if(indexes.begin(), indexes.end(),
                                      [&](const IndexDef& d) { return iequals(d.name, index_); });
        if (def == indexes.end() || t_.fieldIndex(def->field) < 0)
            return;
        const FieldType type = t_.fields()[size_t(t_.fieldIndex(def->field))].type;
        std::vector<std::optional<std::string>> keys(order_.size());
        for (size_t i = 0; i < order_.size(); ++i)
            if (!t_.isNull(int(i), def->field))
                keys[i] = t_.asString(int(i), def->field);
        const bool desc = def->descending;
        std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
            const auto& x = keys[size_t(a)];
            const auto& y = keys[size_t(b)];
            const int c = (!x || !y) ? (x ? 1 : 0) - (y ? 1 : 0) : comparePacketText(type, *x, *y);
            return desc ? c > 0 : c < 0;
        });
    }

    CLTable& t_;
    std::string index_;
    std::vector<int> order_;
    std::map<int, std::optional<TableRecord>> changes_;
    bool finished_ = false;
};

std::string counted(const std::string& text, int n) {
    return text + std::to_string(n);
}

// Both the filter and the custom record filter: every row shows.
void switchFilteringOff(CLTable& table) {
    table.setFilter(TableFilter());
    table.setRecordFilter({});
}

// The body of urlFromEmailDomain, also the first step of limitEmailsPerSite:
// the records with an e-mail, within the current filters.
void fillUrlsFromEmailDomain(CLTable& table, CleanupDeps& d, const Run& run, bool onlyEmptyUrls) {
    try {
        TableWalk walk(table);
        walk.skipEmpty("email");
        const int count = walk.size();
        d.progress.resetAndShow(count, 1);
        d.progress.setPartial(0, d.lang.getText(6000, 144));
        d.progress.setTotal(0, "...");
        d.progress.enableStop(true);
        for (int k = 0; k < count && !run.stopped(); ++k) {
            const std::string email = walk.value(k, "email");
            if (email.find('@') == std::string::npos)
                walk.remove(k);
            else if (!onlyEmptyUrls || walk.value(k, "url").empty())
                walk.edit(k, TableRecord().set("url", "http://www." + emailDomain(email)));
            d.progress.stepTotal("");
            letEventsRun(k);
        }
        walk.finish();
    } catch (const std::exception& e) {
        fail(d, e.what());
    }
}

} // namespace

// The rows of the view whose e-mail repeats one met before (letter case
// ignored, as the harvest's intake compares them); rows without e-mail are
// never counted.
static int repeatedEmailCount(const CLTable& table) {
    std::unordered_set<std::string> seen;
    int repeated = 0;
    for (int r = 0; r < table.recordCount(); ++r) {
        const std::string email = table.asString(r, "email");
        if (!email.empty() && !seen.insert(asciiLower(email)).second)
            ++repeated;
    }
    return repeated;
}

static CleanupResult removeRepeatedEmailsBody(CLTable& table, CleanupDeps& d) {
    CleanupResult result;
    // The question says how many rows go, and that rows without e-mail stay.
    const std::string question =
        d.lang.getText(5000, 154,
                       "Delete the records whose e-mail repeats the e-mail of a record kept before "
                       "it (letter case ignored)? Records without an e-mail are kept. Records to "
                       "delete:") +
        " " + std::to_string(repeatedEmailCount(table));
    if (!d.prompt.ask(d.lang.getText(6000, 9), question))
        return result;
    Run run(d, true);
    result.ran = true;
    table.setIndexName("email");
    TableWalk walk(table);
    const int count = walk.size();
    const std::string examinedText = d.lang.getText(6000, 1210, "E-mails analisados: ");
    const std::string repeatedText = d.lang.getText(6000, 1211, "Repetidos: ");
    d.progress.resetAndShow(count, count);
    d.progress.setTotal(0, counted(examinedText, 0));
    d.progress.setPartial(0, counted(repeatedText, 0));
    d.progress.enableStop(true);

    // The first record always stays; each later one goes when its e-mail was kept before.
    std::unordered_set<std::string> kept;
    if (count > 0 && !walk.value(0, "email").empty())
        kept.insert(asciiLower(walk.value(0, "email")));
    for (int k = 1; k < count; ++k) {
        const std::string email = walk.value(k, "email");
        if (!email.empty() && !kept.insert(asciiLower(email)).second) {
            walk.remove(k);
            ++result.count;
            d.progress.stepPartial(counted(repeatedText, result.count));
        }
        d.progress.stepTotal(counted(examinedText, k));
        if (run.pauseStopped(k, result))
            break;
    }
    walk.finish();
    if (!result.stopped)
        inform(d, d.lang.getText(5000, 33) + std::to_string(result.count));
    return result;
}

static CleanupResult removeInvalidEmailsBody(CLTable& table, CleanupDeps& d) {
    CleanupResult result;
    if (!confirm(d, 122))
        return result;
    Run run(d, true);
    result.ran = true;
    TableWalk walk(table);
    const int count = walk.size();
    const std::string invalidText = d.lang.getText(6000, 1212, "e-mails inválidos: ");
    const std::string examinedText = d.lang.getText(6000, 1213, "Analisados: ");
    d.progress.resetAndShow(count, count);
    d.progress.enableStop(true);
    for (int k = 0; k < count; ++k) {
        if (!isValidEmailSyntax(walk.value(k, "email"))) {
            walk.remove(k);
            ++result.count;
            d.progress.stepPartial(counted(invalidText, result.count));
        }
        d.progress.stepTotal(counted(examinedText, k + 1));
        if (run.pauseStopped(k, result))
            break;
    }
    walk.finish();
    if (result.stopped)
        inform(d, d.lang.getText(5000, 1214, "Processamento parado por solicitação do usuário."));
    else if (result.count > 0)
        inform(d, d.lang.getText(5000, 1215, "E-mails inválidos excluídos: ") +
                      std::to_string(result.count));
    return result;
}

static CleanupResult removeEmailsOfOtherSitesBody(CLTable& table, CleanupDeps& d) {
    CleanupResult result;
    if (!confirm(d, 99))
        return result;
    Run run(d, false);
    result.ran = true;
    TableWalk walk(table);
    const int count = walk.size();
    const std::string keptText = d.lang.getText(6000, 141);
    const std::string examinedText = d.lang.getText(6000, 142);
    d.progress.resetAndShow(count, count);
    d.progress.enableStop(false);
    for (int k = 0; k < count; ++k) {
        const std::string email = walk.value(k, "email");
        const size_t at = email.find('@');
        const std::string domain =
            asciiUpper(at == std::string::npos ? email : email.substr(at + 1));
        const std::string local = asciiUpper(localPart(email));
        const std::string url = asciiUpper(walk.value(k, "url"));
        if (occurs(url, domain) || occurs(url, local)) {
            d.progress.stepPartial(keptText);
        } else {
            walk.remove(k);
            ++result.count;
        }
        d.progress.stepTotal(examinedText);
        letEventsRun(k);
    }
    walk.finish();
    return result;
}

static CleanupResult urlToSiteKeyBody(CLTable& table, CleanupDeps& d) {
    CleanupResult result;
    if (!confirm(d, 101))
        return result;
    Run run(d, true);
    result.ran = true;
    switchFilteringOff(table);
    TableWalk walk(table);
    const int count = walk.size();
    d.progress.resetAndShow(1, count);
    d.progress.setPartial(0, d.lang.getText(6000, 144));
    d.progress.setTotal(0, "...");
    d.progress.enableStop(true);
    for (int k = 0; k < count; ++k) {
        if (run.stopped()) {
            result.stopped = true;
            break;
        }
        const std::string url = walk.value(k, "url");
        const std::string key = siteKey(url);
        if (key != url) {
            walk.edit(k, TableRecord().set("url", key));
            ++result.count;
        }
        d.progress.stepPartial("");
        letEventsRun(k);
    }
    // A stop pressed during the last record still counts.
    result.stopped = result.stopped || run.stopped();
    walk.finish();
    if (!result.stopped)
        inform(d, d.lang.getText(5000, 100));
    return result;
}

static CleanupResult urlFromEmailDomainBody(CLTable& table, CleanupDeps& d, bool onlyEmptyUrls,
                                            bool askFirst) {
    CleanupResult result;
    if (askFirst && !confirm(d, 103))
        return result;
    Run run(d, true);
    result.ran = true;
    fillUrlsFromEmailDomain(table, d, run, onlyEmptyUrls);
    switchFilteringOff(table);
    result.stopped = run.stopped();
    return result;
}

static CleanupResult limitEmailsPerSiteBody(CLTable& table, CleanupDeps& d,
                                            const EmailLimit& limit) {
    CleanupResult result;
    const std::optional<int> maximum = parseInt32(limit.maximum);
    if (!maximum)
        return result;
    Run run(d, true);
    result.ran = true;
    fillUrlsFromEmailDomain(table, d, run, true);

    table.setIndexName("url");
    {
        TableWalk walk(table);
        walk.skipEmpty("email");
        const int count = walk.size();
        d.progress.resetAndShow(1, count);
        d.progress.setPartial(0, d.lang.getText(6000, 144));
        d.progress.setTotal(0, "...");
        d.progress.enableStop(true);

        const auto key = [&](int k) { return siteKey(walk.value(k, "url")); };
        int k = 0;
        while (k < count && walk.value(k, "url").empty())
            ++k;
        std::string site = k < count ? key(k) : std::string();
        while (k < count) {
            if (run.stopped())
                break;
            if (walk.value(k, "email").find('@') == std::string::npos) {
                walk.remove(k);
                ++result.count;
                ++k;
                continue;
            }
            const int first = k;
            std::vector<std::string> group;
            while (k < count && key(k) == site) {
                group.push_back(walk.value(k, "email"));
                ++k;
                d.progress.stepPartial("");
                letEventsRun(k);
            }
            if (run.stopped())
                break;
            const std::vector<std::string> kept =
                chooseKeptEmails(group, *maximum, limit.preferred, limit.mandatory);
            for (int g = first; g < k; ++g) {
                const std::string email = walk.value(g, "email");
                const bool keep = std::any_of(kept.begin(), kept.end(), [&](const std::string& e) {
                    return iequals(e, email);
                });
                if (!keep) {
                    walk.remove(g);
                    ++result.count;
                }
            }
            while (k < count && walk.value(k, "url").empty())
                ++k;
            while (k < count && key(k) == site)
                ++k;
            if (k < count)
                site = key(k);
        }
        result.stopped = run.stopped();
    }
    switchFilteringOff(table);
    if (!result.stopped)
        inform(d, d.lang.getText(5000, 100));
    return result;
}

static CleanupResult titleToSalutationBody(CLTable& table, CleanupDeps& d) {
    CleanupResult result;
    if (!confirm(d, 120)) {
        table.setIndexName("title");
        return result;
    }
    {
        Run run(d, true);
        result.ran = true;
        TableWalk walk(table);
        const int count = walk.size();
        const std::string changedText = d.lang.getText(6000, 143);
        const std::string examinedText = d.lang.getText(6000, 142);
        d.progress.resetAndShow(count, count);
        d.progress.enableStop(true);
        for (int k = 0; k < count; ++k) {
            if (run.stopped()) {
                result.stopped = true;
                break;
            }
            const std::string title = walk.value(k, "title");
            const std::string salutation = salutationTitle(title, walk.value(k, "url"));
            if (trim(salutation) != trim(title)) {
                walk.edit(k, TableRecord().set("title", salutation));
                ++result.count;
            }
            d.progress.stepPartial(changedText);
            d.progress.stepTotal(examinedText);
            letEventsRun(k);
        }
        result.stopped = result.stopped || run.stopped();
    }
    table.setIndexName("title");
    return result;
}

static CleanupResult replaceTextBody(CLTable& table, CleanupDeps& d,
                                     const ReplaceTextRequest& request) {
    CleanupResult result;
    if (!isDataField(request.field))
        return result;
    Run run(d, true);
    result.ran = true;
    TableWalk walk(table);
    const int count = walk.size();
    const std::string changedText = d.lang.getText(6000, 1216, "Alterados: ");
    const std::string examinedText = d.lang.getText(6000, 1210, "E-mails analisados: ");
    d.progress.resetAndShow(count, count);
    d.progress.setTotal(0, d.lang.getText(6000, 142) + " 0");
    d.progress.setPartial(0, d.lang.getText(6000, 143) + " 0");
    d.progress.enableStop(true);
    for (int k = 0; k < count; ++k) {
        const std::string value = walk.value(k, request.field);
        if (occurs(value, request.find)) {
            std::string changed = value;
            if (request.firstOnly)
                changed.replace(changed.find(request.find), request.find.size(),
                                request.replacement);
            else
                changed = replaceAll(changed, request.find, request.replacement);
            walk.edit(k, TableRecord().set(request.field, changed));
            ++result.count;
            d.progress.stepPartial(counted(changedText, result.count));
            d.progress.stepTotal(counted(examinedText, k + 1));
        } else {
            d.progress.stepPartial("");
            d.progress.stepTotal("");
        }
        if (run.pauseStopped(k, result))
            break;
    }
    walk.finish();
    if (!result.stopped)
        inform(d, d.lang.getText(5000, 35) + std::to_string(result.count));
    return result;
}

static CleanupResult swapColumnsBody(CLTable& table, CleanupDeps& d, const std::string& field1,
                                     const std::string& field2) {
    CleanupResult result;
    if (!isDataField(field1) || !isDataField(field2) || field1 == field2)
        return result;
    {
        Run run(d, true);
        result.ran = true;
        TableWalk walk(table);
        const int count = walk.size();
        d.progress.resetAndShow(count, count);
        d.progress.setTotal(0, d.lang.getText(6000, 144));
        d.progress.setPartial(0, "...");
        d.progress.enableStop(true);
        for (int k = 0; k < count; ++k) {
            TableRecord swapped;
            if (walk.isNull(k, field2))
                swapped.setNull(field1);
            else
                swapped.set(field1, walk.value(k, field2));
            if (walk.isNull(k, field1))
                swapped.setNull(field2);
            else
                swapped.set(field2, walk.value(k, field1));
            walk.edit(k, std::move(swapped));
            ++result.count;
            d.progress.stepPartial("");
            d.progress.stepTotal("");
            if (run.pauseStopped(k, result))
                break;
        }
    }
    inform(d, d.lang.getText(5000, 100));
    return result;
}

std::string readEmailListFile(const std::string& path, const std::string& notTextMessage) {
    std::string bytes = readWholeFile(path);
    const auto has = [&](std::string_view mark) { return startsWith(bytes, mark); };
    if (has("\xEF\xBB\xBF"))
        return bytes.substr(3);
    if (has("\xFF\xFE") || has("\xFE\xFF")) {
        const bool little = has("\xFF\xFE");
        std::u16string units;
        for (size_t i = 2; i + 1 < bytes.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(bytes[little ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(bytes[little ? i + 1 : i]);
            units.push_back(static_cast<char16_t>(lo | (hi << 8)));
        }
        return QString::fromUtf16(units.data(), static_cast<qsizetype>(units.size())).toStdString();
    }
    // A NUL byte means another kind of file: its bytes could match any e-mail
    // by chance.
    if (bytes.find('\0') != std::string::npos)
        throw Error(notTextMessage + path);
    if (!isValidUtf8(bytes))
        return windows1252ToUtf8(bytes);
    return bytes;
}

static CleanupResult removeEmailsListedInFileBody(CLTable& table, CleanupDeps& d,
                                                  const ListFileChooser& chooseFile) {
    CleanupResult result;
    if (!confirm(d, 104))
        return result;
    const std::optional<std::string> path = chooseFile ? chooseFile() : std::nullopt;
    if (!path || path->empty())
        return result;
    std::string text;
    try {
        text = readEmailListFile(
            *path, d.lang.getText(5000, 1217, "Este arquivo não é um arquivo de texto: "));
    } catch (const std::exception& e) {
        fail(d, e.what());
        return result;
    }
    Run run(d, false);
    result.ran = true;
    TableWalk walk(table);
    const int count = walk.size();
    const std::string removedText = d.lang.getText(6000, 145);
    d.progress.resetAndShow(count, count);
    d.progress.setTotal(0, d.lang.getText(6000, 142));
    d.progress.setPartial(0, removedText + " 0");
    d.progress.enableStop(false);
    for (int k = 0; k < count; ++k) {
        const std::string email = trim(walk.value(k, "email"));
        if (occurs(text, email)) {
            walk.remove(k);
            ++result.count;
            d.progress.stepPartial(removedText + " " + std::to_string(result.count));
        }
        d.progress.stepTotal("");
        letEventsRun(k);
    }
    walk.finish();
    return result;
}

EmailList listEmails(CLTable& table, CleanupDeps& d) {
    EmailList list;
    Run run(d, false);
    const int count = table.recordCount();
    d.progress.resetAndShow(1, count);
    d.progress.setTotal(0, "...");
    d.progress.setPartial(0, d.lang.getText(6000, 177));
    d.progress.enableStop(false);
    for (int k = 0; k < count; ++k) {
        const std::string email = table.asString(k, "email");
        if (!email.empty()) {
            list.text += "; " + email;
            ++list.count;
            d.progress.stepPartial("");
        }
        letEventsRun(k);
    }
    if (!list.text.empty())
        list.text.erase(0, 2);
    list.status = d.lang.getText(6000, 178) + " " + std::to_string(list.count);
    return list;
}

// Whatever escapes an operation is shown with its own text; the table keeps
// the changes made before it.
template <class Body> static CleanupResult guarded(CleanupDeps& d, Body&& body) {
    try {
        return body();
    } catch (const std::exception& e) {
        fail(d, e.what());
        CleanupResult failed;
        failed.ran = true;
        return failed;
    }
}

CleanupResult removeRepeatedEmails(CLTable& table, CleanupDeps& deps) {
    return guarded(deps, [&] { return removeRepeatedEmailsBody(table, deps); });
}
CleanupResult removeInvalidEmails(CLTable& table, CleanupDeps& deps) {
    return guarded(deps, [&] { return removeInvalidEmailsBody(table, deps); });
}
CleanupResult removeEmailsOfOtherSites(CLTable& table, CleanupDeps& deps) {
    return guarded(deps, [&] { return removeEmailsOfOtherSitesBody(table, deps); });
}
CleanupResult urlToSiteKey(CLTable& table, CleanupDeps& deps) {
    return guarded(deps, [&] { return urlToSiteKeyBody(table, deps); });
}
CleanupResult urlFromEmailDomain(CLTable& table, CleanupDeps& deps, bool onlyEmptyUrls,
                                 bool askFirst) {
    return guarded(deps,
                   [&] { return urlFromEmailDomainBody(table, deps, onlyEmptyUrls, askFirst); });
}
CleanupResult limitEmailsPerSite(CLTable& table, CleanupDeps& deps, const EmailLimit& limit) {
    return guarded(deps, [&] { return limitEmailsPerSiteBody(table, deps, limit); });
}
CleanupResult titleToSalutation(CLTable& table, CleanupDeps& deps) {
    return guarded(deps, [&] { return titleToSalutationBody(table, deps); });
}
CleanupResult replaceText(CLTable& table, CleanupDeps& deps, const ReplaceTextRequest& request) {
    return guarded(deps, [&] { return replaceTextBody(table, deps, request); });
}
CleanupResult swapColumns(CLTable& table, CleanupDeps& deps, const std::string& field1,
                          const std::string& field2) {
    return guarded(deps, [&] { return swapColumnsBody(table, deps, field1, field2); });
}
CleanupResult removeEmailsListedInFile(CLTable& table, CleanupDeps& deps,
                                       const ListFileChooser& chooseFile) {
    return guarded(deps, [&] { return removeEmailsListedInFileBody(table, deps, chooseFile); });
}

} // namespace varnel
