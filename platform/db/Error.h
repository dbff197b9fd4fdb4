#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

namespace db {

// A database failure with Firebird's codes; `codes` holds every gdscode of the status vector.
class Error : public std::runtime_error
{
public:
    Error(const QString& message, long gdscode = 0, int sqlcode = 0, std::vector<long> codes = {});

    const QString& message() const { return message_; }
    long gdscode() const { return gdscode_; }
    int sqlcode() const { return sqlcode_; }
    const std::vector<long>& codes() const { return codes_; }
    bool has(long code) const;

    // Another terminal holds the row (nowait transactions fail at once).
    bool isLockConflict() const;
    bool isUniqueViolation() const;
    bool isForeignKeyViolation() const;

private:
    QString message_;
    long gdscode_;
    int sqlcode_;
    std::vector<long> codes_;
};

} // namespace db
