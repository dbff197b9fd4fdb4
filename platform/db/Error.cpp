/*
 * Carries a Firebird failure as a C++ exception and sorts its codes into kinds that callers can
 * test and that a user can read about. The kind tests rest on has(), except the one for a full
 * disk, which reads the operating system's error numbers instead. explicacao() goes through those
 * tests in a fixed order and returns the text of the first that fits. fb::raise builds an Error
 * without a message, asks it for that text unless a database exception brought its own, and throws
 * the copy that comMensagem() makes.
 */
#include "platform/db/Error.h"

#include <algorithm>
#include <cerrno>
#include <ibase.h>
#include <iberror.h>

namespace db {

// what() carries the message as UTF-8, while message_ keeps the QString.
Error::Error(const QString& message, long gdscode, int sqlcode, std::vector<long> codes, std::vector<long> sistema,
             QString tecnico)
    : std::runtime_error(message.toStdString()), message_(message), gdscode_(gdscode),
      sqlcode_(sqlcode), codes_(std::move(codes)), sistema_(std::move(sistema)), tecnico_(std::move(tecnico))
{
}

Error Error::comMensagem(const QString& message) const
{
    // If there is no engine text, the old message takes its place, so rewording a failure of the
    // program's own does not lose the first wording.
    return Error(message, gdscode_, sqlcode_, codes_, sistema_, tecnico_.isEmpty() ? message_ : tecnico_);
}

bool Error::has(long code) const
{
    // The primary code alone is not enough: an update conflict arrives as isc_deadlock followed by
    // isc_update_conflict, and the second is found only in the list.
    return gdscode_ == code || std::find(codes_.begin(), codes_.end(), code) != codes_.end();
}

bool Error::isLockConflict() const
{
    return has(isc_lock_conflict) || has(isc_deadlock) || has(isc_update_conflict);
}

bool Error::isUniqueViolation() const
{
    // A constraint reports the first code, a plain unique index the second.
    return has(isc_unique_key_violation) || has(isc_no_dup);
}

bool Error::isTruncation() const
{
    return has(isc_string_truncation) || has(isc_trunc_limits);
}

bool Error::isOverflow() const
{
    // isc_arith_except covers numeric overflow, string truncation and division by zero alike, so
    // it counts here only when no truncation code comes with it.
    return has(isc_numeric_out_of_range) || (has(isc_arith_except) && !isTruncation());
}

bool Error::isConversionError() const
{
    return has(isc_convert_error);
}

bool Error::isForeignKeyViolation() const
{
    return has(isc_foreign_key);
}

bool Error::isDiskFull() const
{
    // a file size cap reads the same as a full disk to the user
    for (long n : sistema_)
        if (n == ENOSPC || n == EFBIG || n == EDQUOT)
            return true;
    return false;
}

bool Error::isDamaged() const
{
    // isc_bug_check is a failed consistency check inside the engine, counted as damage too.
    return has(isc_db_corrupt) || has(isc_bad_checksum) || has(isc_page_type_err) || has(isc_badpage) || has(isc_bug_check);
}

bool Error::isConnectionLost() const
{
    return has(isc_network_error) || has(isc_net_read_err) || has(isc_net_write_err) || has(isc_lost_db_connection)
           || has(isc_conn_lost) || has(isc_att_shutdown) || has(isc_shutdown);
}

bool Error::isCancelled() const
{
    return has(isc_cancelled);
}

QString Error::explicacao() const
{
    // A status may carry several codes and the first match wins, so the order of these tests
    // decides what the user reads.
    if (isDiskFull())
        return QStringLiteral("O disco do banco de dados está cheio. Libere espaço no disco e tente novamente.");
    if (isDamaged())
        return QStringLiteral("O arquivo do banco de dados está danificado. Feche o programa em todos os terminais "
                              "e peça ao suporte a verificação e a recuperação do banco.");
    if (isConnectionLost())
        // most boxes catch the failure themselves: the text says what became of the work and what to do
        return QStringLiteral("A conexão com o banco de dados foi perdida; o que não tinha sido gravado foi desfeito. "
                              "Verifique a rede e se o servidor do banco de dados está ligado; depois feche o programa "
                              "e abra-o novamente.");
    // Has to stay ahead of isLockConflict(): a wait that ran out can bring isc_deadlock as well,
    // and the general text would win.
    if (has(isc_lock_timeout))
        return QStringLiteral("O registro continua sendo gravado por outro terminal depois da espera. Aguarde a gravação "
                              "do outro terminal e tente novamente.");
    if (isLockConflict())
        return QStringLiteral("O registro está sendo gravado por outro terminal. Aguarde a gravação do outro terminal e "
                              "tente novamente.");
    if (isUniqueViolation())
        return QStringLiteral("Já existe um registro com este código ou valor. Confira os valores informados.");
    // Deleting a row still in use brings isc_foreign_key too; tested later, the user would read
    // that a referenced row is missing.
    if (has(isc_foreign_key_references_present))
        return QStringLiteral("O registro está em uso por outros registros e não pode ser excluído nem ter o código "
                              "alterado.");
    if (isForeignKeyViolation())
        return QStringLiteral("O registro faz referência a outro registro que não existe. Confira os valores informados.");
    if (has(isc_date_range_exceeded) || has(isc_datetime_range_exceeded) || has(isc_invalid_date_val))
        return QStringLiteral("Data fora do intervalo aceito pelo banco de dados. Confira as datas informadas.");
    if (isTruncation())
        return QStringLiteral("Um texto informado é maior do que o campo aceita. Encurte o texto e tente novamente.");
    // Must precede isOverflow(), which also accepts a division by zero through isc_arith_except.
    if (has(isc_exception_integer_divide_by_zero) || has(isc_exception_float_divide_by_zero))
        return QStringLiteral("Um cálculo com os valores informados dividiu por zero. Confira os valores informados.");
    if (isOverflow())
        return QStringLiteral("Um valor informado é maior do que o campo aceita. Confira os valores informados.");
    if (has(isc_not_valid) || has(isc_check_constraint))
        return QStringLiteral("Um campo obrigatório ficou sem valor ou um valor não é aceito pelo campo. Confira os "
                              "valores informados.");
    if (has(isc_no_meta_update))
        return QStringLiteral("A estrutura do banco de dados não pôde ser alterada: outro objeto do banco depende dela ou ela "
                              "está em uso.");
    if (isCancelled())
        return QStringLiteral("A operação foi cancelada.");
    if (isConversionError())
        return QStringLiteral("Um valor informado não pôde ser convertido para o tipo do campo. Confira os valores informados.");
    if (gdscode_ || !codes_.empty())
        return QStringLiteral("O banco de dados recusou a operação (erro %1). Tente novamente ou informe o suporte.")
            .arg(gdscode_);
    return QString();
}

} // namespace db
