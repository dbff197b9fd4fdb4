-- The amounts paid and received per chart-of-accounts code, read by the grouped reports and the
-- balance. Made over any older view of these names. The join leaves the chart key's index of the
-- instalments alone, so a period is read through its payment dates.
CREATE OR ALTER VIEW CONTASPAGPLANOCONTA (CODHIERARQUIA, VALORTOTAL, DATAPAG, EMPRESA) AS
SELECT P.CODHIERARQUIA, C.VALORPAG, C.DATAPAG, C.EMPRESA
FROM CONTASPAG C
JOIN PLANODECONTA P ON P.IDPLANOCONTA = C.IDPLANOCONTA + 0
WHERE C.DATAPAG IS NOT NULL;
-- the balance row (id 0) and receivables replaced by a renegotiation were received through others
CREATE OR ALTER VIEW CONTASRECPLANOCONTA (CODHIERARQUIA, VALORTOTAL, DATAPAG, EMPRESA) AS
SELECT P.CODHIERARQUIA, C.VALORPAG, C.DATAPAG, C.EMPRESA
FROM CONTASREC C
JOIN PLANODECONTA P ON P.IDPLANOCONTA = C.IDPLANOCONTA + 0
WHERE C.DATAPAG IS NOT NULL AND C.IDCONTAREC <> 0 AND C.IDCONTAREC_REPARC + 0 IS NULL;

-- The amounts paid and received per company, chart row and month of payment (MES: its first
-- day), as the views above hold them, added by the triggers below in the same transaction as the
-- instalment's own write: the grouped reports and the balance read a few rows per account for the
-- whole months of their periods and only the instalments of months a period cuts. A transaction
-- adds to the one row it wrote for a key (its record version tells) and never touches another's,
-- so two terminals settling on one account at once never wait on one another; once a key holds
-- more than eight rows, the posting folds the committed ones into one in a transaction of its own.
-- A database that lacked them gets one row per key from the instalments.
CREATE TABLE PAGOSMES (
    LADO CHAR(1) NOT NULL,
    EMPRESA INTEGER NOT NULL,
    MES DATE NOT NULL,
    IDPLANOCONTA INTEGER NOT NULL,
    VALOR DOUBLE PRECISION
);
INSERT INTO PAGOSMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR)
SELECT 'P', EMPRESA, DATAPAG - EXTRACT(DAY FROM DATAPAG) + 1, IDPLANOCONTA, SUM(VALORPAG)
FROM CONTASPAG
WHERE DATAPAG IS NOT NULL AND EMPRESA IS NOT NULL AND IDPLANOCONTA IS NOT NULL
GROUP BY EMPRESA, DATAPAG - EXTRACT(DAY FROM DATAPAG) + 1, IDPLANOCONTA;
INSERT INTO PAGOSMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR)
SELECT 'R', EMPRESA, DATAPAG - EXTRACT(DAY FROM DATAPAG) + 1, IDPLANOCONTA, SUM(VALORPAG)
FROM CONTASREC
WHERE DATAPAG IS NOT NULL AND EMPRESA IS NOT NULL AND IDPLANOCONTA IS NOT NULL AND IDCONTAREC <> 0
  AND IDCONTAREC_REPARC IS NULL
GROUP BY EMPRESA, DATAPAG - EXTRACT(DAY FROM DATAPAG) + 1, IDPLANOCONTA;
-- a key's rows in one step; the reports read their months through the first three columns
CREATE INDEX PAGOSMES_IDX_CHAVE ON PAGOSMES (LADO, MES, EMPRESA, IDPLANOCONTA);
-- The old instalment out, the new one in; a change of none of the columns the amounts depend on
-- adds nothing.
SET TERM ^ ;
CREATE OR ALTER TRIGGER CONTASPAG_PAGOSMES FOR CONTASPAG ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 22
AS
    -- Adds V to the key's row of this transaction (a missing amount adds nothing, as in a sum). A
    -- new row may bring the key past eight: the committed ones are then folded into one, in a
    -- transaction of its own, which cannot see this one's rows. Each row is locked as it is read:
    -- one another terminal's fold took away meanwhile is passed over, one it holds makes this fold
    -- give way, never the posting.
    DECLARE PROCEDURE SOMA (L CHAR(1), E INTEGER, M DATE, C INTEGER, V DOUBLE PRECISION) AS
        DECLARE N INTEGER;
        DECLARE S DOUBLE PRECISION;
        DECLARE X DOUBLE PRECISION;
    BEGIN
        UPDATE PAGOSMES SET VALOR = COALESCE(VALOR + :V, VALOR, :V)
        WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C AND RDB$RECORD_VERSION = CURRENT_TRANSACTION;
        IF (ROW_COUNT > 0) THEN
            EXIT;
        INSERT INTO PAGOSMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR) VALUES (:L, :E, :M, :C, :V);
        SELECT COUNT(*) FROM (SELECT 1 X FROM PAGOSMES WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C ROWS 9)
        INTO :N;
        IF (N <= 8) THEN
            EXIT;
        BEGIN
            IN AUTONOMOUS TRANSACTION DO
            BEGIN
                -- counted again: a fold committed since this transaction's count leaves nothing to do
                SELECT COUNT(*) FROM (SELECT 1 X FROM PAGOSMES
                                      WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C ROWS 8) INTO :N;
                IF (N >= 8) THEN
                BEGIN
                    S = NULL;
                    FOR SELECT VALOR FROM PAGOSMES WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C
                        WITH LOCK INTO :X AS CURSOR K DO
                    BEGIN
                        IF (X IS NOT NULL) THEN
                            S = COALESCE(S, 0) + X;
                        DELETE FROM PAGOSMES WHERE CURRENT OF K;
                    END
                    INSERT INTO PAGOSMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR) VALUES (:L, :E, :M, :C, :S);
                END
            END
            WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE LOCK_TIMEOUT DO
            BEGIN
                -- the rows stay as they were, for the next posting's fold
            END
        END
    END
