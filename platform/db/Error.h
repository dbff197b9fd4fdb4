#pragma once

#include <QString>
#include <stdexcept>
#include <vector>

namespace db {

// A database failure with Firebird's codes; `codes` holds every gdscode of the status vector.
// `message` is what the user reads, always the program's own Portuguese text; the engine's text,
// when the failure came from it, is kept apart in `tecnico` for the log and the SQL console.
class Error : public std::runtime_error
{
public:
    Error(const QString& message, long gdscode = 0, int sqlcode = 0, std::vector<long> codes = {},
          std::vector<long> sistema = {}, QString tecnico = {});

    const QString& message() const { return message_; }
    // The engine's own text; the message where the failure is the program's.
    const QString& tecnico() const { return tecnico_.isEmpty() ? message_ : tecnico_; }
    // The same failure (codes, engine text) told with another text.
    Error comMensagem(const QString& message) const;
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
    // A text longer than its column.
    bool isTruncation() const;
    // A number beyond its column's range.
    bool isOverflow() const;
    // A text that does not read as the column's type (letters in a number).
    bool isConversionError() const;
    // What the user reads of a failure the engine raised: its kind in Portuguese, or a general
    // line with the engine's code; empty for a failure without codes.
    QString explicacao() const;

private:
    QString message_;
    long gdscode_;
    int sqlcode_;
    std::vector<long> codes_;
    std::vector<long> sistema_;
    QString tecnico_;
};

} // namespace db
