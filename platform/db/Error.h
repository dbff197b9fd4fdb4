#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

namespace db {

// A database failure with Firebird's codes; `codes` holds every gdscode of the status vector.
class Error : public std::runtime_error
{
public:
    Error(const QString& message, long gdscode = 0, int sqlcode = 0, std::vector<long> codes = {},
          std::vector<long> sistema = {});

    const QString& message() const { return message_; }
    long gdscode() const { return gdscode_; }
    int sqlcode() const { return sqlcode_; }
    const std::vector<long>& codes() const { return codes_; }
    const std::vector<long>& sistema() const { return sistema_; } // errno values of the status

    bool has(long code) const;

    // Another terminal holds the row (nowait transactions fail at once).
    bool isLockConflict() const;
    bool isUniqueViolation() const;
    bool isForeignKeyViolation() const;
    // The disk of the database has no room left for the write.
    bool isDiskFull() const;
    // The database file has a damaged page.
    bool isDamaged() const;
    // The connection to the server is gone (a restart, the network).
    bool isConnectionLost() const;
    // The statement was stopped by Database::cancelaOperacao.
    bool isCancelled() const;
    // The first line users read before the engine's text, for the failures they meet; empty
    // for the others.
    QString explicacao() const;

private:
    QString message_;
    long gdscode_;
    int sqlcode_;
    std::vector<long> codes_;
    std::vector<long> sistema_;
};

} // namespace db
