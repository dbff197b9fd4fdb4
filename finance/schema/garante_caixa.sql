-- Start-up upkeep of the cash book's indexes: an account's lines by date (the month's search and
-- the balance) and by document number (the statement import's duplicate check).
CREATE INDEX ICONTAS_IDX_CONTA_DATA ON ICONTAS (IDCONTA, DATA);
CREATE INDEX ICONTAS_IDX_CONTA_NDOC ON ICONTAS (IDCONTA, NDOC);

-- Each account's movements summed per month (MES: the month's first day; null for movements
-- without a date), with their count, added by the trigger below in the same transaction as the
-- movement's own write: an account's opening, closing and current balances are then a few rows
-- plus the movements of the period's first and last months, not its whole history. A transaction
-- adds to the one row it wrote for an account and month (its record version tells) and never
-- touches another's, so two terminals moving one account at once never wait on one another; once
-- an account's month holds more than eight rows, the movement folds the committed ones into one in
-- a transaction of its own. A database that lacked them gets one row per account and month from
-- the movements.
CREATE TABLE SALDOSCONTAS (
    IDCONTA INTEGER NOT NULL,
    MES DATE,
    VALOR DOUBLE PRECISION,
    QTDE INTEGER NOT NULL,
    CENTAVOS BIGINT
);
INSERT INTO SALDOSCONTAS (IDCONTA, MES, VALOR, QTDE, CENTAVOS)
SELECT IDCONTA, DATA - EXTRACT(DAY FROM DATA) + 1, SUM(VALOR), COUNT(*),
       COALESCE(SUM(CAST(CAST(CAST(VALOR AS NUMERIC(18,6)) AS NUMERIC(18,2)) * 100 AS BIGINT)), 0)
FROM ICONTAS
WHERE IDCONTA IS NOT NULL
GROUP BY IDCONTA, DATA - EXTRACT(DAY FROM DATA) + 1;
CREATE INDEX SALDOSCONTAS_IDX_CONTA_MES ON SALDOSCONTAS (IDCONTA, MES);
-- CENTAVOS: the same movements each rounded to cents and summed exactly, as the cash book's balance
-- adds them. Rows kept before it came have none, nor have those another terminal still writes
-- with the trigger this one replaces: the trigger is put in place first, and each account's month
-- with such a row is then summed again from its movements.
ALTER TABLE SALDOSCONTAS ADD CENTAVOS BIGINT;
SET TERM ^ ;
-- The old movement out, the new one in; a change of neither account, date nor value adds nothing.
CREATE OR ALTER TRIGGER ICONTAS_SALDOSCONTAS FOR ICONTAS ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
    -- Adds V, its cents K and Q to the row of this transaction for the account and month (a missing
    -- amount adds nothing, as in a sum). A new row may bring them past eight: the committed ones are
    -- then folded into one, in a transaction of its own, which cannot see this one's rows. Each row
    -- is locked as it is read: one another terminal's fold took away meanwhile is passed over, one
    -- it holds makes this fold give way, never the movement.
    DECLARE PROCEDURE SOMA (C INTEGER, M DATE, V DOUBLE PRECISION, K BIGINT, Q INTEGER) AS
        DECLARE N INTEGER;
        DECLARE S DOUBLE PRECISION;
        DECLARE T INTEGER;
        DECLARE U BIGINT;
        DECLARE X DOUBLE PRECISION;
        DECLARE Y INTEGER;
        DECLARE Z BIGINT;
    BEGIN
        K = COALESCE(K, 0);
        UPDATE SALDOSCONTAS SET VALOR = COALESCE(VALOR + :V, VALOR, :V), QTDE = QTDE + :Q, CENTAVOS = CENTAVOS + :K
        WHERE IDCONTA = :C AND MES IS NOT DISTINCT FROM :M AND RDB$RECORD_VERSION = CURRENT_TRANSACTION;
        IF (ROW_COUNT > 0) THEN
            EXIT;
        INSERT INTO SALDOSCONTAS (IDCONTA, MES, VALOR, QTDE, CENTAVOS) VALUES (:C, :M, :V, :Q, :K);
        SELECT COUNT(*) FROM (SELECT 1 X FROM SALDOSCONTAS WHERE IDCONTA = :C AND MES IS NOT DISTINCT FROM :M ROWS 9) INTO :N;
        IF (N <= 8) THEN
            EXIT;
        BEGIN
            IN AUTONOMOUS TRANSACTION DO
            BEGIN
                -- counted again: a fold committed since this transaction's count leaves nothing to do
                SELECT COUNT(*) FROM (SELECT 1 X FROM SALDOSCONTAS WHERE IDCONTA = :C AND MES IS NOT DISTINCT FROM :M ROWS 8) INTO :N;
                IF (N >= 8) THEN
                BEGIN
                    S = NULL;
                    T = 0;
                    U = 0;
                    FOR SELECT VALOR, QTDE, CENTAVOS FROM SALDOSCONTAS WHERE IDCONTA = :C AND MES IS NOT DISTINCT FROM :M
                        WITH LOCK INTO :X, :Y, :Z AS CURSOR R DO
                    BEGIN
                        IF (X IS NOT NULL) THEN
                            S = COALESCE(S, 0) + X;
                        T = T + Y;
                        -- a row without cents leaves the folded one without them, for the start to sum again
                        U = U + Z;
                        DELETE FROM SALDOSCONTAS WHERE CURRENT OF R;
                    END
                    INSERT INTO SALDOSCONTAS (IDCONTA, MES, VALOR, QTDE, CENTAVOS) VALUES (:C, :M, :S, :T, :U);
                END
            END
            WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE LOCK_TIMEOUT DO
            BEGIN
                -- the rows stay as they were, for the next movement's fold
            END
        END
    END
