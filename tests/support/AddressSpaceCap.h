#pragma once
#include <sys/resource.h>
#include <unistd.h>

#include <cstddef>
#include <fstream>
#include <string>

namespace varnel::test {

// Caps the address space of the test process, a little above what it uses
// now, for the life of the object: the next allocation larger than the
// headroom fails with std::bad_alloc, as it does when memory runs out, while
// small ones still succeed. Keep the capped stretch short: it holds for every
// thread of the process. Not available under a sanitizer, which reserves far
// more address space than it uses.
class AddressSpaceCap {
public:
    explicit AddressSpaceCap(std::size_t headroomBytes) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
        reason_ = "a sanitizer reserves the address space";
        return;
#else
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
        reason_ = "a sanitizer reserves the address space";
        return;
#endif
#endif
        if (::getrlimit(RLIMIT_AS, &before_) != 0) {
            reason_ = "the address space limit cannot be read";
            return;
        }
        unsigned long long pages = 0;
        std::ifstream statm("/proc/self/statm");
        if (!(statm >> pages)) {
            reason_ = "/proc/self/statm cannot be read";
            return;
        }
        rlimit capped = before_;
        capped.rlim_cur = static_cast<rlim_t>(
            pages * static_cast<unsigned long long>(::sysconf(_SC_PAGESIZE)) + headroomBytes);
        if (before_.rlim_max != RLIM_INFINITY && capped.rlim_cur > before_.rlim_max) {
            reason_ = "the hard address space limit is below the cap";
            return;
        }
        if (::setrlimit(RLIMIT_AS, &capped) != 0) {
            reason_ = "the address space limit cannot be set";
            return;
        }
        capped_ = true;
#endif
    }
    ~AddressSpaceCap() {
        if (capped_)
            ::setrlimit(RLIMIT_AS, &before_);
    }
    AddressSpaceCap(const AddressSpaceCap&) = delete;
    AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

    bool capped() const {
        return capped_;
    }
    const std::string& skipReason() const {
        return reason_;
    }

private:
    rlimit before_{};
    bool capped_ = false;
    std::string reason_;
};

} // namespace varnel::test
