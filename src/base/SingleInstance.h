#pragma once
// vx::SingleInstance: one running copy of the program per workstation.
#include <QLockFile>
#include <QString>
#include <memory>

namespace vx {

// One running copy per workstation. A lock file stands in for the named mutex: the holder's
// process id is in it, so a copy that crashed leaves a stale lock the next start takes over.
class SingleInstance {
public:
    explicit SingleInstance(const QString &lockPath);
    bool acquired() const { return m_acquired; }

private:
    std::unique_ptr<QLockFile> m_lock;
    bool m_acquired = false;
};

} // namespace vx
