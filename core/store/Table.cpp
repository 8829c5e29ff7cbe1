#include "core/store/Table.h"

#include "base/AppPaths.h"
#include "base/Error.h"
#include "base/StrUtil.h"

#include <pugixml.hpp>

#include <algorithm>
#include <sstream>
#include <unordered_map>

namespace varnel {

namespace {

std::optional<FieldType> typeFromPacket(std::string_view type, std::string_view subtype) {
    if (type == "i4")
        return FieldType::Integer;
    if (type == "i2")
        return FieldType::SmallInt;
    if (type == "boolean")
        return FieldType::Boolean;
    if (type == "dateTime")
        return FieldType::DateTime;
    if (type == "string")
        return FieldType::String;
    if (type == "bin.hex" && iequals(subtype, "Text"))
        return FieldType::Memo;
    return std::nullopt;
}

// The canonical packet text of a value read from a file, or nullopt when the
// text is not a value of the type.
std::optional<std::string> checkStoredValue(FieldType type, std::string_view text) {
    switch (type) {
    case FieldType::Integer:
    case FieldType::SmallInt: {
        auto n = parseInt(text);
        const long long lo = type == FieldType::SmallInt ? -32768 : -2147483648LL;
        const long long hi = type == FieldType::SmallInt ? 32767 : 2147483647LL;
        if (!n || *n < lo || *n > hi)
            return std::nullopt;
        return std::to_string(*n);
    }
    case FieldType::Boolean:
        if (iequals(text, "TRUE"))
            return std::string("TRUE");
        if (iequals(text, "FALSE"))
            return std::string("FALSE");
        return std::nullopt;
    case FieldType::DateTime: {
        auto d = parsePacketDateTime(text);
        if (!d)
            return std::nullopt;
        return formatPacketDateTime(*d);
    }
    case FieldType::String:
    case FieldType::Memo:
        return std::string(text);
    }
    return std::nullopt;
}

} // namespace

Table::~Table() = default;

void Table::addCalcField(std::string name, int width, std::string label, CalcFunction compute) {
    calcs_.push_back({std::move(name), width, std::move(label), std::move(compute)});
}

void Table::setFilter(TableFilter filter) {
    if (active_) {
        BoundFilter bound(filter, fields_); // throws before anything changes
        bound_ = std::move(bound);
    }
    filter_ = std::move(filter);
    if (active_)
        rebuildView();
}

void Table::addMissingFields(const std::vector<FieldDef>& fields) {
    requireActive();
    for (const FieldDef& f : fields) {
        if (fieldIndex(f.name) >= 0)
            continue;
        fields_.push_back(f);
        for (Row& row : rows_)
            row.emplace_back();
    }
}

void Table::setRecordFilter(RecordFilter filter) {
    recordFilter_ = std::move(filter);
    if (active_)
        rebuildView();
}

bool Table::passes(const Row& row) const {
    return bound_.matches(row) && (!recordFilter_ || recordFilter_(*this, row));
}

void Table::setIndexName(std::string name) {
    if (active_ && !name.empty()) {
        const bool known = std::any_of(indexes_.begin(), indexes_.end(),
                                       [&](const IndexDef& d) { return iequals(d.name, name); });
        if (!known)
            throw Error("Index '" + name + "' not found");
    }
    indexName_ = std::move(name);
    if (active_)
        rebuildView();
}

void Table::resetOpenState() {
    active_ = false;
    modified_ = false;
    fields_.clear();
    indexes_.clear();
    rows_.clear();
    view_.clear();
    bound_ = BoundFilter();
}

void Table::setOpenState(std::vector<FieldDef> fields, std::vector<IndexDef> indexes,
                         std::vector<Row> rows) {
    // Labels come from the definition.
    for (FieldDef& f : fields)
        for (const FieldDef& d : defFields_)
            if (iequals(f.name, d.name) && f.label.empty())
                f.label = d.label;
    for (const IndexDef& d : defIndexes_) {
        const bool present = std::any_of(indexes.begin(), indexes.end(), [&](const IndexDef& i) {
            return iequals(i.name, d.name);
        });
        if (!present)
            indexes.push_back(d);
    }
    BoundFilter bound(filter_, fields);
    if (!indexName_.empty()) {
        const bool known = std::any_of(indexes.begin(), indexes.end(), [&](const IndexDef& i) {
            return iequals(i.name, indexName_);
        });
        if (!known)
            throw Error("Index '" + indexName_ + "' not found");
    }
    fields_ = std::move(fields);
    indexes_ = std::move(indexes);
    rows_ = std::move(rows);
    bound_ = std::move(bound);
    active_ = true;
    modified_ = false;
    rebuildView();
}

void Table::createDataSet() {
    if (defFields_.empty())
        throw Error("The table " + fileName_ + " has no fields defined");
    resetOpenState();
    setOpenState(defFields_, {}, {});
    modified_ = true;
}

void Table::open() {
    if (fileName_.empty())
        throw Error("No file is given for the table");
    resetOpenState();
    std::string bytes;
    try {
        bytes = readWholeFile(fileName_);
    } catch (const Error& e) {
        throw Error("The table file " + fileName_ + " cannot be opened: " + e.what());
    }
    const auto damaged = [&](const std::string& why) {
        return Error("The table file " + fileName_ + " is damaged or is not a table (" + why +
                     "); it was left as it is");
    };

    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        throw damaged(std::string(parsed.description()) + " at byte " +
                      std::to_string(parsed.offset));
    const pugi::xml_node root = doc.document_element();
    if (std::string_view(root.name()) != "DATAPACKET")
        throw damaged("no DATAPACKET element");
    const pugi::xml_node metadata = root.child("METADATA");
    const pugi::xml_node fieldsNode = metadata.child("FIELDS");
    const pugi::xml_node rowdata = root.child("ROWDATA");
    if (!metadata || !fieldsNode || !rowdata)
        throw damaged("METADATA, FIELDS or ROWDATA missing");

    std::vector<FieldDef> fields;
    std::unordered_map<std::string, size_t> byName;
    for (pugi::xml_node f : fieldsNode.children("FIELD")) {
        FieldDef def;
        def.name = f.attribute("attrname").value();
        auto type =
            typeFromPacket(f.attribute("fieldtype").value(), f.attribute("SUBTYPE").value());
        if (def.name.empty() || !type)
            throw damaged("field " + std::to_string(fields.size() + 1) +
                          " has no name or an unknown type");
        def.type = *type;
        if (def.type == FieldType::String) {
            auto width = parseInt32(f.attribute("WIDTH").value());
            if (!width || *width <= 0)
                throw damaged("field '" + def.name + "' has no width");
            def.width = *width;
        }
        def.required = iequals(f.attribute("required").value(), "true");
        if (!byName.emplace(def.name, fields.size()).second)
            throw damaged("field '" + def.name + "' appears twice");
        fields.push_back(std::move(def));
    }
    if (fields.empty())
        throw damaged("no fields");

    std::vector<IndexDef> indexes;
    for (pugi::xml_node i : metadata.child("PARAMS").children("INDEX")) {
        IndexDef def{i.attribute("name").value(), i.attribute("field").value(),
                     iequals(i.attribute("descending").value(), "true")};
        if (def.name.empty() || !byName.count(def.field))
            throw damaged("index '" + def.name + "' names no field of the table");
        indexes.push_back(std::move(def));
    }

    std::vector<Row> rows;
    for (pugi::xml_node r : rowdata.children("ROW")) {
        Row row(fields.size());
        for (pugi::xml_attribute a : r.attributes()) {
            auto it = byName.find(a.name());
            if (it == byName.end())
                continue; // not a field (row state marks and the like)
            auto value = checkStoredValue(fields[it->second].type, a.value());
            if (!value)
                throw damaged("row " + std::to_string(rows.size() + 1) + ", field '" +
                              fields[it->second].name + "' holds \"" + a.value() + "\"");
            row[it->second] = std::move(value);
        }
        rows.push_back(std::move(row));
    }
    setOpenState(std::move(fields), std::move(indexes), std::move(rows));
}

std::string Table::serialize(const TextTransform& textValue) const {
    pugi::xml_document doc;
    pugi::xml_node decl = doc.append_child(pugi::node_declaration);
    decl.append_attribute("version") = "1.0";
    decl.append_attribute("encoding") = "UTF-8";
    decl.append_attribute("standalone") = "yes";
    pugi::xml_node root = doc.append_child("DATAPACKET");
    root.append_attribute("Version") = "2.0";
    pugi::xml_node metadata = root.append_child("METADATA");
    pugi::xml_node fieldsNode = metadata.append_child("FIELDS");
    for (const FieldDef& f : fields_) {
        pugi::xml_node n = fieldsNode.append_child("FIELD");
        n.append_attribute("attrname") = f.name.c_str();
        n.append_attribute("fieldtype") = packetTypeName(f.type);
        if (f.type == FieldType::Memo) {
            n.append_attribute("SUBTYPE") = "Text";
            n.append_attribute("WIDTH") = "1";
        } else if (f.type == FieldType::String) {
            n.append_attribute("WIDTH") = f.width;
        }
        if (f.required)
            n.append_attribute("required") = "true";
    }
    pugi::xml_node params = metadata.append_child("PARAMS");
    for (const IndexDef& i : indexes_) {
        pugi::xml_node n = params.append_child("INDEX");
        n.append_attribute("name") = i.name.c_str();
        n.append_attribute("field") = i.field.c_str();
        if (i.descending)
            n.append_attribute("descending") = "true";
    }
    pugi::xml_node rowdata = root.append_child("ROWDATA");
    for (const Row& row : rows_) {
        pugi::xml_node n = rowdata.append_child("ROW");
        for (size_t i = 0; i < fields_.size(); ++i) {
            if (!row[i])
                continue;
            const bool text =
                fields_[i].type == FieldType::String || fields_[i].type == FieldType::Memo;
            if (text && textValue)
                n.append_attribute(fields_[i].name.c_str()) = textValue(*row[i]).c_str();
            else
                n.append_attribute(fields_[i].name.c_str()) = row[i]->c_str();
        }
    }
    std::ostringstream out;
    doc.save(out, " ", pugi::format_indent, pugi::encoding_utf8);
    return out.str();
}

void Table::saveToFile() {
    requireActive();
    if (fileName_.empty())
        throw Error("No file is given for the table");
    try {
        writeFileAtomically(fileName_, serialize());
    } catch (const Error& e) {
        throw Error("The table file " + fileName_ + " cannot be written: " + e.what());
    }
    modified_ = false;
}

void Table::saveCopyTo(const std::string& path, const TextTransform& textValue) const {
    requireActive();
    try {
        writeFileAtomically(path, serialize(textValue));
    } catch (const Error& e) {
        throw Error("The table file " + path + " cannot be written: " + e.what());
    }
}

void Table::close() {
    if (!active_)
        return;
    const bool write = modified_;
    if (write) {
        try {
            saveToFile();
        } catch (...) {
            resetOpenState();
            throw;
        }
    }
    resetOpenState();
}

void Table::cancel() {
    resetOpenState();
}

void Table::requireActive() const {
    if (!active_)
        throw Error("The table " + fileName_ + " is not open");
}

int Table::fieldIndex(std::string_view name) const {
    const auto& list = fields();
    for (size_t i = 0; i < list.size(); ++i)
        if (iequals(list[i].name, name))
            return static_cast<int>(i);
    return -1;
}

const Table::Calc* Table::calc(std::string_view name) const {
    for (const Calc& c : calcs_)
        if (iequals(c.name, name))
            return &c;
    return nullptr;
}

std::string Table::fieldLabel(std::string_view name) const {
    if (const Calc* c = calc(name))
        return c->label.empty() ? c->name : c->label;
    const int i = fieldIndex(name);
    if (i < 0)
        return std::string(name);
    const FieldDef& f = fields()[static_cast<size_t>(i)];
    return f.label.empty() ? f.name : f.label;
}

const FieldDef& Table::field(std::string_view name, size_t& index) const {
    const int i = fieldIndex(name);
    if (i < 0)
        throw Error("Field '" + std::string(name) + "' not found");
    index = static_cast<size_t>(i);
    return fields_[index];
}

size_t Table::storageRow(int row) const {
    requireActive();
    if (row < 0 || static_cast<size_t>(row) >= view_.size())
        throw Error("Row " + std::to_string(row) + " is out of range");
    return view_[static_cast<size_t>(row)];
}

bool Table::isNull(int row, std::string_view name) const {
    const size_t r = storageRow(row);
    if (calc(name))
        return false;
    size_t f;
    field(name, f);
    return !rows_[r][f].has_value();
}

std::string Table::asString(int row, std::string_view name) const {
    const size_t r = storageRow(row);
    if (const Calc* c = calc(name))
        return cutToWidth(c->compute(*this, row), static_cast<size_t>(c->width));
    size_t f;
    const FieldDef& def = field(name, f);
    const std::optional<std::string>& v = rows_[r][f];
    if (!v)
        return {};
    switch (def.type) {
    case FieldType::Boolean:
        return *v == "TRUE" ? "True" : "False";
    case FieldType::DateTime: {
        auto d = parsePacketDateTime(*v);
        return d ? d->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString() : *v;
    }
    default:
        return *v;
    }
}

int Table::asInt(int row, std::string_view name) const {
    const size_t r = storageRow(row);
    if (calc(name))
        return parseInt32(asString(row, name)).value_or(0);
    size_t f;
    const FieldDef& def = field(name, f);
    const std::optional<std::string>& v = rows_[r][f];
    if (!v)
        return 0;
    if (def.type == FieldType::Boolean)
        return *v == "TRUE" ? 1 : 0;
    auto n = parseInt32(*v);
    if (!n)
        throw Error("Field '" + def.name + "' does not hold a number: " + *v);
    return *n;
}

bool Table::asBool(int row, std::string_view name) const {
    const size_t r = storageRow(row);
    size_t f;
    const FieldDef& def = field(name, f);
    const std::optional<std::string>& v = rows_[r][f];
    if (!v)
        return false;
    if (def.type == FieldType::Boolean)
        return *v == "TRUE";
    if (def.type == FieldType::Integer || def.type == FieldType::SmallInt)
        return parseInt(*v).value_or(0) != 0;
    throw Error("Field '" + def.name + "' is not a flag");
}

QDateTime Table::asDateTime(int row, std::string_view name) const {
    const size_t r = storageRow(row);
    size_t f;
    const FieldDef& def = field(name, f);
    const std::optional<std::string>& v = rows_[r][f];
    if (!v)
        return zeroDateTime();
    auto d = parsePacketDateTime(*v);
    if (!d)
        throw Error("Field '" + def.name + "' does not hold a date: " + *v);
    return *d;
}

Table::Row Table::post(Row row, const TableRecord& record) const {
    for (const auto& [name, value] : record.values()) {
        size_t f;
        const FieldDef& def = field(name, f);
        std::optional<std::string> text = packetText(def, value);
        if (text && def.type == FieldType::String)
            text = cutToWidth(*text, static_cast<size_t>(def.width));
        row[f] = std::move(text);
    }
    for (size_t f = 0; f < fields_.size(); ++f)
        if (fields_[f].required && !row[f])
            throw Error("Field '" + fields_[f].name + "' must have a value");
    return row;
}

void Table::append(const TableRecord& record) {
    requireActive();
    rows_.push_back(post(Row(fields_.size()), record));
    modified_ = true;
    // In stored order the new row can only go last: placing it alone keeps a
    // load of many rows linear.
    if (indexName_.empty()) {
        if (passes(rows_.back()))
            view_.push_back(rows_.size() - 1);
        return;
    }
    rebuildView();
}

void Table::edit(int row, const TableRecord& changes) {
    const size_t r = storageRow(row);
    rows_[r] = post(rows_[r], changes);
    modified_ = true;
    rebuildView();
}

void Table::remove(int row) {
    const size_t r = storageRow(row);
    rows_.erase(rows_.begin() + static_cast<std::ptrdiff_t>(r));
    modified_ = true;
    rebuildView();
}

int Table::applyChanges(const std::map<int, std::optional<TableRecord>>& changes) {
    std::vector<char> removed(rows_.size(), 0);
    int made = 0;
    for (const auto& [row, change] : changes) {
        size_t r = 0;
        try {
            r = storageRow(row);
            if (change)
                rows_[r] = post(rows_[r], *change);
        } catch (const Error&) {
            continue;
        }
        if (!change)
            removed[r] = 1;
        ++made;
    }
    if (made == 0)
        return 0;
    size_t kept = 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (removed[i])
            continue;
        if (kept != i)
            rows_[kept] = std::move(rows_[i]);
        ++kept;
    }
    rows_.resize(kept);
    modified_ = true;
    rebuildView();
    return made;
}

void Table::rebuildView() {
    view_.clear();
    view_.reserve(rows_.size());
    for (size_t i = 0; i < rows_.size(); ++i)
        if (passes(rows_[i]))
            view_.push_back(i);
    if (indexName_.empty())
        return;
    const auto def = std::find_if(indexes_.begin(), indexes_.end(),
                                  [&](const IndexDef& d) { return iequals(d.name, indexName_); });
    if (def == indexes_.end())
        return;
    const int f = fieldIndex(def->field);
    if (f < 0)
        return;
    const FieldType type = fields_[static_cast<size_t>(f)].type;
    const bool desc = def->descending;
    // Null sorts first; equal keys keep their stored order in both directions.
    std::stable_sort(view_.begin(), view_.end(), [&](size_t a, size_t b) {
        const auto& x = rows_[a][static_cast<size_t>(f)];
        const auto& y = rows_[b][static_cast<size_t>(f)];
        int c;
        if (!x || !y)
            c = (x ? 1 : 0) - (y ? 1 : 0);
        else
            c = comparePacketText(type, *x, *y);
        return desc ? c > 0 : c < 0;
    });
}

} // namespace varnel
