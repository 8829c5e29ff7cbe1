#include "core/harvest/DataCleanup.h"

#include "base/AppPaths.h"
#include "base/Charset.h"
#include "base/Error.h"
#include "base/Language.h"
#include "base/ProgressReporter.h"
#include "base/StrUtil.h"
#include "base/Texts.h"
#include "base/UrlText.h"
#include "base/UserPrompt.h"
#include "core/harvest/BrowseGrid.h"
#include "core/store/Table.h"
#include "core/store/TableRecord.h"

#include <QCoreApplication>
#include <QString>

#include <algorithm>
#include <map>
#include <numeric>
#include <optional>
#include <unordered_set>
#include <utility>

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
        {"url", "URL", texts::dataColumns::kUrl},
        {"email", "E-mail", texts::dataColumns::kEmail},
        {"title", "Título", texts::dataColumns::kTitle},
        {"meta_tag_description", "Meta description", texts::dataColumns::kMetaDescription},
        {"meta_tag_keywords", "Meta Keywords", texts::dataColumns::kMetaKeywords},
        {"fone", "Fone", texts::dataColumns::kPhone},
        {"fax", "Fax", texts::dataColumns::kFax}};
    return columns;
}

std::string dataColumnLabel(Language& lang, const DataColumn& column) {
    return lang.getText(column.textKey, column.label);
}

// ---- Operations -------------------------------------------------------------

