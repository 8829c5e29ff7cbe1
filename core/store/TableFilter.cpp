#include "core/store/TableFilter.h"

#include "base/Error.h"
#include "base/StrUtil.h"

#include <cctype>

namespace varnel {

TableFilter TableFilter::equals(std::string field, FieldValue value) {
    TableFilter f;
    f.where(std::move(field), Op::Equal, std::move(value));
    return f;
}

TableFilter& TableFilter::where(std::string field, Op op, FieldValue value) {
    terms_.push_back({std::move(field), op, std::move(value)});
    return *this;
}

namespace {

class Parser {
public:
    explicit Parser(std::string_view text) : s_(text) {}

    TableFilter run() {
        TableFilter f;
        skipBlanks();
        if (pos_ == s_.size())
            return f;
        for (;;) {
            std::string field = identifier();
            TableFilter::Op op = oper();
            FieldValue value = literal();
            f.where(std::move(field), op, std::move(value));
            skipBlanks();
            if (pos_ == s_.size())
                return f;
            std::string word = identifier();
            if (!iequals(word, "AND"))
                fail("AND expected");
        }
    }

private:
    [[noreturn]] void fail(const std::string& why) const {
        throw Error("Invalid filter \"" + std::string(s_) + "\": " + why + " at position " +
                    std::to_string(pos_ + 1));
    }

    void skipBlanks() {
        while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t'))
            ++pos_;
    }

    static bool identChar(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
    }

    std::string identifier() {
        skipBlanks();
        const size_t start = pos_;
        if (pos_ < s_.size() &&
            (std::isalpha(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '_'))
            while (pos_ < s_.size() && identChar(s_[pos_]))
                ++pos_;
        if (pos_ == start)
            fail("field name expected");
        return std::string(s_.substr(start, pos_ - start));
    }

    TableFilter::Op oper() {
        skipBlanks();
        auto take = [&](std::string_view op) {
            if (s_.substr(pos_, op.size()) == op) {
                pos_ += op.size();
                return true;
            }
            return false;
        };
        if (take("<>"))
            return TableFilter::Op::NotEqual;
        if (take("<="))
            return TableFilter::Op::LessEqual;
        if (take(">="))
            return TableFilter::Op::GreaterEqual;
        if (take("="))
            return TableFilter::Op::Equal;
        if (take("<"))
            return TableFilter::Op::Less;
        if (take(">"))
            return TableFilter::Op::Greater;
        fail("comparison expected");
    }

    FieldValue literal() {
        skipBlanks();
        if (pos_ >= s_.size())
            fail("value expected");
        if (s_[pos_] == '\'') {
            std::string out;
            ++pos_;
            for (;;) {
                if (pos_ >= s_.size())
                    fail("closing quote missing");
                if (s_[pos_] == '\'') {
                    if (pos_ + 1 < s_.size() && s_[pos_ + 1] == '\'') {
                        out.push_back('\'');
                        pos_ += 2;
                        continue;
                    }
                    ++pos_;
                    return out;
                }
                out.push_back(s_[pos_++]);
            }
        }
        const size_t start = pos_;
        if (s_[pos_] == '-' || s_[pos_] == '+')
            ++pos_;
        while (pos_ < s_.size() && identChar(s_[pos_]))
            ++pos_;
        const std::string_view word = s_.substr(start, pos_ - start);
        if (auto n = parseInt(word))
            return *n;
        if (iequals(word, "TRUE"))
            return true;
        if (iequals(word, "FALSE"))
            return false;
        pos_ = start;
        fail("value expected");
    }

    std::string_view s_;
    size_t pos_ = 0;
};

const char* opText(TableFilter::Op op) {
    switch (op) {
    case TableFilter::Op::Equal:
        return "=";
    case TableFilter::Op::NotEqual:
        return "<>";
    case TableFilter::Op::Less:
        return "<";
    case TableFilter::Op::LessEqual:
        return "<=";
    case TableFilter::Op::Greater:
        return ">";
    case TableFilter::Op::GreaterEqual:
        return ">=";
    }
    return "=";
}

} // namespace

TableFilter TableFilter::parse(std::string_view text) {
    return Parser(text).run();
}

std::string quoteFilterText(std::string_view text) {
    return "'" + replaceAll(std::string(text), "'", "''") + "'";
}

std::string TableFilter::text() const {
    std::string out;
    for (const Term& t : terms_) {
        if (!out.empty())
            out += " AND ";
        out += t.field + " " + opText(t.op) + " ";
        if (auto n = std::get_if<long long>(&t.value))
            out += std::to_string(*n);
        else if (auto b = std::get_if<bool>(&t.value))
            out += *b ? "TRUE" : "FALSE";
        else if (auto s = std::get_if<std::string>(&t.value))
            out += quoteFilterText(*s);
        else if (auto d = std::get_if<QDateTime>(&t.value))
            out += quoteFilterText(formatPacketDateTime(*d));
        else
            out += "''";
    }
    return out;
}

BoundFilter::BoundFilter(const TableFilter& filter, const std::vector<FieldDef>& fields) {
    for (const TableFilter::Term& t : filter.terms()) {
        size_t idx = fields.size();
        for (size_t i = 0; i < fields.size(); ++i)
            if (iequals(fields[i].name, t.field)) {
                idx = i;
                break;
            }
        if (idx == fields.size())
            throw Error("Field '" + t.field + "' not found");
        Term bound;
        bound.field = idx;
        bound.type = fields[idx].type;
        bound.op = t.op;
        bound.value = packetText(fields[idx], t.value);
        terms_.push_back(std::move(bound));
    }
}

bool BoundFilter::matches(const std::vector<std::optional<std::string>>& row) const {
    for (const Term& t : terms_) {
        const std::optional<std::string>& v = row[t.field];
        if (!v || !t.value)
            return false;
        const int c = comparePacketText(t.type, *v, *t.value);
        bool ok = false;
        switch (t.op) {
        case TableFilter::Op::Equal:
            ok = c == 0;
            break;
        case TableFilter::Op::NotEqual:
            ok = c != 0;
            break;
        case TableFilter::Op::Less:
            ok = c < 0;
            break;
        case TableFilter::Op::LessEqual:
            ok = c <= 0;
            break;
        case TableFilter::Op::Greater:
            ok = c > 0;
            break;
        case TableFilter::Op::GreaterEqual:
            ok = c >= 0;
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

} // namespace varnel
