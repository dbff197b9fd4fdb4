-- Start-up upkeep of the cash forecast: the open payables and receivables with the code of their
-- chart-of-accounts row, and the index by which it reads a company's open items by due date.
CREATE INDEX CONTASPAG_IDX_EMP_SIT_VENCTO ON CONTASPAG (EMPRESA, SITUACAO, DATAVENCTO);
CREATE INDEX CONTASREC_IDX_EMP_SIT_VENCTO ON CONTASREC (EMPRESA, SITUACAO, DATAVENCTO);
CREATE VIEW CONTASAPAGPLANOCONTA (CODHIERARQUIA, VALORTOTAL, DATAVENCTO, EMPRESA) AS
SELECT P.CODHIERARQUIA, C.VALOR, C.DATAVENCTO, C.EMPRESA
FROM CONTASPAG C
JOIN PLANODECONTA P ON P.IDPLANOCONTA = C.IDPLANOCONTA
WHERE C.SITUACAO = 'a Pagar';
-- a receivable replaced by a renegotiation is due through its new plan only; the test is an
-- expression, since the index of replaced rows would list nearly every row of the table
CREATE VIEW CONTASARECPLANOCONTA (CODHIERARQUIA, VALORTOTAL, DATAVENCTO, EMPRESA) AS
SELECT P.CODHIERARQUIA, C.VALOR, C.DATAVENCTO, C.EMPRESA
FROM CONTASREC C
JOIN PLANODECONTA P ON P.IDPLANOCONTA = C.IDPLANOCONTA
WHERE C.SITUACAO = 'a Receber' AND C.IDCONTAREC_REPARC + 0 IS NULL;

-- The open amounts of each company, chart row and month of due date, in cents, written by the
-- triggers below in the same transaction as the item's own write, so the six-month forecast
-- reads a few hundred rows instead of every open item of its window. Each item adds
-- CAST(VALOR * 100 AS BIGINT), as a sum over the items would. A transaction adds to the one row it
-- wrote for a key and never touches another's, so two terminals posting on one account at once
-- never wait on one another; the row's record version tells whose it is (a number kept in a column
-- would match a new transaction's after a restore, which numbers them afresh). Once a key holds
-- more than eight rows, the posting folds the committed ones into one in a transaction of its own.
-- A database that lacked them gets one row per key from the items themselves.
CREATE TABLE CONTASABERTASMES (
    LADO CHAR(1) NOT NULL,
    EMPRESA INTEGER NOT NULL,
    MES DATE NOT NULL,
    IDPLANOCONTA INTEGER NOT NULL,
    VALOR BIGINT NOT NULL
);
INSERT INTO CONTASABERTASMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR)
SELECT 'P', EMPRESA, DATAVENCTO - EXTRACT(DAY FROM DATAVENCTO) + 1, IDPLANOCONTA, COALESCE(SUM(CAST(VALOR * 100 AS BIGINT)), 0)
FROM CONTASPAG
WHERE SITUACAO = 'a Pagar' AND EMPRESA IS NOT NULL AND IDPLANOCONTA IS NOT NULL AND DATAVENCTO IS NOT NULL
GROUP BY EMPRESA, DATAVENCTO - EXTRACT(DAY FROM DATAVENCTO) + 1, IDPLANOCONTA;
INSERT INTO CONTASABERTASMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR)
SELECT 'R', EMPRESA, DATAVENCTO - EXTRACT(DAY FROM DATAVENCTO) + 1, IDPLANOCONTA, COALESCE(SUM(CAST(VALOR * 100 AS BIGINT)), 0)
FROM CONTASREC
WHERE SITUACAO = 'a Receber' AND IDCONTAREC_REPARC IS NULL AND EMPRESA IS NOT NULL AND IDPLANOCONTA IS NOT NULL
  AND DATAVENCTO IS NOT NULL
GROUP BY EMPRESA, DATAVENCTO - EXTRACT(DAY FROM DATAVENCTO) + 1, IDPLANOCONTA;
-- a key's rows in one step; the forecast reads its window through the first three columns
CREATE INDEX CONTASABERTASMES_IDX_CHAVE ON CONTASABERTASMES (LADO, EMPRESA, MES, IDPLANOCONTA);