BEGIN
    IF (UPDATING AND OLD.VALORPAG IS NOT DISTINCT FROM NEW.VALORPAG AND OLD.DATAPAG IS NOT DISTINCT FROM NEW.DATAPAG
        AND OLD.EMPRESA IS NOT DISTINCT FROM NEW.EMPRESA AND OLD.IDPLANOCONTA IS NOT DISTINCT FROM NEW.IDPLANOCONTA) THEN
        EXIT;
    IF (NOT INSERTING) THEN
        IF (OLD.DATAPAG IS NOT NULL AND OLD.EMPRESA IS NOT NULL AND OLD.IDPLANOCONTA IS NOT NULL) THEN
            EXECUTE PROCEDURE SOMA ('P', OLD.EMPRESA, OLD.DATAPAG - EXTRACT(DAY FROM OLD.DATAPAG) + 1, OLD.IDPLANOCONTA,
                                    -OLD.VALORPAG);
    IF (NOT DELETING) THEN
        IF (NEW.DATAPAG IS NOT NULL AND NEW.EMPRESA IS NOT NULL AND NEW.IDPLANOCONTA IS NOT NULL) THEN
            EXECUTE PROCEDURE SOMA ('P', NEW.EMPRESA, NEW.DATAPAG - EXTRACT(DAY FROM NEW.DATAPAG) + 1, NEW.IDPLANOCONTA,
                                    NEW.VALORPAG);
END^

CREATE OR ALTER TRIGGER CONTASREC_PAGOSMES FOR CONTASREC ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 22
AS
    -- as in CONTASPAG_PAGOSMES
    DECLARE PROCEDURE SOMA (L CHAR(1), E INTEGER, M DATE, C INTEGER, V DOUBLE PRECISION) AS
        DECLARE N INTEGER;
        DECLARE S DOUBLE PRECISION;
        DECLARE X DOUBLE PRECISION;
    BEGIN
        UPDATE PAGOSMES SET VALOR = COALESCE(VALOR + :V, VALOR, :V)
        WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C AND RDB$RECORD_VERSION = CURRENT_TRANSACTION;
        IF (ROW_COUNT > 0) THEN
            EXIT;
        INSERT INTO PAGOSMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR) VALUES (:L, :E, :M, :C, :V);
        SELECT COUNT(*) FROM (SELECT 1 X FROM PAGOSMES WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C ROWS 9)
        INTO :N;
        IF (N <= 8) THEN
            EXIT;
        BEGIN
            IN AUTONOMOUS TRANSACTION DO
            BEGIN
                -- counted again: a fold committed since this transaction's count leaves nothing to do
                SELECT COUNT(*) FROM (SELECT 1 X FROM PAGOSMES
                                      WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C ROWS 8) INTO :N;
                IF (N >= 8) THEN
                BEGIN
                    S = NULL;
                    FOR SELECT VALOR FROM PAGOSMES WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C
                        WITH LOCK INTO :X AS CURSOR K DO
                    BEGIN
                        IF (X IS NOT NULL) THEN
                            S = COALESCE(S, 0) + X;
                        DELETE FROM PAGOSMES WHERE CURRENT OF K;
                    END
                    INSERT INTO PAGOSMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR) VALUES (:L, :E, :M, :C, :S);
                END
            END
            WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE LOCK_TIMEOUT DO
            BEGIN
                -- the rows stay as they were, for the next posting's fold
            END
        END
    END
BEGIN
    IF (UPDATING AND OLD.VALORPAG IS NOT DISTINCT FROM NEW.VALORPAG AND OLD.DATAPAG IS NOT DISTINCT FROM NEW.DATAPAG
        AND OLD.EMPRESA IS NOT DISTINCT FROM NEW.EMPRESA AND OLD.IDPLANOCONTA IS NOT DISTINCT FROM NEW.IDPLANOCONTA
        AND OLD.IDCONTAREC IS NOT DISTINCT FROM NEW.IDCONTAREC
        AND OLD.IDCONTAREC_REPARC IS NOT DISTINCT FROM NEW.IDCONTAREC_REPARC) THEN
        EXIT;
    IF (NOT INSERTING) THEN
        IF (OLD.DATAPAG IS NOT NULL AND OLD.EMPRESA IS NOT NULL AND OLD.IDPLANOCONTA IS NOT NULL AND OLD.IDCONTAREC <> 0
            AND OLD.IDCONTAREC_REPARC IS NULL) THEN
            EXECUTE PROCEDURE SOMA ('R', OLD.EMPRESA, OLD.DATAPAG - EXTRACT(DAY FROM OLD.DATAPAG) + 1, OLD.IDPLANOCONTA,
                                    -OLD.VALORPAG);
    IF (NOT DELETING) THEN
        IF (NEW.DATAPAG IS NOT NULL AND NEW.EMPRESA IS NOT NULL AND NEW.IDPLANOCONTA IS NOT NULL AND NEW.IDCONTAREC <> 0
            AND NEW.IDCONTAREC_REPARC IS NULL) THEN
            EXECUTE PROCEDURE SOMA ('R', NEW.EMPRESA, NEW.DATAPAG - EXTRACT(DAY FROM NEW.DATAPAG) + 1, NEW.IDPLANOCONTA,
                                    NEW.VALORPAG);
END^
SET TERM ; ^
