#include "base/Language.h"

#include "base/Error.h"
#include "base/StrUtil.h"
#include "base/Texts.h"

#include <QFileInfo>
#include <QString>

namespace varnel {

std::string resolveTextPath(const std::string& setting, const std::string& programDir) {
    std::string dir = programDir;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    if (setting.empty() || setting == kNotFoundText)
        return dir + "config/text.ini";
    if (setting.front() != '/')
        return dir + setting;
    return setting;
}

std::string resolveExportPath(const std::string& setting, const std::string& programDir) {
    std::string dir = programDir;
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    const std::string value = trim(setting);
    if (value.empty() || value == kNotFoundText)
        return dir + "export/";
    if (value.front() != '/')
        return dir + value;
    return value;
}

std::string languageFolder(const std::string& textPath) {
    std::string folder = QFileInfo(QString::fromStdString(textPath)).path().toStdString();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

Language::Language(std::string programDir, UserPrompt& prompt)
    : config_(std::move(programDir)), prompt_(prompt) {}

IniFile& Language::textFile() {
    std::lock_guard lock(textFileMutex_);
    if (!textFile_)
        textFile_ =
            std::make_unique<IniFile>(resolveTextPath(getConfig("Text_Path"), programDir()));
    return *textFile_;
}

std::string Language::textPath() {
    return textFile().path();
}

std::string Language::getText(const std::string& section, const std::string& key,
                              const std::string& def) {
    std::string v = kNotFoundText;
    ignoreFailure("a language file that cannot be read or written shows the not-found text", [&] {
        IniFile& file = textFile();
        v = file.readString(section, key, kNotFoundText);
        if (v == kNotFoundText)
            file.writeString(section, key, def.empty() ? std::string(kNotFoundText) : def);
    });
    return v;
}

std::string Language::getText(int section, int key, const std::string& def) {
    return getText(std::to_string(section), std::to_string(key), def);
}

std::string Language::getConfig(const std::string& name) {
    std::string v = kNotFoundText;
    ignoreFailure("a setting that cannot be read reads as not found", [&] {
        std::string read = config_.ini().readString("SYS CONFIG", name, kNotFoundText);
        if (read == kNotFoundText && !config_.ini().value("SYS CONFIG", name))
            config_.ini().writeString("SYS CONFIG", name, kNotFoundText);
        v = replaceAppPath(read, config_.programDir());
    });
    return v;
}

void Language::showInformation(const std::string& message) {
    prompt_.information(getText(texts::dialogs::kInformationCaption), message);
}

void Language::showError(const std::string& message) {
    prompt_.error(getText(texts::dialogs::kErrorCaption), message);
}

bool Language::ask(const std::string& question) {
    return prompt_.ask(getText(texts::dialogs::kQuestionCaption), question);
}

} // namespace varnel
