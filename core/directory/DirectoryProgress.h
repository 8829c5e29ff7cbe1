#pragma once
#include <string>

namespace varnel {

// What the directory crawler needs of the second progress window: a caption,
// an operation name, an operation text, one bar and an optional stop button
// (whose handler the window wires to the crawler's stop). Window thread only.
class DirectoryProgress {
public:
    virtual ~DirectoryProgress() = default;
    virtual void start(const std::string& caption, const std::string& operationName, int maximum,
                       bool stopAllowed, const std::string& operationText) = 0;
    // An empty text leaves the shown one.
    virtual void setTexts(const std::string& operationName, const std::string& operationText) = 0;
    virtual void setMaximum(int maximum) = 0;
    virtual void step() = 0;
    virtual void close() = 0;
};

class NullDirectoryProgress : public DirectoryProgress {
public:
    void start(const std::string&, const std::string&, int, bool, const std::string&) override {}
    void setTexts(const std::string&, const std::string&) override {}
    void setMaximum(int) override {}
    void step() override {}
    void close() override {}
};

} // namespace varnel
