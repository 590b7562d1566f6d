#include "base/SingleInstance.h"

#include <QDir>
#include <QFileInfo>

namespace vx {

SingleInstance::SingleInstance(const QString &lockPath)
{
    QDir().mkpath(QFileInfo(lockPath).absolutePath());
    m_lock = std::make_unique<QLockFile>(lockPath);
    // A live holder is never stale however old its lock; a dead one always is.
    m_lock->setStaleLockTime(0);
    m_acquired = m_lock->tryLock(0);
}

} // namespace vx