-- The old item's amount out, the new one's in. A change that touches none of the columns the
-- amounts depend on adds nothing.
SET TERM ^ ;
CREATE OR ALTER TRIGGER CONTASPAG_ABERTASMES FOR CONTASPAG ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
    -- Adds V to the key's row of this transaction. A new row may bring the key past eight: the
    -- committed ones are then folded into one, in a transaction of its own, which cannot see this
    -- one's rows. Each row is locked as it is read: one another terminal's fold took away meanwhile
    -- is passed over, one it holds makes this fold give way, never the posting.
    DECLARE PROCEDURE SOMA (L CHAR(1), E INTEGER, M DATE, C INTEGER, V BIGINT) AS
        DECLARE N INTEGER;
        DECLARE S BIGINT;
        DECLARE X BIGINT;
    BEGIN
        UPDATE CONTASABERTASMES SET VALOR = VALOR + :V
        WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C AND RDB$RECORD_VERSION = CURRENT_TRANSACTION;
        IF (ROW_COUNT > 0) THEN
            EXIT;
        INSERT INTO CONTASABERTASMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR)
        VALUES (:L, :E, :M, :C, :V);
        SELECT COUNT(*) FROM (SELECT 1 X FROM CONTASABERTASMES
                              WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C ROWS 9) INTO :N;
        IF (N <= 8) THEN
            EXIT;
        BEGIN
            IN AUTONOMOUS TRANSACTION DO
            BEGIN
                -- counted again: a fold committed since this transaction's count leaves nothing to do
                SELECT COUNT(*) FROM (SELECT 1 X FROM CONTASABERTASMES
                                      WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C ROWS 8) INTO :N;
                IF (N >= 8) THEN
                BEGIN
                    S = 0;
                    FOR SELECT VALOR FROM CONTASABERTASMES WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C
                        WITH LOCK INTO :X AS CURSOR K DO
                    BEGIN
                        S = S + X;
                        DELETE FROM CONTASABERTASMES WHERE CURRENT OF K;
                    END
                    INSERT INTO CONTASABERTASMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR) VALUES (:L, :E, :M, :C, :S);
                END
            END
            WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE LOCK_TIMEOUT DO
            BEGIN
                -- the rows stay as they were, for the next posting's fold
            END
        END
    END
BEGIN
    IF (UPDATING AND OLD.SITUACAO IS NOT DISTINCT FROM NEW.SITUACAO AND OLD.VALOR IS NOT DISTINCT FROM NEW.VALOR
        AND OLD.DATAVENCTO IS NOT DISTINCT FROM NEW.DATAVENCTO AND OLD.EMPRESA IS NOT DISTINCT FROM NEW.EMPRESA
        AND OLD.IDPLANOCONTA IS NOT DISTINCT FROM NEW.IDPLANOCONTA) THEN
        EXIT;
    IF (NOT INSERTING) THEN
        IF (OLD.SITUACAO = 'a Pagar' AND OLD.EMPRESA IS NOT NULL AND OLD.IDPLANOCONTA IS NOT NULL AND OLD.DATAVENCTO IS NOT NULL) THEN
            EXECUTE PROCEDURE SOMA ('P', OLD.EMPRESA, OLD.DATAVENCTO - EXTRACT(DAY FROM OLD.DATAVENCTO) + 1, OLD.IDPLANOCONTA,
                                    -COALESCE(CAST(OLD.VALOR * 100 AS BIGINT), 0));
    IF (NOT DELETING) THEN
        IF (NEW.SITUACAO = 'a Pagar' AND NEW.EMPRESA IS NOT NULL AND NEW.IDPLANOCONTA IS NOT NULL AND NEW.DATAVENCTO IS NOT NULL) THEN
            EXECUTE PROCEDURE SOMA ('P', NEW.EMPRESA, NEW.DATAVENCTO - EXTRACT(DAY FROM NEW.DATAVENCTO) + 1, NEW.IDPLANOCONTA,
                                    COALESCE(CAST(NEW.VALOR * 100 AS BIGINT), 0));
END^