BEGIN
    IF (UPDATING AND OLD.IDCONTA IS NOT DISTINCT FROM NEW.IDCONTA AND OLD.DATA IS NOT DISTINCT FROM NEW.DATA
        AND OLD.VALOR IS NOT DISTINCT FROM NEW.VALOR) THEN
        EXIT;
    IF (NOT INSERTING AND OLD.IDCONTA IS NOT NULL) THEN
        EXECUTE PROCEDURE SOMA (OLD.IDCONTA, OLD.DATA - EXTRACT(DAY FROM OLD.DATA) + 1, -OLD.VALOR,
                                -CAST(CAST(CAST(OLD.VALOR AS NUMERIC(18,6)) AS NUMERIC(18,2)) * 100 AS BIGINT), -1);
    IF (NOT DELETING AND NEW.IDCONTA IS NOT NULL) THEN
        EXECUTE PROCEDURE SOMA (NEW.IDCONTA, NEW.DATA - EXTRACT(DAY FROM NEW.DATA) + 1, NEW.VALOR,
                                CAST(CAST(CAST(NEW.VALOR AS NUMERIC(18,6)) AS NUMERIC(18,2)) * 100 AS BIGINT), 1);
END^
EXECUTE BLOCK RETURNS (N INTEGER) AS
    DECLARE C INTEGER;
    DECLARE M DATE;
BEGIN
    N = 0;
    FOR SELECT DISTINCT IDCONTA, MES FROM SALDOSCONTAS WHERE CENTAVOS IS NULL INTO :C, :M DO
    BEGIN
        DELETE FROM SALDOSCONTAS WHERE IDCONTA = :C AND MES IS NOT DISTINCT FROM :M;
        INSERT INTO SALDOSCONTAS (IDCONTA, MES, VALOR, QTDE, CENTAVOS)
        SELECT :C, :M, SUM(VALOR), COUNT(*), COALESCE(SUM(CAST(CAST(CAST(VALOR AS NUMERIC(18,6)) AS NUMERIC(18,2)) * 100 AS BIGINT)), 0)
        FROM ICONTAS
        WHERE IDCONTA = :C AND (DATA >= :M AND DATA < DATEADD(1 MONTH TO :M) OR :M IS NULL AND DATA IS NULL)
        HAVING COUNT(*) > 0;
        N = N + 1;
    END
    SUSPEND;
END^
SET TERM ; ^
