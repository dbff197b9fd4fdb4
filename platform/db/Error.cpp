#include "platform/db/Error.h"

#include <algorithm>
#include <ibase.h>
#include <iberror.h>

namespace db {

Error::Error(const QString& message, long gdscode, int sqlcode, std::vector<long> codes)
    : std::runtime_error(message.toStdString()), message_(message), gdscode_(gdscode),
      sqlcode_(sqlcode), codes_(std::move(codes))
{
}

bool Error::has(long code) const
{
    return gdscode_ == code || std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool Error::isLockConflict() const
{
    return has(isc_lock_conflict) || has(isc_deadlock) || has(isc_update_conflict);
}

bool Error::isUniqueViolation() const
{
    return has(isc_unique_key_violation) || has(isc_no_dup);
}

bool Error::isForeignKeyViolation() const
{
    return has(isc_foreign_key);
}

} // namespace db
