/*
 * Puts a new database back to an older layout of the monthly account sums: one function holds the
 * trigger's SQL and the other runs it and then drops a column. The trigger must be replaced before
 * the column goes.
 */
#pragma once

#include "platform/db/Database.h"

// The cash book as the previous program version kept it, for the tests of the first start of this
// one: the trigger of the kept monthly sums without cents, and no cents column.

inline const char* gatilho_saldoscontas_anterior()
{
    // Each change adds a signed value and count to the account's month, keyed by its first day:
    // the 14th less 14 plus 1 is the 1st. SOMA updates only a row its own transaction wrote and
    // otherwise inserts one, so writers do not block each other and a month's sum may be spread
    // over several rows. Past 8 visible rows, a separate transaction folds the committed ones into
    // one; a lock conflict there just leaves the folding for later.
    return R"(CREATE OR ALTER TRIGGER ICONTAS_SALDOSCONTAS FOR ICONTAS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
    DECLARE PROCEDURE SOMA (C INTEGER, M DATE, V DOUBLE PRECISION, Q INTEGER) AS
        DECLARE N INTEGER;
        DECLARE S DOUBLE PRECISION;
        DECLARE T INTEGER;
        DECLARE X DOUBLE PRECISION;
        DECLARE Y INTEGER;
    BEGIN
        UPDATE SALDOSCONTAS SET VALOR = COALESCE(VALOR + :V, VALOR, :V), QTDE = QTDE + :Q
        WHERE IDCONTA = :C AND MES IS NOT DISTINCT FROM :M AND RDB$RECORD_VERSION = CURRENT_TRANSACTION;
        IF (ROW_COUNT > 0) THEN
            EXIT;
        INSERT INTO SALDOSCONTAS (IDCONTA, MES, VALOR, QTDE) VALUES (:C, :M, :V, :Q);
        SELECT COUNT(*) FROM (SELECT 1 X FROM SALDOSCONTAS WHERE IDCONTA = :C AND MES IS NOT DISTINCT FROM :M ROWS 9) INTO :N;
        IF (N <= 8) THEN
            EXIT;
        BEGIN
            IN AUTONOMOUS TRANSACTION DO
            BEGIN
                SELECT COUNT(*) FROM (SELECT 1 X FROM SALDOSCONTAS WHERE IDCONTA = :C AND MES IS NOT DISTINCT FROM :M ROWS 8) INTO :N;
                IF (N >= 8) THEN
                BEGIN
                    S = NULL;
                    T = 0;
                    FOR SELECT VALOR, QTDE FROM SALDOSCONTAS WHERE IDCONTA = :C AND MES IS NOT DISTINCT FROM :M
                        INTO :X, :Y AS CURSOR K DO
                    BEGIN
                        IF (X IS NOT NULL) THEN
                            S = COALESCE(S, 0) + X;
                        T = T + Y;
                        DELETE FROM SALDOSCONTAS WHERE CURRENT OF K;
                    END
                    INSERT INTO SALDOSCONTAS (IDCONTA, MES, VALOR, QTDE) VALUES (:C, :M, :S, :T);
                END
            END
            WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE LOCK_TIMEOUT DO
            BEGIN
            END
        END
    END
BEGIN
    IF (UPDATING AND OLD.IDCONTA IS NOT DISTINCT FROM NEW.IDCONTA AND OLD.DATA IS NOT DISTINCT FROM NEW.DATA
        AND OLD.VALOR IS NOT DISTINCT FROM NEW.VALOR) THEN
        EXIT;
    IF (NOT INSERTING AND OLD.IDCONTA IS NOT NULL) THEN
        EXECUTE PROCEDURE SOMA (OLD.IDCONTA, OLD.DATA - EXTRACT(DAY FROM OLD.DATA) + 1, -OLD.VALOR, -1);
    IF (NOT DELETING AND NEW.IDCONTA IS NOT NULL) THEN
        EXECUTE PROCEDURE SOMA (NEW.IDCONTA, NEW.DATA - EXTRACT(DAY FROM NEW.DATA) + 1, NEW.VALOR, 1);
END)";
}

// Turns a new database's cash book into the previous version's; committed.
inline void torna_livro_anterior(db::Database& d)
{
    // Firebird refuses to drop a column that a trigger still uses, so the text without CENTAVOS is
    // installed and committed before the ALTER TABLE.
    d.executeImmediate(QString::fromUtf8(gatilho_saldoscontas_anterior()));
    d.transaction().commit();
    d.executeImmediate(QStringLiteral("ALTER TABLE SALDOSCONTAS DROP CENTAVOS"));
    d.transaction().commit();
}