CREATE OR ALTER TRIGGER CONTASREC_ABERTASMES FOR CONTASREC ACTIVE AFTER INSERT OR UPDATE OR DELETE POSITION 20
AS
    -- as in CONTASPAG_ABERTASMES
    DECLARE PROCEDURE SOMA (L CHAR(1), E INTEGER, M DATE, C INTEGER, V BIGINT) AS
        DECLARE N INTEGER;
        DECLARE S BIGINT;
        DECLARE X BIGINT;
    BEGIN
        UPDATE CONTASABERTASMES SET VALOR = VALOR + :V
        WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C AND RDB$RECORD_VERSION = CURRENT_TRANSACTION;
        IF (ROW_COUNT > 0) THEN
            EXIT;
        INSERT INTO CONTASABERTASMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR)
        VALUES (:L, :E, :M, :C, :V);
        SELECT COUNT(*) FROM (SELECT 1 X FROM CONTASABERTASMES
                              WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C ROWS 9) INTO :N;
        IF (N <= 8) THEN
            EXIT;
        BEGIN
            IN AUTONOMOUS TRANSACTION DO
            BEGIN
                -- counted again: a fold committed since this transaction's count leaves nothing to do
                SELECT COUNT(*) FROM (SELECT 1 X FROM CONTASABERTASMES
                                      WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C ROWS 8) INTO :N;
                IF (N >= 8) THEN
                BEGIN
                    S = 0;
                    FOR SELECT VALOR FROM CONTASABERTASMES WHERE LADO = :L AND EMPRESA = :E AND MES = :M AND IDPLANOCONTA = :C
                        WITH LOCK INTO :X AS CURSOR K DO
                    BEGIN
                        S = S + X;
                        DELETE FROM CONTASABERTASMES WHERE CURRENT OF K;
                    END
                    INSERT INTO CONTASABERTASMES (LADO, EMPRESA, MES, IDPLANOCONTA, VALOR) VALUES (:L, :E, :M, :C, :S);
                END
            END
            WHEN GDSCODE LOCK_CONFLICT, GDSCODE UPDATE_CONFLICT, GDSCODE DEADLOCK, GDSCODE LOCK_TIMEOUT DO
            BEGIN
                -- the rows stay as they were, for the next posting's fold
            END
        END
    END
BEGIN
    IF (UPDATING AND OLD.SITUACAO IS NOT DISTINCT FROM NEW.SITUACAO AND OLD.VALOR IS NOT DISTINCT FROM NEW.VALOR
        AND OLD.DATAVENCTO IS NOT DISTINCT FROM NEW.DATAVENCTO AND OLD.EMPRESA IS NOT DISTINCT FROM NEW.EMPRESA
        AND OLD.IDPLANOCONTA IS NOT DISTINCT FROM NEW.IDPLANOCONTA
        AND OLD.IDCONTAREC_REPARC IS NOT DISTINCT FROM NEW.IDCONTAREC_REPARC) THEN
        EXIT;
    IF (NOT INSERTING) THEN
        IF (OLD.SITUACAO = 'a Receber' AND OLD.IDCONTAREC_REPARC IS NULL AND OLD.EMPRESA IS NOT NULL
            AND OLD.IDPLANOCONTA IS NOT NULL AND OLD.DATAVENCTO IS NOT NULL) THEN
            EXECUTE PROCEDURE SOMA ('R', OLD.EMPRESA, OLD.DATAVENCTO - EXTRACT(DAY FROM OLD.DATAVENCTO) + 1, OLD.IDPLANOCONTA,
                                    -COALESCE(CAST(OLD.VALOR * 100 AS BIGINT), 0));
    IF (NOT DELETING) THEN
        IF (NEW.SITUACAO = 'a Receber' AND NEW.IDCONTAREC_REPARC IS NULL AND NEW.EMPRESA IS NOT NULL
            AND NEW.IDPLANOCONTA IS NOT NULL AND NEW.DATAVENCTO IS NOT NULL) THEN
            EXECUTE PROCEDURE SOMA ('R', NEW.EMPRESA, NEW.DATAVENCTO - EXTRACT(DAY FROM NEW.DATAVENCTO) + 1, NEW.IDPLANOCONTA,
                                    COALESCE(CAST(NEW.VALOR * 100 AS BIGINT), 0));
END^
SET TERM ; ^