namespace {

bool isDataField(const std::string& field) {
    return std::any_of(dataColumns().begin(), dataColumns().end(),
                       [&](const DataColumn& c) { return field == c.field; });
}

// Lets the window run after every 50 rows done: that is how a click on the
// progress window's Stop reaches the stop flag.
void letEventsRun(int rowsDone) {
    if (rowsDone % 50 == 0 && QCoreApplication::instance())
        QCoreApplication::processEvents();
}

std::string question(CleanupDeps& d, TextKey key) {
    return d.lang.getText(key);
}
void inform(CleanupDeps& d, const std::string& text) {
    d.prompt.information(d.lang.getText(texts::dialogs::kInformationCaption), text);
}
void fail(CleanupDeps& d, const std::string& text) {
    d.prompt.error(d.lang.getText(texts::dialogs::kErrorCaption), text);
}

std::string counted(const std::string& text, int n) {
    return text + std::to_string(n);
}

// Both the filter and the custom record filter: every row shows.
void switchFilteringOff(Table& table) {
    table.setFilter(TableFilter());
    table.setRecordFilter({});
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

    bool stoppable() const { return stoppable_; }
    bool stopped() const { return stoppable_ && d_.stop.load(); }

private:
    CleanupDeps& d_;
    bool stoppable_;
};

// A walk over the table's rows in its current order and filter. The rows are
// read as they are when the walk starts; deletions and edits are collected
// and made in one pass by finish(). Made record by record, each change would
// re-sort the whole table, and an edit of the sort field would move its row
// under the walk, so that some rows were seen twice and others never.
class TableWalk {
public:
    // A walk that only reads leaves the table's order alone.
    TableWalk(Table& table, bool readOnly) : t_(table) {
        if (!readOnly)
            index_ = table.indexName();
        // Stored order: positions stay put while the changes are made.
        if (!index_.empty())
            t_.setIndexName("");
        order_.resize(static_cast<size_t>(t_.recordCount()));
        std::iota(order_.begin(), order_.end(), 0);
        if (!index_.empty())
            sortLikeIndex();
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
        t_.applyChanges(changes_);
        changes_.clear();
        if (!index_.empty())
            t_.setIndexName(std::exchange(index_, std::string()));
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

    Table& t_;
    std::string index_;
    std::vector<int> order_;
    std::map<int, std::optional<TableRecord>> changes_;
};

// ---- The clean-up driver ------------------------------------------------------
//
// Every operation is the same run: ask, hold the grid still, walk the rows
// with the progress window showing, make the changes, close the window,
// report. An operation says only what differs. Its rules:
// - Stop is read between rows (and once after the last): the row begun is
//   finished, the rows after it stay as they were, and the count is what was
//   done up to there. A later walk of the same run reads no row.
// - An error ends the operation: the rows before it keep their changes, the
//   rest stay as they were, the error box shows it and no final message
//   follows.

// How a walk starts the progress window: each gauge's maximum (the rows of
// the walk, or one for a gauge that only shows activity) and its first text.
enum class Gauge { Rows, One };
struct Gauges {
    Gauge total = Gauge::Rows;
    Gauge partial = Gauge::Rows;
    std::optional<std::string> totalText{};
    std::optional<std::string> partialText{};
};

// What an operation does with one row: change it through `rows`, step the
// progress window, and raise `count` by what its final message counts.
using RowStep = std::function<void(TableWalk& rows, int k, int& count)>;

// One pass over the rows of the table's current order and filter.
struct Walk {
    // Before the rows are read: the order or filter the walk needs.
    std::function<void()> prepare{};
    // Rows whose field is empty are left out.
    const char* skipEmpty = nullptr;
    // Reads only: the table's order is not touched.
    bool readOnly = false;
    Gauges gauges{};
    RowStep row{};
    // After the last row, not after Stop.
    std::function<void(TableWalk& rows, int& count)> end{};
};

// The final message once the progress window is closed; empty: none.
using Report = std::function<std::string(const CleanupResult&)>;

// One operation, as the driver runs it.
struct Cleanup {
    // Asked first: No declines the operation. Empty: nothing is asked.
    std::string question{};
    // After Yes and before anything changes: false declines the operation.
    std::function<bool()> ready{};
    bool stoppable = true;
    std::vector<Walk> walks{};
    // After the walks, also after Stop, while the grid is still held.
    std::function<void()> finish{};
    Report report{};
};

void walkRows(Table& table, CleanupDeps& d, const Run& run, const Walk& w, int& count) {
    if (w.prepare)
        w.prepare();
    TableWalk rows(table, w.readOnly);
    try {
        if (w.skipEmpty)
            rows.skipEmpty(w.skipEmpty);
        const int n = rows.size();
        const auto maximum = [n](Gauge g) { return g == Gauge::Rows ? n : 1; };
        d.progress.resetAndShow(maximum(w.gauges.total), maximum(w.gauges.partial));
        if (w.gauges.totalText)
            d.progress.setTotal(0, *w.gauges.totalText);
        if (w.gauges.partialText)
            d.progress.setPartial(0, *w.gauges.partialText);
        d.progress.enableStop(run.stoppable());
        for (int k = 0; k < n && !run.stopped(); ++k) {
            w.row(rows, k, count);
            letEventsRun(k + 1);
        }
        if (w.end && !run.stopped())
            w.end(rows, count);
    } catch (...) {
        rows.finish(); // what was done before the error stays done
        throw;
    }
    rows.finish();
}

CleanupResult runCleanup(Table& table, CleanupDeps& d, const Cleanup& op) {
    CleanupResult result;
    if (!op.question.empty() &&
        !d.prompt.ask(d.lang.getText(texts::dialogs::kQuestionCaption), op.question))
        return result;
    if (op.ready && !op.ready())
        return result;
    result.ran = true;
    std::optional<std::string> error;
    {
        Run run(d, op.stoppable);
        try {
            for (const Walk& w : op.walks)
                walkRows(table, d, run, w, result.count);
            result.stopped = run.stopped();
            if (op.finish)
                op.finish();
        } catch (const std::exception& e) {
            error = e.what();
        }
    }
    if (error)
        fail(d, *error);
    else if (const std::string text = op.report ? op.report(result) : ""; !text.empty())
        inform(d, text);
    return result;
}

// The final message of an operation that ran to its end, with the count
// after it when asked; none after Stop.
Report unlessStopped(std::string text, bool withCount = false) {
    return [text = std::move(text), withCount](const CleanupResult& r) {
        if (r.stopped)
            return std::string();
        return withCount ? counted(text, r.count) : text;
    };
}

// Fills the URL from the e-mail's domain, of the records with an e-mail
// within the current filters; records whose e-mail has no "@" go.
Walk urlsFromEmailDomain(CleanupDeps& d, bool onlyEmptyUrls) {
    const auto row = [&d, onlyEmptyUrls](TableWalk& rows, int k, int&) {
        const std::string email = rows.value(k, "email");
        if (email.find('@') == std::string::npos)
            rows.remove(k);
        else if (!onlyEmptyUrls || rows.value(k, "url").empty())
            rows.edit(k, TableRecord().set("url", "http://www." + emailDomain(email)));
        d.progress.stepTotal("");
    };
    return {.skipEmpty = "email",
            .gauges = {.partial = Gauge::One,
                       .totalText = "...",
                       .partialText = d.lang.getText(texts::browser::kProcessingRecords)},
            .row = row};
}

// The rows of the view whose e-mail repeats one met before (letter case
// ignored, as the harvest's intake compares them); rows without e-mail are
// never counted.
int repeatedEmailCount(const Table& table) {
    std::unordered_set<std::string> seen;
    int repeated = 0;
    for (int r = 0; r < table.recordCount(); ++r) {
        const std::string email = table.asString(r, "email");
        if (!email.empty() && !seen.insert(asciiLower(email)).second)
            ++repeated;
    }
    return repeated;
}

} // namespace

CleanupResult removeRepeatedEmails(Table& table, CleanupDeps& d) {
    // The question says how many rows go, and that rows without e-mail stay.
    const std::string ask =
        d.lang.getText(texts::browser::kDeleteRepeatedEmailsQuestion,
                       "Delete the records whose e-mail repeats the e-mail of a record kept before "
                       "it (letter case ignored)? Records without an e-mail are kept. Records to "
                       "delete:") +
        " " + std::to_string(repeatedEmailCount(table));
    const std::string examinedText =
        d.lang.getText(texts::browser::kEmailsExamined, "E-mails analisados: ");
    const std::string repeatedText = d.lang.getText(texts::browser::kRepeated, "Repetidos: ");
    std::unordered_set<std::string> kept; // in small letters
    const auto row = [&](TableWalk& rows, int k, int& count) {
        const std::string email = rows.value(k, "email");
        if (!email.empty() && !kept.insert(asciiLower(email)).second) {
            rows.remove(k);
            d.progress.stepPartial(counted(repeatedText, ++count));
        }
        // The first row always stays: the rows after it are the ones examined.
        if (k > 0)
            d.progress.stepTotal(counted(examinedText, k));
    };
    return runCleanup(
        table, d,
        {.question = ask,
         .walks = {{.prepare = [&] { table.setIndexName("email"); },
                    .gauges = {.totalText = counted(examinedText, 0),
                               .partialText = counted(repeatedText, 0)},
                    .row = row}},
         .report = unlessStopped(d.lang.getText(texts::browser::kRepeatedEmailsRemoved), true)});
}

CleanupResult removeInvalidEmails(Table& table, CleanupDeps& d) {
    const std::string invalidText =
        d.lang.getText(texts::browser::kInvalidEmails, "e-mails inválidos: ");
    const std::string examinedText = d.lang.getText(texts::browser::kExamined, "Analisados: ");
    const auto row = [&](TableWalk& rows, int k, int& count) {
        if (!isValidEmailSyntax(rows.value(k, "email"))) {
            rows.remove(k);
            d.progress.stepPartial(counted(invalidText, ++count));
        }
        d.progress.stepTotal(counted(examinedText, k + 1));
    };
    const auto report = [&](const CleanupResult& r) {
        if (r.stopped)
            return d.lang.getText(texts::browser::kStoppedByUser,
                                  "Processamento parado por solicitação do usuário.");
        if (r.count == 0)
            return std::string();
        return counted(
            d.lang.getText(texts::browser::kInvalidEmailsDeleted, "E-mails inválidos excluídos: "),
            r.count);
    };
    return runCleanup(table, d,
                      {.question = question(d, texts::browser::kDeleteInvalidEmailsQuestion),
                       .walks = {{.row = row}},
                       .report = report});
}

CleanupResult removeEmailsOfOtherSites(Table& table, CleanupDeps& d) {
    const std::string keptText = d.lang.getText(texts::browser::kRecordsKept);
    const std::string examinedText = d.lang.getText(texts::browser::kRecordsExamined);
    const auto row = [&](TableWalk& rows, int k, int& count) {
        const std::string email = rows.value(k, "email");
        const size_t at = email.find('@');
        const std::string domain =
            asciiUpper(at == std::string::npos ? email : email.substr(at + 1));
        const std::string local = asciiUpper(localPart(email));
        const std::string url = asciiUpper(rows.value(k, "url"));
        if (occurs(url, domain) || occurs(url, local)) {
            d.progress.stepPartial(keptText);
        } else {
            rows.remove(k);
            ++count;
        }
        d.progress.stepTotal(examinedText);
    };
    return runCleanup(table, d,
                      {.question = question(d, texts::browser::kDeleteForeignDomainQuestion),
                       .stoppable = false,
                       .walks = {{.row = row}}});
}

CleanupResult urlToSiteKey(Table& table, CleanupDeps& d) {
    const auto row = [&](TableWalk& rows, int k, int& count) {
        const std::string url = rows.value(k, "url");
        const std::string key = siteKey(url);
        if (key != url) {
            rows.edit(k, TableRecord().set("url", key));
            ++count;
        }
        d.progress.stepPartial("");
    };
    return runCleanup(
        table, d,
        {.question = question(d, texts::browser::kUrlToDomainQuestion),
         .walks = {{.prepare = [&] { switchFilteringOff(table); },
                    .gauges = {.total = Gauge::One,
                               .totalText = "...",
                               .partialText = d.lang.getText(texts::browser::kProcessingRecords)},
                    .row = row}},
         .report = unlessStopped(d.lang.getText(texts::browser::kOperationFinished))});
}

CleanupResult urlFromEmailDomain(Table& table, CleanupDeps& d, bool onlyEmptyUrls, bool askFirst) {
    return runCleanup(table, d,
                      {.question = askFirst ? question(d, texts::browser::kUrlToEmailDomainQuestion)
                                            : std::string(),
                       .walks = {urlsFromEmailDomain(d, onlyEmptyUrls)},
                       .finish = [&] { switchFilteringOff(table); }});
}

CleanupResult limitEmailsPerSite(Table& table, CleanupDeps& d, const EmailLimit& limit) {
    const std::optional<int> maximum = parseInt32(limit.maximum);
    if (!maximum)
        return {};
    // The rows of one site in URL order are decided together when the next
    // site begins, or at the end: a site is limited whole, or after Stop not
    // at all.
    std::string site;
    std::vector<int> group;
    const auto decide = [&](TableWalk& rows, int& count) {
        std::vector<std::string> emails;
        for (int g : group)
            emails.push_back(rows.value(g, "email"));
        const std::vector<std::string> kept =
            chooseKeptEmails(emails, *maximum, limit.preferred, limit.mandatory);
        for (size_t i = 0; i < group.size(); ++i)
            if (std::none_of(kept.begin(), kept.end(),
                             [&](const std::string& e) { return iequals(e, emails[i]); })) {
                rows.remove(group[i]);
                ++count;
            }
        group.clear();
    };
    const auto row = [&](TableWalk& rows, int k, int& count) {
        // Rows without URL sort first and belong to no site.
        const std::string url = rows.value(k, "url");
        if (url.empty())
            return;
        if (!group.empty() && siteKey(url) != site)
            decide(rows, count);
        if (group.empty()) {
            // Before a site's first e-mail, rows without "@" go.
            if (rows.value(k, "email").find('@') == std::string::npos) {
                rows.remove(k);
                ++count;
                return;
            }
            site = siteKey(url);
        }
        group.push_back(k);
        d.progress.stepPartial("");
    };
    const Walk limiting{
        .prepare = [&] { table.setIndexName("url"); },
        .skipEmpty = "email",
        .gauges = {.total = Gauge::One,
                   .totalText = "...",
                   .partialText = d.lang.getText(texts::browser::kProcessingRecords)},
        .row = row,
        .end = decide};
    return runCleanup(
        table, d,
        {.walks = {urlsFromEmailDomain(d, true), limiting},
         .finish = [&] { switchFilteringOff(table); },
         .report = unlessStopped(d.lang.getText(texts::browser::kOperationFinished))});
}

CleanupResult titleToSalutation(Table& table, CleanupDeps& d) {
    const std::string changedText = d.lang.getText(texts::browser::kRecordsChanged);
    const std::string examinedText = d.lang.getText(texts::browser::kRecordsExamined);
    const auto row = [&](TableWalk& rows, int k, int& count) {
        const std::string title = rows.value(k, "title");
        const std::string salutation = salutationTitle(title, rows.value(k, "url"));
        if (trim(salutation) != trim(title)) {
            rows.edit(k, TableRecord().set("title", salutation));
            ++count;
        }
        d.progress.stepPartial(changedText);
        d.progress.stepTotal(examinedText);
    };
    const CleanupResult result =
        runCleanup(table, d,
                   {.question = question(d, texts::browser::kTitleToCompanyQuestion),
                    .walks = {{.row = row}}});
    // Also when declined: the titles are shown side by side.
    table.setIndexName("title");
    return result;
}

CleanupResult replaceText(Table& table, CleanupDeps& d, const ReplaceTextRequest& request) {
    if (!isDataField(request.field))
        return {};
    const std::string changedText = d.lang.getText(texts::browser::kChanged, "Alterados: ");
    const std::string examinedText =
        d.lang.getText(texts::browser::kEmailsExamined, "E-mails analisados: ");
    const auto row = [&](TableWalk& rows, int k, int& count) {
        const std::string value = rows.value(k, request.field);
        if (!occurs(value, request.find)) {
            d.progress.stepPartial("");
            d.progress.stepTotal("");
            return;
        }
        std::string changed = value;
        if (request.firstOnly)
            changed.replace(changed.find(request.find), request.find.size(), request.replacement);
        else
            changed = replaceAll(changed, request.find, request.replacement);
        rows.edit(k, TableRecord().set(request.field, changed));
        d.progress.stepPartial(counted(changedText, ++count));
        d.progress.stepTotal(counted(examinedText, k + 1));
    };
    return runCleanup(
        table, d,
        {.walks = {{.gauges = {.totalText = d.lang.getText(texts::browser::kRecordsExamined) + " 0",
                               .partialText =
                                   d.lang.getText(texts::browser::kRecordsChanged) + " 0"},
                    .row = row}},
         .report = unlessStopped(d.lang.getText(texts::browser::kRecordsChangedReport), true)});
}

CleanupResult swapColumns(Table& table, CleanupDeps& d, const std::string& field1,
                          const std::string& field2) {
    if (!isDataField(field1) || !isDataField(field2) || field1 == field2)
        return {};
    const auto row = [&](TableWalk& rows, int k, int& count) {
        TableRecord swapped;
        if (rows.isNull(k, field2))
            swapped.setNull(field1);
        else
            swapped.set(field1, rows.value(k, field2));
        if (rows.isNull(k, field1))
            swapped.setNull(field2);
        else
            swapped.set(field2, rows.value(k, field1));
        rows.edit(k, std::move(swapped));
        ++count;
        d.progress.stepPartial("");
        d.progress.stepTotal("");
    };
    const std::string finished = d.lang.getText(texts::browser::kOperationFinished);
    return runCleanup(
        table, d,
        {.walks = {{.gauges = {.totalText = d.lang.getText(texts::browser::kProcessingRecords),
                               .partialText = "..."},
                    .row = row}},
         // Shown after Stop too.
         .report = [finished](const CleanupResult&) { return finished; }});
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

CleanupResult removeEmailsListedInFile(Table& table, CleanupDeps& d,
                                       const ListFileChooser& chooseFile) {
    std::string text;
    // The file is read whole before anything changes: one that cannot be
    // read deletes nothing.
    const auto readList = [&] {
        const std::optional<std::string> path = chooseFile ? chooseFile() : std::nullopt;
        if (!path || path->empty())
            return false;
        try {
            text = readEmailListFile(*path,
                                     d.lang.getText(texts::browser::kNotATextFile,
                                                    "Este arquivo não é um arquivo de texto: "));
            return true;
        } catch (const std::exception& e) {
            fail(d, e.what());
            return false;
        }
    };
    const std::string removedText = d.lang.getText(texts::browser::kEmailsRemoved);
    const auto row = [&](TableWalk& rows, int k, int& count) {
        if (occurs(text, trim(rows.value(k, "email")))) {
            rows.remove(k);
            d.progress.stepPartial(removedText + " " + std::to_string(++count));
        }
        d.progress.stepTotal("");
    };
    return runCleanup(
        table, d,
        {.question = question(d, texts::browser::kDeleteListedEmailsQuestion),
         .ready = readList,
         .stoppable = false,
         .walks = {{.gauges = {.totalText = d.lang.getText(texts::browser::kRecordsExamined),
                               .partialText = removedText + " 0"},
                    .row = row}}});
}

EmailList listEmails(Table& table, CleanupDeps& d) {
    EmailList list;
    const auto row = [&](TableWalk& rows, int k, int& count) {
        const std::string email = rows.value(k, "email");
        if (email.empty())
            return;
        list.text += (count++ > 0 ? "; " : "") + email;
        d.progress.stepPartial("");
    };
    list.count =
        runCleanup(
            table, d,
            {.stoppable = false,
             .walks = {{.readOnly = true,
                        .gauges = {.total = Gauge::One,
                                   .totalText = "...",
                                   .partialText = d.lang.getText(texts::browser::kListingEmails)},
                        .row = row}}})
            .count;
    list.status = d.lang.getText(texts::browser::kEmails) + " " + std::to_string(list.count);
    return list;
}

} // namespace varnel
