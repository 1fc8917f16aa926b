// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Makes every write of this process past `bytes` into a file fail (EFBIG),
// the one write failure that tests running as root can force on any file
// system. SIGXFSZ, which would end the process, is ignored meanwhile. The
// old limit and signal handling come back when the object goes away.

#include <sys/resource.h>

#include <csignal>
#include <cstdint>

namespace kovani::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(std::uint64_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = old_;
        limited.rlim_cur = static_cast<rlim_t>(bytes);
        ::setrlimit(RLIMIT_FSIZE, &limited);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
};

}  // namespace kovani::test
