#include "base/Files.h"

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

} // namespace varnel
